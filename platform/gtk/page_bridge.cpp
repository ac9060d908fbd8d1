#include "platform/gtk/page_bridge.h"

#include <nlohmann/json.hpp>

#include "platform/glib/main_thread.h"
#include "platform/gtk/navigation_policy.h"

namespace pelaso::platform::gtk {
namespace {

using glib::runOnMain;

constexpr std::size_t kMaxUnanswered = 64;

// Keeps the reply and the page's script context alive until the answer is sent on the main loop.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

// Gives up both references in `pending`. Copies of the struct take no references of their own, so
// this must run once per reply, whichever copy is used. If no value can be made from the JSON, the
// page gets null, so its promise still settles.
void answer(PendingReply pending, const CallResult& result) {
  if (result.ok) {
    JSCValue* value = jsc_value_new_from_json(pending.context, result.value.c_str());
    if (!value) value = jsc_value_new_null(pending.context);
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending.reply, result.value.c_str());
  }
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

// {ready: true}: the page takes events from now on. Read from the value itself, so the message's
// text is parsed once, by whoever answers the call. The value is a copy of what the page sent,
// plain data without getters or prototypes of the page's own.
bool saysReady(JSCValue* value) {
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return false;
  JSCValue* ready = jsc_value_object_get_property(value, "ready");
  const bool yes = jsc_value_is_boolean(ready) && jsc_value_to_boolean(ready);
  g_object_unref(ready);
  return yes;
}

}  // namespace

PageBridge::PageBridge(WebKitUserContentManager* manager, std::function<void(PageCall)> onCall)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))), onCall_(std::move(onCall)) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kMessageHandler,
                                                                         nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  // The part after "::" limits the handler to messages posted under this one name.
  handlerId_ = g_signal_connect(manager_, signal.c_str(), G_CALLBACK(&PageBridge::onMessage), this);
}

PageBridge::~PageBridge() {
  for (auto* reply : unanswered_) webkit_script_message_reply_unref(reply);
  // The manager can outlive the bridge and the signal holds a raw `this`, so the handler has to go
  // before the members do. Answers still on their way are unaffected, as they capture only the
  // PendingReply.
  g_signal_handler_disconnect(manager_, handlerId_);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kMessageHandler);
  g_object_unref(manager_);
}

gboolean PageBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<PageBridge*>(self)->handle(value, reply);
  return TRUE;  // we answer, possibly later
}

void PageBridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  // WebKit does not say which document sent a message; the view's address stands for it. That
  // holds because the navigation policy keeps every other document out of the main frame and lets
  // no frame load (a blank frame the page builds itself shares the page's powers anyway).
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (!uri || !isAppPage(uri)) {
    unanswered_.push_back(webkit_script_message_reply_ref(reply));
    if (unanswered_.size() > kMaxUnanswered) {
      webkit_script_message_reply_unref(unanswered_.front());
      unanswered_.pop_front();
    }
    return;
  }
  PendingReply pending{webkit_script_message_reply_ref(reply),
                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  if (saysReady(value)) {
    ready_ = true;
    answer(pending, {true, "null"});
    while (!pending_.empty()) {
      deliver(pending_.front());
      pending_.pop_front();
    }
    return;
  }
  if (!onCall_) {
    answer(pending, {false, "host tidak tersedia"});
    return;
  }
  g_autofree char* json = jsc_value_to_json(value, 0);
  onCall_(PageCall{json ? json : "", [pending](CallResult result) {
                     runOnMain([pending, result = std::move(result)] { answer(pending, result); });
                   }});
}

void PageBridge::emit(std::string name, std::optional<std::string> payloadJson) {
  // The guard makes the script do nothing when the page has no __pelasoHost. The name is quoted as
  // JSON, but the payload goes in as it is and must already be valid JSON: "tick" with {"n":1}
  // ends in dispatch("tick",{"n":1}), and without a payload in dispatch("tick").
  std::string script = "window.__pelasoHost&&window.__pelasoHost.dispatch(" +
                       nlohmann::json(name).dump() +
                       (payloadJson ? "," + *payloadJson : std::string()) + ")";
  if (ready_) {
    deliver(script);
  } else {
    pending_.push_back(std::move(script));
  }
}

void PageBridge::deliver(const std::string& script) {
  if (!view_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace pelaso::platform::gtk
