#include "host/update/updater.h"

#include <condition_variable>
#include <exception>
#include <utility>

#include "host/update/download_file.h"
#include "host/update/signature.h"
#include "host/update/version.h"
#include "service/error.h"

namespace pelaso::update {

namespace {

// Far above any real manifest; keeps a broken server from filling the memory.
constexpr std::size_t kManifestLimit = 1 << 20;

bool sleepUnlessStopped(std::chrono::milliseconds interval, std::stop_token stop) {
  std::mutex mu;
  std::condition_variable_any wake;
  std::unique_lock lock(mu);
  wake.wait_for(lock, stop, interval, [] { return false; });
  return !stop.stop_requested();
}

bool isWebAddress(std::string_view uri) {
  return uri.starts_with("https://") || uri.starts_with("http://");
}

}  // namespace

Updater::Updater(UpdaterOptions options, platform::Launcher& launcher, std::function<void()> quit)
    : options_(std::move(options)),
      launcher_(launcher),
      quit_(std::move(quit)),
      fetcher_(FetchRules{options_.httpsOnly, options_.caFile}) {
  if (!options_.wait) options_.wait = &sleepUnlessStopped;
  if (options_.downloadDir.empty()) options_.downloadDir = std::filesystem::temp_directory_path();
}

Updater::~Updater() { stop(); }

std::optional<Release> Updater::check() { return check(stop_.get_token()); }

std::string Updater::fetchSmall(const std::string& url, const std::string& statusError,
                                std::stop_token stop) {
  std::string body;
  const HttpHead head =
      fetcher_.get(url, options_.checkTimeout, stop, [&](const HttpHead& h) -> BodySink {
        if (h.status != 200) return {};
        return [&](std::string_view chunk) {
          if (body.size() + chunk.size() > kManifestLimit) {
            throw Error(statusError + "answer too large");
          }
          body.append(chunk);
        };
      });
  if (head.status != 200) throw Error(statusError + head.statusLine);
  return body;
}

std::optional<Release> Updater::check(std::stop_token stop) {
  if (options_.version == "dev") return std::nullopt;
  const std::string body = fetchSmall(options_.manifestUrl, "update check: ", stop);
  if (!options_.publicKey.empty()) {
    // Nothing in an unsigned or wrongly signed manifest is read, let alone announced.
    const std::string signature =
        fetchSmall(options_.manifestUrl + ".sig", "release manifest: no signature: ", stop);
    verifyManifestSignature(options_.publicKey, body, signature);
  }
  Release release = parseRelease(body);
  if (!newer(release.version, options_.version)) return std::nullopt;
  return release;
}

void Updater::install() {
  if (installing_.exchange(true)) throw Error("update sedang dipasang");
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag = false; }
  } done{installing_};

  const std::stop_token stop = stop_.get_token();
  const auto release = check(stop);
  if (!release) throw Error("sudah versi terbaru");
  if (options_.mode == InstallMode::OpenLinuxPackage) {
    openLinuxPackage(*release);
  } else {
    runInstaller(*release, stop);
  }
}

void Updater::runInstaller(const Release& release, std::stop_token stop) {
  // A folder of its own that nobody else can enter or plant a file or link in; it goes again
  // unless the installer starts from it.
  PrivateFolder folder(options_.downloadDir);
  // The version passed parseVersion, so it holds only digits, dots, signs and a "v".
  const auto path = folder.path() / ("pelaso-chat-setup-" + release.version + ".exe");
  std::optional<DownloadFile> file;
  const HttpHead head =
      fetcher_.get(release.url, options_.downloadTimeout, stop, [&](const HttpHead& h) -> BodySink {
        if (h.status != 200) return {};
        file.emplace(path);
        return [&](std::string_view chunk) { file->write(chunk); };
      });
  if (head.status != 200) throw Error("unduh update: " + head.statusLine);
  const std::string digest = file->finish();
  if (!digestMatches(digest, release.sha256)) throw Error("file update rusak, coba lagi");
  try {
    launcher_.start(path, {"/S"});
  } catch (const std::exception& e) {
    throw Error(e.what());
  }
  folder.keep();
  // The installer replaces this program: get out of its way.
  quit_();
}

void Updater::openLinuxPackage(const Release& release) {
  // Only web addresses go to the handler, and in release builds only https ones; anything
  // else in a manifest is refused.
  const bool allowed =
      options_.httpsOnly ? isHttpsAddress(release.linuxUrl) : isWebAddress(release.linuxUrl);
  if (!allowed) throw Error("alamat paket Linux tidak valid");
  try {
    launcher_.openUri(release.linuxUrl);
  } catch (const std::exception& e) {
    throw Error(e.what());
  }
}

void Updater::watch(std::function<void(const Release&)> announce) {
  std::lock_guard lock(watcherMu_);
  if (watcher_.joinable() || stop_.stop_requested()) return;
  watcher_ = std::jthread([this, announce = std::move(announce)](std::stop_token stop) {
    do {
      try {
        if (auto release = check(stop)) announce(*release);
      } catch (const std::exception&) {
        // Silent: the next round tries again.
      }
    } while (!stop.stop_requested() && options_.wait(options_.interval, stop));
  });
}

void Updater::stop() {
  stop_.request_stop();
  std::jthread watcher;
  {
    std::lock_guard lock(watcherMu_);
    watcher = std::move(watcher_);
  }
  if (watcher.joinable()) {
    watcher.request_stop();
    watcher.join();
  }
}

}  // namespace pelaso::update
