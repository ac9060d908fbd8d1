/*
 * Checks encodeQuery twice: directly, with a table of queries and their expected text, and through
 * Client::callEnv, by reading the request target a peer received. The table fixes the form
 * encoding byte by byte; the second test shows that the result is joined to a path that is itself
 * left alone.
 */
#include <gtest/gtest.h>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

struct QueryCase {
  const char* name;
  Query query;
  const char* encoded;
};

// Keys sort by byte value, so B (0x42) comes before _ (0x5F) and a (0x61), but values under one
// key keep their given order. A blank becomes +, so a real + has to become %2B. Escaping works on
// UTF-8 bytes: é is sent as %C3%A9.
TEST(EncodeQuery, FormEncodesWithSortedKeys) {
  const QueryCase cases[] = {
      {"empty", {}, ""},
      {"keys in byte order",
       {{"b", {"2"}}, {"a", {"1"}}, {"B", {"3"}}, {"_", {"4"}}},
       "B=3&_=4&a=1&b=2"},
      {"blank as plus", {{"q", {"halo dunia"}}}, "q=halo+dunia"},
      {"reserved bytes", {{"x", {"a&b=c/d?e#f%g+h*"}}}, "x=a%26b%3Dc%2Fd%3Fe%23f%25g%2Bh%2A"},
      {"unreserved kept", {{"x", {"AZaz09-_.~"}}}, "x=AZaz09-_.~"},
      {"utf-8 bytes", {{"nama", {"Andé 😀"}}}, "nama=And%C3%A9+%F0%9F%98%80"},
      {"key escaped too", {{"a b@", {"1"}}}, "a+b%40=1"},
      {"several values in order", {{"id", {"2", "1"}}, {"a", {"x"}}}, "a=x&id=2&id=1"},
      {"empty values kept", {{"a", {""}}, {"b", {"x"}}, {"c", {""}}}, "a=&b=x&c="},
      {"control and high bytes", {{"x", {"\n\x7f\xff"}}}, "x=%0A%7F%FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encodeQuery(c.query), c.encoded);
  }
}

// The @ in a query value is escaped to %40, while the %40 already in a path must not be escaped
// again to %2540.
TEST(EncodeQuery, GoesOnTheWireAfterThePathAsGiven) {
  test::HttpPeer peer([](const test::RecordedRequest&) {
    return test::jsonReply(200, testing::dataEnvelope("null"));
  });
  Client client(testing::kTestTimeout);
  client.setBase(peer.baseUrl());

  client.callEnv("GET", "/api/wa/chats",
                 {{"q", {"a b"}}, {"device_jid", {"62811@s.whatsapp.net"}}});
  client.callEnv("GET", "/api/wa/devices", {});
  client.callEnv("DELETE", "/api/wa/devices/62811%40s.whatsapp.net", {});

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/api/wa/chats?device_jid=62811%40s.whatsapp.net&q=a+b");
  EXPECT_EQ(requests[1].target, "/api/wa/devices");  // no "?" without a query
  EXPECT_EQ(requests[2].method, "DELETE");
  EXPECT_EQ(requests[2].target, "/api/wa/devices/62811%40s.whatsapp.net");
}

}  // namespace
}  // namespace pelaso::service
