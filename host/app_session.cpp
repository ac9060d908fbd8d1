// Signing in and out, restoring the session at start, choosing the organisation and the number.
#include <nlohmann/json.hpp>

#include "host/app.h"
#include "host/credentials.h"
#include "service/error.h"

namespace pelaso {
namespace {

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Values that become a header or a stored setting hold no control characters: a CR or LF would
// start a header of its own.
void requirePlain(const std::string& value, const char* method) {
  for (const unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) {
      throw Error("argumen ke-1 untuk " + std::string(method) + " tidak valid");
    }
  }
}

}  // namespace

std::string App::Boot() {
  const Settings current = settings();
  std::string user = "null";
  const std::string token =
      config_.secrets ? loadRefreshToken(*config_.secrets, current.api_url) : std::string();
  if (!current.api_url.empty() && !token.empty()) {
    try {
      api_.setTokensQuietly("", token);
      api_.refreshFrom("");  // the access token is empty, so this always refreshes
      user = api_.call("GET", "/api/me", {}).value_or("null");
      unlessQuitting([this] {
        live(true);
        syncRelay();
      });
    } catch (const std::exception&) {
      // No session: the page shows the login. A rejected refresh has already deleted the token;
      // a connection failure keeps it for the next start.
      user = "null";
    }
    credentials_.flush();  // the rotated (or rejected) token is stored before the page goes on
  }
  return "{\"settings\":" + settingsJson(current) + ",\"user\":" + user + "}";
}

std::string App::Login(const std::string& /*server: always the build's address*/,
                       const std::string& email, const std::string& password) {
  live(false);
  // Forget the old tokens without touching the stored one: a failed sign-in keeps it.
  api_.setTokensQuietly("", "");
  const std::string address = trimmed(email);
  nlohmann::json user = api_.login(address, password);
  save([&](Settings& s) {
    s.api_url = config_.apiURL;
    s.email = address;
  });
  credentials_.flush();
  unlessQuitting([this] {
    live(true);
    syncRelay();
  });
  return user.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void App::Logout() {
  signedOut_ = true;
  live(false);
  try {
    api_.callEnv("POST", "/api/auth/logout", {});
  } catch (const std::exception&) {
    // Signing out locally never fails.
  }
  api_.setTokensQuietly("", "");
  // Through the writer, so a token it still holds is never written after the deletion.
  credentials_.post("");
  credentials_.flush();
  unlessQuitting([this] { syncRelay(); });
}

std::string App::Orgs() { return api_.call("GET", "/api/orgs", {}).value_or("null"); }

void App::SelectOrg(const std::string& id) {
  requirePlain(id, "SelectOrg");
  api_.setOrg(id);
  save([&](Settings& s) {
    if (s.org_id != id) s.device_jid.clear();
    s.org_id = id;
  });
}

std::string App::Devices() { return api_.call("GET", "/api/wa/devices", {}).value_or("null"); }

void App::SelectDevice(const std::string& jid) {
  requirePlain(jid, "SelectDevice");
  save([&](Settings& s) { s.device_jid = jid; });
}

}  // namespace pelaso
