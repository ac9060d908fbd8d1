/*
 * Runs the app's window and the WebView2 page inside it, from process set-up to teardown. run()
 * checks for an earlier instance and for the runtime, makes the window and starts the view, whose
 * environment and controller arrive through callbacks. Calls from the host go into ui_, which
 * wakes the window with kRunQueue so the work runs on the UI thread; page messages come in through
 * channel_. When the page's or the browser's process ends, a timer brings the page back. beginQuit
 * ends the message loop, and run() then takes everything down in a fixed order.
 */
#include "platform/windows/webview2/webview2_shell.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content_policy.h"
#include "platform/windows/com_scope.h"
#include "platform/windows/file_dialogs.h"
#include "platform/windows/handles.h"
#include "platform/windows/hresult.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/webview2/app_origin.h"
#include "platform/windows/webview2/com_handler.h"
#include "platform/windows/webview2/com_text.h"
#include "platform/windows/webview2/missing_runtime.h"
#include "platform/windows/webview2/page_channel.h"
#include "platform/windows/webview2/reload_backoff.h"
#include "platform/windows/webview2/resource_answers.h"
#include "platform/windows/webview2/runtime_loader.h"
#include "platform/windows/webview2/ui_queue.h"
#include "platform/windows/webview2/web_footprint.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform {
namespace {

using webview2::ComPtr;
using webview2::handler;
using webview2::query;
using webview2::takeText;
using windows::toUtf8;
using windows::toWide;

constexpr const wchar_t* kWindowClass = L"PelasoChatWebView2Window";
constexpr UINT kRunQueue = WM_APP + 1;    // the UI queue has work
constexpr UINT_PTR kPageLoadedTimer = 1;  // onPageLoaded's time limit
constexpr UINT_PTR kRecoveryTimer = 2;    // the wait before bringing the page back
constexpr UINT kPageLoadedLimitMs = 10000;

struct BrushDeleter {
  void operator()(HBRUSH brush) const { DeleteObject(brush); }
};
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, BrushDeleter>;

// One run of the shell: the window, its web view and the bridge. Lives on the thread that called
// run() (the UI thread); the ShellContext methods hop there through the UI queue.
class WebView2Shell final : public Shell, public ShellContext {
 public:
  explicit WebView2Shell(Launcher& browser)
      : browser_(browser), ui_(std::make_shared<webview2::UiQueue>([this] {
          // Without a window there is nobody to wake, so work posted that early is not announced;
          // run() calls runPending once itself before its loop to pick it up.
          if (HWND window = window_.load()) PostMessageW(window, kRunQueue, 0, 0);
        })) {}

  std::optional<std::string> run(const ShellOptions& options) override;

  void show() override {
    ui_->post([this] { showWindow(); });
  }
  void unminimise() override {
    ui_->post([this] {
      if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    });
  }
  void quit() override {
    // Twice through the queue, so the answer to the page's own Quit call still goes out first.
    ui_->post([this] { ui_->post([this] { beginQuit(); }); });
  }
  void setTitle(std::string title) override {
    ui_->post([this, title = std::move(title)] {
      // A title that is not valid UTF-8 makes toWide throw; the window then keeps the title it
      // had.
      try {
        SetWindowTextW(window_, toWide(title).c_str());
      } catch (const std::runtime_error&) {
      }
    });
  }
  void emit(std::string name, std::optional<std::string> payloadJson) override {
    ui_->post([this, name = std::move(name), payload = std::move(payloadJson)]() mutable {
      // channel_ exists only between the window's creation and the teardown in run(); an event
      // that finds none is dropped.
      if (channel_) channel_->emit(std::move(name), std::move(payload));
    });
  }
  // Null until run() has made the window, and null again after its teardown. Unlike its neighbours
  // this reads the member directly instead of going through the queue.
  Dialogs* dialogs() override { return dialogs_.get(); }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp);
  LRESULT onMessage(UINT message, WPARAM wp, LPARAM lp);
  std::optional<std::string> createWindow();
  void createView();
  void onController(ICoreWebView2Controller* controller);
  void watchNavigation();
  void watchPage();
  void onWebMessage(ICoreWebView2WebMessageReceivedEventArgs* args);
  void pageEnded(bool browserGone);
  void scheduleRecovery(unsigned waitMs, bool browserGone);
  void pageLoaded();
  void runPageLoaded();
  void showWindow();
  void hideWindow();
  void fitView();
  void beginQuit();
  void fail(std::string error);
  SIZE scaled(int width, int height, UINT dpi) const;

