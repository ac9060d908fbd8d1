#include "service/call_bridge.h"

#include <algorithm>

#include "service/api_path.h"

namespace pelaso::service {

namespace {

// The rule on one form of the path; the session's prefix in any letter case.
bool allowedForm(std::string_view path) {
  std::string lower(path.substr(0, 10));
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return path.size() >= 5 && path.starts_with("/api/") && !lower.starts_with("/api/auth/") &&
         path.find("..") == std::string_view::npos;
}

}  // namespace

bool pathAllowed(std::string_view path) {
  // Judged as written (which decides the address) and as the service reads it.
  const std::optional<std::string> sent = effectivePath(path);
  const std::optional<std::string> decoded = decodedPath(path);
  return sent && decoded && allowedForm(path) && allowedForm(*sent) &&
         decoded->find("..") == std::string::npos;
}

void checkPath(std::string_view path) {
  if (!pathAllowed(path)) throw Error("alamat API tidak diizinkan");
}

std::string pageJson(const Envelope& envelope) {
  const std::string& data = envelope.data.empty() ? std::string("null") : envelope.data;
  const std::string& meta = envelope.meta.empty() ? std::string("null") : envelope.meta;
  return "{\"data\":" + data + ",\"meta\":" + meta + "}";
}

namespace {

std::string upper(std::string method) {
  std::transform(method.begin(), method.end(), method.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return method;
}

// The method upper-cased, when it is one the service takes; anything else would end up in the
// request line as it stands.
std::string serviceMethod(std::string method, std::string_view caller) {
  method = upper(std::move(method));
  for (const char* allowed : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
    if (method == allowed) return method;
  }
  throw Error("argumen ke-1 untuk " + std::string(caller) + " tidak valid");
}

}  // namespace

std::string callPath(Client& client, std::string method, std::string_view path,
                     const TextMap& query, const std::string& body) {
  method = serviceMethod(std::move(method), "Call");
  checkPath(path);
  Query q;
  for (const auto& [key, value] : query) {
    if (!value.empty()) q[key] = {value};
  }
  BodyFn bodyFn;
  if (!body.empty()) {
    bodyFn = [body] { return Body{.contentType = "application/json", .data = body}; };
  }
  return pageJson(client.callEnv(method, path, q, bodyFn));
}

std::string callForm(Client& client, std::string method, std::string_view path,
                     const TextMap& fields, const TextMap& files) {
  method = serviceMethod(std::move(method), "CallForm");
  checkPath(path);
  BodyFn bodyFn = [&fields, &files] {
    Body body{.contentType = "multipart/form-data", .multipart = true};
    for (const auto& [name, value] : fields) {
      body.parts.push_back({.name = name, .value = value});
    }
    for (const auto& [name, file] : files) {
      body.parts.push_back({.name = name, .filePath = file, .isFile = true});
    }
    return body;
  };
  return pageJson(client.callEnv(method, path, {}, bodyFn));
}

}  // namespace pelaso::service
