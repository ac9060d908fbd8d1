#include "host/media_methods.h"

#include <memory>
#include <vector>

#include "host/files/file_info.h"
#include "host/files/read_file.h"
#include "host/files/staging.h"
#include "service/call_bridge.h"
#include "service/uploads.h"

namespace pelaso {
namespace {

using service::TextMap;
using Text = std::string;

constexpr const char* kSaveTitle = "Simpan file";
constexpr const char* kSendTitle = "Kirim file";

class MediaMethods {
 public:
  explicit MediaMethods(MediaMethodDeps deps) : deps_(std::move(deps)) {}

  platform::Dialogs& dialogs() const {
    platform::Dialogs* dialogs = deps_.dialogs ? deps_.dialogs() : nullptr;
    if (dialogs == nullptr) throw Error("dialog file belum tersedia");
    return *dialogs;
  }

  Text sendMedia(const Text& device, const Text& chat, const Text& path, const Text& caption) {
    auto data = service::sendMedia(deps_.client, device, chat, path, caption);
    if (files::isStaged(path)) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
    return data ? std::move(*data) : Text("null");
  }

  void saveMedia(const Text& address, const Text& name) {
    const Text destination = dialogs().saveFile(kSaveTitle, name);
    if (destination.empty()) return;
    const auto target = service::parseMediaTarget(address);
    if (!target) throw Error("bukan alamat file");
    deps_.proxy.download(*target, destination);
  }

  bool saveFrom(const Text& path, const TextMap& query, const Text& name) {
    const Text destination = dialogs().saveFile(kSaveTitle, name);
    if (destination.empty()) return false;
    service::Query kept;
    for (const auto& [key, value] : query) {
      if (!value.empty()) kept[key] = {value};
    }
    deps_.proxy.download(service::MediaTarget::plain(path, std::move(kept)), destination);
    return true;
  }

  bool saveText(const Text& name, const Text& text) {
    const Text destination = dialogs().saveFile(kSaveTitle, name);
    if (destination.empty()) return false;
    files::writeText(destination, text);
    return true;
  }

  // No error in any case: without an image (or a way to read one) the page attaches nothing.
  Text pasteImage() {
    try {
      platform::Dialogs* dialogs = deps_.dialogs ? deps_.dialogs() : nullptr;
      if (dialogs == nullptr) return {};
      auto png = dialogs->clipboardImagePng();
      return png ? files::stageBytes("image.png", *png) : Text();
    } catch (const std::exception&) {
      return {};
    }
  }

  Text mediaBase() const { return deps_.mediaBase ? deps_.mediaBase() : Text(); }

 private:
  MediaMethodDeps deps_;
};

}  // namespace

void exposeMediaMethods(Bridge& bridge, MediaMethodDeps deps) {
  auto m = std::make_shared<MediaMethods>(std::move(deps));

  bridge.expose("SendMedia", typedMethod<Text, Text, Text, Text>(
                                 "SendMedia", [m](const Text& device, const Text& chat,
                                                  const Text& path, const Text& caption) {
                                   return m->sendMedia(device, chat, path, caption);  // raw JSON
                                 }));
  bridge.expose("SaveMedia",
                typedMethod<Text, Text>("SaveMedia", [m](const Text& address, const Text& name) {
                  m->saveMedia(address, name);
                }));
  bridge.expose("SaveFrom",
                typedMethod<Text, TextMap, Text>(
                    "SaveFrom", [m](const Text& path, const TextMap& query, const Text& name) {
                      return m->saveFrom(path, query, name);
                    }));
  bridge.expose("PickFiles",
                typedMethod<>("PickFiles", [m] { return m->dialogs().openFiles(kSendTitle); }));
  bridge.expose("PickFile",
                typedMethod<Text, Text>("PickFile", [m](const Text& title, const Text& pattern) {
                  return nlohmann::json(m->dialogs().openFile(title, pattern)).dump();
                }));
  bridge.expose("SaveText",
                typedMethod<Text, Text>("SaveText", [m](const Text& name, const Text& text) {
                  return m->saveText(name, text);
                }));
  bridge.expose("ReadText", typedMethod<Text>("ReadText", [](const Text& path) {
                  // Bytes that are not UTF-8 reach the page as replacement characters.
                  return nlohmann::json(files::readText(path))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("FileInfo", typedMethod<Text>("FileInfo", [](const Text& path) {
                  return nlohmann::json(files::fileInfo(path))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("StageFile",
                typedMethod<Text, Text>("StageFile", [](const Text& name, const Text& data) {
                  return nlohmann::json(files::stageBase64(name, data))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("PasteImage", typedMethod<>("PasteImage", [m] {
                  return nlohmann::json(m->pasteImage()).dump();
                }));
  bridge.expose("MediaBase",
                typedMethod<>("MediaBase", [m] { return nlohmann::json(m->mediaBase()).dump(); }));
}

}  // namespace pelaso