  Launcher& browser_;
  // Points at the caller's object, not a copy: the options must stay alive for the whole of run(),
  // since the window's and the view's handlers read them.
  const ShellOptions* options_ = nullptr;
  // Shared with answers_ and with the reply path of channel_, so a late reply still finds a queue
  // to post to.
  std::shared_ptr<webview2::UiQueue> ui_;
  // Atomic because the queue's wake-up callback reads it, possibly off the UI thread. Null before
  // creation and during destruction, which windowProc relies on.
  std::atomic<HWND> window_ = nullptr;
  Brush background_;
  // Kept for the whole run, not just the start: recovery from a lost browser process creates a new
  // environment through it.
  std::unique_ptr<webview2::RuntimeLoader> loader_;
  std::wstring userData_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::unique_ptr<webview2::PageChannel> channel_;
  std::unique_ptr<webview2::ResourceAnswers> answers_;
  std::unique_ptr<windows::FileDialogs> dialogs_;
  webview2::ReloadBackoff backoff_;
  bool recoverBrowser_ = false;  // the pending recovery makes the whole view anew
  bool started_ = false;
  bool quitting_ = false;
  // Makes onPageLoaded run once per shell, whichever of the page and the timer comes first, and
  // not again when the page is reloaded.
  bool pageLoadedRan_ = false;
  // What run() returns; fail() sets it, and it stays empty after an ordinary quit.
  std::optional<std::string> error_;
};

