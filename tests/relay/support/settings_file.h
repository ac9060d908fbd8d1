// The relay's two settings kept in a JSON file the way the app keeps them: read and changed
// under one lock, written after every change, so a second instance on the same file is a
// restart.
#pragma once

#include <filesystem>
#include <mutex>

#include "relay/relay_identity.h"

namespace pelaso::test {

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

  relay::RelaySettings read();
  relay::RelaySettings save(const relay::SettingsChange& change);
  // How many saves changed relay_id.
  int idWrites() const;

  relay::SettingsReader reader() {
    return [this] { return read(); };
  }
  relay::SettingsSaver saver() {
    return [this](const relay::SettingsChange& change) { return save(change); };
  }

 private:
  relay::RelaySettings load() const;
  std::filesystem::path path_;
  mutable std::mutex mu_;
  int idWrites_ = 0;
};

}  // namespace pelaso::test
