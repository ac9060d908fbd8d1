// The Content-Security-Policy of the page's own answers (the embedded files): scripts and styles
// only from the app, no frames, no plugins, no inline or evaluated script; pictures from the app
// and data: addresses (QR codes, masks, previews of files to send); video and audio also from the
// loopback media endpoint; connections only to the app (and, in browser mode, its bridge socket).
#pragma once

#include <string>
#include <string_view>

namespace pelaso::platform {

inline constexpr const char* kContentPolicyHeader = "Content-Security-Policy";

// mediaOrigin: where players load video and audio, "http://127.0.0.1:<port>" ("" when there is
// no endpoint). socketOrigin: the browser mode's bridge, "ws://127.0.0.1:<port>" ("" on the
// desktop).
std::string pageContentPolicy(std::string_view mediaOrigin, std::string_view socketOrigin = {});

}  // namespace pelaso::platform
