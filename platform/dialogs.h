// The platform seam for the system's file dialogs and the clipboard's image. Every method is
// called from a worker thread and waits there for the user's answer; the dialog itself runs on
// the main loop, which stays free meanwhile. A cancelled dialog is an empty answer, never an
// error; a dialog that cannot be shown throws std::runtime_error with the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelaso::platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Several existing files; no filter, no start folder. Empty when cancelled.
  virtual std::vector<std::string> openFiles(const std::string& title) = 0;

  // One existing file. A non-empty pattern ("*.csv;*.txt") gives the dialog one filter whose
  // name is the pattern text and which shows the files matching any of its ";"-separated globs.
  // "" when cancelled.
  virtual std::string openFile(const std::string& title, const std::string& pattern) = 0;

  // Where to save, starting with the suggested name (a plain file name, never a path: the caller
  // makes it so) in the user's Downloads folder, or the home folder when there is none; no
  // filter. An existing file is replaced only after the user confirmed it. "" when cancelled.
  virtual std::string saveFile(const std::string& title, const std::string& suggestedName) = 0;

  // The image on the system clipboard as PNG bytes; nullopt when it holds none.
  virtual std::optional<std::string> clipboardImagePng() = 0;

  // For shutdown: answers every open dialog and clipboard read as cancelled (no paths, no
  // image), and every later one at once. Any thread.
  virtual void cancelAll() {}
};

}  // namespace pelaso::platform
