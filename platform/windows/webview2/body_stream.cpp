#include "platform/windows/webview2/body_stream.h"

#include "platform/windows/webview2/com_object.h"
#include "platform/windows/webview2/com_ptr.h"

namespace pelaso::platform::webview2 {
namespace {

class BodyStream final : public ComObject<IStream> {
 public:
  // Free-threaded: the view may read it from any thread.
  explicit BodyStream(std::shared_ptr<BodyPipe> pipe)
      : ComObject({IID_ISequentialStream, IID_IStream, IID_IAgileObject}), pipe_(std::move(pipe)) {}
  ~BodyStream() override { pipe_->close(); }

  HRESULT STDMETHODCALLTYPE Read(void* out, ULONG size, ULONG* read) override {
    if (!out) return STG_E_INVALIDPOINTER;
    // Fills the buffer, waiting for the worker as needed: fewer bytes (S_FALSE) only at the end
    // of the body, which is what a reader takes a short read for.
    ULONG total = 0;
    while (total < size) {
      const std::size_t n = pipe_->read(static_cast<char*>(out) + total, size - total);
      if (n == 0) break;
      total += static_cast<ULONG>(n);
    }
    position_ += total;
    if (read) *read = total;
    return total < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  // Only the current position can be asked for: the body is read once, front to back.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
    if (origin != STREAM_SEEK_CUR || move.QuadPart != 0) return STG_E_INVALIDFUNCTION;
    if (now) now->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->grfMode = STGM_READ;
    return S_OK;  // the size is not known ahead (Content-Length says it when the service did)
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::shared_ptr<BodyPipe> pipe_;
  ULONGLONG position_ = 0;  // the reader's own: one reader at a time
};

}  // namespace

Microsoft::WRL::ComPtr<IStream> makeBodyStream(std::shared_ptr<BodyPipe> pipe) {
  return adopt<IStream>(std::make_unique<BodyStream>(std::move(pipe)).release());
}

}  // namespace pelaso::platform::webview2
