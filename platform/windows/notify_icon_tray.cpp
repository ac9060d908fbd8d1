/*
 * Puts an icon in the notification area and turns the shell's messages about it into calls on menu
 * items and the balloon notifier. The constructor ties a hidden window to the object; its messages
 * then pass through windowProc to handle, on the thread that made the window. The menu is built
 * afresh from spec_ at each opening, and the chosen command returns as WM_COMMAND and ends in run.
 * Labels and title can change from other threads, so mu_ covers them.
 */
#ifdef _WIN32

#include "platform/windows/notify_icon_tray.h"

// windows.h (through the header) first: shellapi.h needs its types.
#include <shellapi.h>
#include <windowsx.h>

#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

constexpr const wchar_t* kWindowClass = L"PelasoChatTray";

void registerClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once it is made
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) throw std::runtime_error("RegisterClass: " + systemMessage(GetLastError()));
}

}  // namespace

Icon iconFromPng(std::string_view png) {
  if (png.empty() || png.size() > MAXDWORD) return nullptr;
  // Icons have read PNG data since Vista; the function takes the bytes as read-only.
  auto* bytes = reinterpret_cast<PBYTE>(const_cast<char*>(png.data()));
  return Icon(CreateIconFromResourceEx(bytes, static_cast<DWORD>(png.size()), TRUE, 0x00030000, 0,
                                       0, LR_DEFAULTCOLOR));
}

NotifyIconTray::NotifyIconTray(TraySpec spec, std::shared_ptr<BalloonNotifier> balloons)
    : spec_(std::move(spec)), balloons_(std::move(balloons)) {
  icon_ = iconFromPng(spec_.iconPng);
  registerClass();
  // A hidden top-level window rather than a message-only one: only those hear that the taskbar
  // was made again (Explorer restarted) and the icon must be added anew.
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr)
    throw std::runtime_error("CreateWindow: " + systemMessage(GetLastError()));
  // The pointer is stored before the window procedure is swapped, so windowProc finds its tray
  // from the first message on.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  if (!addIcon()) {
    // The destructor does not run when a constructor throws, so the window must go here; left
    // alone, it would keep a pointer to a dead object.
    DestroyWindow(window_);
    throw std::runtime_error("Shell_NotifyIcon: the icon could not be added");
  }
  if (balloons_) balloons_->attach(window_, kIconId);
}

NotifyIconTray::~NotifyIconTray() {
  if (balloons_) balloons_->detach();
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  DestroyWindow(window_);
}

bool NotifyIconTray::addIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kCallbackMessage;
  // The tray keeps owning icon_ because the icon is added again after a taskbar restart. The stock
  // icon is shared and must not be destroyed, so it stays a plain handle.
  data.hIcon =
      icon_ ? icon_.get() : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  {
    std::lock_guard lock(mu_);
    copyWide(data.szTip, spec_.title);
  }
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  data.uVersion = NOTIFYICON_VERSION_4;  // events name themselves in the low word of lParam
  return Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
}

// Changes only the stored label: the next makeMenu picks it up, while a menu already open keeps
// its old text. An index past the end is ignored.
void NotifyIconTray::setLabel(std::size_t index, std::string label) {
  std::lock_guard lock(mu_);
  if (index < spec_.menu.size()) spec_.menu[index].label = std::move(label);
}

void NotifyIconTray::setTitle(std::string title) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = kIconId;
  data.uFlags = NIF_TIP | NIF_SHOWTIP;
  {
    std::lock_guard lock(mu_);
    spec_.title = std::move(title);
    copyWide(data.szTip, spec_.title);
  }
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

Menu NotifyIconTray::makeMenu() const {
  Menu menu(CreatePopupMenu());
  if (!menu) return menu;
  std::lock_guard lock(mu_);
  for (std::size_t i = 0; i < spec_.menu.size(); ++i) {
    const auto& item = spec_.menu[i];
    if (item.kind == TrayMenuItem::Kind::Separator) {
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring label;
    try {
      label = toWide(item.label);
    } catch (const std::runtime_error&) {
    }
    const UINT flags = MF_STRING | (item.kind == TrayMenuItem::Kind::Status ? MF_GRAYED : 0);
    // Separators use up an index too: for action, separator, action the ids are 1 and 3, and
    // handle turns 3 back into index 2. Starting at 1 leaves 0 free, which handle does not take as
    // a command.
    AppendMenuW(menu.get(), flags, i + 1, label.c_str());
  }
  return menu;
}

void NotifyIconTray::showMenu(int x, int y) {
  const Menu menu = makeMenu();
  if (!menu) return;
  // The menu closes when the user clicks elsewhere only while our window is in front.
  SetForegroundWindow(window_);
  TrackPopupMenuEx(menu.get(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, x, y, window_, nullptr);
  // Notification-area menus are known to need this empty message: without it the next menu may
  // close as soon as it opens.
  PostMessageW(window_, WM_NULL, 0, 0);
}

void NotifyIconTray::run(std::size_t index) {
  std::function<void()> action;
  {
    std::lock_guard lock(mu_);
    if (index >= spec_.menu.size() || spec_.menu[index].kind != TrayMenuItem::Kind::Action) return;
    // Copied under the lock but called after its release, so a callback may itself call setLabel
    // or setTitle; with mu_ still held, those would deadlock.
    action = spec_.menu[index].onClick;
  }
  if (action) action();
}

LRESULT CALLBACK NotifyIconTray::windowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto* tray = reinterpret_cast<NotifyIconTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tray == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return tray->handle(message, wParam, lParam);
}

LRESULT NotifyIconTray::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage && HIWORD(lParam) == kIconId) {
    switch (LOWORD(lParam)) {
      case NIN_SELECT:
      case NIN_KEYSELECT:
        if (spec_.activateItem) run(*spec_.activateItem);
        break;
      case NIN_BALLOONUSERCLICK:
        if (balloons_) balloons_->clicked();
        break;
      case NIN_BALLOONTIMEOUT:
      case NIN_BALLOONHIDE:
        if (balloons_) balloons_->dismissed();
        break;
      case WM_CONTEXTMENU:
        // Screen coordinates are signed: on a monitor left of the main one x can be -100, which a
        // plain LOWORD would read as 65436.
        showMenu(GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam));
        break;
      default:
        break;
    }
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) > 0) {
    run(LOWORD(wParam) - 1u);
    return 0;
  }
  // The zero test matters: if registering the message failed, taskbarCreated_ is 0, the same as
  // WM_NULL, and the one showMenu posts would add the icon again.
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    addIcon();
    return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

TrayFactory notifyIconTrayFactory(std::shared_ptr<BalloonNotifier> balloons) {
  return [balloons = std::move(balloons)](TraySpec spec) -> std::unique_ptr<Tray> {
    return std::make_unique<NotifyIconTray>(std::move(spec), balloons);
  };
}

}  // namespace pelaso::platform::windows

#endif
