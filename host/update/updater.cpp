#include "host/update/updater.h"

#include <condition_variable>
#include <exception>
#include <iostream>
#include <utility>

#include "host/update/download_file.h"
#include "host/update/freshness.h"
#include "host/update/manifest_time.h"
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

void logToStandardError(const std::string& line) { std::cerr << "pelaso-chat: " << line << '\n'; }

// The private folders of earlier downloads in `dir` but `keep`.
void removeEarlierDownloads(const std::filesystem::path& dir, const std::filesystem::path& keep) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path() == keep || !entry.path().filename().string().starts_with(kPrivateFolderPrefix))
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

Updater::Updater(UpdaterOptions options, platform::Launcher& launcher, std::function<void()> quit)
    : options_(std::move(options)),
      launcher_(launcher),
      quit_(std::move(quit)),
      fetcher_(FetchRules{options_.httpsOnly, options_.caFile}) {
  if (!options_.wait) options_.wait = &sleepUnlessStopped;
  if (!options_.now) options_.now = [] { return std::chrono::system_clock::now(); };
  if (!options_.log) options_.log = &logToStandardError;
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
  Release release;
  try {
    if (!options_.publicKey.empty()) {
      // Nothing in an unsigned or wrongly signed manifest is read, let alone announced.
      const std::string signature =
          fetchSmall(options_.manifestUrl + ".sig", "release manifest: no signature: ", stop);
      verifyManifestSignature(options_.publicKey, body, signature);
    }
    release = parseRelease(body);
    acceptFreshness(release);
  } catch (const Error& e) {
    if (!stop.stop_requested()) options_.log(std::string("update: refused: ") + e.what());
    throw;
  }
  if (!newer(release.version, options_.version)) return std::nullopt;
  return release;
}

void Updater::acceptFreshness(const Release& release) {
  const auto now = std::chrono::floor<std::chrono::seconds>(options_.now());
  // Checking and recording under one lock: two checks at once never lower the newest time.
  std::lock_guard lock(seenMu_);
  const std::string stored =
      options_.loadNewestPublished ? options_.loadNewestPublished() : newestSeen_;
  // A stored time that does not read (edited by hand) counts as none rather than blocking
  // every update for good.
  const auto seen = parseManifestTime(stored);
  // Only a signed manifest's times mean anything, so only a build with a key demands them.
  const auto published = checkFreshness(release, now, seen, !options_.publicKey.empty());
  if (!published || (seen && *published <= *seen)) return;
  newestSeen_ = formatManifestTime(*published);
  if (options_.saveNewestPublished) options_.saveNewestPublished(newestSeen_);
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
    openLinuxPackage(*release, stop);
  } else {
    runInstaller(*release, stop);
  }
}

std::string Updater::download(const std::string& url, const std::filesystem::path& path,
                              std::stop_token stop, bool* answered) {
  std::optional<DownloadFile> file;
  std::uintmax_t received = 0;
  const HttpHead head =
      fetcher_.get(url, options_.downloadTimeout, stop, [&](const HttpHead& h) -> BodySink {
        if (answered != nullptr) *answered = true;
        if (h.status != 200) return {};
        file.emplace(path);
        return [&](std::string_view chunk) {
          received += chunk.size();
          if (received > options_.downloadLimit) throw Error("unduh update: file terlalu besar");
          file->write(chunk);
        };
      });
  if (head.status != 200) throw Error("unduh update: " + head.statusLine);
  return file->finish();
}

void Updater::runInstaller(const Release& release, std::stop_token stop) {
  // A folder of its own that nobody else can enter or plant a file or link in; it goes again
  // unless the installer starts from it.
  PrivateFolder folder(options_.downloadDir);
  // The version passed parseVersion, so it holds only digits, dots, signs and a "v".
  const auto path = folder.path() / ("pelaso-chat-setup-" + release.version + ".exe");
  const std::string digest = download(release.url, path, stop);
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

void Updater::openLinuxPackage(const Release& release, std::stop_token stop) {
  // Only web addresses are fetched or go to the browser, and in release builds only https
  // ones; anything else in a manifest is refused.
  const bool allowed =
      options_.httpsOnly ? isHttpsAddress(release.linuxUrl) : isWebAddress(release.linuxUrl);
  if (!allowed) throw Error("alamat paket Linux tidak valid");

  std::optional<PrivateFolder> folder;
  try {
    std::filesystem::create_directories(options_.downloadDir);
    folder.emplace(options_.downloadDir);
  } catch (const std::exception& e) {
    return openInBrowser(release, e.what());
  }
  // A fixed name: the version passed parseVersion; the address chooses no path.
  const auto package = folder->path() / ("pelaso-chat_" + release.version + ".deb");
  bool answered = false;
  std::string digest;
  try {
    digest = download(release.linuxUrl, package, stop, &answered);
  } catch (const Error& e) {
    // Only a download that never began goes to the browser: a server that answered has spoken.
    if (answered || stop.stop_requested()) throw;
    folder.reset();
    return openInBrowser(release, e.what());
  }
  // A mismatch removes the file with its folder.
  if (!digestMatches(digest, release.linuxSha256)) throw Error("file update rusak, coba lagi");
  try {
    launcher_.openFile(package);
  } catch (const std::exception& e) {
    // No handler for packages: the file manager shows it instead.
    options_.log(std::string("update: opening the package: ") + e.what());
    try {
      launcher_.openFile(folder->path());
    } catch (const std::exception& again) {
      throw Error(again.what());
    }
  }
  // The installer reads it after this call returns; the next package handed over clears it.
  folder->keep();
  removeEarlierDownloads(options_.downloadDir, folder->path());
}

void Updater::openInBrowser(const Release& release, const std::string& why) {
  options_.log("update: the package download cannot start (" + why + "); the browser takes it");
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
