// Every method the page knows by name (frontend/src/host.js) is answered by the host: a name
// missing on either side would leave a page call rejected as unknown.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "host/app.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

// The entries of the page's method lists: one quoted name a line, before the events list.
std::set<std::string> pageMethodNames() {
  std::ifstream in(std::string(PELASO_SOURCE_DIR) + "/frontend/src/host.js");
  std::set<std::string> names;
  const std::regex entry(R"re(^\s*"([A-Z][A-Za-z]+)",?\s*$)re");
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (line.find("export const events") != std::string::npos) break;
    if (std::regex_match(line, match, entry)) names.insert(match[1]);
  }
  return names;
}

TEST(MethodNames, EveryPageMethodIsExposedByTheHost) {
  test::TempDir dir;
  AppConfig config;
  config.apiURL = "http://127.0.0.1:9";
  config.settingsFile = dir.path() / "settings.json";
  config.callThreads = 1;
  App app(std::move(config));
  const auto exposed = app.bridge().names();
  const std::set<std::string> host(exposed.begin(), exposed.end());

  const auto page = pageMethodNames();
  ASSERT_GE(page.size(), 50u) << "the page's method list was not found";
  for (const auto& name : page) EXPECT_TRUE(host.count(name)) << name << " is unknown to the host";
  for (const auto& name : host) EXPECT_TRUE(page.count(name)) << name << " is unknown to the page";
}

}  // namespace
}  // namespace pelaso