// Returns an error text if the start or the view fails. Nothing is returned after a normal quit,
// and likewise when another instance was already running or the runtime is missing, as both were
// dealt with here.
std::optional<std::string> WebView2Shell::run(const ShellOptions& options) {
  options_ = &options;
  // Must come before the first window is made: Windows fixes the process's DPI awareness once
  // windows depend on it, and the sizes worked out in scaled() assume real pixels.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  windows::ComScope com;
  if (FAILED(com.result())) return "cannot start COM: " + windows::systemMessage(com.result());

  // Lives in this frame, so the claim to be the single instance lasts until run() returns, after
  // the window is destroyed.
  std::optional<windows::SingleInstance> instance;
  try {
    instance.emplace(options.appId);
  } catch (const std::runtime_error& e) {
    return std::string("single instance: ") + e.what();
  }
  if (!instance->first()) {
    // A second launch: the running instance comes forward; this one ends.
    instance->forwardShow();
    return std::nullopt;
  }

  try {
    loader_ = std::make_unique<webview2::RuntimeLoader>(webview2::loaderBesideProgram());
  } catch (const std::runtime_error& e) {
    return std::string(e.what());
  }
  if (!loader_->runtimeVersion()) {
    std::wstring title = L"Pelaso Chat";
    // The built-in title stays if the configured one is not valid UTF-8, so the offer can still be
    // shown.
    try {
      title = toWide(options.title);
    } catch (const std::runtime_error&) {
    }
    webview2::offerRuntimeDownload(title, browser_);
    return std::nullopt;
  }
  auto folder = windows::knownFolder(FOLDERID_LocalAppData);
  if (!folder) return std::string("the local application data folder is unknown");
  // A folder per program under the user's local data, as in <local data>\<programName>\webview. It
  // is stored because createView needs it again when the browser is remade.
  userData_ = (*folder / toWide(options.programName) / L"webview").wstring();

  if (auto error = createWindow()) return error;
  channel_ = std::make_unique<webview2::PageChannel>(
      [this](const std::string& json) {
        // The view is missing before it is first created and while the browser is being replaced.
        // True means there is nothing to report, while false stands for a failed post or text that
        // is not UTF-8.
        if (!view_) return true;  // gone: nobody to tell
        try {
          return SUCCEEDED(view_->PostWebMessageAsJson(toWide(json).c_str()));
        } catch (const std::runtime_error&) {
          return false;
        }
      },
      // A reply may come after the shell has gone: it holds the queue, which is closed by then.
      [ui = ui_](std::function<void()> work) { ui->post(std::move(work)); },
      [this](PageCall call) {
        // A page call needs an answer even when the host registered no handler, so it is refused
        // here instead of being left waiting.
        if (options_->onCall) {
          options_->onCall(std::move(call));
        } else {
          call.reply({false, "host tidak tersedia"});
        }
      });
  answers_ = std::make_unique<webview2::ResourceAnswers>(ui_, options.fallback,
                                                         pageContentPolicy(options.mediaOrigin));
  dialogs_ = std::make_unique<windows::FileDialogs>(window_.load());
  // The notice is passed through the queue so that onSecondInstance runs on the UI thread like the
  // other host callbacks.
  instance->listen([this] {
    ui_->post([this] {
      if (options_->onSecondInstance) options_->onSecondInstance();
    });
  });
  // Only starts the creation; the rest happens in callbacks. channel_ and answers_ must exist by
  // now because onController uses both.
  createView();
  started_ = true;
  if (options.onStartup) options.onStartup(*this);
  // If the page has not loaded after 10000 ms, WM_TIMER calls runPageLoaded anyway, so the host's
  // onPageLoaded does not depend on the page succeeding.
  SetTimer(window_, kPageLoadedTimer, kPageLoadedLimitMs, nullptr);
  ui_->runPending();

  MSG message;
  // GetMessageW gives 0 for the WM_QUIT that beginQuit posts and -1 on an error; comparing with >
  // 0 ends the loop for both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  ui_->close();  // nothing queued runs once the window is gone
  if (dialogs_) dialogs_->cancelAll();
  if (controller_) controller_->Close();
  answers_.reset();  // ends the bodies still streaming and joins their workers
  channel_.reset();
  view_.Reset();
  controller_.Reset();
  environment_.Reset();
  dialogs_.reset();
  // window_ is cleared before the window is destroyed, so windowProc hands the closing messages to
  // Windows and no member function runs on a half-dismantled shell.
  if (HWND window = window_.exchange(nullptr)) DestroyWindow(window);
  return error_;
}

// Turns a content size in 96-DPI units into an outer window size in pixels. At 144 DPI a width of
// 800 becomes 800 * 144 / 96 = 1200, and the frame and caption for that DPI are added on top.
SIZE WebView2Shell::scaled(int width, int height, UINT dpi) const {
  RECT rect{0, 0, MulDiv(width, static_cast<int>(dpi), 96),
            MulDiv(height, static_cast<int>(dpi), 96)};
  AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

std::optional<std::string> WebView2Shell::createWindow() {
  const auto& bg = options_->background;
  background_.reset(CreateSolidBrush(RGB(bg.r, bg.g, bg.b)));
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WebView2Shell::windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));         // the program's own, if any
  windowClass.hbrBackground = background_.get();
  windowClass.lpszClassName = kWindowClass;
  // The class is registered per process, so a later run in the same process finds it there; that
  // one failure is accepted.
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return "cannot register the window class: " + windows::systemMessage(GetLastError());
  }
  std::wstring title;
  try {
    title = toWide(options_->title);
  } catch (const std::runtime_error&) {
  }
  // No window exists yet to ask for its DPI, so the system's value is used; the minimum size in
  // onMessage uses the window's own.
  const SIZE size = scaled(options_->width, options_->height, GetDpiForSystem());
  // Passing `this` as the last argument is how windowProc learns which shell the window belongs
  // to.
  HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, this);
  if (!window) return "cannot create the window: " + windows::systemMessage(GetLastError());
  // From here on windowProc delivers messages to onMessage. Those sent during CreateWindowExW went
  // to the default handling, so showWindow must come after this line.
  window_ = window;
  if (!options_->startHidden) showWindow();
  return std::nullopt;
}

