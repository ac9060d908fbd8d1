// Media in the real window: after signing in through the page's bridge, an image under the page's
// own scheme shows (custom scheme -> fallback handler -> media proxy -> simulator), and a video
// from the loopback media endpoint (MediaBase) loads, plays its metadata and seeks, which needs
// ranges to pass through. The simulator listens on the build's service port. The video is made at
// test time (GStreamer's tools; megabytes, too large for the repository) and sent slowly (?pace),
// so the seek lands far beyond what has arrived and the player must ask for a range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/ports.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/window/support/artifacts.h"
#include "tests/window/support/build_service.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

using ::testing::StartsWith;

constexpr const char* kBatik = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";

// Signs in, picks the organisation, then shows an image and seeks a video.
constexpr std::string_view kShowMedia = R"(
  const [org, done] = [arguments[0], arguments[arguments.length - 1]];
  const call = (method, ...args) =>
    window.webkit.messageHandlers.pelaso.postMessage({method, args});
  const once = (el, ok, bad) => new Promise((resolve, reject) => {
    el.addEventListener(ok, () => resolve(), {once: true});
    el.addEventListener(bad, () => reject(new Error(bad + " " + (el.error ? el.error.message : ""))),
                        {once: true});
  });
  (async () => {
    await call("Login", "", "owner@demo.test", "demo-pelaso");
    await call("SelectOrg", org);
    const base = await call("MediaBase");
    const shelf = document.createElement("div");  // on top of the page, for the screenshot
    shelf.style.cssText = "position:fixed;top:0;left:0;z-index:99999;background:#fff;padding:8px";
    document.body.appendChild(shelf);
    const img = document.createElement("img");
    const shown = once(img, "load", "error");
    img.src = "/api/wa/media/foto-toko.jpg";
    shelf.appendChild(img);
    await shown;
    const video = document.createElement("video");
    video.muted = true;
    video.preload = "auto";
    const loaded = once(video, "loadedmetadata", "error");
    video.src = base + "/api/wa/media/video-panjang.webm?pace=512";
    shelf.appendChild(video);
    await loaded;
    const seeked = once(video, "seeked", "error");
    video.currentTime = 25;
    await seeked;
    return {base, imageWidth: img.naturalWidth, duration: video.duration,
            position: video.currentTime, imageSrc: img.currentSrc};
  })().then(v => done({ok: v}), e => done({failed: String(e && e.message || e)}));)";

// A service file that is a web page, opened in a frame of the app's own origin: its script must
// not run (it would reach the bridge). Reports whether it ran.
constexpr std::string_view kFrameServiceFile = R"(
  const done = arguments[arguments.length - 1];
  const call = (method, ...args) =>
    window.webkit.messageHandlers.pelaso.postMessage({method, args});
  (async () => {
    await call("Login", "", "owner@demo.test", "demo-pelaso");
    window.ranInFrame = false;
    const frame = document.createElement("iframe");
    // A frame the host refuses never loads: the wait then ends on its own.
    const settled = new Promise((resolve) => {
      frame.addEventListener("load", () => resolve("load"), {once: true});
      setTimeout(() => resolve("no load"), 10000);
    });
    frame.src = "/api/wa/media/halaman.html";
    document.body.appendChild(frame);
    const how = await settled;
    return {how, ran: window.ranInFrame};
  })().then(v => done({ok: v}), e => done({failed: String(e && e.message || e)}));)";

// 30 s of noise (which compresses badly) as VP8 in WebM, a few megabytes.
void makeLongVideo(const std::filesystem::path& file) {
  Process encoder(
      Launch{.argv = {"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=900", "pattern=snow",
                      "!", "video/x-raw,width=320,height=240,framerate=30/1", "!", "vp8enc",
                      "target-bitrate=1000000", "keyframe-max-dist=30", "deadline=1", "!",
                      "webmmux", "!", "filesink", "location=" + file.string()}});
  auto end = encoder.waitFor(std::chrono::seconds(120));
  if (!end || !end->exited || end->code != 0) {
    throw std::runtime_error(
        "gst-launch-1.0 could not make the video (scripts/setup.sh installs "
        "gstreamer1.0-tools)");
  }
}

using MediaWindow = WindowTest;

TEST_F(MediaWindow, ShowsAnImageAndSeeksAVideoThroughTheLoopbackEndpoint) {
  const auto port = loopbackBuildPort();
  if (!port) GTEST_SKIP() << "built against " << buildServiceUrl() << ", not a loopback simulator";
  TempDir media;
  makeLongVideo(media.path() / "video-panjang.webm");
  SimProcess sim(SimOptions{.port = *port, .mediaDir = media.path()});
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  ASSERT_TRUE(
      page.waitUntilTrue("return document.readyState === 'complete' && "
                         "!!(window.webkit && window.webkit.messageHandlers.pelaso);"));

  const auto result = page.executeAsync(kShowMedia, {kBatik});
  writeArtifact("window-media.png", page.screenshotPng());
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  const auto& seen = result["ok"];
  EXPECT_THAT(seen["base"].get<std::string>(), StartsWith("http://127.0.0.1:"));
  EXPECT_EQ(seen["imageWidth"], 320);
  EXPECT_GT(seen["duration"].get<double>(), 29.0);
  EXPECT_NEAR(seen["position"].get<double>(), 25.0, 0.5);

  // The player asked for ranges, and they reached the service through the proxy.
  const auto log = sim.requests("/api/wa/media/video-panjang.webm");
  bool ranged = false;
  for (const auto& entry : log) {
    for (const auto& header : entry["headers"]) {
      ranged = ranged ||
               (header[0].get<std::string>() == "Range" || header[0].get<std::string>() == "range");
    }
  }
  EXPECT_TRUE(ranged) << log.dump();
}

TEST_F(MediaWindow, AServiceFileServedAsAWebPageRunsNoScript) {
  const auto port = loopbackBuildPort();
  if (!port) GTEST_SKIP() << "built against " << buildServiceUrl() << ", not a loopback simulator";
  TempDir media;
  std::ofstream(media.path() / "halaman.html")
      << "<script>parent.ranInFrame = !!(window.webkit && window.webkit.messageHandlers);</script>";
  SimProcess sim(SimOptions{.port = *port, .mediaDir = media.path()});
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  ASSERT_TRUE(
      page.waitUntilTrue("return document.readyState === 'complete' && "
                         "!!(window.webkit && window.webkit.messageHandlers.pelaso);"));
  const auto result = page.executeAsync(kFrameServiceFile);
  ASSERT_TRUE(result.contains("ok")) << result.dump();
  EXPECT_EQ(result["ok"]["ran"], false) << result.dump();
}

}  // namespace
}  // namespace pelaso::test
