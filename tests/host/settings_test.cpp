/*
 * Saves and loads settings records in temporary folders and compares the file's exact bytes, its
 * mode bits on POSIX and the record read back. The save tests call saveSettings, whose result is
 * truthy on failure, then read the file raw with readFile or through loadSettings, so writer and
 * reader are held against one another. The load test starts from text put down by writeFile, or
 * from no file, and expects a default record instead of an error. Rows of a table get a fresh
 * TempDir, so no row sees what another one left.
 */
#include "host/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"
#ifdef _WIN32
#include "platform/paths.h"
#endif

namespace pelaso {
namespace {

// Binary mode keeps line ends as they are on disk, so a "\r\n" written on Windows would show up in
// a comparison. A file that cannot be opened reads as "".
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary: it closes at the end of the statement, so the text is on disk
  // before the caller goes on.
  std::ofstream(path, std::ios::binary) << text;
}

// Modes on Linux; on Windows the owner-only ACL is tests/windows/owner_only_file_test's.
#ifndef _WIN32
mode_t modeOf(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type bits: a regular file's 0100600 compares as 0600.
  return st.st_mode & 0777;
}
#endif

TEST(Settings, SaveWritesTheSixKeysInOrderWithTwoBlankIndentAndNoLineEnd) {
  test::TempDir dir;
  auto file = dir.path() / "conf" / "pelaso-chat" / "settings.json";
  Settings s{"http://127.0.0.1:8787",
             "sari@toko.id",
             "org-1",
             "628111@s.whatsapp.net",
             "0123456789abcdef0123456789abcdef",
             true};
  // Neither `conf` nor `pelaso-chat` exists yet, so the save has to make both. An error ends the
  // test here, before the file is read.
  ASSERT_FALSE(saveSettings(file, s));
  // update_published stays at its default in `s` and so gets no line; relay_enabled is then the
  // last key and has no comma after it.
  EXPECT_EQ(readFile(file),
            "{\n"
            "  \"api_url\": \"http://127.0.0.1:8787\",\n"
            "  \"email\": \"sari@toko.id\",\n"
            "  \"org_id\": \"org-1\",\n"
            "  \"device_jid\": \"628111@s.whatsapp.net\",\n"
            "  \"relay_id\": \"0123456789abcdef0123456789abcdef\",\n"
            "  \"relay_enabled\": true\n"
            "}");
#ifndef _WIN32
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file.parent_path()), 0700u);
  // The save made this upper folder too, so it must be as closed as the one that holds the file.
  EXPECT_EQ(modeOf(file.parent_path().parent_path()), 0700u);
#endif
  EXPECT_EQ(loadSettings(file), s);
}

TEST(Settings, SaveReplacesAnOpenFileAndTightensItsMode) {
  test::TempDir dir;
  auto file = dir.path() / "settings.json";
  writeFile(file, "{\"email\": \"old@x.id\", \"junk\": 1}");
#ifndef _WIN32
  ::chmod(file.c_str(), 0644);
#endif
  // The old file is readable by group and others (0644). Its mode must not carry over to the new
  // contents.
  ASSERT_FALSE(saveSettings(file, Settings{.email = "new@x.id"}));
  EXPECT_EQ(loadSettings(file).email, "new@x.id");
#ifndef _WIN32
  EXPECT_EQ(modeOf(file), 0600u);
#endif
  // No temporary files are left beside it.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The one entry is settings.json itself.
  EXPECT_EQ(entries, 1);
}

