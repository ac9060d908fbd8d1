// The platform seam for the window shell: the window with its web view, the page's calls and
// events, embedded assets with a fallback handler, single instance and the start/stop hooks. App
// and everything under it reach the desktop only through these interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelaso::platform {

class Dialogs;

using Headers = std::vector<std::pair<std::string, std::string>>;

// A request of the page that matched no embedded file.
struct WebRequest {
  std::string method;
  std::string target;  // path and query as the page asked, "/api/files/a.jpg?x=1"
  Headers headers;

  // The first value of a header, compared without regard to case; "" when absent.
  std::string header(std::string_view name) const;
};

// Where a fallback handler writes its answer. Used from one worker thread.
class ResponseWriter {
 public:
  virtual ~ResponseWriter() = default;
  // Status and headers; called once, before any write().
  virtual void start(int status, const Headers& headers) = 0;
  // Body bytes as they arrive; false once the page stopped reading (stop producing then).
  virtual bool write(std::string_view bytes) = 0;
  // False once the page has stopped reading; asked while there is nothing to write.
  virtual bool reading() { return true; }
};

// Answers a request that matched no embedded file; runs on a worker thread, never the GTK thread.
// Returning ends the body. A handler that never called start() answers 404.
using FallbackHandler = std::function<void(const WebRequest&, ResponseWriter&)>;

// The outcome of a page call: a JSON text on success, the error text on failure.
struct CallResult {
  bool ok = false;
  std::string value;
};

// A call from the page: the raw message ({"method": ..., "args": [...]}) and where to answer.
// reply may be called from any thread, exactly once.
struct PageCall {
  std::string message;
  std::function<void(CallResult)> reply;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The running shell. Every method is safe to call from any thread.
class ShellContext {
 public:
  virtual ~ShellContext() = default;
  virtual void show() = 0;
  virtual void unminimise() = 0;
  virtual void quit() = 0;
  virtual void setTitle(std::string title) = 0;
  // Pushes a named event with at most one JSON payload to the page. Events sent before the page
  // is ready are queued and delivered in order once it is.
  virtual void emit(std::string name, std::optional<std::string> payloadJson) = 0;
  // The file dialogs over the window; nullptr where the shell has none (browser mode).
  virtual Dialogs* dialogs() { return nullptr; }
  // True where the page itself stands in for the window's file drop (browser mode, for tests):
  // the local paths it names are then taken as handed out.
  virtual bool pageNamesFiles() const { return false; }
};

struct ShellOptions {
  std::string title;
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
  Rgba background;
  bool hideOnClose = true;
  bool startHidden = false;
  std::string programName;  // Linux program name / WM class
  std::string appId;        // single-instance identifier, reverse-domain form
  std::string_view iconPng;
  FallbackHandler fallback;
  // Where the page's players load video and audio ("http://127.0.0.1:<port>"; "" for none): the
  // only origin besides the page's own that its content policy lets media come from.
  std::string mediaOrigin;
  // A web address the user followed out of the page, for the system browser. Runs on the shell's
  // thread; must not block (hand the work to a worker).
  std::function<void(std::string)> openInBrowser;
  // Runs on the shell's thread; must not block (hand the work to a worker).
  std::function<void(PageCall)> onCall;
  std::function<void(ShellContext&)> onStartup;
  // Runs once on the shell's thread after onStartup, when the page has first loaded and its
  // first frame had its turn (or after a time limit when it does not load): start-up work that
  // can wait goes here. Never runs once the shell is quitting.
  std::function<void()> onPageLoaded;
  std::function<void()> onShutdown;
  // The program was launched again while running.
  std::function<void()> onSecondInstance;
  // Files dropped on the window (absolute local paths), before the page hears of them; runs on
  // the shell's thread.
  std::function<void(const std::vector<std::string>& paths)> onFilesDropped;
  bool automation = false;  // development builds only: let a WebDriver drive the window
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the shell until the application quits. Returns an error text when it could not start;
  // a second launch hands over to the running instance and returns at once with no error.
  virtual std::optional<std::string> run(const ShellOptions& options) = 0;
};

}  // namespace pelaso::platform
