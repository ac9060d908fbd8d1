// Every method the page can call, by name, with its positional arguments.
#include <string>

#include "host/app.h"
#include "host/autostart_switch.h"
#include "host/files/read_file.h"
#include "host/inbox_methods.h"
#include "host/update/release.h"
#include "service/call_bridge.h"

namespace pelaso {
namespace {

using service::TextMap;
using Text = std::string;

}  // namespace

// Fills the bridge's table of page calls, once, from App's constructor. Each entry pairs a name
// with a typedMethod wrapper whose template arguments give the types of the positional arguments,
// and the lambda forwards to App, the updater, the autostart switch or the service client. An
// Error thrown in a lambda is how a call reports failure. Entries passed Lane::quick stay apart
// from those that may wait on the network or a lock. The lambdas hold a bare `this`, which works
// because bridge_ and calls_ are declared last in App and so end before the members used here.
void App::exposeMethods() {
  // This PC as a relay.
  bridge_.expose(
      "RelayState",
      typedMethod<>("RelayState", [this] { return relay::relayStateJson(RelayState()); }),
      Lane::quick);
  bridge_.expose("SetRelay", typedMethod<bool>("SetRelay", [this](bool on) {
                   relay::RelayState state;
                   // unlessQuitting holds lifecycle_ while SetRelay runs, so shutdown can't begin
                   // halfway through: the switch either finishes first or throws. The callback
                   // returns nothing, hence the state filled in from outside it.
                   unlessQuitting([&] { state = SetRelay(on); });
                   return relay::relayStateJson(state);
                 }));

  exposeInboxMethods(bridge_, api_);

  // Live state, desktop notifications and the unread title.
  bridge_.expose("Live", typedMethod<>("Live", [this] { return Live(); }), Lane::quick);
  bridge_.expose(
      "Notify",
      typedMethod<Text, Text, Text>("Notify",
                                    [this](const Text& jid, const Text& title, const Text& body) {
                                      // App::Notify returns its error as text; throwing it turns
                                      // that into a failed call, and success returns no value.
                                      if (auto error = Notify(jid, title, body))
                                        throw Error(*error);
                                    }),
      Lane::quick);
  // The count goes to both the window title and the tray. Before startup there is no shell
  // context, so only the tray gets it.
  bridge_.expose("SetUnread",
                 typedMethod<long long>("SetUnread", [this](long long n) { SetUnread(n); }),
                 Lane::quick);

  // Version, updates and start with the system.
  bridge_.expose(
      "Version",
      typedMethod<>("Version", [this] { return nlohmann::json(config_.updates.version).dump(); }),
      Lane::quick);
  // The return type is spelled out because the two returns differ, a literal and a std::string,
  // and could not be deduced.
  bridge_.expose("CheckUpdate", typedMethod<>("CheckUpdate", [this]() -> std::string {
                   // updater_ exists only when the config has a launcher. Without one the page
                   // gets JSON null, the same answer as when check() yields no release.
                   if (!updater_) return "null";
                   auto release = updater_->check();
                   return release ? update::releaseJson(*release) : "null";
                 }));
  bridge_.expose("InstallUpdate", typedMethod<>("InstallUpdate", [this] {
                   // Unlike CheckUpdate, a missing updater is an error here, since the user asked
                   // for an action.
                   if (!updater_) throw Error("pembaruan tidak tersedia");
                   updater_->install();
                 }));
  bridge_.expose("AutoStart", typedMethod<>("AutoStart", [this] {
                   // False means either switched off or not offered; the null test must come
                   // first.
                   return config_.autostart && config_.autostart->enabled();
                 }));
  bridge_.expose("SetAutoStart", typedMethod<bool>("SetAutoStart", [this](bool on) {
                   if (!config_.autostart) throw Error("tidak didukung di sistem ini");
                   auto result = setAutoStart(*config_.autostart, on);
                   if (!result.error.empty()) throw Error(result.error);
                   // The state setAutoStart reports, not an echo of the argument.
                   return result.on;
                 }));

  // Window.
  bridge_.expose("Quit", typedMethod<>("Quit", [this] { Quit(); }), Lane::quick);

  // Session, organisation and number.
  bridge_.expose("Boot", typedMethod<>("Boot", [this] { return Boot(); }));
  bridge_.expose("Login",
                 typedMethod<Text, Text, Text>(
                     "Login", [this](const Text& server, const Text& email, const Text& password) {
                       return Login(server, email, password);
                     }));
  bridge_.expose("Logout", typedMethod<>("Logout", [this] { Logout(); }));
  bridge_.expose("Orgs", typedMethod<>("Orgs", [this] { return Orgs(); }));
  bridge_.expose("SelectOrg",
                 typedMethod<Text>("SelectOrg", [this](const Text& id) { SelectOrg(id); }));
  bridge_.expose("Devices", typedMethod<>("Devices", [this] { return Devices(); }));
  bridge_.expose("SelectDevice",
                 typedMethod<Text>("SelectDevice", [this](const Text& jid) { SelectDevice(jid); }));

  // The generic call bridge of the management screens.
  bridge_.expose("Call", typedMethod<Text, Text, TextMap, Text>(
                             "Call", [this](const Text& method, const Text& path,
                                            const TextMap& query, const Text& body) {
                               return service::callPath(api_, method, path, query, body);
                             }));
  bridge_.expose("CallForm", typedMethod<Text, Text, TextMap, TextMap>(
                                 "CallForm", [this](const Text& method, const Text& path,
                                                    const TextMap& fields, const TextMap& files) {
                                   // Only files handed to the page, and only regular ones.
                                   for (const auto& [name, file] : files) {
                                     // Both checks cover every file before callForm runs, so if
                                     // the third of three is refused, none has been sent.
                                     handedOut_.require(file, "open");
                                     files::requireRegularFile(file, "open");
                                   }
                                   return service::callForm(api_, method, path, fields, files);
                                 }));
}

}  // namespace pelaso
