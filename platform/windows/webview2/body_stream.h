// A streamed answer's body as the IStream WebView2 reads: free-threaded (the view reads it off
// its UI thread), blocking until the worker has written more, ended when the worker finished.
// When the view lets go of the body (the page stopped reading) the pipe closes and the worker's
// next write fails. Windows only.
#pragma once

#ifdef _WIN32

#include <objidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <memory>

#include "platform/windows/webview2/body_pipe.h"

namespace pelaso::platform::webview2 {

Microsoft::WRL::ComPtr<IStream> makeBodyStream(std::shared_ptr<BodyPipe> pipe);

}  // namespace pelaso::platform::webview2

#endif