// Two asynchronous steps: first the environment, then from its callback the controller, which goes
// to onController. Used for the first start and again after the browser process has ended, so it
// must not assume a first run.
void WebView2Shell::createView() {
  auto options = webview2::makeLeanOptions();
  const HRESULT started = loader_->createEnvironment(
      userData_, options.Get(),
      handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [this](HRESULT result, ICoreWebView2Environment* environment) {
            // The answer may arrive after quitting began; starting a view then would only hand
            // run() more to take down.
            if (quitting_) return S_OK;
            // Success without an object is treated as a failure too, since the next step needs the
            // environment.
            if (FAILED(result) || !environment) {
              fail("cannot start WebView2: " + windows::systemMessage(result));
              return S_OK;
            }
            environment_ = environment;
            return environment->CreateCoreWebView2Controller(
                window_,
                handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                    IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                    [this](HRESULT result, ICoreWebView2Controller* controller) {
                      if (quitting_) return S_OK;
                      if (FAILED(result) || !controller) {
                        fail("cannot create the web view: " + windows::systemMessage(result));
                        return S_OK;
                      }
                      onController(controller);
                      return S_OK;
                    })
                    .Get());
          })
          .Get());
  if (FAILED(started)) fail("cannot start WebView2: " + windows::systemMessage(started));
}

// Prepares the new view and only then navigates. The request answers and event handlers must be in
// place before the first navigation, or the page's own address would have nothing to serve it and
// its early events would be missed.
void WebView2Shell::onController(ICoreWebView2Controller* controller) {
  controller_ = controller;
  controller_->get_CoreWebView2(&view_);
  if (!view_) return fail("the web view has no page");
  if (auto controller2 =
          query<ICoreWebView2Controller2>(controller_.Get(), IID_ICoreWebView2Controller2)) {
    // WebView2 takes a background either opaque or fully transparent.
    const auto& bg = options_->background;
    // Any alpha other than 0 becomes 255: a value of 128 gives an opaque background, and 0 a fully
    // transparent one.
    controller2->put_DefaultBackgroundColor(
        COREWEBVIEW2_COLOR{static_cast<BYTE>(bg.a == 0 ? 0 : 255), bg.r, bg.g, bg.b});
  }
  webview2::limitFootprint(view_.Get(), options_->automation);
  try {
    // Runs again for each new view, because a remade browser brings a new environment while
    // answers_ itself is kept.
    answers_->attach(environment_.Get(), view_.Get());
  } catch (const std::runtime_error& e) {
    return fail(e.what());
  }
  watchNavigation();
  watchPage();
  // Size changes that came before the controller existed were ignored by fitView, so the bounds
  // are set now.
  fitView();
  // The window may have been shown or hidden while the view was being created; showWindow and
  // hideWindow had no controller to tell then, so its state is copied here.
  const bool visible = IsWindowVisible(window_);
  controller_->put_IsVisible(visible ? TRUE : FALSE);
  webview2::setMemoryTarget(view_.Get(), !visible);
  channel_->pageLoading();
  view_->Navigate(toWide(webview2::kPageUri).c_str());
}

