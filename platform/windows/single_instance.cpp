#ifdef _WIN32

#include "platform/windows/single_instance.h"

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <stop_token>

#include "platform/windows/owner_only_file.h"
#include "platform/windows/user_sid.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

constexpr std::string_view kShow = "show";
// How long a second launch keeps trying to reach a first that is starting or busy.
constexpr auto kForwardLimit = std::chrono::seconds(10);

[[noreturn]] void throwLast(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + systemMessage(GetLastError()));
}

// Waits for an overlapped call on `pipe` to finish or for `stop`; false when stopped or failed.
bool finish(HANDLE pipe, OVERLAPPED& overlapped, HANDLE stop, DWORD* bytes) {
  if (GetLastError() != ERROR_IO_PENDING) return false;
  const HANDLE waits[] = {overlapped.hEvent, stop};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIoEx(pipe, &overlapped);
    DWORD ignored = 0;
    GetOverlappedResult(pipe, &overlapped, &ignored, TRUE);  // the cancelled call has ended
    return false;
  }
  DWORD done = 0;
  if (!GetOverlappedResult(pipe, &overlapped, &done, FALSE)) return false;
  if (bytes) *bytes = done;
  return true;
}

// One connection: true when the client asked to be shown.
bool serveOne(HANDLE pipe, HANDLE event, HANDLE stop) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  if (!ConnectNamedPipe(pipe, &overlapped) && GetLastError() != ERROR_PIPE_CONNECTED &&
      !finish(pipe, overlapped, stop, nullptr)) {
    return false;
  }
  char buffer[16];
  DWORD read = 0;
  overlapped = OVERLAPPED{};
  overlapped.hEvent = event;
  bool ok = ReadFile(pipe, buffer, sizeof buffer, &read, &overlapped) ||
            finish(pipe, overlapped, stop, &read);
  return ok && std::string_view(buffer, read) == kShow;
}

}  // namespace

SingleInstance::SingleInstance(std::string_view appId) {
  const std::wstring name = toWide(appId) + L"." + currentUserSidText();
  pipeName_ = L"\\\\.\\pipe\\" + name + L".show";
  // The session's namespace: another user's session has locks of its own.
  mutex_ = makeHandle(CreateMutexW(nullptr, FALSE, (L"Local\\" + name + L".instance").c_str()));
  if (!mutex_) throwLast("CreateMutex");
  if (GetLastError() == ERROR_ALREADY_EXISTS) return;
  // Only this user may connect; the first instance of the name is ours, never a squatter's.
  OwnerOnlySecurity security(false);
  pipe_ = makeHandle(CreateNamedPipeW(
      pipeName_.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64, 0,
      security.attributes()));
  if (!pipe_) throwLast("CreateNamedPipe");
}

SingleInstance::~SingleInstance() {
  listener_ = {};  // requests the stop and joins
}

void SingleInstance::listen(std::function<void()> onShow) {
  if (!pipe_) throw std::logic_error("listen: not the first instance");
  Handle stopEvent = makeHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle ioEvent = makeHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stopEvent || !ioEvent) throwLast("CreateEvent");
  listener_ = std::jthread([pipe = pipe_.get(), stopEvent = std::move(stopEvent),
                            ioEvent = std::move(ioEvent),
                            onShow = std::move(onShow)](std::stop_token stop) {
    std::stop_callback wake(stop, [&] { SetEvent(stopEvent.get()); });
    while (!stop.stop_requested()) {
      if (serveOne(pipe, ioEvent.get(), stopEvent.get()) && !stop.stop_requested()) onShow();
      DisconnectNamedPipe(pipe);
    }
  });
}

bool SingleInstance::forwardShow() const {
  const auto deadline = std::chrono::steady_clock::now() + kForwardLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    Handle pipe = makeHandle(
        CreateFileW(pipeName_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (pipe) {
      DWORD written = 0;
      return WriteFile(pipe.get(), kShow.data(), static_cast<DWORD>(kShow.size()), &written,
                       nullptr) &&
             written == kShow.size();
    }
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(pipeName_.c_str(), 1000);  // another launch is being served
    } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PIPE_NOT_CONNECTED) {
      Sleep(50);  // the first instance has the lock but not yet its pipe, or is between clients
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace pelaso::platform::windows

#endif
