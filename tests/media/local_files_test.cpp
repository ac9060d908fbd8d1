// The page's local-file methods through the bridge: texts in and out, a file's description and
// preview, the staging folder, and the dialogs they ask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host/files/base64.h"
#include "host/files/staging.h"
#include "host/media_methods.h"
#include "host/worker_pool.h"
#include "platform/headless/scripted_dialogs.h"
#include "tests/media/support/private_tmpdir.h"

namespace pelaso {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// 5 * 1024 * 1024 = 5242880 bytes, the largest text ReadText is expected to return.
constexpr std::size_t kFiveMiB = 5 * 1024 * 1024;

// Binary mode keeps the bytes as they lie on disk. A file that can't be opened reads as an empty
// string, so a missing file shows up as a failed comparison, not as an error here.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folders first, so a name such as "arsip.v2/README" works. The stream is a
// temporary that closes at the end of its statement, so the bytes are written before the bridge is
// asked to read them.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class LocalFiles : public ::testing::Test {
 protected:
  // Registers the methods in the constructor's body, once all members exist. The set of handed-out
  // paths has to be shared with the fixture: at() adds to it later, and the methods must see those
  // additions.
  LocalFiles() {
    exposeMediaMethods(bridge_, {.client = client_,
                                 .proxy = proxy_,
                                 .dialogs = [this] { return &dialogs_; },
                                 .mediaBase = [] { return std::string("http://127.0.0.1:1/k"); },
                                 .handedOut = handedOut_,
                                 .staging = staging_});
  }
  // The value of a call that must succeed, parsed.
  nlohmann::json ok(const std::string& method,
                    const nlohmann::json& args = nlohmann::json::array()) {
    // The value of a failed call is plain error text, not JSON, so it is reported and replaced by
    // null instead of being parsed. The test then carries on with null.
    auto result = call(method, args);
    EXPECT_TRUE(result.ok) << method << ": " << result.value;
    return result.ok ? nlohmann::json::parse(result.value) : nlohmann::json();
  }
  platform::CallResult call(const std::string& method,
                            const nlohmann::json& args = nlohmann::json::array()) {
    // Builds the message as text, the way the page sends it. Arguments given in braces become a
    // JSON array: {"Impor CSV", "*.csv"} arrives as ["Impor CSV","*.csv"].
    return bridge_.invoke(nlohmann::json{{"method", method}, {"args", args}}.dump());
  }
  // A file of the user's, handed to the page (as a dialog or a drop would).
  fs::path at(const std::string& name) {
    // Hands out the path whether or not a file is there, so a test can ask for a missing one and
    // get past the hand-out check. An empty name stands for the "files" folder itself.
    const fs::path path = tmp_.path() / "files" / name;
    handedOut_.add(path.string());
    return path;
  }

  // Declared first, so it is constructed before the staging folder, which lies under its runtime()
  // directory, and destroyed after it.
  test::PrivateTmpdir tmp_;
  service::Client client_;
  service::MediaProxy proxy_{client_};
  platform::ScriptedDialogs dialogs_;
  files::HandedOut handedOut_;
  files::StagingFolder staging_;
  WorkerPool pool_{1};
  // Declared last, so it is destroyed first, before the pool and the objects its registered
  // methods work with.
  Bridge bridge_{pool_};
};

TEST_F(LocalFiles, ReadTextTakesFiveMebibytesAndNotOneByteMore) {
  writeFile(at("limit.csv"), std::string(kFiveMiB, 'a'));
  // One byte over, 5242881, must fail as a whole: the page gets an error, not a text cut at the
  // limit.
  writeFile(at("over.csv"), std::string(kFiveMiB + 1, 'a'));
  EXPECT_EQ(ok("ReadText", {at("limit.csv").string()}).get<std::string>().size(), kFiveMiB);
  auto over = call("ReadText", {at("over.csv").string()});
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.value, "file terlalu besar (maks 5 MB)");
}

TEST_F(LocalFiles, ReadTextPassesBytesWithoutConversion) {
  // 0xE9 is "é" in Latin-1 but is not valid UTF-8 here, so it comes back as U+FFFD (EF BF BD). It
  // is not read as Latin-1, which would give C3 A9. The valid three-byte check mark after it
  // arrives unchanged.
  writeFile(at("latin1.txt"), "caf\xe9 ok\n\xe2\x9c\x93");
  EXPECT_EQ(ok("ReadText", {at("latin1.txt").string()}), "caf\xef\xbf\xbd ok\n\xe2\x9c\x93");
  auto missing = call("ReadText", {at("nope.txt").string()});
  EXPECT_FALSE(missing.ok);
  EXPECT_THAT(missing.value, HasSubstr("No such file or directory"));
}

