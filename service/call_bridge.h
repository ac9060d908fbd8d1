// The page's generic way to the service for the management screens: any path under /api/ except
// the session's, with the standard headers, the payload handed back as raw JSON.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "service/client.h"

namespace pelaso::service {

using TextMap = std::map<std::string, std::string>;

// Throws "alamat API tidak diizinkan" unless the path starts with "/api/", not with "/api/auth/",
// and holds no "..", both as written and as the service reads it (effectivePath); a path that
// cannot be sent as written (a blank, a control character, a broken escape) is refused too.
void checkPath(std::string_view path);
bool pathAllowed(std::string_view path);

// {"data": <payload.data or null>, "meta": <payload.meta or null>}, both passed through byte for
// byte.
std::string pageJson(const Envelope& envelope);

// method is upper-cased and must then be GET, POST, PUT, PATCH or DELETE (else "argumen ke-1
// untuk Call tidak valid"; CallForm for callForm); query entries with empty values are left out;
// body "" means no body.
std::string callPath(Client& client, std::string method, std::string_view path,
                     const TextMap& query, const std::string& body);

// A multipart form: the text parts, then one file part per entry, read again for every attempt.
// A file that cannot be read fails with the system's text before anything is sent.
std::string callForm(Client& client, std::string method, std::string_view path,
                     const TextMap& fields, const TextMap& files);

}  // namespace pelaso::service
