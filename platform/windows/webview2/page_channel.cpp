#include "platform/windows/webview2/page_channel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/windows/webview2/app_origin.h"

namespace pelaso::platform::webview2 {
namespace {

using nlohmann::json;

std::string dumpText(std::string_view text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A call id as the page makes them: a whole, finite number.
std::optional<double> callId(const json& message) {
  auto it = message.find("id");
  if (it == message.end() || !it->is_number()) return std::nullopt;
  const double id = it->get<double>();
  if (!std::isfinite(id) || std::floor(id) != id) return std::nullopt;
  return id;
}

// A drop point's coordinate as the page sent it, kept to the range of a screen.
int coordinate(const json& point, const char* name) {
  auto it = point.find(name);
  if (it == point.end() || !it->is_number()) return 0;
  const double value = it->get<double>();
  return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e6, 1e6)) : 0;
}

}  // namespace

std::string replyMessage(double id, const CallResult& result) {
  std::string out = "{\"reply\":" + json(id).dump() + ",\"ok\":";
  if (result.ok) {
    out += "true,\"value\":" + (result.value.empty() ? std::string("null") : result.value);
  } else {
    out += "false,\"error\":" + dumpText(result.value);
  }
  return out + "}";
}

std::string eventMessage(std::string_view name, const std::optional<std::string>& payloadJson) {
  std::string out = "{\"event\":" + dumpText(name);
  if (payloadJson) out += ",\"payload\":" + *payloadJson;
  return out + "}";
}

struct PageChannel::Core {
  Post post;
  ToUi toUi;
  std::function<void(PageCall)> onCall;
  bool ready = false;
  std::uint64_t document = 0;       // counts the documents: a reply belongs to one
  std::deque<std::string> pending;  // event messages waiting for the page

  void answer(double id, std::uint64_t forDocument, const CallResult& result) {
    if (forDocument != document) return;
    // A value the view cannot read as JSON still settles the page's promise, as null.
    if (!post(replyMessage(id, result)) && result.ok) post(replyMessage(id, {true, "null"}));
  }
};

PageChannel::PageChannel(Post post, ToUi toUi, std::function<void(PageCall)> onCall)
    : core_(std::make_shared<Core>()) {
  core_->post = std::move(post);
  core_->toUi = std::move(toUi);
  core_->onCall = std::move(onCall);
}

PageChannel::~PageChannel() = default;

void PageChannel::pageLoading() {
  core_->ready = false;
  ++core_->document;
}

PageMessage PageChannel::receive(std::string_view source, std::string_view text) {
  // Only the app's page: the navigation policy keeps every other document out of the window, and
  // the top document's own address says who sent it.
  if (!isAppPage(source)) return {};
  json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return {};
  Core& core = *core_;
  if (auto ready = message.find("ready"); ready != message.end() && *ready == true) {
    core.ready = true;
    while (!core.pending.empty()) {
      core.post(core.pending.front());
      core.pending.pop_front();
    }
    return {PageMessage::Kind::ready};
  }
  if (auto drop = message.find("drop"); drop != message.end() && drop->is_object()) {
    PageMessage out{PageMessage::Kind::drop};
    out.x = coordinate(*drop, "x");
    out.y = coordinate(*drop, "y");
    return out;
  }
  auto id = callId(message);
  if (!id) return {};  // nothing to answer to
  if (!core.onCall) {
    core.answer(*id, core.document, {false, "host tidak tersedia"});
    return {PageMessage::Kind::call};
  }
  json call = {{"method", message.value("method", json())},
               {"args", message.value("args", json::array())}};
  std::weak_ptr<Core> weak = core_;
  const std::uint64_t document = core.document;
  ToUi toUi = core.toUi;
  core.onCall(PageCall{call.dump(-1, ' ', false, json::error_handler_t::replace),
                       [weak, toUi, id = *id, document](CallResult result) {
                         toUi([weak, id, document, result = std::move(result)] {
                           if (auto core = weak.lock()) core->answer(id, document, result);
                         });
                       }});
  return {PageMessage::Kind::call};
}

void PageChannel::emit(std::string name, std::optional<std::string> payloadJson) {
  std::string message = eventMessage(name, payloadJson);
  if (core_->ready) {
    core_->post(message);
  } else {
    core_->pending.push_back(std::move(message));
  }
}

}  // namespace pelaso::platform::webview2
