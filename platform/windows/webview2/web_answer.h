// Between WebView2's resource requests and the platform's WebRequest / answers: the page's
// address becomes the target the fallback handler reads, and an answer's status and headers
// become what CreateWebResourceResponse takes (a reason phrase and one header block). Plain code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace pelaso::platform::webview2 {

// The request as the fallback handler sees it; nullopt for an address off the app's origin
// (answered 404, never handed on).
std::optional<WebRequest> toWebRequest(std::string_view method, std::string_view uri,
                                       Headers headers);

// GET and HEAD may be answered from the embedded files.
bool readsOnly(const WebRequest& request);

// "Name: value" lines joined by CR LF. A header whose name or value could start a line of its
// own (CR, LF, NUL) or whose name is not a plain token is left out.
std::string headerBlock(const Headers& headers);

// The standard phrase of a status ("OK", "Partial Content"); "Unknown" for others.
std::string_view reasonPhrase(int status);

// The headers of an embedded file's answer: its type, the page's content policy, nosniff.
Headers embeddedHeaders(std::string_view mime, const std::string& contentPolicy);

}  // namespace pelaso::platform::webview2