TEST_F(LocalFiles, FileInfoTypesByTheLowerCasedExtensionOfTheNameAlone) {
  const std::string png = "\x89PNG\r\n\x1a\n tiny";
  const std::string previewOfPng = "data:image/png;base64," + files::encodeBase64(png);
  struct Case {
    std::string path;
    std::string bytes;
    std::string mime;
    std::string preview;
  };
  // The contents play no part in the type: "klip.webm" holds just the four letters "webm"
  // (d2VibQ== in base64) and is still a video. A PDF has a type but no preview. The dot in
  // "arsip.v2/README" belongs to the folder, so that file has no extension and an empty type, as
  // an unknown extension has.
  const std::vector<Case> cases = {
      {"foto.png", png, "image/png", previewOfPng},
      {"FOTO.PNG", png, "image/png", previewOfPng},
      {"foto.Png", png, "image/png", previewOfPng},
      {"klip.webm", "webm", "video/webm", "data:video/webm;base64,d2VibQ=="},
      {"brosur.pdf", "%PDF", "application/pdf", ""},
      {"arsip.v2/README", "text", "", ""},
      {"noext", "x", "", ""},
      {"data.xyzzy", "x", "", ""},
  };
  for (const Case& c : cases) {
    writeFile(at(c.path), c.bytes);
    const auto info = ok("FileInfo", {at(c.path).string()});
    EXPECT_EQ(info["name"], at(c.path).filename().string()) << c.path;
    EXPECT_EQ(info["size"], c.bytes.size()) << c.path;
    EXPECT_EQ(info["mime"], c.mime) << c.path;
    EXPECT_EQ(info["preview"], c.preview) << c.path;
  }
}

TEST_F(LocalFiles, FileInfoOfALargeVideoHasNoPreviewAndAMissingFileFails) {
  fs::create_directories(at(""));
  const auto big = at("rapat.mp4");
  // resize_file works on an existing file, so an empty one is made first and then stretched to 40
  // * 1048576 = 41943040 bytes.
  std::ofstream(big).close();
  fs::resize_file(big, 40u << 20);  // sparse: nothing is written
  const auto info = ok("FileInfo", {big.string()});
  EXPECT_EQ(info["size"], 40u << 20);
  EXPECT_EQ(info["mime"], "video/mp4");
  // The four-byte video in the test above did get a preview, so here the type is still reported
  // and only the data URL is withheld.
  EXPECT_EQ(info["preview"], "");

  auto missing = call("FileInfo", {at("hilang.jpg").string()});
  EXPECT_FALSE(missing.ok);
  EXPECT_THAT(missing.value, HasSubstr("No such file or directory"));
}

// Devices, FIFOs, folders and links to them are refused at once: nothing waits on a FIFO that
// nobody writes to, nothing reads /dev/zero without end.
TEST_F(LocalFiles, OnlyRegularFilesAreReadOrSent) {
  fs::create_directories(at(""));
  const auto fifo = at("antrian.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The special files carry image and video extensions, so a check that looked at the name alone
  // would let them through.
  const auto zeroLink = at("nol.png");
  fs::create_symlink("/dev/zero", zeroLink);
  const auto fifoLink = at("pipa.mp4");
  fs::create_symlink(fifo, fifoLink);
  const auto folder = at("album.png");
  fs::create_directory(folder);
  // Handed out on purpose: otherwise the refusal would be the "No such file or directory" of an
  // unknown path and would say nothing about devices.
  handedOut_.add("/dev/zero");
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "Invalid argument"},       {fifo.string(), "Invalid argument"},
      {zeroLink.string(), "Invalid argument"}, {fifoLink.string(), "Invalid argument"},
      {folder.string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    for (const char* method : {"ReadText", "FileInfo"}) {
      auto refused = call(method, {c.path});
      EXPECT_FALSE(refused.ok) << method << " " << c.path;
      // For a link the message names the link's own path, but the reason comes from what it points
      // to. These two methods report "stat", SendMedia reports "open".
      EXPECT_EQ(refused.value, "stat " + c.path + ": " + c.reason) << method;
    }
    auto sent = call("SendMedia", {"6281@s.whatsapp.net", "6282@s.whatsapp.net", c.path, ""});
    EXPECT_EQ(sent.value, "open " + c.path + ": " + c.reason);
  }
}

