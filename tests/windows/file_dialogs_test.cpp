// The file dialogs under Wine (with Xvfb): what they are shown with, read back from the real
// dialog objects, a shown dialog closed by cancelAll as a cancel, and the clipboard's image.
#include "platform/windows/file_dialogs.h"

#include <gtest/gtest.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>

#include "platform/windows/handles.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/wide_text.h"

namespace {

using Microsoft::WRL::ComPtr;
using namespace pelaso::platform::windows;

// Gives the test's thread a single-threaded COM apartment for the dialog objects. The ComPtrs are
// locals of the test bodies, so they release their objects before TearDown closes COM.
class FileDialogSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(FileDialogSettingsTest, SavingStartsInDownloadsWithTheSuggestedNameAndAsksBeforeReplacing) {
  ComPtr<IFileSaveDialog> dialog;
  // The dialog is created but not shown; its getters tell what configureSave has set on it.
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&dialog))));
  configureSave(dialog.Get(), "Simpan berkas", "laporan \xc3\xa9t\xc3\xa9.pdf");

  PWSTR name = nullptr;
  ASSERT_TRUE(SUCCEEDED(dialog->GetFileName(&name)));
  // The returned string is the caller's to free. Taking ownership at once covers the checks below
  // that can leave the test early.
  const CoTaskMemory<wchar_t> ownedName(name);
  EXPECT_EQ(toUtf8(name), "laporan \xc3\xa9t\xc3\xa9.pdf");

  ComPtr<IShellItem> folder;
  // Before the dialog has been shown, this is the folder it would open in.
  ASSERT_TRUE(SUCCEEDED(dialog->GetFolder(&folder)));
  PWSTR path = nullptr;
  ASSERT_TRUE(SUCCEEDED(folder->GetDisplayName(SIGDN_FILESYSPATH, &path)));
  const CoTaskMemory<wchar_t> ownedPath(path);
  ASSERT_TRUE(knownFolder(FOLDERID_Downloads).has_value());
  EXPECT_EQ(std::filesystem::path(path), *knownFolder(FOLDERID_Downloads));

  FILEOPENDIALOGOPTIONS options = 0;
  ASSERT_TRUE(SUCCEEDED(dialog->GetOptions(&options)));
  // Only these two bits are compared, as the dialog comes with default options of its own.
  EXPECT_EQ(options & (FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM),
            static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM));
}

TEST_F(FileDialogSettingsTest, OpeningAsksForExistingFilesOneOrSeveral) {
  for (const bool several : {false, true}) {
    SCOPED_TRACE(several ? "several" : "one");
    ComPtr<IFileOpenDialog> dialog;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_PPV_ARGS(&dialog))));
    // The two passes also cover both kinds of filter: a pattern list with one file, an empty
    // filter with several.
    configureOpen(dialog.Get(), "Pilih berkas", several ? "" : "*.csv;*.txt", several);
    FILEOPENDIALOGOPTIONS options = 0;
    ASSERT_TRUE(SUCCEEDED(dialog->GetOptions(&options)));
    EXPECT_TRUE(options & FOS_FILEMUSTEXIST);
    EXPECT_TRUE(options & FOS_FORCEFILESYSTEM);
    // Checked in both directions: the option must also be absent when a single file is asked for.
    EXPECT_EQ((options & FOS_ALLOWMULTISELECT) != 0, several);
  }
}

TEST(FileDialogsTest, CancelAllClosesAShownDialogAsCancelledAndAnswersLaterOnesAtOnce) {
  // Declared before the future, and so destroyed after it: the future's destructor waits for the
  // saveFile call, which still uses this object.
  FileDialogs dialogs;
  // saveFile does not return while its dialog is open, so it runs on another thread and leaves
  // this one free to cancel it.
  auto answer = std::async(std::launch::async, [&] { return dialogs.saveFile("Simpan", "a.txt"); });
  // Wait for the dialog to be on the screen; a long guard against hangs only.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (dialogs.shownCount() == 0 && std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Without a dialog on the screen, cancelAll would not be tested on a shown one.
  ASSERT_EQ(dialogs.shownCount(), 1u);
  dialogs.cancelAll();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(answer.get(), "");
  EXPECT_EQ(dialogs.shownCount(), 0u);
  // Called on the test's own thread, with nobody to close a dialog: these calls return only if
  // none is opened after cancelAll.
  EXPECT_EQ(dialogs.openFile("Pilih", ""), "");
  EXPECT_TRUE(dialogs.openFiles("Pilih").empty());
}

