/*
 * Checks how a written request path is reduced to the one a server would act on, or rejected with
 * nullopt. One table pairs inputs with results, grouped by rule. An empty path is a valid result
 * and differs from a rejection.
 */
#include "service/api_path.h"

#include <gtest/gtest.h>

namespace pelaso::service {
namespace {

TEST(EffectivePath, ReadsThePathAsAServerDoes) {
  struct Case {
    // A view carries its length, so the case with an embedded NUL reaches the function as all 8
    // bytes.
    std::string_view written;
    std::optional<std::string> read;
  };
  // Several rows pin the order of steps. `%2561uth` becomes `%61uth` and is not decoded again.
  // `%2E%2E` acts as a parent segment, so decoding precedes dot removal. `/api/x#/../y` gives
  // `/api/x`, so the fragment goes before dots are resolved; the reverse would give `/api/y`.
  const Case cases[] = {
      {"/api/org/contacts", "/api/org/contacts"},
      {"/api/", "/api/"},
      {"/api", "/api"},
      {"/", "/"},
      {"", ""},
      {"api/x", "api/x"},
      // Escapes, decoded once.
      {"/api/%61uth/logout", "/api/auth/logout"},
      {"/api/wa/devices/62811%40s.whatsapp.net", "/api/wa/devices/62811@s.whatsapp.net"},
      {"/api/files/a%20b.pdf", "/api/files/a b.pdf"},
      {"/api/%2561uth", "/api/%61uth"},
      // Dot segments, written or escaped.
      {"/api/./auth/logout", "/api/auth/logout"},
      {"/api/%2e/auth/logout", "/api/auth/logout"},
      {"/api/x/../auth/logout", "/api/auth/logout"},
      {"/api/x/%2E%2E/auth/", "/api/auth/"},
      {"/api/auth/.", "/api/auth/"},
      {"/api/..", "/"},
      {"/../../etc", "/etc"},
      {"/api/a.b/..c", "/api/a.b/..c"},
      // Empty segments and backslashes.
      {"/api//auth/logout", "/api/auth/logout"},
      {"/api\\auth/logout", "/api/auth/logout"},
      {"/api/%5cauth/", "/api/auth/"},
      // Only the path before the query or fragment.
      {"/api/x?next=/api/auth/logout", "/api/x"},
      {"/api/x#/../y", "/api/x"},
      // Cannot be sent as written.
      {"/api/a b", std::nullopt},
      {"/api/a\tb", std::nullopt},
      {"/api/a\r\nX-A: b", std::nullopt},
      {std::string_view("/api/a\0b", 8), std::nullopt},
      {"/api/a\x7f", std::nullopt},
      {"/api/a%00b", std::nullopt},
      {"/api/a%0d%0a", std::nullopt},
      {"/api/%zz", std::nullopt},
      {"/api/%4", std::nullopt},
      {"/api/%", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effectivePath(c.written), c.read) << c.written;
  }
}

}  // namespace
}  // namespace pelaso::service
