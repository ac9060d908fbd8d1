#include "host/app.h"

#include "host/credentials.h"
#include "host/media_methods.h"
#include "host/startup_trace.h"
#include "host/update/release.h"
#include "platform/dialogs.h"
#include "platform/embedded_assets.h"

namespace pelaso {
namespace {

// How long Quit waits for the page's calls to end once they were cancelled.
constexpr std::chrono::seconds kCallsDeadline{5};

}  // namespace

App::App(AppConfig config)
    : config_(std::move(config)),
      api_(config_.httpTimeout),
      credentials_(config_.secrets, config_.apiURL),
      feeds_(api_, mu_,
             [this](std::string name, std::string payload) {
               // Runs with mu_ held: emitting takes no lock of App's.
               emit(std::move(name), std::move(payload));
             }),
      bridge_(calls_),  // the pool is made next; the bridge only keeps the reference
      calls_(config_.callThreads) {
  if (config_.notifier) alerts_.emplace(*config_.notifier);
  if (config_.launcher) {
    auto updates = config_.updates;
    // The newest release manifest accepted is kept with the settings (read lazily: they are
    // loaded just below).
    if (!updates.loadNewestPublished) {
      updates.loadNewestPublished = [this] {
        std::lock_guard lock(mu_);
        return settings_.update_published;
      };
      updates.saveNewestPublished = [this](const std::string& time) {
        save([&](Settings& s) { s.update_published = time; });
      };
    }
    updater_.emplace(std::move(updates), *config_.launcher, [this] { Quit(); });
  }
  settings_ = loadSettings(config_.settingsFile);
  // Settings made against another service mean nothing here: forget the organisation and number.
  // Only in memory; the file follows at the next save.
  if (settings_.api_url != config_.apiURL) {
    settings_.api_url = config_.apiURL;
    settings_.org_id.clear();
    settings_.device_jid.clear();
  }
  api_.setBase(config_.apiURL);
  api_.setOrg(settings_.org_id);
  // Runs with the client's lock held during a refresh: read nothing from the client here.
  api_.setOnTokens([this](const std::string& refreshToken) { onTokens(refreshToken); });
  exposeMethods();
  traceStartup("methods exposed");
#if PELASO_HAS_MEDIA_ENDPOINT
  try {
    mediaEndpoint_ = std::make_unique<platform::loopback::MediaEndpoint>(
        [this](const platform::WebRequest& r, platform::ResponseWriter& out) {
          media_.serve(r, out);
        });
  } catch (const std::exception&) {
    // No loopback port: pictures and files still load; video and audio cannot play.
  }
  traceStartup("media endpoint made");
#endif
  // Where players load video and audio: the endpoint (Linux); "" keeps them on the page's own
  // origin, which the WebView2 shell answers (Windows).
  std::function<std::string()> mediaBase = [] { return std::string(); };
#if PELASO_HAS_MEDIA_ENDPOINT
  mediaBase = [this] { return mediaEndpoint_ ? mediaEndpoint_->base() : std::string(); };
#endif
  exposeMediaMethods(bridge_, {.client = api_,
                               .proxy = media_,
                               .dialogs = [this]() -> platform::Dialogs* {
                                 auto* ctx = ctx_.load();
                                 return ctx ? ctx->dialogs() : nullptr;
                               },
                               .mediaBase = std::move(mediaBase),
                               .handedOut = handedOut_,
                               .staging = staging_});
}

App::~App() = default;

platform::ShellOptions App::shellOptions(bool startHidden, bool automation) {
  platform::ShellOptions o;
  o.title = "Pelaso Chat";
  o.width = 1180;
  o.height = 760;
  o.minWidth = 760;
  o.minHeight = 520;
  o.background = {244, 245, 247, 1};
  o.hideOnClose = true;
  o.startHidden = startHidden;
  o.programName = "pelaso-chat";
  o.appId = "id.pelaso.Chat";
  o.iconPng = appIconPng();
  // Requests of the page that match no embedded file: the service's media through the session.
  o.fallback = [this](const platform::WebRequest& r, platform::ResponseWriter& out) {
    media_.serve(r, out);
  };
#if PELASO_HAS_MEDIA_ENDPOINT
  if (mediaEndpoint_) o.mediaOrigin = "http://127.0.0.1:" + std::to_string(mediaEndpoint_->port());
#endif
  o.openInBrowser = [this](std::string uri) {
    if (!config_.launcher) return;
    // Opening may talk to D-Bus: never on the shell's thread. A failure leaves nothing to show.
    calls_.post([launcher = config_.launcher, uri = std::move(uri)] {
      try {
        launcher->openUri(uri);
      } catch (const std::exception&) {
      }
    });
  };
  o.onCall = [this](platform::PageCall call) { bridge_.dispatch(std::move(call)); };
  o.onStartup = [this](platform::ShellContext& ctx) { startup(ctx); };
  o.onPageLoaded = [this] { pageLoaded(); };
  o.onShutdown = [this] { shutdown(); };
  o.onSecondInstance = [this] { focus(); };
  o.onFilesDropped = [this](const std::vector<std::string>& paths) { handedOut_.add(paths); };
  o.automation = automation;
  return o;
}

void App::startup(platform::ShellContext& ctx) {
  traceStartup("shell started");
  if (ctx.pageNamesFiles()) handedOut_.allowEveryPath();
  ctx_.store(&ctx);
  if (config_.notifier) {
    // A click on a notification about a chat brings the window forward and opens that chat.
    config_.notifier->onClick([this](const platform::NotificationData& userData) {
      if (auto payload = live::notificationOpenPayload(userData)) {
        focus();
        emit("notify:open", std::move(*payload));
      }
    });
  }
}

void App::pageLoaded() {
  traceStartup("page loaded");
  // Held throughout: shutdown runs on this same thread, and a sign-in ending meanwhile waits.
  std::lock_guard lock(lifecycle_);
  if (quitting_) return;
  if (config_.makeTray) {
    // Without a tray host the app still runs: launching it again brings the window back.
    (void)tray_.start(config_.makeTray,
                      trayMenu({[this] { focus(); }, [this] { Quit(); }}, appIconPng()),
                      [this] { return relayView(); });
    traceStartup("tray made");
  }
  if (updater_) {
    updater_->watch([this](const update::Release& r) { emit("update", update::releaseJson(r)); });
  }
  traceStartup("deferred start done");
}

void App::shutdown() {
  {
    std::lock_guard lock(lifecycle_);
    quitting_ = true;  // a sign-in that ends from here on starts no feed and no relay
  }
  // Take no more page calls and end those in flight: requests are cancelled, streams stop, open
  // dialogs and a clipboard read answer as cancelled. What has not ended by the deadline is
  // joined when App goes away.
  api_.cancel();
  media_.stop();
  if (auto* ctx = ctx_.load(); ctx && ctx->dialogs()) ctx->dialogs()->cancelAll();
  (void)bridge_.close(std::chrono::steady_clock::now() + kCallsDeadline);
  // Only then the loops that report to the page, and the rest.
  live(false);
  {
    std::lock_guard lock(relayMu_);
    relayClosed_ = true;  // no relay is made from here on
    if (relay_) relay_->stop();
  }
  tray_.end();
  if (updater_) updater_->stop();
  if (config_.notifier) config_.notifier->onClick({});
  credentials_.flush();  // the session stays stored for the next start
  staging_.remove();
  std::unique_lock lock(shellUse_);
  ctx_.store(nullptr);
}

void App::unlessQuitting(const std::function<void()>& start) {
  std::lock_guard lock(lifecycle_);
  if (quitting_) throw Error("aplikasi sedang ditutup");
  start();
}

void App::withShell(const std::function<void(platform::ShellContext&)>& use) {
  std::shared_lock lock(shellUse_);
  if (auto* ctx = ctx_.load()) use(*ctx);
}

std::optional<std::string> App::Notify(const std::string& chatJid, const std::string& title,
                                       const std::string& body) {
  if (!alerts_) return std::string("notifikasi belum siap");
  return alerts_->notify(chatJid, title, body);
}

void App::SetUnread(long long count) {
  withShell([count](platform::ShellContext& ctx) { ctx.setTitle(live::unreadTitle(count)); });
  tray_.unread(count);
}

void App::focus() {
  withShell([](platform::ShellContext& ctx) {
    ctx.unminimise();
    ctx.show();
  });
}

void App::Quit() {
  withShell([](platform::ShellContext& ctx) { ctx.quit(); });
}

void App::save(const std::function<void(Settings&)>& change) {
  // Files are written in the order their snapshots are taken: a slower earlier write never
  // replaces a later one (the update watcher saves from its own thread).
  std::lock_guard writing(saveMu_);
  Settings copy;
  {
    std::lock_guard lock(mu_);
    change(settings_);
    copy = settings_;
  }
  (void)saveSettings(config_.settingsFile, copy);
}

Settings App::settings() const {
  std::lock_guard lock(mu_);
  return settings_;
}

void App::onTokens(const std::string& refreshToken) {
  // Runs with the client's lock held during a refresh: the store is written after it is let go.
  credentials_.post(refreshToken);
  if (!refreshToken.empty()) {
    signedOut_ = false;
  } else if (!signedOut_) {
    emit("auth:expired");
  }
}

void App::emit(std::string name, std::optional<std::string> payloadJson) {
  withShell(
      [&](platform::ShellContext& ctx) { ctx.emit(std::move(name), std::move(payloadJson)); });
}

// Never called with mu_ held: the feeds take it themselves.
void App::live(bool on) { feeds_.live(on); }

void App::syncRelay() {
  // A relay never made is not running: it is made only once relaying is switched on.
  if (!madeRelay() && !readRelaySettings().enabled) return;
  if (auto* r = relay()) r->sync();
}

RelayView App::relayView() const {
  auto* r = madeRelay();
  return {settings().relay_enabled, r && r->online()};
}

relay::RelayState App::RelayState() {
  if (auto* r = madeRelay()) return r->state();
  // Not made yet: nothing is connected, and the identity needs no network.
  return {
      .enabled = readRelaySettings().enabled,
      .online = false,
      .id = relay::relayID([this] { return readRelaySettings(); },
                           [this](const relay::SettingsChange& c) { return saveRelaySettings(c); }),
      .label = relay::relayLabel({})};
}

relay::RelayState App::SetRelay(bool on) {
  auto* r = relay();
  if (!r) throw Error("aplikasi sedang ditutup");
  return r->set(on);
}

relay::RelaySettings App::readRelaySettings() const {
  std::lock_guard lock(mu_);
  return {settings_.relay_id, settings_.relay_enabled};
}

relay::RelaySettings App::saveRelaySettings(const relay::SettingsChange& change) {
  relay::RelaySettings after;
  save([&](Settings& s) {
    after = {s.relay_id, s.relay_enabled};
    change(after);
    s.relay_id = after.id;
    s.relay_enabled = after.enabled;
  });
  return after;
}

relay::Relay* App::madeRelay() const {
  std::lock_guard lock(relayMu_);
  return relay_.get();
}

relay::Relay* App::relay() {
  std::lock_guard lock(relayMu_);
  if (relayClosed_) return nullptr;
  if (!relay_) {
    relay_ = std::make_unique<relay::Relay>(
        api_,
        relay::RelayOptions{
            .readSettings = [this] { return readRelaySettings(); },
            .saveSettings =
                [this](const relay::SettingsChange& change) { return saveRelaySettings(change); },
            .emit = [this](std::string name,
                           std::string payload) { emit(std::move(name), std::move(payload)); },
            .stateChanged = [this] { tray_.update(relayView()); },
        });
  }
  return relay_.get();
}

}  // namespace pelaso