// The page reads only what the host handed it in this run: a dialog's answer, a drop, a staged
// file. Any other path is answered as a missing file, so the page learns nothing about it.
TEST_F(LocalFiles, OnlyHandedOutPathsAreReadOrSent) {
  // Built without at(), so the file exists but has not been handed out. The errors below must read
  // the same as for a file that is really missing.
  const fs::path own = tmp_.path() / "files" / "harga.csv";
  writeFile(own, "a;b\n");
  const std::string path = own.string();
  for (const char* method : {"ReadText", "FileInfo"}) {
    EXPECT_EQ(call(method, {path}).value, "stat " + path + ": No such file or directory") << method;
  }
  EXPECT_EQ(call("SendMedia", {"6281@s.whatsapp.net", "6282@s.whatsapp.net", path, ""}).value,
            "open " + path + ": No such file or directory");

  // The dialog's answer both returns the path and hands it out: the same ReadText and FileInfo
  // calls that failed above now succeed.
  dialogs_.answer(path);
  EXPECT_EQ(ok("PickFile", {"Impor CSV", "*.csv"}), path);
  EXPECT_EQ(ok("ReadText", {path}), "a;b\n");
  EXPECT_EQ(ok("FileInfo", {path})["size"], 4);
  // The same file by another spelling was not handed out.
  const std::string other = (tmp_.path() / "files" / "." / "harga.csv").string();
  EXPECT_FALSE(call("ReadText", {other}).ok);

  // Staging hands out the new path without any dialog. "YWJj" is base64 for "abc", hence the size
  // of 3.
  const std::string staged = ok("StageFile", {"tempel.png", "YWJj"});
  EXPECT_EQ(ok("FileInfo", {staged})["size"], 3);
}

TEST_F(LocalFiles, StagedFilesStayInTheOwnerOnlyFolderWhateverTheirName) {
  const fs::path dir = staging_.dir();
  EXPECT_EQ(dir, tmp_.runtime() / "pelaso-chat-paste");
  // Each name is cut to its last component, with "/" and "\" both as separators, and gets a
  // numeric prefix. ".." leaves nothing usable and becomes "file"; a NUL becomes "_", and needs
  // the explicit length 9 to get into the string at all. The 304-character name shrinks to 196 + 4
  // = 200 and keeps its extension. The repeated "image.png" must yield two different files.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"image.png", "-image.png"},
      {"image.png", "-image.png"},
      {"../../etc/passwd", "-passwd"},
      {"a/b/c.png", "-c.png"},
      {"..\\..\\x.png", "-x.png"},
      {"dir/", "-dir"},
      {"..", "-file"},
      {"Invoice.pdf     /../.config/autostart/x.desktop", "-x.desktop"},
      {std::string("foto\0.png", 9), "-foto_.png"},
      {std::string(300, 'a') + ".png", "-" + std::string(196, 'a') + ".png"},
  };
  std::set<std::string> paths;
  for (const auto& [name, suffix] : names) {
    const std::string path = ok("StageFile", {name, files::encodeBase64("bytes of " + name)});
    EXPECT_EQ(fs::path(path).parent_path(), dir) << name;
    EXPECT_THAT(fs::path(path).filename().string(), ::testing::MatchesRegex("[0-9]+-.*")) << name;
    EXPECT_THAT(path, EndsWith(suffix)) << name;
    EXPECT_EQ(slurp(path), "bytes of " + name) << name;
    paths.insert(path);
  }
  EXPECT_EQ(paths.size(), names.size()) << "two staged files share a path";
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // One directory entry for each name, so no call left a subfolder or a helper file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
            static_cast<long>(names.size()))
      << "something was written outside the staging folder's own files";

  // The folder still holds the ten staged files, so remove() has to delete its contents too.
  staging_.remove();
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(LocalFiles, StagingTightensAFolderLeftOpenAndRefusesBrokenBase64) {
  // Loosened to 0755 by hand; the next StageFile must bring the folder back to 0700 before the
  // test looks again.
  fs::permissions(staging_.dir(), fs::perms(0755));
  ok("StageFile", {"a.png", "YWJj"});
  EXPECT_EQ(fs::status(staging_.dir()).permissions() & fs::perms::mask, fs::perms(0700));

  // In order: a last group without its padding, data after padding, a character outside the
  // alphabet, and padding after a complete group.
  for (const char* broken : {"YWJ", "YW=j", "YWJj!", "YWJj===="}) {
    auto result = call("StageFile", {"a.png", broken});
    EXPECT_FALSE(result.ok) << broken;
    EXPECT_THAT(result.value, HasSubstr("illegal base64 data at input byte")) << broken;
  }
  // Line breaks inside the base64 are skipped: "YWJj" gives "abc" and "ZGVm" gives "def".
  EXPECT_EQ(slurp(ok("StageFile", {"b.txt", "YWJj\r\nZGVm"}).get<std::string>()), "abcdef");
}

