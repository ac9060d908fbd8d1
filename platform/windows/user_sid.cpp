/*
 * Looks up the SID in the process's own token and copies it out as bytes, from which the string
 * form is then made; a failing system call is thrown with its message.
 */
#ifdef _WIN32

#include "platform/windows/user_sid.h"

#include <sddl.h>

#include <stdexcept>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {

std::vector<unsigned char> currentUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    throw std::runtime_error("OpenProcessToken: " + systemMessage(GetLastError()));
  }
  const Handle token(raw);
  DWORD size = 0;
  // Passing no buffer makes this call fail on purpose: it only reports the size needed, and a size
  // still 0 is caught below.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    throw std::runtime_error("GetTokenInformation: " + systemMessage(GetLastError()));
  }
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const auto* bytes = static_cast<const unsigned char*>(sid);
  // The SID lies inside `buffer`, which ends with this call, so its bytes are copied out.
  return {bytes, bytes + GetLengthSid(sid)};
}

std::wstring currentUserSidText() {
  auto sid = currentUserSid();
  LPWSTR raw = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &raw)) {
    throw std::runtime_error("ConvertSidToStringSid: " + systemMessage(GetLastError()));
  }
  const LocalMemory<wchar_t> text(raw);
  return std::wstring(text.get());
}

}  // namespace pelaso::platform::windows

#endif
