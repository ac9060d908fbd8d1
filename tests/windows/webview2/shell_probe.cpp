// The program the WebView2 window tests start: runs the WebView2 shell's start as the app does,
// with a tiny embedded page and a browser that only prints what it was asked to open:
//   webview2_shell_probe <app id> <title>
// Prints "open <address>" for each address handed to the browser, then "Error: <text>" when the
// shell could not start or "ended" when it returned cleanly; exits 0 either way, as the app does.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/embedded_assets.h"
#include "platform/launcher.h"
#include "platform/windows/webview2/webview2_shell.h"
#include "platform/windows/wide_text.h"

namespace pelaso {
namespace {

constexpr EmbeddedFile kFiles[] = {
    {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>probe</title>"},
};

class PrintingBrowser final : public platform::Launcher {
 public:
  void start(const std::filesystem::path&, const std::vector<std::string>&) override {}
  void openUri(const std::string& uri) override {
    std::printf("open %s\n", uri.c_str());
    std::fflush(stdout);
  }
};

}  // namespace

std::span<const EmbeddedFile> embeddedFiles() { return kFiles; }
std::string_view appIconPng() { return {}; }

}  // namespace pelaso

int wmain(int argc, wchar_t** argv) {
  using namespace pelaso;
  if (argc != 3) return 2;
  platform::ShellOptions options;
  options.appId = platform::windows::toUtf8(argv[1]);
  options.title = platform::windows::toUtf8(argv[2]);
  options.programName = "pelaso-chat-probe";
  options.width = 1180;
  options.height = 760;
  options.minWidth = 760;
  options.minHeight = 520;
  options.background = {244, 245, 247, 1};
  PrintingBrowser browser;
  auto shell = platform::makeWebView2Shell(browser);
  if (auto error = shell->run(options)) {
    std::fprintf(stderr, "Error: %s\n", error->c_str());
  } else {
    std::printf("ended\n");
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return 0;
}
