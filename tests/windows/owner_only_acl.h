// What the system reports as a file's or folder's DACL, and the check that only the signed-in
// user may open it, for the tests of owner-only files and folders. Windows only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <vector>

namespace pelaso::test {

// The DACL's entries as (type, SID bytes); `protectedDacl` tells whether it inherits nothing.
struct Acl {
  bool protectedDacl = false;
  struct Entry {
    int type;
    ACCESS_MASK mask;
    std::vector<unsigned char> sid;
  };
  std::vector<Entry> entries;
};

Acl aclOfDescriptor(PSECURITY_DESCRIPTOR descriptor);
// Throws std::runtime_error when the system reports none.
Acl aclOf(const std::filesystem::path& path);
std::vector<unsigned char> systemSid();
// Wine keeps no ACLs: it reports one made from the file's Unix mode, with SYSTEM always in it.
bool underWine();
// On Windows the DACL is the one entry for the user; under Wine, no one but the user (and the
// SYSTEM entry it always reports) has any access: no Everyone, no Users. Records failures.
void expectOwnerOnly(const std::filesystem::path& path);

}  // namespace pelaso::test
