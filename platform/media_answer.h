// What every answer of the media paths (the page's scheme, the loopback endpoint, browser mode)
// carries besides the service's own headers: a service file is never taken for another type, and
// opened as a document it runs no script and loads nothing, whatever type it claims.
#pragma once

#include "platform/shell.h"

namespace pelaso::platform {

// "X-Content-Type-Options: nosniff" and a sandboxing "Content-Security-Policy" that still lets an
// image, a video or an audio file show.
const Headers& mediaGuardHeaders();

// 503 with a short plain text, for a request refused because too many are in flight.
void answerBusy(ResponseWriter& out);

}  // namespace pelaso::platform
