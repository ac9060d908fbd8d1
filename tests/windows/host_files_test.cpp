// The host's local files on Windows: the staging folder in the user's temporary folder, texts in
// and out, and MIME types from the registry's classes.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/files/base64.h"
#include "host/files/file_info.h"
#include "host/files/read_file.h"
#include "host/files/staging.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/wide_text.h"
#include "service/error.h"
#include "tests/support/temp_dir.h"

namespace pelaso::files {
namespace {

namespace fs = std::filesystem;
using platform::windows::toUtf8;
using platform::windows::toWide;

// A UTF-8 path the way the page hands one over, as the system's path.
fs::path systemPath(const std::string& utf8) { return fs::path(toWide(utf8)); }

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HostFilesWindows, StagedFilesKeepTheirNamesApartInTheUsersTemporaryFolder) {
  StagingFolder staging;
  const fs::path dir = staging.dir();
  EXPECT_EQ(dir, *platform::windows::temporaryFolder() / "pelaso-chat-paste");
  std::set<std::string> paths;
  for (int i = 0; i < 2; ++i) {
    const std::string path = staging.stageBase64("image.png", encodeBase64("png bytes"));
    paths.insert(path);
    EXPECT_EQ(systemPath(path).parent_path(), dir);
    EXPECT_TRUE(staging.isStaged(systemPath(path)));
    EXPECT_EQ(slurp(systemPath(path)), "png bytes");
  }
  EXPECT_EQ(paths.size(), 2u);

  // A name beyond ASCII arrives as the page wrote it.
  const std::string named = staging.stageBytes("foto ü 写真.png", "x");
  EXPECT_TRUE(named.ends_with("-foto ü 写真.png")) << named;
  EXPECT_EQ(slurp(systemPath(named)), "x");

  staging.remove();
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(fs::path(staging.dir()), dir);  // made again on the next use
  staging.remove();
}

TEST(HostFilesWindows, TextsGoInAndOutAndOnlyRegularFilesAreRead) {
  test::TempDir dir;
  const std::string path = toUtf8((dir.path() / L"catatan ü.txt").wstring());
  writeText(path, "baris satu\r\nbaris dua");
  EXPECT_EQ(readText(path), "baris satu\r\nbaris dua");
  writeText(path, "pendek");  // replaced, not appended
  EXPECT_EQ(readText(path), "pendek");
  EXPECT_THROW(readText(toUtf8(dir.path().wstring())), Error);
  EXPECT_THROW(readText(toUtf8((dir.path() / L"hilang.txt").wstring())), Error);
}

// The user's class for a made-up extension, removed again.
class RegisteredType : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\Classes\\.pelasotest";
  RegisteredType() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    const std::wstring type = L"image/x-pelaso-test";
    RegSetValueExW(key, L"Content Type", 0, REG_SZ, reinterpret_cast<const BYTE*>(type.c_str()),
                   static_cast<DWORD>((type.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  ~RegisteredType() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
};

TEST_F(RegisteredType, FileInfoTakesTheRegistrysTypeForTheLowerCasedExtension) {
  test::TempDir dir;
  for (const char* name : {"gambar.pelasotest", "GAMBAR.PelasoTest"}) {
    SCOPED_TRACE(name);
    const fs::path file = dir.path() / name;
    std::ofstream(file, std::ios::binary) << "img";
    const FileInfo info = fileInfo(toUtf8(file.wstring()));
    EXPECT_EQ(info.name, name);
    EXPECT_EQ(info.size, 3);
    EXPECT_EQ(info.mime, "image/x-pelaso-test");
    EXPECT_EQ(info.preview, "data:image/x-pelaso-test;base64," + encodeBase64("img"));
  }
  const fs::path unknown = dir.path() / "data.pelasounknown";
  std::ofstream(unknown, std::ios::binary) << "?";
  EXPECT_EQ(fileInfo(toUtf8(unknown.wstring())).mime, "");
}

}  // namespace
}  // namespace pelaso::files
