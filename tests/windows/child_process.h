// A program started by a test with its standard output on a pipe the test reads. Windows only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/handles.h"

namespace pelaso::test {

class ChildProcess {
 public:
  // Starts `program` with `args`; throws std::runtime_error when it cannot.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args);
  // Ends the child if it still runs (a failed test), by its own handle.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // The next line the child printed, without its line end; "" once its output has ended.
  std::string readLine();
  // Waits for the child to end (a long guard against hangs only) and returns its exit code.
  DWORD wait();

 private:
  platform::windows::Handle process_;
  platform::windows::Handle output_;
  std::string buffered_;
};

// A program built beside the running test program.
std::filesystem::path besideTests(const char* name);

}  // namespace pelaso::test
