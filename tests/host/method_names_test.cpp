// Every method the page calls (frontend/src/host.js) is answered by the host with the arguments
// the page sends: a name missing on either side would leave a page call rejected as unknown, an
// argument the page leaves out would be rejected as invalid.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "host/app.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

// The page's typed wrappers, `Name: (a, b) => call("Name", a, b)`, before the events list:
// each method's name and how many arguments its wrapper takes.
std::map<std::string, std::size_t> pageMethods() {
  std::ifstream in(std::string(PELASO_SOURCE_DIR) + "/frontend/src/host.js");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string methods = text.substr(0, text.find("export const events"));
  const std::regex wrapper(R"re(\b([A-Z][A-Za-z]+):\s*\(([^)]*)\)\s*=>\s*call\("([A-Za-z]+)")re");
  std::map<std::string, std::size_t> found;
  for (std::sregex_iterator it(methods.begin(), methods.end(), wrapper), end; it != end; ++it) {
    const auto& match = *it;
    EXPECT_EQ(match[1], match[3]) << match[1] << " calls the host's " << match[3];
    const std::string params = std::regex_replace(match[2].str(), std::regex(R"(\s+)"), "");
    const auto commas = static_cast<std::size_t>(std::count(params.begin(), params.end(), ','));
    const bool trailing = !params.empty() && params.back() == ',';
    found[match[1]] = params.empty() ? 0 : commas + 1 - (trailing ? 1 : 0);
  }
  return found;
}

TEST(MethodNames, EveryPageMethodIsExposedByTheHostWithItsArguments) {
  test::TempDir dir;
  AppConfig config;
  config.apiURL = "http://127.0.0.1:9";
  config.settingsFile = dir.path() / "settings.json";
  config.callThreads = 1;
  App app(std::move(config));
  const auto exposed = app.bridge().names();
  const std::set<std::string> host(exposed.begin(), exposed.end());

  const auto page = pageMethods();
  ASSERT_GE(page.size(), 50u) << "the page's method wrappers were not found";
  for (const auto& [name, count] : page) {
    if (!host.count(name)) {
      ADD_FAILURE() << name << " is unknown to the host";
      continue;
    }
    const auto arity = app.bridge().arity(name);
    ASSERT_TRUE(arity.has_value()) << name << " does not say how many arguments it reads";
    EXPECT_EQ(*arity, count) << name << ": the page sends " << count << ", the host reads "
                             << *arity;
  }
  for (const auto& name : host) EXPECT_TRUE(page.count(name)) << name << " is unknown to the page";
}

}  // namespace
}  // namespace pelaso
