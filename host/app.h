// The one application object: the service client, the settings, the shell hooks and every method
// the page can call.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "host/bridge.h"
#include "host/credential_writer.h"
#include "host/files/handed_out.h"
#include "host/files/staging.h"
#include "host/settings.h"
#include "host/tray_menu.h"
#include "host/update/updater.h"
#include "host/worker_pool.h"
#include "live/desktop_alerts.h"
#include "live/live_feeds.h"
#include "platform/autostart.h"
#include "platform/launcher.h"
#if PELASO_HAS_MEDIA_ENDPOINT
#include "platform/loopback/media_endpoint.h"
#endif
#include "platform/notifier.h"
#include "platform/secret_store.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "relay/relay.h"
#include "service/client.h"
#include "service/media_proxy.h"

namespace pelaso {

struct AppConfig {
  std::string apiURL;                  // the build's service address
  std::filesystem::path settingsFile;  // settingsPath() in the program
  platform::SecretStore* secrets = nullptr;
  std::chrono::milliseconds httpTimeout = std::chrono::seconds(60);
  std::size_t callThreads = 8;
  platform::Notifier* notifier = nullptr;    // none: Notify fails
  platform::TrayFactory makeTray;            // empty: no tray
  platform::Autostart* autostart = nullptr;  // none: start with the system is not offered
  platform::Launcher* launcher = nullptr;    // none: no updates
  update::UpdaterOptions updates;            // the build's version and manifest address
};

class App {
 public:
  // Reads the settings, resets them to the build's address when they belong to another one, and
  // prepares the client (base, organisation, token callback).
  explicit App(AppConfig config);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The window shell's options for this app. startHidden: "--hidden" was given.
  platform::ShellOptions shellOptions(bool startHidden, bool automation = false);

  // Shell hooks; run on the shell's thread. startup takes the shell's context; pageLoaded starts
  // what waits until the page is shown (the tray, the update watcher) unless shutdown has begun.
  void startup(platform::ShellContext& ctx);
  void pageLoaded();
  void shutdown();

  // Unminimises and shows the window; nothing before startup. Any thread.
  void focus();
  // Ends the shell (which then runs shutdown); nothing before startup. Any thread.
  void Quit();

  // Applies a change under the lock and writes a snapshot to the settings file outside it; a
  // failing write is ignored (the change stays in memory). Any thread.
  void save(const std::function<void(Settings&)>& change);
  Settings settings() const;

  // Session and the choice of organisation and number (host/app_session.cpp). Results are JSON.
  std::string Boot();
  std::string Login(const std::string& server, const std::string& email,
                    const std::string& password);
  void Logout();
  std::string Orgs();
  void SelectOrg(const std::string& id);
  std::string Devices();
  void SelectDevice(const std::string& jid);

  // Live updates and desktop alerts.
  bool Live() const { return feeds_.isLive(); }
  // The error text when the notification could not be shown.
  std::optional<std::string> Notify(const std::string& chatJid, const std::string& title,
                                    const std::string& body);
  void SetUnread(long long count);

  // This PC as a relay: its state for the page, and the switch (stored, then applied).
  relay::RelayState RelayState();
  relay::RelayState SetRelay(bool on);

  service::Client& api() { return api_; }
  Bridge& bridge() { return bridge_; }
  // Waits until the token changes so far have reached the credential store. Any thread.
  void flushCredentials() { credentials_.flush(); }

 private:
  void onTokens(const std::string& refreshToken);
  // Runs `use` with the shell's context while the shell lives; nothing before startup or once
  // shutdown has begun letting go of it. Any thread.
  void withShell(const std::function<void(platform::ShellContext&)>& use);
  void emit(std::string name, std::optional<std::string> payloadJson = std::nullopt);
  void exposeMethods();  // host/app_methods.cpp
  // Starts (true) or stops (false) the live feeds.
  void live(bool on);
  // Brings the relay in line with the settings and the session.
  void syncRelay();
  // What the tray shows about the relay.
  RelayView relayView() const;
  // The relay, made on first use (its network and lookup threads and TLS set-up wait until the
  // relay is wanted); nullptr once shutdown has begun. madeRelay: the relay if made, else null.
  relay::Relay* relay();
  relay::Relay* madeRelay() const;
  relay::RelaySettings readRelaySettings() const;
  relay::RelaySettings saveRelaySettings(const relay::SettingsChange& change);

  // Runs `start` (the feeds, the relay) unless shutdown has begun; throws "aplikasi sedang
  // ditutup" then. A sign-in that ends after Quit starts nothing.
  void unlessQuitting(const std::function<void()>& start);

  // Destroyed from the bottom up: the page's calls end first, then the loops that report to the
  // page, then what they all use.
  AppConfig config_;
  std::atomic<platform::ShellContext*> ctx_{nullptr};
  // Held shared while the shell's context is used off its thread; shutdown takes it alone to
  // let go of the context, which dies soon after, while relay and feed threads may still report.
  std::shared_mutex shellUse_;
  // Set by Logout until the next session's tokens: a request still in flight then, refused by the
  // service, ends a session the user already closed and tells the page nothing.
  std::atomic<bool> signedOut_{false};
  service::Client api_;
  CredentialWriter credentials_;
  std::mutex saveMu_;      // orders the settings file's writes; taken before mu_
  mutable std::mutex mu_;  // guards settings_
  Settings settings_;
  std::mutex lifecycle_;  // orders starting the feeds and the relay against shutdown
  bool quitting_ = false;
  // The local paths the page may read or upload.
  files::HandedOut handedOut_;
  files::StagingFolder staging_;
  service::MediaProxy media_{api_};
#if PELASO_HAS_MEDIA_ENDPOINT
  // Video and audio play from here (the web view's players cannot read the page's own scheme).
  std::unique_ptr<platform::loopback::MediaEndpoint> mediaEndpoint_;
#endif
  std::optional<live::DesktopAlerts> alerts_;
  TrayController tray_;
  std::optional<update::Updater> updater_;
  mutable std::mutex relayMu_;  // guards relay_ and relayClosed_ (not held while the relay runs)
  bool relayClosed_ = false;    // shutdown has stopped the relay
  std::unique_ptr<relay::Relay> relay_;
  live::LiveFeeds feeds_;  // its threads stop before anything they use goes away
  // Last: the page's calls end before anything they use goes away (the network workers first,
  // then the bridge's own quick workers and dialog threads).
  Bridge bridge_;
  WorkerPool calls_;
};

}  // namespace pelaso
