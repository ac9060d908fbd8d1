/*
 * Asks the X server for titled top-level windows and can tell one of them to close. topLevels()
 * walks the root's children and reads title, pid, state and size hints; topLevelsOf() narrows the
 * result to one process. Windows can disappear between two requests, so X errors are ignored and a
 * failed call leads to a skipped window or an empty value. Memory that Xlib hands out is held by
 * XPtr, which frees it when the scope ends.
 */
#include "tests/window/support/x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace pelaso::test {
namespace {

// A window may vanish between listing it and asking about it; that is not an error for us (the
// default handler would end the test program).
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

}  // namespace

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  // The handler applies to the whole process, not just to this connection.
  XSetErrorHandler(&ignoreXErrors);
}

std::optional<std::string> XConnection::title(Window window) const {
  Display* d = display_.get();
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  // The length counts 32-bit units, so 1024 reads up to 4096 bytes of title.
  if (XGetWindowProperty(d, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &raw) == Success &&
      raw) {
    XPtr<unsigned char> data(raw);
    // A property of another type or format is passed over in favour of WM_NAME. The string is
    // copied by `count` before `data` frees the buffer.
    if (type == utf8 && format == 8) return std::string(reinterpret_cast<char*>(raw), count);
  }
  char* name = nullptr;
  if (XFetchName(d, window, &name) && name) {
    XPtr<char> owned(name);
    return std::string(name);
  }
  return std::nullopt;
}

std::optional<pid_t> XConnection::pid(Window window) const {
  Display* d = display_.get();
  Atom netPid = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(d, window, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &raw) != Success ||
      !raw) {
    return std::nullopt;
  }
  XPtr<unsigned char> data(raw);
  if (type != XA_CARDINAL || format != 32 || count != 1) return std::nullopt;
  // Format-32 properties come back as longs.
  return static_cast<pid_t>(*reinterpret_cast<unsigned long*>(raw));
}

std::vector<TopLevel> XConnection::topLevels(std::string_view wanted) const {
  Display* d = display_.get();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<TopLevel> out;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
  XPtr<Window> owned(children);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.c_class != InputOutput) continue;
    // A window with no title compares unequal to any `wanted`, even an empty one, and is left out.
    if (title(children[i]) != wanted) continue;
    TopLevel w{children[i], pid(children[i]), attrs.map_state == IsViewable, attrs.width,
               attrs.height};
    XSizeHints hints{};
    long supplied = 0;
    // The minimum is valid only when PMinSize is set: hints of 400 x 300 with the flag are stored,
    // without it both fields stay 0.
    if (XGetWMNormalHints(d, children[i], &hints, &supplied) && (hints.flags & PMinSize)) {
      w.minWidth = hints.min_width;
      w.minHeight = hints.min_height;
    }
    out.push_back(w);
  }
  return out;
}

std::vector<TopLevel> XConnection::topLevelsOf(pid_t wantedPid, std::string_view wanted) const {
  auto all = topLevels(wanted);
  // A window without a readable _NET_WM_PID has an empty pid, which equals no number, so it is
  // dropped as well.
  std::erase_if(all, [&](const TopLevel& w) { return w.pid != wantedPid; });
  return all;
}

void XConnection::sendDeleteWindow(Window window) const {
  Display* d = display_.get();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &event);
  // Xlib queues requests; without the flush the message could sit in the buffer until a later call
  // on this connection.
  XFlush(d);
}

}  // namespace pelaso::test
