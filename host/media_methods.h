// The page's methods for media and local files: sending and saving media, the file dialogs,
// reading and writing texts, describing a file, the staging folder and the media endpoint's
// address.
#pragma once

#include <functional>
#include <string>

#include "host/bridge.h"
#include "host/files/handed_out.h"
#include "host/files/staging.h"
#include "platform/dialogs.h"
#include "service/client.h"
#include "service/media_proxy.h"

namespace pelaso {

struct MediaMethodDeps {
  service::Client& client;
  service::MediaProxy& proxy;
  // The shell's dialogs once it runs; nullptr before (a dialog method then fails). Any thread.
  std::function<platform::Dialogs*()> dialogs;
  // The loopback media endpoint's base address ("http://127.0.0.1:<port>/<secret>"), "" when
  // there is none. Any thread.
  std::function<std::string()> mediaBase;
  // The local paths the page may read or upload; dialog answers and staged files join it.
  files::HandedOut& handedOut;
  // Where StageFile and PasteImage put their files.
  files::StagingFolder& staging;
};

// SendMedia, SaveMedia, SaveFrom, PickFiles, PickFile, SaveText, ReadText, FileInfo, StageFile,
// PasteImage and MediaBase. `deps` must outlive the bridge's calls. ReadText, FileInfo and
// SendMedia take only handed-out paths of regular files; the methods that show a dialog run on
// the bridge's dialog lane.
void exposeMediaMethods(Bridge& bridge, MediaMethodDeps deps);

}  // namespace pelaso