TEST_F(LocalFiles, SaveTextWritesWhereTheUserChoseOwnerWritableOthersReadable) {
  // With umask 022 an ordinary 0666 create gives 0644, whatever the shell's own setting. The mask
  // belongs to the whole process, so it is put back before the first ASSERT, which could leave the
  // test early.
  const auto previous = ::umask(022);
  // No answer is queued, so the dialog is cancelled: the call succeeds with false. This dialog
  // still counts as the first of the two shown.
  EXPECT_EQ(ok("SaveText", {"laporan.csv", "a;b\n"}), false);
  const auto chosen = at("laporan.csv");
  fs::create_directories(chosen.parent_path());
  dialogs_.answer(chosen.string());
  // The byte order mark is a literal of its own because the "a" after it would otherwise be read
  // as another hex digit of \xbf.
  EXPECT_EQ(ok("SaveText", {"laporan.csv",
                            "\xef\xbb\xbf"
                            "a;b\n"}),
            true);
  EXPECT_EQ(slurp(chosen),
            "\xef\xbb\xbf"
            "a;b\n");
  EXPECT_EQ(fs::status(chosen).permissions() & fs::perms::mask, fs::perms(0644));
  ::umask(previous);

  ASSERT_EQ(dialogs_.shown().size(), 2u);
  EXPECT_EQ(dialogs_.shown()[1].title, "Simpan file");
  EXPECT_EQ(dialogs_.shown()[1].suggestedName, "laporan.csv");
}

// A caption or media name from a customer or the service only ever suggests a plain name: the
// dialog reads a "/" as a path from its folder.
TEST_F(LocalFiles, SaveDialogsSuggestOnlyAPlainName) {
  const std::string hostile =
      "Invoice.pdf" + std::string(40, ' ') + "/../.config/autostart/x.desktop";
  struct Case {
    std::string method;
    nlohmann::json args;
    std::string suggested;
  };
  // Besides the folders, leading dots go, so ".bashrc" becomes "bashrc", and "con.csv" gets a "_"
  // because CON is a reserved device name on Windows. An ordinary name with dashes and digits
  // stays as it is.
  const std::vector<Case> cases = {
      {"SaveMedia", {"/api/wa/media/a.pdf", hostile}, "x.desktop"},
      {"SaveFrom", {"/api/contacts/export", nlohmann::json::object(), "../../.bashrc"}, "bashrc"},
      {"SaveText", {"..\\..\\laporan.csv", "a;b"}, "laporan.csv"},
      {"SaveText", {"..", "a;b"}, "file"},
      {"SaveText", {"con.csv", "a;b"}, "_con.csv"},
      {"SaveText", {"pelaso-broadcast-0b6f3c2a.csv", "a;b"}, "pelaso-broadcast-0b6f3c2a.csv"},
  };
  for (const Case& c : cases) {
    const auto result = call(c.method, c.args);  // no answer queued: the dialog is cancelled
    EXPECT_TRUE(result.ok) << c.method << ": " << result.value;
  }
  const auto shown = dialogs_.shown();
  // Stops the test on a mismatch, since the loop pairs each dialog with its case by index.
  ASSERT_EQ(shown.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(shown[i].kind, "saveFile");
    EXPECT_EQ(shown[i].suggestedName, cases[i].suggested) << cases[i].args.dump();
  }
}

TEST_F(LocalFiles, PickersAskTheDialogsAndACancelIsAnEmptyAnswer) {
  EXPECT_EQ(ok("PickFiles"), nlohmann::json::array());
  // An answer serves one dialog: PickFiles uses this one up, and the PickFile after it is
  // cancelled again and returns "".
  dialogs_.answer(std::vector<std::string>{"/home/u/a.jpg", "/home/u/b.pdf"});
  EXPECT_THAT(ok("PickFiles").get<std::vector<std::string>>(),
              ElementsAre("/home/u/a.jpg", "/home/u/b.pdf"));
  EXPECT_EQ(ok("PickFile", {"Pilih PDF", "*.pdf"}), "");
  dialogs_.answer("/home/u/c.csv");
  EXPECT_EQ(ok("PickFile", {"Impor CSV", ""}), "/home/u/c.csv");

  const auto shown = dialogs_.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].kind, "openFiles");
  EXPECT_EQ(shown[0].title, "Kirim file");
  EXPECT_EQ(shown[2].kind, "openFile");
  EXPECT_EQ(shown[2].pattern, "*.pdf");
  // An empty pattern reaches the dialog as empty; no default filter takes its place.
  EXPECT_EQ(shown[3].pattern, "");
}

TEST_F(LocalFiles, PasteImageStagesTheClipboardImageAndIsNeverAnError) {
  // The clipboard holds no image yet. That is a successful call with an empty path, not an error.
  EXPECT_EQ(ok("PasteImage"), "");
  dialogs_.setClipboardImage(std::string("\x89PNG pasted"));
  const std::string path = ok("PasteImage");
  EXPECT_EQ(fs::path(path).parent_path(), staging_.dir());
  EXPECT_THAT(path, EndsWith("-image.png"));
  EXPECT_EQ(slurp(path), "\x89PNG pasted");
  EXPECT_EQ(ok("MediaBase"), "http://127.0.0.1:1/k");
}

}  // namespace
}  // namespace pelaso
