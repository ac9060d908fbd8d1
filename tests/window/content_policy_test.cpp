// The page's content policy in the real window: what the app's own files need still loads (the
// page itself, its pictures, the players' loopback media endpoint, styles set by its scripts),
// and whatever a hostile text slipped into the page could try is blocked and reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/ports.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

// Each attempt runs in the page; violations are collected by their directive. "allowed" attempts
// run first, so a violation of theirs would arrive among the others.
constexpr std::string_view kAttempts = R"js(
  const [outside, done] = [arguments[0], arguments[arguments.length - 1]];
  const seen = [];
  document.addEventListener("securitypolicyviolation",
    (e) => seen.push((e.effectiveDirective || e.violatedDirective).split(" ")[0]
                     .replace(/-(elem|attr)$/, "")));
  const add = (html) => {
    const holder = document.createElement("div");
    holder.innerHTML = html;
    document.body.appendChild(holder);
    return holder.firstElementChild;
  };
  const ran = {};
  (async () => {
    const base = await window.webkit.messageHandlers.pelaso.postMessage(
        {method: "MediaBase", args: []});
    // Allowed: the app's own picture, a style set through the element, data: pictures, the
    // endpoint's media.
    add('<img src="/favicon.svg">');
    add('<img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=">');
    const styled = add("<b>styled</b>");
    styled.style.color = "rgb(1, 2, 3)";
    ran.styled = getComputedStyle(styled).color;
    const video = document.createElement("video");
    video.src = base + "/api/wa/media/none.webm";
    document.body.appendChild(video);
    // Blocked.
    window.__inline = false;
    const script = document.createElement("script");
    script.textContent = "window.__inline = true";
    document.body.appendChild(script);
    try { eval("1"); ran.eval = true; } catch (e) { ran.eval = false; }
    add('<img src="' + outside + '/pixel.png" onerror="window.__handler = true">');
    add("<style>body { color: red }</style>");
    add('<link rel="stylesheet" href="' + outside + '/x.css">');
    add('<iframe src="' + outside + '/frame"></iframe>');
    add('<object data="' + outside + '/x.swf"></object>');
    const outsideVideo = document.createElement("video");
    outsideVideo.src = outside + "/x.webm";
    document.body.appendChild(outsideVideo);
    try { await fetch(outside + "/data"); } catch (e) {}
    const expected = 10;
    while (seen.length < expected) await new Promise((r) => setTimeout(r, 20));
    ran.inline = window.__inline;
    done({seen: seen.sort(), ran, base});
  })().catch((e) => done({error: String(e)}));)js";

using ContentPolicy = WindowTest;

TEST_F(ContentPolicy, BlocksWhatTheAppDoesNotServeAndKeepsWhatItNeeds) {
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  ASSERT_TRUE(page.waitUntilTrue(
      "return document.readyState === 'complete' && "
      "document.getElementById('bridge-transport')?.textContent === 'desktop';"));

  const std::string outside = "http://127.0.0.1:" + std::to_string(freeLoopbackPort());
  const auto result = page.executeAsync(kAttempts, {outside});
  ASSERT_TRUE(result.contains("seen")) << result.dump();
  // One report each: inline script, eval, the picture's inline handler; style element, outside
  // sheet; outside picture, frame, object, video, fetch.
  EXPECT_EQ(result["seen"],
            nlohmann::json({"connect-src", "frame-src", "img-src", "media-src", "object-src",
                            "script-src", "script-src", "script-src", "style-src", "style-src"}))
      << result.dump();
  EXPECT_EQ(result["ran"]["inline"], false);
  EXPECT_EQ(result["ran"]["eval"], false);
  EXPECT_EQ(result["ran"]["styled"], "rgb(1, 2, 3)");
  EXPECT_EQ(page.execute("return location.href;"), "pelaso://app/index.html");
}

}  // namespace
}  // namespace pelaso::test
