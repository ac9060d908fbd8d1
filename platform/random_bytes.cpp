/*
 * Both variants of fillRandom shrink the span from the front until nothing is left, so an empty
 * span makes no system call and a throw can leave the first bytes already filled.
 */
#include "platform/random_bytes.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace pelaso::platform {

#ifdef _WIN32

void fillRandom(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    // BCryptGenRandom takes a 32-bit count: a 5 GiB span goes as 4294967295 bytes, then
    // 1073741825.
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), ULONG_MAX));
    const NTSTATUS status =
        BCryptGenRandom(nullptr, bytes.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
      throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
    }
    bytes = bytes.subspan(chunk);
  }
}

#else

void fillRandom(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t got = getrandom(bytes.data(), bytes.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    // getrandom may deliver less than asked: 300 wanted and 256 got leaves 44 for the next round.
    bytes = bytes.subspan(static_cast<std::size_t>(got));
  }
}

#endif

}  // namespace pelaso::platform
