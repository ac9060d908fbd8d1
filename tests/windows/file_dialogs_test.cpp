// The file dialogs under Wine (with Xvfb): what they are shown with, read back from the real
// dialog objects, and a shown dialog closed by cancelAll as a cancel.
#include "platform/windows/file_dialogs.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/windows/handles.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/wide_text.h"

namespace {

using Microsoft::WRL::ComPtr;
using namespace pelaso::platform::windows;

class FileDialogSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(FileDialogSettingsTest, SavingStartsInDownloadsWithTheSuggestedNameAndAsksBeforeReplacing) {
  ComPtr<IFileSaveDialog> dialog;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&dialog))));
  configureSave(dialog.Get(), "Simpan berkas", "laporan \xc3\xa9t\xc3\xa9.pdf");

  PWSTR name = nullptr;
  ASSERT_TRUE(SUCCEEDED(dialog->GetFileName(&name)));
  const CoTaskMemory<wchar_t> ownedName(name);
  EXPECT_EQ(toUtf8(name), "laporan \xc3\xa9t\xc3\xa9.pdf");

  ComPtr<IShellItem> folder;
  ASSERT_TRUE(SUCCEEDED(dialog->GetFolder(&folder)));
  PWSTR path = nullptr;
  ASSERT_TRUE(SUCCEEDED(folder->GetDisplayName(SIGDN_FILESYSPATH, &path)));
  const CoTaskMemory<wchar_t> ownedPath(path);
  ASSERT_TRUE(knownFolder(FOLDERID_Downloads).has_value());
  EXPECT_EQ(std::filesystem::path(path), *knownFolder(FOLDERID_Downloads));

  FILEOPENDIALOGOPTIONS options = 0;
  ASSERT_TRUE(SUCCEEDED(dialog->GetOptions(&options)));
  EXPECT_EQ(options & (FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM),
            static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM));
}

TEST_F(FileDialogSettingsTest, OpeningAsksForExistingFilesOneOrSeveral) {
  for (const bool several : {false, true}) {
    SCOPED_TRACE(several ? "several" : "one");
    ComPtr<IFileOpenDialog> dialog;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_PPV_ARGS(&dialog))));
    configureOpen(dialog.Get(), "Pilih berkas", several ? "" : "*.csv;*.txt", several);
    FILEOPENDIALOGOPTIONS options = 0;
    ASSERT_TRUE(SUCCEEDED(dialog->GetOptions(&options)));
    EXPECT_TRUE(options & FOS_FILEMUSTEXIST);
    EXPECT_TRUE(options & FOS_FORCEFILESYSTEM);
    EXPECT_EQ((options & FOS_ALLOWMULTISELECT) != 0, several);
  }
}

TEST(FileDialogsTest, CancelAllClosesAShownDialogAsCancelledAndAnswersLaterOnesAtOnce) {
  FileDialogs dialogs;
  auto answer = std::async(std::launch::async, [&] { return dialogs.saveFile("Simpan", "a.txt"); });
  // Wait for the dialog to be on the screen; a long guard against hangs only.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (dialogs.shownCount() == 0 && std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(dialogs.shownCount(), 1u);
  dialogs.cancelAll();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(answer.get(), "");
  EXPECT_EQ(dialogs.shownCount(), 0u);
  EXPECT_EQ(dialogs.openFile("Pilih", ""), "");
  EXPECT_TRUE(dialogs.openFiles("Pilih").empty());
}

}  // namespace
