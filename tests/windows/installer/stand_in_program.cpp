// The program the installer tests package in place of the app (built twice, as two versions):
// it takes the app's single-instance lock as the app does, appends "<version> started <args>" to
// %LOCALAPPDATA%\pelaso-stand-in.log at each start, and then, by its first argument:
//   (none) or --hidden       exits
//   --version                prints its version
//   --hold <file>            keeps the lock until <file> exists (a guard of 120 s against hangs)
//   --update <setup.exe>     starts the installer with "/S" as the app's update does, and exits
//   --store-credential <account> <secret> / --credential <account>
//                            stores / prints the app's credential for <account>
//   --folder local|roaming|programs   prints that known folder
//   --shortcut-target <name> prints the target of the Start-menu shortcut <name>
#include <windows.h>
// windows.h first: the shell's headers need its types.
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/com_scope.h"
#include "platform/windows/credential_store.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/process_launcher.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/wide_text.h"

#ifndef STAND_IN_VERSION
#error "STAND_IN_VERSION must name the stand-in's version"
#endif

using namespace pelaso::platform::windows;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCredentialService = "pelaso-chat";

std::string shortcutTarget(const fs::path& link) {
  const ComScope com;
  IShellLinkW* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell)))) {
    return "";
  }
  std::string target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
        SUCCEEDED(shell->GetPath(path, MAX_PATH, nullptr, 0))) {
      target = toUtf8(path);
    }
    file->Release();
  }
  shell->Release();
  return target;
}

std::string folder(const std::string& name) {
  const auto found = name == "local"     ? knownFolder(FOLDERID_LocalAppData)
                     : name == "roaming" ? knownFolder(FOLDERID_RoamingAppData)
                                         : knownFolder(FOLDERID_Programs);
  return found ? toUtf8(found->wstring()) : "";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(toUtf8(argv[i]));
  const std::string command = args.empty() ? "" : args[0];
  const auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };

  if (command == "--version") {
    std::printf("%s\n", STAND_IN_VERSION);
    return 0;
  }
  if (command == "--folder") {
    std::printf("%s\n", folder(arg(1)).c_str());
    return 0;
  }
  if (command == "--shortcut-target") {
    const auto programs = knownFolder(FOLDERID_Programs);
    const std::string target = programs ? shortcutTarget(*programs / toWide(arg(1))) : "";
    std::printf("%s\n", target.c_str());
    return target.empty() ? 1 : 0;
  }
  if (command == "--store-credential") {
    return CredentialStore().store(kCredentialService, arg(1), arg(2)) ? 0 : 1;
  }
  if (command == "--credential") {
    std::printf("%s\n", CredentialStore().load(kCredentialService, arg(1)).c_str());
    return 0;
  }

  SingleInstance lock("id.pelaso.Chat");
  if (const auto local = knownFolder(FOLDERID_LocalAppData)) {
    std::ofstream log(*local / "pelaso-stand-in.log", std::ios::app | std::ios::binary);
    log << STAND_IN_VERSION << " started";
    for (const auto& a : args) log << ' ' << a;
    log << '\n';
  }
  if (command == "--hold") {
    const fs::path release = toWide(arg(1));
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(release) && std::chrono::steady_clock::now() < guard) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  if (command == "--update") {
    ProcessLauncher().start(fs::path(toWide(arg(1))), {"/S"});
    return 0;
  }
  return 0;
}
