/*
 * Reads a DACL back from Windows as plain data and checks it in tests. For a path, aclOf fetches
 * the descriptor and has aclOfDescriptor copy it into an Acl, and expectOwnerOnly compares the SID
 * bytes of its entries with the current user's, less strictly under Wine. The Acl holds copies, so
 * it stays valid after the descriptor is freed.
 */
#include "tests/windows/owner_only_acl.h"

#include <gtest/gtest.h>
// windows.h (through the header) first: aclapi.h needs its types.
#include <aclapi.h>

#include <stdexcept>

#include "platform/windows/handles.h"
#include "platform/windows/user_sid.h"

namespace pelaso::test {

namespace fs = std::filesystem;
using platform::windows::currentUserSid;
using platform::windows::LocalMemory;

Acl aclOfDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  Acl acl;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  acl.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; present && dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    GetAce(dacl, i, &ace);
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // The SID lies inline at the end of the ACE: SidStart is its first DWORD, so its address is
    // the SID's own.
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    const auto* bytes = static_cast<const unsigned char*>(sid);
    acl.entries.push_back({allowed->Header.AceType, allowed->Mask,
                           std::vector<unsigned char>(bytes, bytes + GetLengthSid(sid))});
  }
  return acl;
}

Acl aclOf(const fs::path& path) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  const DWORD status =
      GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &raw);
  if (status != ERROR_SUCCESS) throw std::runtime_error("GetNamedSecurityInfo failed");
  // The system allocates the descriptor and the caller must free it, but not before
  // aclOfDescriptor has copied the entries.
  const LocalMemory<void> descriptor(raw);
  return aclOfDescriptor(raw);
}

std::vector<unsigned char> systemSid() {
  std::vector<unsigned char> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  CreateWellKnownSid(WinLocalSystemSid, nullptr, sid.data(), &size);
  // The call takes the capacity in size and returns the length used, 12 bytes for SYSTEM; without
  // the cut, comparing with an entry's SID would fail.
  sid.resize(size);
  return sid;
}

bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

void expectOwnerOnly(const fs::path& path) {
  SCOPED_TRACE(path.string());
  const Acl acl = aclOf(path);
  if (!underWine()) {
    EXPECT_TRUE(acl.protectedDacl);
    ASSERT_EQ(acl.entries.size(), 1u);
  }
  // Under Wine the count above is not checked, and an empty list would let the loop pass without
  // testing anything.
  ASSERT_FALSE(acl.entries.empty());
  for (const auto& entry : acl.entries) {
    EXPECT_EQ(entry.type, ACCESS_ALLOWED_ACE_TYPE);
    const bool user = entry.sid == currentUserSid();
    EXPECT_TRUE(user || (underWine() && entry.sid == systemSid()));
  }
}

}  // namespace pelaso::test
