// A fallback answer streamed into a libsoup server message from a worker thread, with
// back-pressure: the worker waits while too much is queued for a slow reader.
#pragma once

#include <libsoup/soup.h>

#include <memory>

#include "platform/shell.h"

namespace pelaso::platform::browser {

// Created on the main loop with the paused message; used by one worker; destroying it (on the
// worker) ends the body, or answers 404 when nothing was started.
std::unique_ptr<ResponseWriter> makeStreamedResponse(SoupServerMessage* message);

}  // namespace pelaso::platform::browser
