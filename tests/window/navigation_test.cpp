// Where the real window may go: it keeps showing the app's page whatever the page asks; web links
// the user follows, target=_blank links and window.open go to the system browser (a script
// registered as the default http/https handler in the test's own data folders); anything else,
// and every frame inside the page, is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/ports.h"
#include "tests/window/support/artifacts.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAreArray;

constexpr const char* kPage = "pelaso://app/index.html";

// Puts one element on top of the page; a click on it is the user's. Its action: "follow" (the
// element's own default), "open" (window.open of `uri`) or "move" (location.href = `uri`). The
// page's content policy allows no inline handler: the driver's script sets them up.
constexpr std::string_view kAddElement = R"js(
  const [tag, attributes, text, action, uri] = arguments;
  const el = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) el.setAttribute(name, value);
  el.id = "under-test";
  el.textContent = text;
  el.style.cssText = "position:fixed;top:40px;left:40px;z-index:99999;padding:20px;background:#fc0";
  if (action === "open") el.addEventListener("click", () => window.open(uri));
  if (action === "move") el.addEventListener("click", () => { location.href = uri; });
  document.getElementById("under-test")?.remove();
  document.body.appendChild(el);)js";

// The document the window shows now, and whether it is still the one the test marked.
constexpr std::string_view kWhereAmI = R"js(
  return {href: location.href, marked: window.__marked === true};)js";

struct Case {
  const char* name;
  const char* tag;
  std::map<std::string, std::string> attributes;
  const char* action = "follow";  // see kAddElement
  const char* uri = "";           // for "open" and "move"
  bool scripted = false;          // the page clicks itself: no user gesture
  const char* opens = "";         // what the system browser is asked to open; "" for nothing
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Navigation : public WindowTest {
 protected:
  // The test's default browser: records each address it is given in a file of its own.
  void registerBrowser() {
    opened_ = sandbox_->root() / "opened";
    fs::create_directories(opened_);
    const fs::path script = sandbox_->root() / "browser";
    std::ofstream(script) << "#!/bin/sh\nf=$(mktemp \"" << opened_.string()
                          << "/open.XXXXXX\")\nprintf '%s' \"$1\" > \"$f.tmp\" && mv \"$f.tmp\" "
                             "\"$f.uri\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const fs::path data = sandbox_->env().at("XDG_DATA_HOME");
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / "test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    std::ofstream(fs::path(sandbox_->env().at("XDG_CONFIG_HOME")) / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
           "x-scheme-handler/https=test-browser.desktop\n";
  }

  std::vector<std::string> openedInBrowser() const {
    std::vector<std::string> uris;
    for (const auto& entry : fs::directory_iterator(opened_)) {
      if (entry.path().extension() == ".uri") uris.push_back(readFile(entry.path()));
    }
    return uris;
  }

  fs::path opened_;
};

void waitForPage(WebDriverSession& page) {
  ASSERT_TRUE(pollUntil([&] {
    try {
      return page.execute(
                 "return document.readyState === 'complete' && "
                 "document.getElementById('bridge-transport')?.textContent === 'desktop';") == true;
    } catch (const WebDriverError&) {
      return false;  // the first navigation is still under way
    }
  })) << "the page did not come up";
}

TEST_F(Navigation, KeepsThePageAndSendsWebLinksToTheBrowser) {
  registerBrowser();
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  waitForPage(page);

  const Case cases[] = {
      {.name = "a web link",
       .tag = "a",
       .attributes = {{"href", "https://example.test/link?a=1&b=2"}},
       .opens = "https://example.test/link?a=1&b=2"},
      {.name = "a link to a new window",
       .tag = "a",
       .attributes = {{"href", "http://example.test/blank"}, {"target", "_blank"}},
       .opens = "http://example.test/blank"},
      {.name = "window.open on a click",
       .tag = "button",
       .action = "open",
       .uri = "https://example.test/open",
       .opens = "https://example.test/open"},
      {.name = "a web link the page clicks itself",
       .tag = "a",
       .attributes = {{"href", "https://example.test/scripted"}},
       .scripted = true},
      {.name = "a click that moves the page to the web",
       .tag = "button",
       .action = "move",
       .uri = "http://example.test/moved"},
      {.name = "a local file", .tag = "a", .attributes = {{"href", "file:///etc/hostname"}}},
      {.name = "a service file on the page's origin",
       .tag = "a",
       .attributes = {{"href", "pelaso://app/api/wa/media/x.html"}}},
      {.name = "another host of the app's scheme",
       .tag = "a",
       .attributes = {{"href", "pelaso://evil/index.html"}}},
      {.name = "a data address", .tag = "a", .attributes = {{"href", "data:text/html,<p>hi</p>"}}},
      {.name = "the app's page in a new window",
       .tag = "a",
       .attributes = {{"href", kPage}, {"target", "_blank"}}},
      {.name = "a new window of a local file",
       .tag = "button",
       .action = "open",
       .uri = "file:///etc/hostname"},
  };
  std::vector<std::string> expectedOpens;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.execute("window.__marked = true;");
    nlohmann::json attributes = c.attributes;
    page.execute(kAddElement, {c.tag, attributes, c.name, c.action, c.uri});
    if (c.scripted) {
      page.execute("document.getElementById('under-test').click();");
    } else {
      page.click("#under-test");
    }
    // The driver waits for a navigation the click started before it runs the next script.
    nlohmann::json where;
    ASSERT_TRUE(pollUntil([&] {
      try {
        where = page.execute(kWhereAmI);
        return true;
      } catch (const WebDriverError& e) {
        where = e.what();
        return false;
      }
    })) << where.dump();
    EXPECT_EQ(where["href"], kPage);
    EXPECT_EQ(where["marked"], true) << "the window left the page";
    if (*c.opens) expectedOpens.push_back(c.opens);
    if (where["marked"] != true) waitForPage(page);
  }

  // Each address reaches the browser in a file of its own; once all expected ones are there, no
  // other address may be among them.
  std::vector<std::string> opened;
  pollUntil([&] {
    opened = openedInBrowser();
    return opened.size() >= expectedOpens.size();
  });
  EXPECT_THAT(opened, UnorderedElementsAreArray(expectedOpens));
}

// A frame inside the page never shows anything: neither the app's own page (which would get the
// bridge a second time) nor anything else.
TEST_F(Navigation, RefusesFramesInsideThePage) {
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  waitForPage(page);

  // Reports what each frame shows once it says it loaded (or failed to).
  constexpr std::string_view kFrames = R"js(
    const [sources, done] = [arguments[0], arguments[arguments.length - 1]];
    Promise.all(sources.map((src) => new Promise((resolve) => {
      const frame = document.createElement("iframe");
      const report = () => {
        let href = null;
        try { href = frame.contentWindow.location.href; } catch (e) { href = "cross-origin"; }
        resolve({src, href});
      };
      frame.addEventListener("load", report, {once: true});
      frame.addEventListener("error", report, {once: true});
      frame.src = src;
      document.body.appendChild(frame);
    }))).then(done);)js";
  const auto frames = page.executeAsync(
      kFrames, nlohmann::json::array({nlohmann::json::array({kPage, "pelaso://app/"})}));
  ASSERT_TRUE(frames.is_array()) << frames.dump();
  for (const auto& frame : frames) {
    EXPECT_NE(frame["href"].get<std::string>().rfind("pelaso:", 0), 0u) << frame.dump();
  }
  EXPECT_EQ(page.execute("return location.href;"), kPage);
}

}  // namespace
}  // namespace pelaso::test
