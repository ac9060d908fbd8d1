// Media messages: a local file uploaded to the chat as multipart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/client.h"

namespace pelaso::service {

// True when the caption holds something other than blanks (Unicode white space).
bool captionHasText(std::string_view caption);

// POST /api/wa/media through the client (60-second limit, one refresh): the parts device_jid,
// chat_jid, caption (as given, only when captionHasText) and file (the file's own name,
// "application/octet-stream"), built anew for every attempt. Returns payload.data as raw JSON,
// nullopt without one. A file that cannot be read fails with the system's text before anything
// is sent.
std::optional<std::string> sendMedia(Client& client, const std::string& deviceJid,
                                     const std::string& chatJid, const std::string& localPath,
                                     const std::string& caption);

}  // namespace pelaso::service
