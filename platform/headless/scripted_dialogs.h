// Dialogs for tests and the browser mode: each dialog takes the next scripted answer (a cancel
// when none is left) and is recorded with what it was asked.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace pelaso::platform {

class ScriptedDialogs final : public Dialogs {
 public:
  struct Shown {
    std::string kind;  // "openFiles", "openFile", "saveFile"
    std::string title;
    std::string pattern;        // openFile
    std::string suggestedName;  // saveFile
  };

  // Queue the answer of the next dialog; an empty answer is a cancel.
  void answer(std::vector<std::string> paths);
  void answer(std::string path);
  // The next dialog fails with this text instead of answering.
  void fail(std::string text);
  // What the clipboard holds from now on (PNG bytes), or nothing.
  void setClipboardImage(std::optional<std::string> png);

  std::vector<Shown> shown() const;

  std::vector<std::string> openFiles(const std::string& title) override;
  std::string openFile(const std::string& title, const std::string& pattern) override;
  std::string saveFile(const std::string& title, const std::string& suggestedName) override;
  std::optional<std::string> clipboardImagePng() override;

 private:
  struct Answer {
    std::vector<std::string> paths;
    std::optional<std::string> failure;
  };
  Answer next(Shown shown);

  mutable std::mutex mu_;
  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  std::optional<std::string> clipboard_;
};

}  // namespace pelaso::platform
