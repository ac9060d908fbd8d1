/*
 * Replays a queue of outcomes: answer() and fail() add at the end, and the three file dialogs go
 * through next(), which takes one from the front. The dialog kinds share the queue, so outcomes
 * must be scripted in the order the dialogs will open. Reading the clipboard image neither uses it
 * up nor records anything.
 */
#include "platform/headless/scripted_dialogs.h"

#include <stdexcept>

namespace pelaso::platform {

void ScriptedDialogs::answer(std::vector<std::string> paths) {
  std::lock_guard lock(mu_);
  answers_.push_back({std::move(paths), std::nullopt});
}

void ScriptedDialogs::answer(std::string path) {
  std::vector<std::string> paths;
  // An empty path becomes an empty list, not a list with one empty string, so openFiles() sees a
  // cancel too.
  if (!path.empty()) paths.push_back(std::move(path));
  answer(std::move(paths));
}

void ScriptedDialogs::fail(std::string text) {
  std::lock_guard lock(mu_);
  answers_.push_back({{}, std::move(text)});
}

void ScriptedDialogs::setClipboardImage(std::optional<std::string> png) {
  std::lock_guard lock(mu_);
  clipboard_ = std::move(png);
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::shown() const {
  std::lock_guard lock(mu_);
  return shown_;
}

ScriptedDialogs::Answer ScriptedDialogs::next(Shown shown) {
  std::lock_guard lock(mu_);
  // Recorded before the outcome is taken, so cancelled and failing dialogs also appear in shown().
  shown_.push_back(std::move(shown));
  if (answers_.empty()) return {};  // nobody scripted an answer: the user cancelled
  Answer answer = std::move(answers_.front());
  // Removed before the throw, so a failure is used up: after fail("x") and answer("/a"), the first
  // dialog throws and the second gets "/a".
  answers_.pop_front();
  if (answer.failure) throw std::runtime_error(*answer.failure);
  return answer;
}

std::vector<std::string> ScriptedDialogs::openFiles(const std::string& title) {
  return next({.kind = "openFiles", .title = title}).paths;
}

std::string ScriptedDialogs::openFile(const std::string& title, const std::string& pattern) {
  auto paths = next({.kind = "openFile", .title = title, .pattern = pattern}).paths;
  // Takes the first path and drops others.
  return paths.empty() ? std::string() : paths.front();
}

std::string ScriptedDialogs::saveFile(const std::string& title, const std::string& suggestedName) {
  auto paths = next({.kind = "saveFile", .title = title, .suggestedName = suggestedName}).paths;
  return paths.empty() ? std::string() : paths.front();
}

std::optional<std::string> ScriptedDialogs::clipboardImagePng() {
  std::lock_guard lock(mu_);
  return clipboard_;
}

}  // namespace pelaso::platform