// Puts a 3x2 bottom-up 32-bit DIB whose top-left pixel is red and the rest blue on the clipboard,
// or a text when `image` is false.
void fillClipboard(bool image) {
  // A message-only window, never visible. The clipboard needs a window as its owner, since
  // SetClipboardData fails after EmptyClipboard when it was opened without one.
  const HWND owner =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  if (image) {
    // The header's 40 bytes and 24 bytes of pixels. A row takes 3 * 4 = 12 bytes, already a
    // multiple of four, so the rows need no padding.
    const std::size_t size = sizeof(BITMAPINFOHEADER) + 3 * 2 * 4;
    // The clipboard takes movable memory only. Once SetClipboardData succeeds the system owns the
    // block, so it is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 3;
    header->biHeight = 2;  // bottom-up: the last row in memory is the top one
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    auto* pixels = reinterpret_cast<std::uint32_t*>(header + 1);
    for (int i = 0; i < 6; ++i) pixels[i] = 0x000000ff;  // blue (BGRX)
    // Indices 0 to 2 are the bottom row and 3 to 5 the top one, so index 3 starts the top row.
    pixels[3] = 0x00ff0000;                              // red, top-left
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_DIB, memory), nullptr);
  } else {
    const wchar_t text[] = L"bukan gambar";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(memory), text, sizeof text);
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  }
  CloseClipboard();
  // The data was handed over in full and not promised for later, so it stays on the clipboard
  // without its owner.
  DestroyWindow(owner);
}

// The clipboard's reader needs COM on its thread as the dialogs do.
using ClipboardTest = FileDialogSettingsTest;

TEST_F(ClipboardTest, TheClipboardsImageComesAsAPngAndATextAsNone) {
  FileDialogs dialogs;
  // The text goes first; the second fill empties the clipboard, so the image is then its only
  // content.
  fillClipboard(false);
  EXPECT_EQ(dialogs.clipboardImagePng(), std::nullopt);

  fillClipboard(true);
  const auto png = dialogs.clipboardImagePng();
  ASSERT_TRUE(png.has_value());
  // The PNG signature starts with the byte 0x89; the three letters follow at positions 1 to 3.
  ASSERT_EQ(png->substr(1, 3), "PNG");

  // Read back with the system's PNG decoder: the size, and the top-left pixel still on top.
  ComPtr<IWICImagingFactory> factory;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&factory))));
  ComPtr<IStream> stream;
  // The new stream already carries one reference for the caller. Attach takes it over without
  // adding another, so the ComPtr's release frees the stream.
  stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(png->data()),
                                  static_cast<UINT>(png->size())));
  ComPtr<IWICBitmapDecoder> decoder;
  ASSERT_TRUE(SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                         WICDecodeMetadataCacheOnLoad, &decoder)));
  ComPtr<IWICBitmapFrameDecode> frame;
  ASSERT_TRUE(SUCCEEDED(decoder->GetFrame(0, &frame)));
  UINT width = 0, height = 0;
  frame->GetSize(&width, &height);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  ComPtr<IWICFormatConverter> converter;
  ASSERT_TRUE(SUCCEEDED(factory->CreateFormatConverter(&converter)));
  // The PNG's own pixel format is left open; after this conversion a pixel reads as 0xAARRGGBB in
  // a 32-bit integer.
  ASSERT_TRUE(SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                              WICBitmapDitherTypeNone, nullptr, 0,
                                              WICBitmapPaletteTypeCustom)));
  std::uint32_t rows[6] = {};
  // A null rectangle copies the whole picture, with 12 bytes to a row: rows[0] to rows[2] are the
  // top row, rows[3] to rows[5] the bottom one.
  ASSERT_TRUE(
      SUCCEEDED(converter->CopyPixels(nullptr, 12, sizeof rows, reinterpret_cast<BYTE*>(rows))));
  // The mask leaves out alpha, which the source pixels do not define. An image turned upside down
  // would have its red at rows[3].
  EXPECT_EQ(rows[0] & 0x00ffffff, 0x00ff0000u);  // red on top
  EXPECT_EQ(rows[1] & 0x00ffffff, 0x000000ffu);
  EXPECT_EQ(rows[3] & 0x00ffffff, 0x000000ffu);
}

}  // namespace