void WebView2Shell::watchNavigation() {
  // The token is overwritten by each registration and not kept: no handler is ever removed, they
  // last as long as the view.
  EventRegistrationToken token;
  // The main frame shows the app's page only; a followed web link goes to the browser.
  view_->add_NavigationStarting(
      handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR raw = nullptr;
            BOOL user = FALSE;
            args->get_Uri(&raw);
            args->get_IsUserInitiated(&user);
            const std::string uri = takeText(raw);
            // The verdict depends on the address and on whether the user started the navigation.
            // Only `show` lets it proceed; the other two cancel it, and openInBrowser also hands
            // the address to the host.
            switch (webview2::judgeNavigation(uri, user != FALSE)) {
              case webview2::Navigation::show:
                // A navigation replaces the document, so the channel is told that the old listener
                // is going, including when the page reloads itself.
                channel_->pageLoading();
                break;
              case webview2::Navigation::openInBrowser:
                args->put_Cancel(TRUE);
                if (options_->openInBrowser) options_->openInBrowser(uri);
                break;
              case webview2::Navigation::refuse:
                args->put_Cancel(TRUE);
                break;
            }
            return S_OK;
          })
          .Get(),
      &token);
  // No frame inside the page ever loads anything.
  view_->add_FrameNavigationStarting(
      handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            args->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &token);
  // No second window, not even of the app's page; a web address the user's click opened goes to
  // the browser.
  view_->add_NewWindowRequested(
      handler<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            // Set before anything else: marking the request handled keeps WebView2 from opening a
            // window of its own, whatever the address turns out to be.
            args->put_Handled(TRUE);
            LPWSTR raw = nullptr;
            BOOL user = FALSE;
            args->get_Uri(&raw);
            args->get_IsUserInitiated(&user);
            const std::string uri = takeText(raw);
            // Three conditions guard the browser: a user's action, an address judged fit for it,
            // and a host callback to open it. An address judged `show` is not opened, so the app's
            // page gets no second copy.
            if (user &&
                webview2::judgeNavigation(uri, true) == webview2::Navigation::openInBrowser &&
                options_->openInBrowser) {
              options_->openInBrowser(uri);
            }
            return S_OK;
          })
          .Get(),
      &token);
}

