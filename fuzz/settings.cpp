// The settings loader reads whatever lies in settings.json. It never fails; a text field is the
// file's text under its key when that is a text (nlohmann as the oracle), the relay switch its
// boolean; what it read comes back unchanged once saved, and the page's copy is the same record.
#include "host/settings.h"

#include <sys/mman.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.h"

namespace {

using pelaso::Settings;
using pelaso::fuzz::require;

// One in-memory file, rewritten for every input.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("settings.json", 0)) { require(fd_ >= 0, "memfd_create"); }
  ~MemoryFile() { ::close(fd_); }

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  void hold(std::string_view text) {
    require(::ftruncate(fd_, 0) == 0, "ftruncate");
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n =
          ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
      require(n > 0, "pwrite");
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

void oracleText(const nlohmann::json& object, const char* key, std::string& field) {
  if (object.contains(key) && object[key].is_string()) field = object[key].get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static MemoryFile file;
  const std::string_view text = pelaso::fuzz::asText(bytes, size);
  file.hold(text);
  const Settings settings = pelaso::loadSettings(file.path());  // throws nothing

  Settings expected;
  const auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_object()) {
    oracleText(value, "api_url", expected.api_url);
    oracleText(value, "email", expected.email);
    oracleText(value, "org_id", expected.org_id);
    oracleText(value, "device_jid", expected.device_jid);
    oracleText(value, "relay_id", expected.relay_id);
    oracleText(value, "update_published", expected.update_published);
    if (value.contains("relay_enabled") && value["relay_enabled"].is_boolean()) {
      expected.relay_enabled = value["relay_enabled"].get<bool>();
    }
  }
  require(settings == expected, "the fields the file holds, the wrong kinds left empty");

  file.hold(pelaso::encodeSettings(settings));
  require(pelaso::loadSettings(file.path()) == settings, "what was read survives saving");
  const auto page = nlohmann::json::parse(pelaso::settingsJson(settings), nullptr, false);
  require(page.is_object() && page.size() == 6 && page["api_url"] == settings.api_url &&
              page["email"] == settings.email && page["org_id"] == settings.org_id &&
              page["device_jid"] == settings.device_jid && page["relay_id"] == settings.relay_id &&
              page["relay_enabled"] == settings.relay_enabled,
          "the page's copy is the same record");
  return 0;
}
