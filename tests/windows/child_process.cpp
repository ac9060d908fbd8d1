/*
 * Runs a program with its standard output and error on one pipe and hands that output to the test
 * line by line. The constructor makes the pipe and starts the child, readLine cuts lines from a
 * buffer it refills from the pipe, and wait returns the exit code or ends a child that hangs.
 */
#include "tests/windows/child_process.h"

#include <stdexcept>
#include <utility>

#include "platform/autostart.h"
#include "platform/windows/process_launcher.h"
#include "platform/windows/wide_text.h"

namespace pelaso::test {

using platform::windows::Handle;
using platform::windows::makeHandle;

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) throw std::runtime_error("CreatePipe");
  output_ = makeHandle(read);
  // Closes this process's write end when the constructor is left. While it stayed open, ReadFile
  // would wait for more output even after the child had ended.
  const Handle childEnd(write);
  // CreatePipe made both ends inheritable; the child is to inherit the write end only.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // A named, writable string, because CreateProcessW may change the command line in place.
  std::wstring line = platform::windows::commandLine(program, args);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &info)) {
    throw std::runtime_error("CreateProcess: " + platform::windows::systemMessage(GetLastError()));
  }
  process_ = makeHandle(info.hProcess);
  CloseHandle(info.hThread);
}

ChildProcess::~ChildProcess() {
  if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 98);
}

std::string ChildProcess::readLine() {
  for (;;) {
    if (auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    char chunk[256];
    DWORD got = 0;
    // A last line without a line end is still returned, and the emptied buffer makes later calls
    // return "".
    if (!ReadFile(output_.get(), chunk, sizeof chunk, &got, nullptr) || got == 0) {
      return std::exchange(buffered_, {});
    }
    buffered_.append(chunk, got);
  }
}

DWORD ChildProcess::wait() {
  if (WaitForSingleObject(process_.get(), 90'000) != WAIT_OBJECT_0) {
    TerminateProcess(process_.get(), 99);  // our own child, by its handle
    throw std::runtime_error("child did not end");
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

std::filesystem::path besideTests(const char* name) {
  return platform::runningExecutable().parent_path() / name;
}

}  // namespace pelaso::test
