/*
 * Gives the page its file work: picking, staging, pasting, reading, sending and saving. Picked,
 * staged and pasted paths are recorded in handedOut before the page receives them, and the methods
 * that read a local path named by the page ask handedOut first. Saving runs the other way: the
 * page proposes a name, the user chooses the destination in a dialog, and the data is written
 * there. One MediaMethods object serves all the handlers.
 */
#include "host/media_methods.h"

#include <memory>
#include <vector>

#include "host/files/file_info.h"
#include "host/files/file_name.h"
#include "host/files/read_file.h"
#include "platform/file_io.h"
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

  // Asked anew for each use, since the provider may be unset or may return null; both end in the
  // same error. pasteImage does its own look-up because it must not throw.
  platform::Dialogs& dialogs() const {
    platform::Dialogs* dialogs = deps_.dialogs ? deps_.dialogs() : nullptr;
    if (dialogs == nullptr) throw Error("dialog file belum tersedia");
    return *dialogs;
  }

  // A path the page may read: handed out in this run and naming a regular file.
  void requireReadable(const Text& path, const char* op) const {
    // Asked first, so a path that was not handed out is refused before the disk is touched.
    deps_.handedOut.require(path, op);
    files::requireRegularFile(path, op);
  }

  // No separate regular-file check is needed: files::readText checks the same descriptor it then
  // reads.
  Text readText(const Text& path) const {
    deps_.handedOut.require(path, "stat");
    return files::readText(path);
  }

  files::FileInfo fileInfo(const Text& path) const {
    deps_.handedOut.require(path, "stat");
    return files::fileInfo(path);
  }

  std::vector<Text> pickFiles() {
    auto paths = dialogs().openFiles(kSendTitle);
    deps_.handedOut.add(paths);
    return paths;
  }

  Text pickFile(const Text& title, const Text& pattern) {
    auto path = dialogs().openFile(title, pattern);
    deps_.handedOut.add(path);
    return path;
  }

  Text stage(const Text& name, const Text& data) {
    auto path = deps_.staging.stageBase64(name, data);
    // The staged path holds a random number the page cannot know, so it has to be recorded here
    // for a later SendMedia to accept it.
    deps_.handedOut.add(path);
    return path;
  }

  // Checks, sends, then clears up. When sending throws, the removal is not reached, so a staged
  // file is still there for another try with the same path.
  Text sendMedia(const Text& device, const Text& chat, const Text& path, const Text& caption) {
    requireReadable(path, "open");
    auto data = service::sendMedia(deps_.client, device, chat, path, caption);
    // Just files directly inside the staging folder are removed; a file the user picked elsewhere
    // stays where it is.
    if (const auto staged = platform::pathFromUtf8(path); deps_.staging.isStaged(staged)) {
      // The send has already succeeded, so a failed removal must not be reported as a failed send.
      // What is left goes with the folder.
      std::error_code ignored;
      std::filesystem::remove(staged, ignored);
    }
    // The result is passed on as raw JSON, so a missing one must become the literal null rather
    // than an empty text.
    return data ? std::move(*data) : Text("null");
  }

  // Where the user saves a file proposed under `name`, which a customer or the service may have
  // chosen: the dialog is offered its plain form only. "" when cancelled.
  Text chooseDestination(const Text& name) {
    // A proposed "../../a.txt" is offered as "a.txt".
    return dialogs().saveFile(kSaveTitle, files::plainFileName(name));
  }

  // The dialog comes first, so a cancel ends quietly even with an unusable address. After a
  // choice, a bad address throws before the download starts.
  void saveMedia(const Text& address, const Text& name) {
    const Text destination = chooseDestination(name);
    if (destination.empty()) return;
    const auto target = service::parseMediaTarget(address);
    if (!target) throw Error("bukan alamat file");
    deps_.proxy.download(*target, platform::pathFromUtf8(destination));
  }

  // `path` names something to download through the proxy, not a local file, so handedOut has no
  // part here. False tells the page that the user cancelled.
  bool saveFrom(const Text& path, const TextMap& query, const Text& name) {
    const Text destination = chooseDestination(name);
    if (destination.empty()) return false;
    service::Query kept;
    for (const auto& [key, value] : query) {
      // Empty values are left out of the query: {"a":"1","b":""} sends just a=1.
      if (!value.empty()) kept[key] = {value};
    }
    deps_.proxy.download(service::MediaTarget::plain(path, std::move(kept)),
                         platform::pathFromUtf8(destination));
    return true;
  }

  // True is returned once the text is written and the file closed; a failure throws, so false
  // means cancelled and nothing else.
  bool saveText(const Text& name, const Text& text) {
    const Text destination = chooseDestination(name);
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
      if (!png) return {};
      // The fixed name is enough, as staging puts a random number in front and retries on a clash.
      auto path = deps_.staging.stageBytes("image.png", *png);
      deps_.handedOut.add(path);
      return path;
    } catch (const std::exception&) {
      return {};
    }
  }

  // An unset provider gives an empty text. The value is fetched at each call, so it may become
  // known after registration.
  Text mediaBase() const { return deps_.mediaBase ? deps_.mediaBase() : Text(); }

 private:
  MediaMethodDeps deps_;
};

}  // namespace

