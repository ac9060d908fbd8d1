// The page bridge in a real WebKitGTK view: it answers the app's own page and nobody else. A
// document at any other address (a web page, a service file on the page's own origin, another
// host of the app's scheme) that calls the host gets no answer, reaches no method, and cannot
// say it is ready to take the host's events.
#include "platform/gtk/page_bridge.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/poll.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

// Runs the main loop until `done` holds or the limit passes.
template <typename Done>
bool spinUntil(Done done, std::chrono::milliseconds limit = kWaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The document: says it is ready, keeps the events it gets, calls Version.
constexpr const char* kDocument = R"js(<!doctype html><title>t</title><script>
  window.__events = [];
  window.__settled = "pending";
  window.__pelasoHost = {dispatch: (name) => window.__events.push(name)};
  const bridge = window.webkit.messageHandlers.pelaso;
  bridge.postMessage({ready: true}).catch(() => {});
  bridge.postMessage({method: "Version", args: []}).then(
    (v) => { window.__settled = "resolved:" + v; },
    (e) => { window.__settled = "rejected:" + e; });
</script>)js";

class PageBridgeView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "run inside scripts/desktop-session.sh";
    // Answers nothing: the documents under test are given whole, their addresses are names only.
    webkit_web_context_register_uri_scheme(
        webkit_web_context_get_default(), "pelaso",
        +[](WebKitURISchemeRequest* request, gpointer) {
          GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "none");
          webkit_uri_scheme_request_finish_error(request, error);
          g_error_free(error);
        },
        nullptr, nullptr);
  }

  void SetUp() override {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    bridge_.emplace(content, [this](platform::PageCall call) {
      calls_.push_back(call.message);
      call.reply({true, "\"1.0.0\""});
    });
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    g_object_unref(content);
    bridge_->attach(view_);
    // As the shell does: a new document must say again that it is ready.
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                       auto* test = static_cast<PageBridgeView*>(self);
                       if (event == WEBKIT_LOAD_STARTED) test->bridge_->pageLoading();
                       if (event == WEBKIT_LOAD_FINISHED) test->loaded_ = true;
                     }),
                     this);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
  }

  void TearDown() override {
    bridge_.reset();
    gtk_widget_destroy(window_);
    spinUntil([] { return false; }, 50ms);
  }

  void show(const char* baseUri, const std::string& document = kDocument) {
    loaded_ = false;
    webkit_web_view_load_html(view_, document.c_str(), baseUri);
    ASSERT_TRUE(spinUntil([&] { return loaded_; })) << "the document did not load";
  }

  // A script's value, after a round trip to the page's process.
  nlohmann::json evaluate(const char* script) {
    struct Result {
      bool done = false;
      std::string json;
    } result;
    webkit_web_view_evaluate_javascript(
        view_, script, -1, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* res, gpointer data) {
          auto* out = static_cast<Result*>(data);
          if (JSCValue* value =
                  webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, nullptr)) {
            g_autofree char* text = jsc_value_to_json(value, 0);
            out->json = text ? text : "null";
            g_object_unref(value);
          }
          out->done = true;
        },
        &result);
    EXPECT_TRUE(spinUntil([&] { return result.done; }));
    return nlohmann::json::parse(result.json, nullptr, false);
  }

  std::optional<platform::gtk::PageBridge> bridge_;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  bool loaded_ = false;
  std::vector<std::string> calls_;
};

TEST_F(PageBridgeView, AnswersOnlyTheAppsOwnPage) {
  struct Case {
    const char* address;
    bool heard;
  };
  const Case cases[] = {
      {"pelaso://app/index.html", true},
      {"pelaso://app/", true},
      {"pelaso://app/index.html?from=tray#top", true},
      {"http://127.0.0.1:9/index.html", false},
      {"https://example.test/", false},
      {"pelaso://app/api/wa/media/page.html", false},
      {"pelaso://app/index.html/../api/x.html", false},
      {"pelaso://evil/index.html", false},
      {"pelaso://app:1/index.html", false},
      {nullptr, false},  // about:blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address ? c.address : "about:blank");
    calls_.clear();
    show(c.address);
    bridge_->emit("probe", std::nullopt);
    if (c.heard) {
      ASSERT_TRUE(spinUntil([&] { return evaluate("window.__settled") == "resolved:1.0.0"; }))
          << evaluate("window.__settled");
      EXPECT_EQ(calls_.size(), 1u);
      EXPECT_EQ(evaluate("window.__events"), nlohmann::json({"probe"}));
    } else {
      // The calls went out before this script: had they been answered, the answers (sent at
      // once) would have been handled before it runs.
      EXPECT_EQ(evaluate("window.__settled"), "pending");
      EXPECT_EQ(evaluate("window.__events"), nlohmann::json::array());
      EXPECT_TRUE(calls_.empty()) << calls_.front();
    }
  }
}

// Only a message whose "ready" is true says the page is ready; any other message is a call for the
// host to judge, answered like one ("ready" of another type once ended the whole process).
TEST_F(PageBridgeView, OnlyReadyTrueMakesThePageReady) {
  struct Case {
    const char* message;
    bool ready;
  };
  const Case cases[] = {
      {"{ready: true}", true},   {"{ready: true, method: 'Version', args: []}", true},
      {"{ready: false}", false}, {"{ready: 'yes'}", false},
      {"{ready: 1}", false},     {"{ready: null}", false},
      {"{ready: {}}", false},    {"[true]", false},
      {"'ready'", false},        {"{method: 'Version', args: [{ready: true}]}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    calls_.clear();
    show("pelaso://app/index.html", std::string(R"js(<!doctype html><title>t</title><script>
      window.__events = [];
      window.__settled = "pending";
      window.__pelasoHost = {dispatch: (name) => window.__events.push(name)};
      window.webkit.messageHandlers.pelaso.postMessage()js") +
                                        c.message + R"js().then(
        (v) => { window.__settled = "resolved:" + JSON.stringify(v); },
        (e) => { window.__settled = "rejected:" + e; });
    </script>)js");
    bridge_->emit("probe", std::nullopt);
    if (c.ready) {
      ASSERT_TRUE(spinUntil([&] { return evaluate("window.__settled") == "resolved:null"; }))
          << evaluate("window.__settled");
      EXPECT_TRUE(spinUntil([&] {
        return evaluate("window.__events") == nlohmann::json({"probe"});
      })) << evaluate("window.__events");
      EXPECT_TRUE(calls_.empty()) << calls_.front();
    } else {
      ASSERT_TRUE(spinUntil([&] { return evaluate("window.__settled") == "resolved:\"1.0.0\""; }))
          << evaluate("window.__settled");
      ASSERT_EQ(calls_.size(), 1u);
      EXPECT_EQ(
          nlohmann::json::parse(calls_.front(), nullptr, false),
          nlohmann::json::parse(evaluate((std::string("JSON.stringify(") + c.message + ")").c_str())
                                    .get<std::string>(),
                                nullptr, false));
      // The answer went out before this script ran; an event delivered with it would show.
      EXPECT_EQ(evaluate("window.__events"), nlohmann::json::array());
    }
  }
}

}  // namespace
}  // namespace pelaso::test
