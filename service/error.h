// Errors that reach the user: their text is what the page shows (short Indonesian messages).
#pragma once

#include <stdexcept>
#include <string>

namespace pelaso {

// A failure whose what() is the text for the user.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kSessionEndedText = "sesi berakhir, silakan login lagi";

// The session is over (rejected refresh, no refresh token, 401 after a refresh).
// Background loops end on it instead of retrying.
class SessionEnded : public Error {
 public:
  SessionEnded() : Error(kSessionEndedText) {}
};

}  // namespace pelaso
