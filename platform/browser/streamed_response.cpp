/*
 * Lets one worker thread write an HTTP answer that only the main loop may touch. start(), write()
 * and the destructor each post a task through runOnMain, which keeps their order, and each task
 * first checks whether the message has finished. Flow carries the state both sides share: write()
 * adds to queued and waits on cv, the message's signals subtract from it or set finished. Flow is
 * reference-counted, so it outlives the writer as long as a handler or task still needs it.
 */
#include "platform/browser/streamed_response.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/glib/main_thread.h"

namespace pelaso::platform::browser {
namespace {

using glib::runOnMain;

constexpr std::size_t kMaxQueued = 4 << 20;

// Shared between the worker and the main loop's signal handlers.
struct Flow {
  std::mutex mu;
  std::condition_variable cv;
  std::size_t queued = 0;
  bool finished = false;

  bool done() {
    std::lock_guard lock(mu);
    return finished;
  }
};

class StreamedResponse final : public ResponseWriter {
 public:
  explicit StreamedResponse(SoupServerMessage* message)
      : message_(SOUP_SERVER_MESSAGE(g_object_ref(message))), flow_(std::make_shared<Flow>()) {
    // Runs on the main loop; each handler keeps its own reference to the flow.
    g_signal_connect_data(
        message_, "wrote-body-data",
        G_CALLBACK(+[](SoupServerMessage*, guint size, gpointer data) {
          auto* flow = static_cast<std::shared_ptr<Flow>*>(data)->get();
          std::lock_guard lock(flow->mu);
          // Clamped because libsoup also reports bytes write() never counted: the 404 body is 18
          // bytes against a queued of 0, and the unsigned count must not wrap.
          flow->queued -= std::min<std::size_t>(flow->queued, size);
          flow->cv.notify_all();
        }),
        new std::shared_ptr<Flow>(flow_), &deleteFlow, GConnectFlags(0));
    g_signal_connect_data(
        message_, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
          auto* flow = static_cast<std::shared_ptr<Flow>*>(data)->get();
          std::lock_guard lock(flow->mu);
          flow->finished = true;
          flow->cv.notify_all();
        }),
        new std::shared_ptr<Flow>(flow_), &deleteFlow, GConnectFlags(0));
  }

  ~StreamedResponse() override {
    // Copied out because the writer is gone when the task runs; the task also takes over the
    // reference held in message_.
    auto* message = message_;
    const bool started = started_;
    runOnMain([message, started, flow = flow_] {
      if (flow->done()) {  // the page went away: nothing more to say
        g_object_unref(message);
        return;
      }
      if (!started) {
        soup_server_message_set_status(message, 404, nullptr);
        soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY,
                                         "404 page not found", 18);
      } else {
        soup_message_body_complete(soup_server_message_get_response_body(message));
      }
      soup_server_message_unpause(message);
      g_object_unref(message);
    });
  }

  void start(int status, const Headers& headers) override {
    if (started_) return;
    started_ = true;
    auto* message = SOUP_SERVER_MESSAGE(g_object_ref(message_));
    runOnMain([message, status, headers, flow = flow_] {
      if (flow->done()) {
        g_object_unref(message);
        return;
      }
      soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
      SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
      bool sized = false;
      for (const auto& [name, value] : headers) {
        if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) {
          soup_message_headers_set_content_length(out, g_ascii_strtoll(value.c_str(), nullptr, 10));
          sized = true;
        } else {
          soup_message_headers_append(out, name.c_str(), value.c_str());
        }
      }
      // Without a length the end of the body has to be marked by chunked encoding.
      if (!sized) soup_message_headers_set_encoding(out, SOUP_ENCODING_CHUNKED);
      // Sent chunks are dropped instead of being kept for the life of the message.
      soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
      soup_server_message_unpause(message);
      g_object_unref(message);
    });
  }

  bool write(std::string_view bytes) override {
    if (!started_) return false;
    {
      std::unique_lock lock(flow_->mu);
      // The limit is tested before the chunk is added, so one chunk may pass it: at 4194303 queued
      // bytes a 1000-byte write still goes in and makes 4195303. A finished message wakes the wait
      // too, so the worker is not stuck on a reader that left.
      flow_->cv.wait(lock, [&] { return flow_->finished || flow_->queued < kMaxQueued; });
      if (flow_->finished) return false;
      flow_->queued += bytes.size();
    }
    auto* message = SOUP_SERVER_MESSAGE(g_object_ref(message_));
    runOnMain([message, chunk = std::string(bytes), flow = flow_] {
      if (flow->done()) {
        g_object_unref(message);
        return;
      }
      soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                               chunk.data(), chunk.size());
      // libsoup stops when it has sent what was appended, so each chunk has to wake it again.
      soup_server_message_unpause(message);
      g_object_unref(message);
    });
    return true;
  }

  bool reading() override { return !flow_->done(); }

 private:
  static void deleteFlow(gpointer data, GClosure*) {
    delete static_cast<std::shared_ptr<Flow>*>(data);
  }

  SoupServerMessage* message_;
  std::shared_ptr<Flow> flow_;
  // Used by the writer's own thread only; the task that needs it gets a copy, so it takes no lock.
  bool started_ = false;
};

}  // namespace

std::unique_ptr<ResponseWriter> makeStreamedResponse(SoupServerMessage* message) {
  return std::make_unique<StreamedResponse>(message);
}

}  // namespace pelaso::platform::browser
