/*
 * Turns the bitmap on the clipboard into PNG bytes held in memory. clipboardImagePng checks that
 * an image is on offer, opens the clipboard through a scope object and passes the borrowed bitmap
 * to encodePng, which runs it through WIC into a memory stream and copies the result out. The
 * clipboard stays open until the encoding is done, because the bitmap handle belongs to it.
 */
#ifdef _WIN32

#include "platform/windows/clipboard_image.h"

#include <windows.h>
// windows.h first: wincodec.h needs its types.
#include <wincodec.h>
#include <wrl/client.h>

#include <stdexcept>

#include "platform/windows/hresult.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

using Microsoft::WRL::ComPtr;

// The clipboard, open for this scope; another program may hold it for a moment.
class OpenClipboardScope {
 public:
  OpenClipboardScope() {
    // Up to 20 tries with 10 ms after each failed one, so a clipboard that stays taken costs about
    // 200 ms before open() reports false.
    for (int attempt = 0; attempt < 20 && !(open_ = OpenClipboard(nullptr)); ++attempt) Sleep(10);
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

std::string encodePng(HBITMAP bitmap) {
  ComPtr<IWICImagingFactory> factory;
  throwIfFailed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&factory)),
                "WICImagingFactory");
  ComPtr<IWICBitmap> source;
  // Clipboard bitmaps seldom carry real alpha: the image is taken as opaque.
  throwIfFailed(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source),
                "CreateBitmapFromHBITMAP");
  ComPtr<IStream> stream;
  // TRUE makes the stream own its global memory and free it on the last release, so the handle
  // fetched below is not freed here.
  throwIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, &stream), "CreateStreamOnHGlobal");
  ComPtr<IWICBitmapEncoder> encoder;
  throwIfFailed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder),
                "CreateEncoder");
  throwIfFailed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "Initialize");
  ComPtr<IWICBitmapFrameEncode> frame;
  throwIfFailed(encoder->CreateNewFrame(&frame, nullptr), "CreateNewFrame");
  throwIfFailed(frame->Initialize(nullptr), "frame Initialize");
  throwIfFailed(frame->WriteSource(source.Get(), nullptr), "WriteSource");
  // WIC wants the frame committed before its encoder; the PNG is complete only after both.
  throwIfFailed(frame->Commit(), "frame Commit");
  throwIfFailed(encoder->Commit(), "Commit");

  HGLOBAL memory = nullptr;
  throwIfFailed(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
  STATSTG stat{};
  throwIfFailed(stream->Stat(&stat, STATFLAG_NONAME), "Stat");
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) throw std::runtime_error("GlobalLock failed");
  // The length comes from Stat because the global block can be larger than what was written to it.
  std::string png(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return png;
}

}  // namespace

std::optional<std::string> clipboardImagePng() {
  // Asked before opening, so that a clipboard without an image causes no wait.
  if (!IsClipboardFormatAvailable(CF_BITMAP) && !IsClipboardFormatAvailable(CF_DIB)) {
    return std::nullopt;
  }
  const OpenClipboardScope clipboard;
  if (!clipboard.open()) return std::nullopt;
  // Windows makes CF_BITMAP from a CF_DIB or CF_DIBV5 on the clipboard; it stays the clipboard's.
  const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  if (bitmap == nullptr) return std::nullopt;
  return encodePng(bitmap);
}

}  // namespace pelaso::platform::windows

#endif
