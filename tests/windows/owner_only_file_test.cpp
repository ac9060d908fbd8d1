// The settings file's home on Windows: the known folders, the owner-only ACL of folders and files
// as the system reports it, and the atomic replacement of the file.
#include "platform/windows/owner_only_file.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: aclapi.h needs its types.
#include <aclapi.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/user_sid.h"
#include "tests/windows/owner_only_acl.h"

namespace {

namespace fs = std::filesystem;
using namespace pelaso::platform::windows;
using namespace pelaso::test;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a path in the temporary folder that does not exist yet. SetUp does not create
// base, so a test has to make it before writing there.
class OwnerOnlyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart; the removal clears what an
    // aborted run with the same id left.
    base =
        temporaryFolder().value() / ("pelaso-owner-only-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(base);
  }
  void TearDown() override { fs::remove_all(base); }
  // The folder holds exactly these names (no temporary file left behind).
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }
  fs::path base;
};

TEST(KnownFoldersTest, SettingsLiveInTheRoamingAppDataFolderAndStagingInTheTemporaryOne) {
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  ASSERT_TRUE(pelaso::platform::userConfigDir().has_value());
  // Compares the folders themselves, not their spelling, so differences in case or separators do
  // not matter. Both have to exist.
  EXPECT_TRUE(fs::equivalent(*pelaso::platform::userConfigDir(), fs::path(appData)));
  ASSERT_TRUE(pelaso::platform::userCacheDir().has_value());
  EXPECT_TRUE(fs::is_directory(*pelaso::platform::userCacheDir()));

  const auto temp = temporaryFolder();
  ASSERT_TRUE(temp.has_value());
  EXPECT_TRUE(temp->is_absolute());
  EXPECT_FALSE(temp->filename().empty());  // no trailing separator
  EXPECT_TRUE(fs::is_directory(*temp));
}

TEST(OwnerOnlySecurityTest, TheDescriptorGrantsTheUserAloneFullAccessAndInheritsNothing) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "file");
    OwnerOnlySecurity security(folder);
    // This descriptor is only in memory and no file system has touched it, so the strict checks
    // need no exception for Wine, unlike those in expectOwnerOnly.
    const Acl acl = aclOfDescriptor(security.attributes()->lpSecurityDescriptor);
    EXPECT_TRUE(acl.protectedDacl);
    ASSERT_EQ(acl.entries.size(), 1u);
    EXPECT_EQ(acl.entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(acl.entries[0].mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    EXPECT_EQ(acl.entries[0].sid, currentUserSid());
    // This concerns child processes inheriting the handle, not folders passing on their ACL.
    EXPECT_FALSE(security.attributes()->bInheritHandle);
  }
}

TEST_F(OwnerOnlyFileTest, MakesMissingFoldersAndTheFileReadableByTheUserOnly) {
  const fs::path dir = base / "pelaso-chat" / "nested";
  // The result converts to true on an error, so ASSERT_FALSE means that the call succeeded.
  ASSERT_FALSE(makeOwnerOnlyFolders(dir));
  ASSERT_FALSE(writeOwnerOnlyFile(dir / "settings.json", "{\n  \"email\": \"a@b.id\"\n}"));

  EXPECT_EQ(readAll(dir / "settings.json"), "{\n  \"email\": \"a@b.id\"\n}");
  // None of the folders existed before, so each level was made by the call. A check of the
  // innermost one alone would miss a parent created with a default ACL.
  for (const auto& path : {base, base / "pelaso-chat", dir, dir / "settings.json"}) {
    expectOwnerOnly(path);
  }
}

TEST_F(OwnerOnlyFileTest, ReplacesAnOldFileWholeAndLeavesNoTemporaryFile) {
  ASSERT_FALSE(makeOwnerOnlyFolders(base));
  {
    // A plain stream gives the old file no owner-only ACL of its own, so the check below is about
    // the replacement. The block closes the stream first, because an open handle can make
    // replacing the file fail on Windows.
    std::ofstream old(base / "settings.json", std::ios::binary);
    old << std::string(4096, 'x');  // longer than the new text: no old tail may remain
  }
  ASSERT_FALSE(writeOwnerOnlyFile(base / "settings.json", "{}"));
  EXPECT_EQ(readAll(base / "settings.json"), "{}");
  expectOwnerOnly(base / "settings.json");
  EXPECT_EQ(names(base), std::vector<std::string>{"settings.json"});
}

TEST_F(OwnerOnlyFileTest, AFailedReplacementKeepsWhatWasThereAndCleansUp) {
  ASSERT_FALSE(makeOwnerOnlyFolders(base / "settings.json"));  // a folder where the file goes
  // The inner file makes the folder non-empty and shows whether the failed write touched its
  // content.
  ASSERT_FALSE(writeOwnerOnlyFile(base / "settings.json" / "inner", "kept"));

  EXPECT_TRUE(writeOwnerOnlyFile(base / "settings.json", "{}"));
  EXPECT_TRUE(fs::is_directory(base / "settings.json"));
  EXPECT_EQ(readAll(base / "settings.json" / "inner"), "kept");
  // The failed write must also remove its temporary file: one left in base would appear here as a
  // second name.
  EXPECT_EQ(names(base), std::vector<std::string>{"settings.json"});
}

TEST_F(OwnerOnlyFileTest, AFileInTheWayOfAFolderIsAnError) {
  ASSERT_FALSE(makeOwnerOnlyFolders(base));
  { std::ofstream(base / "pelaso-chat") << "file"; }
  // First the file is the very folder asked for, then it is a parent of it; both have to be
  // reported.
  EXPECT_TRUE(makeOwnerOnlyFolders(base / "pelaso-chat"));
  EXPECT_TRUE(makeOwnerOnlyFolders(base / "pelaso-chat" / "inner"));
}

}  // namespace
