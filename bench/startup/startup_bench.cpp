// Start-up cost of pelaso-chat beside a bare WebKitGTK window showing the same page: the time from
// exec to the page's load event and the peak memory of the program with its WebKit processes.
//   startup_bench [--runs N]
// Run inside scripts/desktop-session.sh (bench/run.sh does). Both programs are measured the same
// way: started with automation, attached to by WebKitWebDriver, asked for the load event's time
// from Navigation Timing (wall clock, so it compares with the moment of exec); memory is summed
// over the process group from /proc every 20 ms until two seconds after the load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/startup/memory_sampler.h"
#include "tests/support/ports.h"
#include "tests/window/support/app_sandbox.h"
#include "tests/window/support/webdriver.h"

namespace pelaso::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kSampleInterval = 20ms;
constexpr auto kAfterLoad = 2s;  // first paint and the page's own start-up work

// The load event's wall-clock time in ms since the epoch, or null before it happened. The page's
// own status line must be there too: a page whose script failed would load faster and prove
// nothing.
constexpr std::string_view kLoadEventTime = R"(
  const nav = performance.getEntriesByType("navigation")[0];
  const mounted = document.getElementById("bridge-transport") !== null;
  return document.readyState === "complete" && mounted && nav && nav.loadEventStart > 0
      ? performance.timeOrigin + nav.loadEventStart : null;)";

struct Program {
  std::string label;
  std::string automationName;  // the browserName WebKitWebDriver must ask for
  std::function<test::Process(const test::AppSandbox&, const std::string& inspectorTarget)> start;
};

struct Run {
  double loadMs = 0;
  Memory peak;
};

double epochMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

Run measure(const Program& program) {
  test::AppSandbox sandbox;
  const std::string target = "127.0.0.1:" + std::to_string(test::freeLoopbackPort());
  const auto exec = std::chrono::system_clock::now();
  test::Process process = program.start(sandbox, target);
  MemorySampler sampler(process.pid(), kSampleInterval);

  double loadAt = 0;
  {
    test::WebDriverServer driver(target);
    test::WebDriverSession page(driver.url(), program.automationName);
    bool loaded = test::pollUntil([&] {
      try {
        auto value = page.execute(kLoadEventTime);
        if (value.is_number()) loadAt = value.get<double>();
        return value.is_number();
      } catch (const test::WebDriverError&) {
        return false;  // the first navigation is still under way
      }
    });
    if (!loaded) throw std::runtime_error(program.label + ": the page never loaded");
    std::this_thread::sleep_for(kAfterLoad);
    sampler.stop();
  }
  process.stop();
  return {loadAt - epochMs(exec), sampler.peak()};
}

struct Summary {
  double median = 0, min = 0, max = 0;
};

Summary summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

struct Results {
  std::vector<double> load, pss, rss;
  void add(const Run& r) {
    load.push_back(r.loadMs);
    pss.push_back(r.peak.pssMiB);
    rss.push_back(r.peak.rssMiB);
  }
};

void printRow(const std::string& label, const Results& r) {
  auto load = summarise(r.load), pss = summarise(r.pss), rss = summarise(r.rss);
  std::printf("%-14s %7.0f  [%5.0f-%5.0f]   %7.0f  [%4.0f-%4.0f]   %7.0f\n", label.c_str(),
              load.median, load.min, load.max, pss.median, pss.min, pss.max, rss.median);
}

int runBenchmark(int runs) {
  const std::vector<Program> programs = {
      {"pelaso-chat", "pelaso-chat",
       [](const test::AppSandbox& sandbox, const std::string& target) {
         return sandbox.launchApp({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
       }},
      {"bare webview", "bare-webview",
       [](const test::AppSandbox& sandbox, const std::string& target) {
         test::Launch launch{.argv = {BARE_WEBVIEW_BINARY, PELASO_DIST_DIR, "--automation"},
                             .env = sandbox.env()};
         launch.env["WEBKIT_INSPECTOR_SERVER"] = target;
         return test::Process(launch);
       }},
  };

  std::printf("start-up: %d runs each after one warm-up, alternating programs\n", runs);
  for (const auto& p : programs) measure(p);  // warm the page cache for both

  std::vector<Results> results(programs.size());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Run r = measure(programs[p]);
      results[p].add(r);
      std::printf("  run %d %-14s load %6.0f ms  peak PSS %5.0f MiB  RSS %5.0f MiB\n", i + 1,
                  programs[p].label.c_str(), r.loadMs, r.peak.pssMiB, r.peak.rssMiB);
    }
  }

  std::printf("\n%-14s %7s  %13s   %7s  %11s   %7s\n", "program", "load ms", "[min-max]", "PSS MiB",
              "[min-max]", "RSS MiB");
  for (std::size_t p = 0; p < programs.size(); ++p) printRow(programs[p].label, results[p]);
  auto ratio = [&](const std::vector<double> Results::*field) {
    return summarise(results[0].*field).median / summarise(results[1].*field).median;
  };
  std::printf("%-14s %7.2fx %16s %7.2fx %14s %7.2fx\n", "app / bare", ratio(&Results::load), "",
              ratio(&Results::pss), "", ratio(&Results::rss));
  return 0;
}

}  // namespace
}  // namespace pelaso::bench

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "run inside scripts/desktop-session.sh (see bench/run.sh)\n");
    return 2;
  }
  try {
    return pelaso::bench::runBenchmark(runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
