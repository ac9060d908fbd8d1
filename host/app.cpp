#include "host/app.h"

#include "host/credentials.h"
#include "platform/embedded_assets.h"

namespace pelaso {

App::App(AppConfig config)
    : config_(std::move(config)),
      api_(config_.httpTimeout),
      calls_(config_.callThreads),
      bridge_(calls_) {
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
  o.fallback = [](const platform::WebRequest&, platform::ResponseWriter& out) {
    out.start(404, {{"Content-Type", "text/plain; charset=utf-8"}});
    out.write("404 page not found");
  };
  o.onCall = [this](platform::PageCall call) { bridge_.dispatch(std::move(call)); };
  o.onStartup = [this](platform::ShellContext& ctx) { startup(ctx); };
  o.onShutdown = [this] { shutdown(); };
  o.onSecondInstance = [this] { focus(); };
  o.automation = automation;
  return o;
}

void App::startup(platform::ShellContext& ctx) { ctx_.store(&ctx); }

void App::shutdown() {}

void App::focus() {
  if (auto* ctx = ctx_.load()) {
    ctx->unminimise();
    ctx->show();
  }
}

void App::Quit() {
  if (auto* ctx = ctx_.load()) ctx->quit();
}

void App::save(const std::function<void(Settings&)>& change) {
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
  if (config_.secrets) saveRefreshToken(*config_.secrets, config_.apiURL, refreshToken);
  if (refreshToken.empty()) emit("auth:expired");
}

void App::emit(std::string name, std::optional<std::string> payloadJson) {
  if (auto* ctx = ctx_.load()) ctx->emit(std::move(name), std::move(payloadJson));
}

void App::live(bool) {}

void App::syncRelay() {}

}  // namespace pelaso
