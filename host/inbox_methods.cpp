/*
 * Binds the names the page calls to operations in service::inbox. A call arrives as JSON
 * arguments, is unpacked by position into typed parameters and passed on to one operation together
 * with the shared client; where the handler returns something, that goes back through the bridge.
 * No state is kept here, and the values themselves are passed on without checks of their content.
 * SendText and SetLabels unpack their arguments by hand, because their last one may be absent.
 */
#include "host/inbox_methods.h"

#include <string>
#include <vector>

#include "service/inbox/operations.h"

namespace pelaso {
namespace {

namespace inbox = service::inbox;
using Text = std::string;
using Json = nlohmann::json;

// A list of texts that the page may leave out or pass as null: both read as an empty list.
inbox::Texts optionalTexts(const Json& args, std::size_t index, std::string_view method) {
  // The order of the tests matters: indexing a const JSON value needs an array and an index inside
  // it. With four arguments, index 4 is not below size 4, so the list is empty before args[4] is
  // touched.
  if (!args.is_array() || index >= args.size() || args[index].is_null()) return {};
  // A value that is present but not null goes through the normal conversion, so a wrong type is
  // not quietly taken for an empty list here.
  return argument<inbox::Texts>(args, index, method);
}

// The handlers outlive this function, yet capturing `api` by reference is sound: the capture
// refers to the client itself, not to the parameter.
void exposeLists(Bridge& bridge, service::Client& api) {
  // The name is written twice, as the key on the bridge and as the label given to typedMethod, so
  // a rename has to change both.
  bridge.expose("Chats",
                typedMethod<inbox::ChatFilter>("Chats", [&api](const inbox::ChatFilter& filter) {
                  return inbox::chats(api, filter);
                }));
  bridge.expose("Members", typedMethod<Text>("Members", [&api](const Text& device) {
                  return inbox::members(api, device);
                }));
  bridge.expose("Labels", typedMethod<>("Labels", [&api] { return inbox::labels(api); }));
  bridge.expose("QuickReplies",
                typedMethod<>("QuickReplies", [&api] { return inbox::quickReplies(api); }));
  bridge.expose("CSSettings",
                typedMethod<>("CSSettings", [&api] { return inbox::csSettings(api); }));
  bridge.expose("Contact", typedMethod<Text>("Contact", [&api](const Text& phone) {
                  return inbox::contact(api, phone);
                }));
  // Taking the contact as raw JSON keeps its fields out of this handler: a new field passes
  // through without a change here.
  bridge.expose("SaveContact", typedMethod<Json>("SaveContact", [&api](const Json& contact) {
                  return inbox::saveContact(api, contact);
                }));
  // Both parameters are texts, so exchanging device and search text would still compile; the order
  // is part of the contract with the page.
  bridge.expose("PhoneBook",
                typedMethod<Text, Text>("PhoneBook", [&api](const Text& device, const Text& q) {
                  return inbox::phoneBook(api, device, q);
                }));
}

// Registers reading, searching, sending and the signals about an open chat. Handlers without a
// return statement call the operation for its effect and hand no data to the page.
void exposeConversation(Bridge& bridge, service::Client& api) {
  // `before` and `beforeId` are passed on as they come, empty or not; the operation decides what
  // an empty one means.
  bridge.expose("Messages", typedMethod<Text, Text, Text, Text>(
                                "Messages", [&api](const Text& device, const Text& chat,
                                                   const Text& before, const Text& beforeId) {
                                  return inbox::messages(api, device, chat, before, beforeId);
                                }));
  bridge.expose("MessagesAround", typedMethod<Text, Text, Text>(
                                      "MessagesAround", [&api](const Text& device, const Text& chat,
                                                               const Text& messageId) {
                                        return inbox::messagesAround(api, device, chat, messageId);
                                      }));
  bridge.expose("SearchMessages", typedMethod<Text, Text>(
                                      "SearchMessages", [&api](const Text& device, const Text& q) {
                                        return inbox::searchMessages(api, device, q);
                                      }));
  bridge.expose("Starred", typedMethod<Text>("Starred", [&api](const Text& device) {
                  return inbox::starred(api, device);
                }));
  // The flag gives the wanted state, so one method both stars and unstars, and the page must send
  // the new state rather than ask for a toggle.
  bridge.expose("Star", typedMethod<Text, bool>("Star", [&api](const Text& id, bool starred) {
                  inbox::star(api, id, starred);
                }));
  // Registered without typedMethod because the fifth argument may be left out. The texts are
  // fetched while the call's arguments are evaluated, in an order C++ leaves open, so with two bad
  // arguments either may be the one reported.
  bridge.expose("SendText", [&api](const Json& args) {
    const auto text = [&args](std::size_t i) { return argument<Text>(args, i, "SendText"); };
    return inbox::sendText(api, text(0), text(1), text(2), text(3),
                           optionalTexts(args, 4, "SendText"));
  });
  bridge.expose("MarkRead",
                typedMethod<Text, Text>("MarkRead", [&api](const Text& device, const Text& chat) {
                  inbox::markRead(api, device, chat);
                }));
  // Two booleans stand side by side, typing before leaving; swapping them would compile and change
  // the meaning unnoticed.
  bridge.expose("Viewing", typedMethod<Text, Text, bool, bool>(
                               "Viewing", [&api](const Text& device, const Text& chat, bool typing,
                                                 bool leaving) {
                                 inbox::viewing(api, device, chat, typing, leaving);
                               }));
  // Nothing is returned from this handler, so the page cannot read a presence state from its
  // answer.
  bridge.expose("Presence",
                typedMethod<Text, Text>("Presence", [&api](const Text& device, const Text& chat) {
                  inbox::presence(api, device, chat);
                }));
}

// Registers the changes to a chat as a whole. These handlers name the chat by device and chat
// together and return the operation's result to the page.
void exposeChatActions(Bridge& bridge, service::Client& api) {
  bridge.expose("SetStatus",
                typedMethod<Text, Text, Text>(
                    "SetStatus", [&api](const Text& device, const Text& chat, const Text& status) {
                      return inbox::setStatus(api, device, chat, status);
                    }));
  bridge.expose("SetPinned",
                typedMethod<Text, Text, bool>(
                    "SetPinned", [&api](const Text& device, const Text& chat, bool pinned) {
                      return inbox::setPinned(api, device, chat, pinned);
                    }));
  // A missing or null list becomes an empty one, so calls with ["d","c"], ["d","c",null] and
  // ["d","c",[]] all reach setLabels with no labels.
  bridge.expose("SetLabels", [&api](const Json& args) {
    return inbox::setLabels(api, argument<Text>(args, 0, "SetLabels"),
                            argument<Text>(args, 1, "SetLabels"),
                            optionalTexts(args, 2, "SetLabels"));
  });
  bridge.expose("Assign",
                typedMethod<Text, Text, Text>(
                    "Assign", [&api](const Text& device, const Text& chat, const Text& assignee) {
                      return inbox::assign(api, device, chat, assignee);
                    }));
  // One method covers the different transfer steps: `action` is a free text here and goes to the
  // operation unchecked. All five parameters are texts, told apart by position alone.
  bridge.expose("Transfer",
                typedMethod<Text, Text, Text, Text, Text>(
                    "Transfer", [&api](const Text& device, const Text& chat, const Text& action,
                                       const Text& to, const Text& reason) {
                      return inbox::transfer(api, device, chat, action, to, reason);
                    }));
}

// Registers notes and scheduled messages, which follow the same pattern: listing and adding take
// device and chat, while removing takes the entry's id alone.
void exposeNotes(Bridge& bridge, service::Client& api) {
  bridge.expose("Notes",
                typedMethod<Text, Text>("Notes", [&api](const Text& device, const Text& chat) {
                  return inbox::notes(api, device, chat);
                }));
  bridge.expose("AddNote",
                typedMethod<Text, Text, Text>(
                    "AddNote", [&api](const Text& device, const Text& chat, const Text& body) {
                      return inbox::addNote(api, device, chat, body);
                    }));
  bridge.expose("DeleteNote", typedMethod<Text>("DeleteNote", [&api](const Text& id) {
                  inbox::deleteNote(api, id);
                }));
  bridge.expose("Scheduled",
                typedMethod<Text, Text>("Scheduled", [&api](const Text& device, const Text& chat) {
                  return inbox::scheduled(api, device, chat);
                }));
  // `sendAt` stays a text and is not parsed here, so its format has to be agreed between the page
  // and the operation.
  bridge.expose("Schedule", typedMethod<Text, Text, Text, Text>(
                                "Schedule", [&api](const Text& device, const Text& chat,
                                                   const Text& body, const Text& sendAt) {
                                  return inbox::schedule(api, device, chat, body, sendAt);
                                }));
  bridge.expose("CancelScheduled", typedMethod<Text>("CancelScheduled", [&api](const Text& id) {
                  inbox::cancelScheduled(api, id);
                }));
}

}  // namespace

// The four groups share no method name, so the order of these calls has no effect on which handler
// a name gets.
void exposeInboxMethods(Bridge& bridge, service::Client& client) {
  exposeLists(bridge, client);
  exposeConversation(bridge, client);
  exposeChatActions(bridge, client);
  exposeNotes(bridge, client);
}

}  // namespace pelaso
