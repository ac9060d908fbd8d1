/*
 * Runs one modal file dialog per call and returns the chosen paths as UTF-8, empty when cancelled.
 * Each call enters COM, creates and configures its dialog, and hands it to FileDialogs::show,
 * which blocks until the dialog ends; only then is the result read. While a dialog is up, a
 * WindowWatch reports its window into the shared set open_, so that cancelAll can close it from
 * another thread. The mutex guards that set and the cancelled_ flag, which stays set once raised.
 */
#ifdef _WIN32

#include "platform/windows/file_dialogs.h"

#include <wrl/client.h>

#include <functional>
#include <stdexcept>

#include "platform/windows/clipboard_image.h"
#include "platform/windows/com_scope.h"
#include "platform/windows/handles.h"
#include "platform/windows/hresult.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

using Microsoft::WRL::ComPtr;

// Hears the dialog's first folder: its window is known from then on, for cancelAll.
class WindowWatch final : public IFileDialogEvents {
 public:
  explicit WindowWatch(std::function<void(HWND)> seen) : seen_(std::move(seen)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(IFileDialogEvents)) {
      *out = static_cast<IFileDialogEvents*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack of the call that shows the dialog, which outlives its use.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // The fixed counts mean that no Release destroys the object; its lifetime is the scope in
  // show().
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override {
    ComPtr<IOleWindow> window;
    HWND handle = nullptr;
    if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&window))) &&
        SUCCEEDED(window->GetWindow(&handle)) && handle != nullptr) {
      seen_(handle);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                             FDE_SHAREVIOLATION_RESPONSE*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*,
                                        FDE_OVERWRITE_RESPONSE*) override {
    return S_OK;
  }

 private:
  std::function<void(HWND)> seen_;
};

std::string pathOf(IShellItem* item) {
  PWSTR raw = nullptr;
  // Items without a file system path fail here; FOS_FORCEFILESYSTEM in addOptions keeps the
  // dialogs from returning such items.
  throwIfFailed(item->GetDisplayName(SIGDN_FILESYSPATH, &raw), "GetDisplayName");
  const CoTaskMemory<wchar_t> path(raw);
  return toUtf8(path.get());
}

// A new dialog of `kind` for this thread.
template <typename Dialog>
ComPtr<Dialog> makeDialog(REFCLSID kind, const ComScope& com) {
  // The scope's result is checked here, before the first COM object: S_FALSE passes as success,
  // while a thread already in a multithreaded apartment is an error.
  throwIfFailed(com.result(), "CoInitializeEx");
  ComPtr<Dialog> dialog;
  throwIfFailed(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
                "CoCreateInstance");
  return dialog;
}

void addOptions(IFileDialog* dialog, FILEOPENDIALOGOPTIONS more) {
  FILEOPENDIALOGOPTIONS options = 0;
  // SetOptions replaces the whole set, so the dialog's defaults are read first and the new flags
  // added to them.
  throwIfFailed(dialog->GetOptions(&options), "GetOptions");
  throwIfFailed(dialog->SetOptions(options | more | FOS_FORCEFILESYSTEM), "SetOptions");
}

}  // namespace

void configureOpen(IFileOpenDialog* dialog, const std::string& title, const std::string& pattern,
                   bool several) {
  throwIfFailed(dialog->SetTitle(toWide(title).c_str()), "SetTitle");
  FILEOPENDIALOGOPTIONS options = FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
  if (several) options |= FOS_ALLOWMULTISELECT;
  addOptions(dialog, options);
  // An empty pattern, as openFiles passes, sets no filter at all.
  if (!pattern.empty()) {
    // One filter named by its own pattern; Windows reads "a;b" as either glob.
    const std::wstring wide = toWide(pattern);
    // The filter only points into `wide`, which must therefore live until SetFileTypes returns.
    const COMDLG_FILTERSPEC filter{wide.c_str(), wide.c_str()};
    throwIfFailed(dialog->SetFileTypes(1, &filter), "SetFileTypes");
  }
}

