// The refresh token in the real Secret Service (gnome-keyring on the private test bus), and what
// happens when there is no Secret Service at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/credentials.h"
#include "platform/gtk/libsecret_store.h"

namespace pelaso {
namespace {

TEST(Keyring, RefreshTokenRoundTripPerServiceAddress) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
      << "run inside scripts/desktop-session.sh";
  auto store = platform::makeLibsecretStore();
  const std::string a = "http://127.0.0.1:8787", b = "https://chat.example.id";

  saveRefreshToken(*store, a, "refresh-a");
  saveRefreshToken(*store, b, "refresh-b");
  EXPECT_EQ(loadRefreshToken(*store, a), "refresh-a");
  EXPECT_EQ(loadRefreshToken(*store, b), "refresh-b");

  saveRefreshToken(*store, a, "refresh-a2");  // replaces, never duplicates
  EXPECT_EQ(loadRefreshToken(*store, a), "refresh-a2");

  saveRefreshToken(*store, a, "");  // an empty token deletes the entry
  EXPECT_EQ(loadRefreshToken(*store, a), "");
  saveRefreshToken(*store, a, "");  // deleting twice is fine
  EXPECT_EQ(loadRefreshToken(*store, b), "refresh-b");

  // An empty address disables the store.
  saveRefreshToken(*store, "", "x");
  EXPECT_EQ(loadRefreshToken(*store, ""), "");
  saveRefreshToken(*store, b, "");
}

TEST(NoService, MissingSecretServiceMeansNoStoredSessionQuickly) {
  ASSERT_NE(std::getenv("PELASO_EXPECT_NO_SERVICE"), nullptr);
  auto store = platform::makeLibsecretStore(std::chrono::seconds(2));
  saveRefreshToken(*store, "http://127.0.0.1:8787", "refresh");
  EXPECT_EQ(loadRefreshToken(*store, "http://127.0.0.1:8787"), "");
}

}  // namespace
}  // namespace pelaso
