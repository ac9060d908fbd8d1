// The system's file dialogs on Windows (IFileOpenDialog, IFileSaveDialog), shown modally on the
// calling worker thread with COM of its own; saving starts in the user's Downloads folder.
// Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
// windows.h first: shobjidl.h needs its types.
#include <shobjidl.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace pelaso::platform::windows {

class FileDialogs final : public Dialogs {
 public:
  // `owner`: the window the dialogs belong to (nullptr for none).
  explicit FileDialogs(HWND owner = nullptr) : owner_(owner) {}

  std::vector<std::string> openFiles(const std::string& title) override;
  std::string openFile(const std::string& title, const std::string& pattern) override;
  std::string saveFile(const std::string& title, const std::string& suggestedName) override;
  std::optional<std::string> clipboardImagePng() override;
  // Closes every open dialog as cancelled and answers later ones at once.
  void cancelAll() override;
  // How many dialogs are on the screen now.
  std::size_t shownCount();

 private:
  // Shows `dialog`; false when cancelled. Throws std::runtime_error when it cannot be shown.
  bool show(IFileDialog* dialog);
  bool cancelled();

  HWND owner_;
  std::mutex mu_;
  bool cancelled_ = false;
  std::set<HWND> open_;  // the windows of the dialogs being shown
};

// The settings a dialog is shown with, apart so that tests can read them back without a user.
// Throws std::runtime_error with the failing call.
void configureOpen(IFileOpenDialog* dialog, const std::string& title, const std::string& pattern,
                   bool several);
void configureSave(IFileSaveDialog* dialog, const std::string& title,
                   const std::string& suggestedName);

}  // namespace pelaso::platform::windows

#endif
