// Every method the page can call, by name, with its positional arguments.
#include <string>

#include "host/app.h"
#include "service/call_bridge.h"

namespace pelaso {
namespace {

using service::TextMap;
using Text = std::string;

// Methods of parts of the app that are not built yet: the page gets a clear answer, never a
// promise that stays open.
constexpr const char* kNotYetAvailable[] = {
    "Version",     "CheckUpdate",     "InstallUpdate",  "AutoStart",    "SetAutoStart", "Live",
    "Notify",      "SetUnread",       "RelayState",     "SetRelay",     "Chats",        "Members",
    "Messages",    "MessagesAround",  "SearchMessages", "Starred",      "Star",         "SendText",
    "MarkRead",    "Viewing",         "Presence",       "SetStatus",    "SetPinned",    "SetLabels",
    "Assign",      "Transfer",        "Notes",          "AddNote",      "DeleteNote",   "Scheduled",
    "Schedule",    "CancelScheduled", "Labels",         "QuickReplies", "CSSettings",   "Contact",
    "SaveContact", "PhoneBook",       "SendMedia",      "SaveMedia",    "PickFiles",    "PickFile",
    "StageFile",   "PasteImage",      "ReadText",       "SaveText",     "FileInfo",     "SaveFrom",
};

}  // namespace

void App::exposeMethods() {
  for (const char* name : kNotYetAvailable) {
    bridge_.expose(name, [name](const nlohmann::json&) -> std::string {
      throw Error(std::string("fitur ini belum tersedia: ") + name);
    });
  }

  // Window.
  bridge_.expose("Quit", typedMethod<>("Quit", [this] { Quit(); }));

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
                                   return service::callForm(api_, method, path, fields, files);
                                 }));
}

}  // namespace pelaso
