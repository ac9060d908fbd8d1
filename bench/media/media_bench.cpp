// Media proxy throughput: a 1 GiB file and 200 small images at once, each fetched directly from
// an nginx upstream, through a second nginx with proxy_pass, and through the host's loopback
// media endpoint (endpoint -> MediaProxy -> upstream), all in the same run. Also the host's
// resident memory while the large file streams through it, which must stay flat.
//   media_bench [--runs N]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/media/transfer.h"
#include "platform/loopback/media_endpoint.h"
#include "service/media_proxy.h"
#include "tests/media/support/nginx_peer.h"

namespace fs = std::filesystem;
using namespace pelaso;

namespace {

constexpr std::uint64_t kLargeBytes = std::uint64_t{1} << 30;
constexpr int kImages = 200;

// Owns the benchmark's input directory: the constructor fills it and the destructor deletes it. In
// main it is declared before both nginx peers, so it is destroyed after them and the files outlast
// the servers reading them.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "pelaso-media-bench.XXXXXX").string();
    // mkdtemp overwrites the trailing X characters in place, which is why pattern is a mutable
    // local string.
    dir = ::mkdtemp(pattern.data());
    fs::resize_file(create(dir / "big.bin"), kLargeBytes);
    const fs::path photo = fs::path(PELASO_MEDIA_FIXTURES) / "foto-toko.jpg";
    for (int i = 0; i < kImages; ++i) {
      fs::copy_file(photo, dir / ("img-" + std::to_string(i) + ".jpg"));
    }
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // resize_file needs an existing file, so an empty one is made first.
  static fs::path create(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) std::fclose(f);
    return path;  // sparse once resized: reading it costs no disk
  }
  fs::path dir;
};

struct Result {
  double seconds = 0;
  std::uint64_t bytes = 0;
  int failures = 0;
};

// Sorts the runs by elapsed time and takes the one at index size / 2: the middle of three, or the
// slower of the two middle ones of four. Time and bytes come from that same run, so a rate
// computed from them is consistent. runs must be at least 1, which runsFrom ensures.
template <class Run>
Result median(int runs, Run run) {
  std::vector<bench::Transfer> all;
  for (int i = 0; i < runs; ++i) all.push_back(run());
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return a.elapsed < b.elapsed; });
  Result r;
  r.seconds = all[all.size() / 2].elapsed.count();
  r.bytes = all[all.size() / 2].bytes;
  // Summed over every run, so a failure still shows when it happened outside the median run.
  for (const auto& t : all) r.failures += t.failures;
  return r;
}

std::vector<std::string> imageUrls(const std::string& prefix) {
  std::vector<std::string> urls;
  for (int i = 0; i < kImages; ++i) urls.push_back(prefix + "/img-" + std::to_string(i) + ".jpg");
  return urls;
}

int runsFrom(int argc, char** argv) {
  // Stopping one short of argc keeps argv[i + 1] a real argument; a trailing --runs without a
  // value falls through to the default of 3. Text that atoi reads as 0 becomes 1.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") return std::max(1, std::atoi(argv[i + 1]));
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = runsFrom(argc, argv);
  Scratch scratch;
  test::NginxPeer upstream({.mediaDir = scratch.dir, .proxyTo = {}});
  test::NginxPeer reference({.mediaDir = scratch.dir, .proxyTo = upstream.baseUrl()});

  service::Client client;
  client.setBase(upstream.baseUrl());
  client.setTokensQuietly("bench", "bench");
  service::MediaProxy proxy(client);
  // The handler holds proxy by reference, so endpoint is declared after it and destroyed before
  // it.
  platform::loopback::MediaEndpoint endpoint(
      [&proxy](const platform::WebRequest& r, platform::ResponseWriter& out) {
        proxy.serve(r, out);
      });

  const std::string direct = upstream.baseUrl() + "/api/wa/media";
  const std::string viaNginx = reference.baseUrl() + "/proxied/api/wa/media";
  const std::string viaHost = endpoint.base() + "/api/wa/media";

  // The host's memory while the large file streams through it: sampled on a thread of its own.
  const double before = bench::residentMiB();
  std::atomic<bool> sampling{true};
  // Starting at the baseline keeps the printed increase from going below zero.
  std::atomic<double> peak{before};
  std::thread sampler([&] {
    while (sampling) {
      // Only this thread writes peak while sampling runs, so the separate load and store cannot
      // lose an update.
      peak = std::max(peak.load(), bench::residentMiB());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // Runs before the other transfers, so the baseline precedes them all. The peak covers every run
  // here, not just the median one.
  const Result hostLarge = median(runs, [&] { return bench::fetchOne(viaHost + "/big.bin"); });
  sampling = false;
  // The sampler uses locals of main by reference, and joining it also makes peak final before it
  // is printed.
  sampler.join();

  const Result directLarge = median(runs, [&] { return bench::fetchOne(direct + "/big.bin"); });
  const Result nginxLarge = median(runs, [&] { return bench::fetchOne(viaNginx + "/big.bin"); });
  const Result directSmall = median(runs, [&] { return bench::fetchParallel(imageUrls(direct)); });
  const Result nginxSmall = median(runs, [&] { return bench::fetchParallel(imageUrls(viaNginx)); });
  const Result hostSmall = median(runs, [&] { return bench::fetchParallel(imageUrls(viaHost)); });
  proxy.stop();

  // For example, 1 GiB in 2 seconds gives 512 MiB/s.
  auto mbps = [](const Result& r) { return r.bytes / r.seconds / (1024.0 * 1024.0); };
  std::printf("media proxy, median of %d runs (upstream: nginx on loopback)\n", runs);
  std::printf("%-34s %10s %12s %9s\n", "case", "seconds", "MiB/s", "failures");
  const struct {
    const char* name;
    const Result& r;
  } rows[] = {{"1 GiB direct", directLarge},
              {"1 GiB nginx proxy_pass", nginxLarge},
              {"1 GiB host media proxy", hostLarge},
              {"200 images direct", directSmall},
              {"200 images nginx proxy_pass", nginxSmall},
              {"200 images host media proxy", hostSmall}};
  for (const auto& row : rows) {
    std::printf("%-34s %10.3f %12.1f %9d\n", row.name, row.r.seconds, mbps(row.r), row.r.failures);
  }
  std::printf("\nratios (host time / peer time; 1.0 = as fast, above 1 = slower)\n");
  // A host time of 1.5 s against a direct time of 1.0 s prints 1.50.
  std::printf("  1 GiB:      host/direct %.2f   host/nginx %.2f\n",
              hostLarge.seconds / directLarge.seconds, hostLarge.seconds / nginxLarge.seconds);
  std::printf("  200 images: host/direct %.2f   host/nginx %.2f\n",
              hostSmall.seconds / directSmall.seconds, hostSmall.seconds / nginxSmall.seconds);
  std::printf(
      "\nhost resident memory while 1 GiB streamed: before %.1f MiB, peak %.1f MiB "
      "(+%.1f MiB)\n",
      before, peak.load(), peak.load() - before);
  const int failures = hostLarge.failures + directLarge.failures + nginxLarge.failures +
                       hostSmall.failures + directSmall.failures + nginxSmall.failures;
  return failures == 0 ? 0 : 1;
}