// The newest publication time of an accepted release manifest rides along after the six keys,
// and keys this version does not know (a newer version's) survive every save.
TEST(Settings, SaveKeepsTheNewestManifestTimeAndKeysItDoesNotKnow) {
  // `record` is both what is saved and what must load again, while `want` is the whole file. In
  // the second row the old "email" and "update_published" give way to the record's values in their
  // fixed places, and "theme" and "zoom" follow after them, with the nested object indented anew.
  // In the third row the old text stops in the middle of a value: nothing of it survives, yet the
  // save succeeds.
  const struct {
    const char* name;
    const char* before;  // nullptr: no file
    Settings record;
    const char* want;
  } cases[] = {
      {"the time after the six keys", nullptr,
       Settings{.email = "a@b.id", .update_published = "2027-01-09T00:00:00Z"},
       "{\n  \"api_url\": \"\",\n  \"email\": \"a@b.id\",\n  \"org_id\": \"\",\n"
       "  \"device_jid\": \"\",\n  \"relay_id\": \"\",\n  \"relay_enabled\": false,\n"
       "  \"update_published\": \"2027-01-09T00:00:00Z\"\n}"},
      {"unknown keys kept in their order, known ones replaced",
       R"({"theme": {"dark": true}, "email": "old@x.id", "zoom": 1.25, "update_published": "x"})",
       Settings{.email = "new@x.id", .update_published = "2027-01-09T00:00:00Z"},
       "{\n  \"api_url\": \"\",\n  \"email\": \"new@x.id\",\n  \"org_id\": \"\",\n"
       "  \"device_jid\": \"\",\n  \"relay_id\": \"\",\n  \"relay_enabled\": false,\n"
       "  \"update_published\": \"2027-01-09T00:00:00Z\",\n"
       "  \"theme\": {\n    \"dark\": true\n  },\n  \"zoom\": 1.25\n}"},
      {"an unreadable old file keeps nothing", "{\"theme\": ", Settings{.email = "a@b.id"},
       "{\n  \"api_url\": \"\",\n  \"email\": \"a@b.id\",\n  \"org_id\": \"\",\n"
       "  \"device_jid\": \"\",\n  \"relay_id\": \"\",\n  \"relay_enabled\": false\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    auto file = dir.path() / "settings.json";
    if (c.before) writeFile(file, c.before);
    ASSERT_FALSE(saveSettings(file, c.record));
    EXPECT_EQ(readFile(file), c.want);
    // Kept keys such as "theme" are no part of the record, so it equals the saved one although the
    // file holds more.
    EXPECT_EQ(loadSettings(file), c.record);
  }
}

TEST(Settings, SaveReportsAFolderThatCannotBeMade) {
  test::TempDir dir;
  // A regular file in the folder's place makes the save fail whatever the user's rights are; a
  // read-only folder would not stop root.
  writeFile(dir.path() / "blocker", "a file where the folder should be");
  EXPECT_TRUE(saveSettings(dir.path() / "blocker" / "settings.json", Settings{}));
}

TEST(Settings, LoadIsTolerant) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    Settings want;
  };
  // `{}` as `want` is the default record. Text that does not parse yields nothing at all, even
  // where a complete "email" stands before the break. In an object that does parse, a value of the
  // wrong type costs its own field alone: "relay_enabled": "yes" stays false while "email" and
  // "relay_id" are still taken.
  const Case cases[] = {
      {"missing file", nullptr, {}},
      {"empty file", "", {}},
      {"broken JSON", "{\"email\": \"a@b.id\"", {}},
      {"not an object", "[\"a@b.id\"]", {}},
      {"only e-mail", "{\"email\": \"a@b.id\"}", {.email = "a@b.id"}},
      {"wrong types leave fields empty",
       R"({"api_url": 5, "email": "a@b.id", "org_id": null, "relay_enabled": "yes", "relay_id": "ab"})",
       {.email = "a@b.id", .relay_id = "ab"}},
      {"unknown keys ignored",
       R"({"theme": "dark", "relay_enabled": true})",
       {.relay_enabled = true}},
      {"the newest manifest time",
       R"({"update_published": "2027-01-09T00:00:00Z"})",
       {.update_published = "2027-01-09T00:00:00Z"}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    auto file = dir.path() / "settings.json";
    if (c.text) writeFile(file, c.text);
    // EXPECT with the row's name lets the remaining rows run after a mismatch.
    EXPECT_EQ(loadSettings(file), c.want) << c.name;
  }
}

TEST(Settings, PathIsInTheConfigFolder) {
#ifdef _WIN32
  // The roaming application data, as the shell names it.
  const auto config = platform::userConfigDir();
  // Must hold before the next line dereferences `config`.
  ASSERT_TRUE(config);
  EXPECT_EQ(settingsPath(), *config / "pelaso-chat" / "settings.json");
#else
  ::setenv("XDG_CONFIG_HOME", "/tmp/pelaso-conf", 1);
  // setenv changes the whole process, so the variable stays set for tests that run after this one.
  EXPECT_EQ(settingsPath(), std::filesystem::path("/tmp/pelaso-conf/pelaso-chat/settings.json"));
#endif
}

}  // namespace
}  // namespace pelaso