void WebView2Shell::watchPage() {
  EventRegistrationToken token;
  view_->add_WebMessageReceived(
      handler<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            onWebMessage(args);
            return S_OK;
          })
          .Get(),
      &token);
  view_->add_NavigationCompleted(
      handler<ICoreWebView2NavigationCompletedEventHandler>(
          IID_ICoreWebView2NavigationCompletedEventHandler,
          [this](ICoreWebView2* view, ICoreWebView2NavigationCompletedEventArgs* args) {
            BOOL success = FALSE;
            args->get_IsSuccess(&success);
            LPWSTR source = nullptr;
            view->get_Source(&source);
            // Counts only a successful navigation that ended on the app's page; an error page must
            // not reset the backoff or trigger onPageLoaded.
            if (success && webview2::isAppPage(takeText(source))) pageLoaded();
            return S_OK;
          })
          .Get(),
      &token);
  // The page's process or the whole browser ended (a crash, the memory limit): show the page
  // again. The session lives in this process, so the page comes back signed in.
  view_->add_ProcessFailed(
      handler<ICoreWebView2ProcessFailedEventHandler>(
          IID_ICoreWebView2ProcessFailedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            args->get_ProcessFailedKind(&kind);
            // A lost browser process takes the environment with it and needs a new view, while a
            // lost or hung page process needs only a fresh navigation. Other kinds of failure
            // start no recovery.
            if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
              pageEnded(true);
            } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                       kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
              pageEnded(false);
            }
            return S_OK;
          })
          .Get(),
      &token);
  // Files are saved through the host (its save dialog), never by the engine's own downloads.
  if (auto view4 = query<ICoreWebView2_4>(view_.Get(), IID_ICoreWebView2_4)) {
    view4->add_DownloadStarting(
        handler<ICoreWebView2DownloadStartingEventHandler>(
            IID_ICoreWebView2DownloadStartingEventHandler,
            [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
              args->put_Cancel(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
  }
  // The page may read the clipboard on paste; it asks for nothing else.
  view_->add_PermissionRequested(
      handler<ICoreWebView2PermissionRequestedEventHandler>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            LPWSTR raw = nullptr;
            COREWEBVIEW2_PERMISSION_KIND kind{};
            args->get_Uri(&raw);
            args->get_PermissionKind(&kind);
            // Both the kind and the asking address must match; all other requests are denied at
            // once, which also keeps WebView2 from prompting the user.
            const bool allow = kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ &&
                               webview2::appTarget(takeText(raw)).has_value();
            args->put_State(allow ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                  : COREWEBVIEW2_PERMISSION_STATE_DENY);
            return S_OK;
          })
          .Get(),
      &token);
}

// Hands each message to channel_, which deals with it. Only a file drop comes back for more work
// here, because the local paths travel with the event's arguments and not in the JSON.
void WebView2Shell::onWebMessage(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  LPWSTR json = nullptr;
  args->get_Source(&source);
  if (FAILED(args->get_WebMessageAsJson(&json))) return;
  const auto said = channel_->receive(takeText(source), takeText(json));
  if (said.kind != webview2::PageMessage::Kind::drop) return;
  // Files dropped on the page arrive as its additional objects, each with its local path.
  std::vector<std::string> paths;
  auto args2 = query<ICoreWebView2WebMessageReceivedEventArgs2>(
      args, IID_ICoreWebView2WebMessageReceivedEventArgs2);
  ComPtr<ICoreWebView2ObjectCollectionView> objects;
  UINT32 count = 0;
  if (args2 && SUCCEEDED(args2->get_AdditionalObjects(&objects)) && objects &&
      SUCCEEDED(objects->get_Count(&count))) {
    for (UINT32 i = 0; i < count; ++i) {
      ComPtr<IUnknown> object;
      // An object that cannot be read, is not a file or has an empty path is skipped, and the
      // remaining files are still delivered.
      if (FAILED(objects->GetValueAtIndex(i, &object))) continue;
      auto file = query<ICoreWebView2File>(object.Get(), IID_ICoreWebView2File);
      LPWSTR path = nullptr;
      if (file && SUCCEEDED(file->get_Path(&path))) {
        if (std::string text = takeText(path); !text.empty()) paths.push_back(std::move(text));
      }
    }
  }
  // A drop without one usable path is not reported to the host or the page.
  if (paths.empty()) return;
  // The host gets the paths before the page hears of the drop, and before they are moved into the
  // payload below.
  if (options_->onFilesDropped) options_->onFilesDropped(paths);
  // The position comes from the page's message and the paths from the WebView2 objects. Dumping
  // with `replace` substitutes invalid UTF-8 where the default would throw.
  nlohmann::json payload = {{"x", said.x}, {"y", said.y}, {"paths", std::move(paths)}};
  channel_->emit("files:drop",
                 payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void WebView2Shell::pageEnded(bool browserGone) {
  channel_->pageLoading();  // nobody listens until the page is back
  scheduleRecovery(backoff_.pageEnded(), browserGone);
}

void WebView2Shell::scheduleRecovery(unsigned waitMs, bool browserGone) {
  // Sticky until the recovery runs: if the browser exits and a page failure is reported after it,
  // the pending recovery still remakes the whole view.
  recoverBrowser_ = recoverBrowser_ || browserGone;
  // Setting the timer again under the same id replaces the earlier one, so several failures in a
  // row lead to one recovery, timed from the last.
  SetTimer(window_, kRecoveryTimer, waitMs == 0 ? USER_TIMER_MINIMUM : waitMs, nullptr);
}

// The backoff hears of every load, including those after a recovery; what follows matters only for
// the first.
void WebView2Shell::pageLoaded() {
  backoff_.pageLoaded();
  if (pageLoadedRan_) return;
  // After pending paints, so the first frame had its turn.
  KillTimer(window_, kPageLoadedTimer);
  ui_->post([this] { runPageLoaded(); });
}

void WebView2Shell::runPageLoaded() {
  // Reached from the timer and from the queue, so the second arrival must do nothing, and neither
  // may call the host once quitting has begun.
  if (pageLoadedRan_ || quitting_) return;
  pageLoadedRan_ = true;
  KillTimer(window_, kPageLoadedTimer);
  if (options_->onPageLoaded) options_->onPageLoaded();
}

// Also runs from createWindow, before there is a controller or view; onController then applies the
// visible state.
void WebView2Shell::showWindow() {
  // SW_SHOW would leave a minimised window minimised, hence SW_RESTORE for that case.
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  if (controller_) controller_->put_IsVisible(TRUE);
  if (view_) webview2::setMemoryTarget(view_.Get(), false);
}

void WebView2Shell::hideWindow() {
  ShowWindow(window_, SW_HIDE);
  // Hidden in the tray the page keeps running (events, drafts) on as little memory as it can.
  if (controller_) controller_->put_IsVisible(FALSE);
  if (view_) webview2::setMemoryTarget(view_.Get(), true);
}

void WebView2Shell::fitView() {
  if (!controller_) return;
  RECT bounds;
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

// May be called repeatedly: the close button, Quit, a failure and the end of the session all lead
// here, and only the first call counts. It destroys nothing itself; PostQuitMessage makes the loop
// in run() end, and the teardown happens there.
void WebView2Shell::beginQuit() {
  if (quitting_) return;
  quitting_ = true;
  KillTimer(window_, kPageLoadedTimer);
  // Without this a waiting recovery could start a new view during the shutdown.
  KillTimer(window_, kRecoveryTimer);
  if (started_ && options_->onShutdown) options_->onShutdown();
  PostQuitMessage(0);
}

void WebView2Shell::fail(std::string error) {
  // The first error is kept, being closest to the cause; later ones are ignored.
  if (!error_) error_ = std::move(error);
  beginQuit();
}

LRESULT CALLBACK WebView2Shell::windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE carries the pointer given to CreateWindowExW. It is stored with the window, as
  // later messages bring only the window handle.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WebView2Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Covers the messages before WM_NCCREATE, when no pointer is stored, and those during creation
  // and destruction, when window_ does not hold this handle.
  if (!self || self->window_.load() != window) return DefWindowProcW(window, message, wp, lp);
  return self->onMessage(message, wp, lp);
}

LRESULT WebView2Shell::onMessage(UINT message, WPARAM wp, LPARAM lp) {
  HWND window = window_;
  switch (message) {
    case kRunQueue:
      ui_->runPending();
      return 0;
    case WM_SIZE:
      fitView();
      return 0;
    case WM_MOVE:
    case WM_MOVING:
      // WebView2 cannot see the parent window move by itself and needs this notice to place its
      // popups correctly.
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      break;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lp);
      // Worked out from the window's present DPI at each request, so the minimum stays right after
      // a move to another monitor.
      const SIZE least = scaled(options_->minWidth, options_->minHeight, GetDpiForWindow(window));
      limits->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      // Windows suggests a rectangle suited to the new DPI. Taking it resizes the window, and the
      // WM_SIZE that follows makes fitView adjust the page.
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_TIMER:
      if (wp == kPageLoadedTimer) {
        runPageLoaded();
      } else if (wp == kRecoveryTimer) {
        // Win32 timers repeat until killed, and recovery must run once per request.
        KillTimer(window, kRecoveryTimer);
        if (recoverBrowser_) {
          // The browser is gone with every view of it: make the view anew.
          recoverBrowser_ = false;
          if (controller_) controller_->Close();
          view_.Reset();
          controller_.Reset();
          environment_.Reset();
          createView();
        } else if (view_) {
          view_->Navigate(toWide(webview2::kPageUri).c_str());
        }
      }
      return 0;
    case WM_CLOSE:
      // Both ways return 0 without the default handling, which would destroy the window at once;
      // it has to live until the teardown in run().
      if (options_->hideOnClose) {
        hideWindow();
      } else {
        beginQuit();
      }
      return 0;
    case WM_QUERYENDSESSION:
      // Only agrees to the sign-out. It can still be called off, so nothing is ended until
      // WM_ENDSESSION says with a nonzero wp that it is going ahead.
      return TRUE;
    case WM_ENDSESSION:
      // The user signs out: end the way Quit does, while the system waits for this answer.
      if (wp) beginQuit();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wp, lp);
}

}  // namespace

std::unique_ptr<Shell> makeWebView2Shell(Launcher& browser) {
  return std::make_unique<WebView2Shell>(browser);
}

}  // namespace pelaso::platform