void configureSave(IFileSaveDialog* dialog, const std::string& title,
                   const std::string& suggestedName) {
  throwIfFailed(dialog->SetTitle(toWide(title).c_str()), "SetTitle");
  addOptions(dialog, FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
  throwIfFailed(dialog->SetFileName(toWide(suggestedName).c_str()), "SetFileName");
  // Downloads first, then the profile folder; with neither, or when the folder cannot be resolved
  // to a shell item, the dialog opens where it would by itself.
  auto start = knownFolder(FOLDERID_Downloads);
  if (!start) start = knownFolder(FOLDERID_Profile);
  if (!start) return;
  ComPtr<IShellItem> folder;
  if (SUCCEEDED(SHCreateItemFromParsingName(start->c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
    throwIfFailed(dialog->SetFolder(folder.Get()), "SetFolder");
  }
}

bool FileDialogs::show(IFileDialog* dialog) {
  HWND seen = nullptr;
  // The callback and cancelAll take the same mutex, so a cancel is not lost in between: if it
  // comes before the window is registered, the callback posts the close, and if it comes after,
  // cancelAll finds the window in open_.
  WindowWatch watch([&](HWND window) {
    std::lock_guard lock(mu_);
    // OnFolderChange comes again whenever the user changes folder; only the first one registers
    // the window.
    if (seen != nullptr) return;
    seen = window;
    open_.insert(window);
    if (cancelled_) PostMessageW(window, WM_CLOSE, 0, 0);  // cancelAll came first
  });
  DWORD cookie = 0;
  throwIfFailed(dialog->Advise(&watch, &cookie), "Advise");
  const HRESULT result = dialog->Show(owner_);
  // Must come before `watch` leaves the scope: the dialog would otherwise keep a pointer to a dead
  // stack object.
  dialog->Unadvise(cookie);
  {
    std::lock_guard lock(mu_);
    // When no window was reported this erases nullptr, which is not in the set because
    // OnFolderChange passes on only non-null handles.
    open_.erase(seen);
    // A cancel outranks the dialog's own result: a file confirmed at the same moment is dropped,
    // and a failed Show is not reported.
    if (cancelled_) return false;
  }
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  throwIfFailed(result, "Show");
  return true;
}

std::vector<std::string> FileDialogs::openFiles(const std::string& title) {
  // Spares creating a dialog after cancelAll; a cancel that arrives later is handled in show().
  if (cancelled()) return {};
  // Declared before the COM pointers so that it is destroyed after them: they must be released
  // before CoUninitialize.
  const ComScope com;
  const auto dialog = makeDialog<IFileOpenDialog>(CLSID_FileOpenDialog, com);
  configureOpen(dialog.Get(), title, "", true);
  if (!show(dialog.Get())) return {};
  ComPtr<IShellItemArray> items;
  throwIfFailed(dialog->GetResults(&items), "GetResults");
  DWORD count = 0;
  throwIfFailed(items->GetCount(&count), "GetCount");
  std::vector<std::string> paths;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    throwIfFailed(items->GetItemAt(i, &item), "GetItemAt");
    paths.push_back(pathOf(item.Get()));
  }
  return paths;
}

std::string FileDialogs::openFile(const std::string& title, const std::string& pattern) {
  if (cancelled()) return {};
  const ComScope com;
  const auto dialog = makeDialog<IFileOpenDialog>(CLSID_FileOpenDialog, com);
  configureOpen(dialog.Get(), title, pattern, false);
  if (!show(dialog.Get())) return {};
  ComPtr<IShellItem> item;
  throwIfFailed(dialog->GetResult(&item), "GetResult");
  return pathOf(item.Get());
}

std::string FileDialogs::saveFile(const std::string& title, const std::string& suggestedName) {
  if (cancelled()) return {};
  const ComScope com;
  const auto dialog = makeDialog<IFileSaveDialog>(CLSID_FileSaveDialog, com);
  configureSave(dialog.Get(), title, suggestedName);
  if (!show(dialog.Get())) return {};
  ComPtr<IShellItem> item;
  throwIfFailed(dialog->GetResult(&item), "GetResult");
  return pathOf(item.Get());
}

std::optional<std::string> FileDialogs::clipboardImagePng() {
  const ComScope com;
  throwIfFailed(com.result(), "CoInitializeEx");
  // The namespace is needed: the bare name would find this member function and call it again
  // without end.
  return windows::clipboardImagePng();
}

bool FileDialogs::cancelled() {
  std::lock_guard lock(mu_);
  return cancelled_;
}

std::size_t FileDialogs::shownCount() {
  std::lock_guard lock(mu_);
  // A dialog counts from its first folder event until Show has returned, not from the call that
  // creates it.
  return open_.size();
}

void FileDialogs::cancelAll() {
  std::lock_guard lock(mu_);
  cancelled_ = true;
  // Posting does not wait for the dialog's thread. A blocking send under this lock could deadlock,
  // since that thread takes the same mutex in its callback and after Show.
  for (HWND window : open_) PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace pelaso::platform::windows

#endif
