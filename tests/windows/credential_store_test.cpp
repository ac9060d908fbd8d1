// Credential Manager as the refresh token's store: the entry's form as other programs see it
// (generic, "<service>:<account>", the token's bytes), overwrite, delete.
#include "platform/windows/credential_store.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: wincred.h needs its types.
#include <wincred.h>

#include <memory>
#include <string>

#include "platform/windows/wide_text.h"

namespace {

using pelaso::platform::windows::CredentialStore;
using pelaso::platform::windows::toUtf8;
using pelaso::platform::windows::toWide;

// Lets a unique_ptr own what CredReadW allocates, so that it is freed even when a check ends the
// test early.
struct CredentialFreer {
  void operator()(PCREDENTIALW credential) const { CredFree(credential); }
};

// A service name of this test process only: parallel tests share the Wine prefix's store.
std::string testService() { return "pelaso-chat-test-" + std::to_string(GetCurrentProcessId()); }

// Each test stores under this process's service name and at most these two accounts. TearDown
// removes both, whether or not the test used them, so nothing is left for the next test to find.
class CredentialStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& account : {kAccount, kOther}) store.remove(service, account);
  }
  static constexpr const char* kAccount = "http://127.0.0.1:18787";
  static constexpr const char* kOther = "https://chat.example.id";
  const std::string service = testService();
  CredentialStore store;
};

TEST_F(CredentialStoreTest, StoresTheTokenAsAGenericCredentialNamedServiceColonAccount) {
  // Ends in a two-byte UTF-8 letter, 16 bytes in all; a blob written as UTF-16 would have 30 bytes
  // and fail the comparison.
  const std::string token = "eyJhbGciOi.rt-\xc3\xa9";
  ASSERT_TRUE(store.store(service, kAccount, token));

  // Read with the system's own call first, so that a mistake shared by store and load cannot hide
  // a wrong form.
  PCREDENTIALW raw = nullptr;
  ASSERT_TRUE(CredReadW(toWide(service + ":" + kAccount).c_str(), CRED_TYPE_GENERIC, 0, &raw));
  const std::unique_ptr<CREDENTIALW, CredentialFreer> credential(raw);
  EXPECT_EQ(credential->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(toUtf8(credential->UserName), kAccount);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                        credential->CredentialBlobSize),
            token);
  EXPECT_EQ(store.load(service, kAccount), token);
}

TEST_F(CredentialStoreTest, BinaryTokensSurviveWhole) {
  // The length is given because the literal holds a NUL: without it the string would end after
  // "a". The byte 0xff is no valid UTF-8, so a conversion to text on the way would show.
  const std::string token("a\0b\xff\x01z", 6);
  ASSERT_TRUE(store.store(service, kAccount, token));
  EXPECT_EQ(store.load(service, kAccount), token);
}

TEST_F(CredentialStoreTest, ANewTokenReplacesTheOldAndAccountsStayApart) {
  ASSERT_TRUE(store.store(service, kAccount, "first"));
  ASSERT_TRUE(store.store(service, kOther, "other"));
  ASSERT_TRUE(store.store(service, kAccount, "second"));
  EXPECT_EQ(store.load(service, kAccount), "second");
  EXPECT_EQ(store.load(service, kOther), "other");
}

TEST_F(CredentialStoreTest, RemoveDeletesTheEntryAndIsNoErrorWhenNoneIsLeft) {
  ASSERT_TRUE(store.store(service, kAccount, "token"));
  ASSERT_TRUE(store.store(service, kOther, "kept"));
  EXPECT_TRUE(store.remove(service, kAccount));
  EXPECT_EQ(store.load(service, kAccount), "");
  // An empty result from load could also mean an empty token; the direct read shows that the entry
  // itself is gone.
  PCREDENTIALW raw = nullptr;
  EXPECT_FALSE(CredReadW(toWide(service + ":" + kAccount).c_str(), CRED_TYPE_GENERIC, 0, &raw));
  EXPECT_TRUE(store.remove(service, kAccount));
  EXPECT_EQ(store.load(service, kOther), "kept");
}

TEST_F(CredentialStoreTest, NamesThatAreNotUtf8AreRefusedNotMangled) {
  EXPECT_FALSE(store.store(service, "bad\xff", "token"));
  EXPECT_EQ(store.load(service, "bad\xff"), "");
  // A lossy conversion could have turned the bad byte into a question mark and stored the token
  // under that name.
  EXPECT_EQ(store.load(service, "bad?"), "");
}

}  // namespace
