// Self-update: the release manifest checked at start and every 6 hours, and the page's
// CheckUpdate / InstallUpdate. Development builds ("dev") never touch the network.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "host/update/fetcher.h"
#include "host/update/release.h"
#include "platform/launcher.h"

namespace pelaso::update {

enum class InstallMode {
  RunInstaller,  // download `url`, check its digest, start it with "/S", quit (Windows)
  // Download `linux_url`, check it against `linux_sha256` and hand the file to the desktop's
  // package installer, keep running; the browser gets `linux_url` only when the download cannot
  // start (Linux).
  OpenLinuxPackage,
};

#ifdef _WIN32
inline constexpr InstallMode kPlatformInstallMode = InstallMode::RunInstaller;
#else
inline constexpr InstallMode kPlatformInstallMode = InstallMode::OpenLinuxPackage;
#endif

// Waits `interval`, or less when `stop` is requested; false when stopped.
using Wait = std::function<bool(std::chrono::milliseconds interval, std::stop_token stop)>;

struct UpdaterOptions {
  std::string version;      // the build's version; "dev" switches updates off
  std::string manifestUrl;  // the build's update address
  // Base64 of the raw 32-byte Ed25519 key that signs the manifest ("<manifestUrl>.sig"); a
  // manifest without a valid signature is ignored. "": manifests are not signed (dev and tests).
  std::string publicKey;
  bool httpsOnly = false;  // release builds: manifest, installer and Linux package over https only
  std::filesystem::path caFile;  // "" for the system's certificate authorities
  InstallMode mode = kPlatformInstallMode;
  // Each download gets a private folder of its own (0700; owner-only on Windows) made here; "" for
  // the system's temporary folder. The Linux package's download makes this folder when missing, and
  // the package handed over stays in it until the next one is.
  std::filesystem::path downloadDir;
  std::chrono::milliseconds checkTimeout = std::chrono::seconds(20);
  std::chrono::milliseconds downloadTimeout = std::chrono::minutes(10);
  std::uintmax_t downloadLimit = std::uintmax_t{512} << 20;  // bytes of an installer or package
  // The newest publication time of a manifest this installation accepted ("" for none), and
  // where a later one is recorded (the settings file). Empty: this Updater remembers it alone.
  std::function<std::string()> loadNewestPublished;
  std::function<void(const std::string&)> saveNewestPublished;
  std::function<std::chrono::system_clock::time_point()> now;  // empty: the system clock
  std::function<void(const std::string&)> log;  // a refused manifest's cause; empty: stderr
  std::chrono::milliseconds interval = std::chrono::hours(6);
  Wait wait;  // empty: sleep
};

class Updater {
 public:
  // quit: asks the shell to quit, after the installer started. Both must outlive the Updater.
  Updater(UpdaterOptions options, platform::Launcher& launcher, std::function<void()> quit);
  ~Updater();  // stop()
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  const std::string& version() const { return options_.version; }

  // The newer release, or nothing. Throws pelaso::Error: the transport's text,
  // "update check: <status line>", the signature's error, the manifest's decoding error, or the
  // manifest refused as expired or older than one accepted before (then its cause is logged).
  // A build with a key also refuses a manifest without "published" and "expires". An accepted
  // manifest's publication time becomes the newest seen when it is later. Any thread.
  std::optional<Release> check();

  // Installs the newer release as the mode says, downloading on the calling thread (never the
  // shell's). Throws pelaso::Error: check()'s errors, "sudah versi terbaru",
  // "unduh update: <status line>", "unduh update: file terlalu besar", the file's errors,
  // "file update rusak, coba lagi", the launcher's error. Any thread; one at a time.
  void install();

  // Checks now and then every interval on a thread of its own, handing each newer release to
  // `announce` (on that thread); errors wait for the next round. Call once.
  void watch(std::function<void(const Release&)> announce);

  // Ends the watcher and every exchange in flight at once, and waits for the watcher's thread.
  // Later calls fail with "update dibatalkan". Any thread but the watcher's.
  void stop();

 private:
  std::optional<Release> check(std::stop_token stop);
  // A small answer's body; another status throws statusError followed by the status line.
  std::string fetchSmall(const std::string& url, const std::string& statusError,
                         std::stop_token stop);
  // Refuses an expired or replayed manifest, and records its publication time.
  void acceptFreshness(const Release& release);
  // Downloads `url` into the new file `path` (at most downloadLimit bytes) and returns its
  // digest. `answered`, when given, tells whether the server answered at all.
  std::string download(const std::string& url, const std::filesystem::path& path,
                       std::stop_token stop, bool* answered = nullptr);
  void runInstaller(const Release& release, std::stop_token stop);
  void openLinuxPackage(const Release& release, std::stop_token stop);
  void openInBrowser(const Release& release, const std::string& why);

  UpdaterOptions options_;
  platform::Launcher& launcher_;
  std::function<void()> quit_;
  Fetcher fetcher_;
  std::stop_source stop_;  // page calls
  std::atomic<bool> installing_{false};
  std::mutex seenMu_;       // orders reading and recording the newest publication time
  std::string newestSeen_;  // without loadNewestPublished
  std::mutex watcherMu_;    // guards watcher_ between watch() and stop()
  std::jthread watcher_;
};

}  // namespace pelaso::update