void exposeMediaMethods(Bridge& bridge, MediaMethodDeps deps) {
  // Each handler holds its own shared pointer, which keeps the object alive until the last handler
  // is gone.
  auto m = std::make_shared<MediaMethods>(std::move(deps));

  bridge.expose("SendMedia", typedMethod<Text, Text, Text, Text>(
                                 "SendMedia", [m](const Text& device, const Text& chat,
                                                  const Text& path, const Text& caption) {
                                   return m->sendMedia(device, chat, path, caption);  // raw JSON
                                 }));
  // The methods that open a dialog or read the clipboard are registered on Lane::dialog; a new one
  // of that kind belongs there too.
  bridge.expose(
      "SaveMedia",
      typedMethod<Text, Text>(
          "SaveMedia", [m](const Text& address, const Text& name) { m->saveMedia(address, name); }),
      Lane::dialog);
  bridge.expose("SaveFrom",
                typedMethod<Text, TextMap, Text>(
                    "SaveFrom", [m](const Text& path, const TextMap& query,
                                    const Text& name) { return m->saveFrom(path, query, name); }),
                Lane::dialog);
  bridge.expose("PickFiles", typedMethod<>("PickFiles", [m] { return m->pickFiles(); }),
                Lane::dialog);
  bridge.expose("PickFile",
                typedMethod<Text, Text>("PickFile",
                                        [m](const Text& title, const Text& pattern) {
                                          // A returned text counts as finished JSON, so the path
                                          // is dumped here to get its quotes and escapes.
                                          return nlohmann::json(m->pickFile(title, pattern)).dump();
                                        }),
                Lane::dialog);
  bridge.expose(
      "SaveText",
      typedMethod<Text, Text>(
          "SaveText", [m](const Text& name, const Text& text) { return m->saveText(name, text); }),
      Lane::dialog);
  bridge.expose("ReadText", typedMethod<Text>("ReadText", [m](const Text& path) {
                  // Bytes that are not UTF-8 reach the page as replacement characters.
                  return nlohmann::json(m->readText(path))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("FileInfo", typedMethod<Text>("FileInfo", [m](const Text& path) {
                  // By default dump throws on text that is not valid UTF-8; the replace handler
                  // lets the rest of the answer through.
                  return nlohmann::json(m->fileInfo(path))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("StageFile",
                typedMethod<Text, Text>("StageFile", [m](const Text& name, const Text& data) {
                  return nlohmann::json(m->stage(name, data))
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }));
  bridge.expose("PasteImage",
                typedMethod<>("PasteImage", [m] { return nlohmann::json(m->pasteImage()).dump(); }),
                Lane::dialog);
  bridge.expose("MediaBase",
                typedMethod<>("MediaBase", [m] { return nlohmann::json(m->mediaBase()).dump(); }),
                Lane::quick);
}

}  // namespace pelaso
