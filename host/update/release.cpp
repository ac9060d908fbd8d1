/*
 * Decodes the manifest into plain texts and encodes the part that is passed on. Only JSON types
 * are checked here; whether a version, digest or time makes sense is left to the code that uses
 * it.
 */
#include "host/update/release.h"

#include <nlohmann/json.hpp>

#include "service/error.h"

namespace pelaso::update {

namespace {

// Missing and null both become "", so callers test for emptiness alone.
std::string text(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return {};
  if (!found->is_string()) {
    throw Error(std::string("release manifest: \"") + key + "\" is a " + found->type_name() +
                ", not a text");
  }
  return found->get<std::string>();
}

}  // namespace

Release parseRelease(std::string_view json) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
    throw Error(std::string("release manifest: ") + e.what());
  }
  // A body of just null counts as a manifest with every key missing.
  if (parsed.is_null()) return {};
  if (!parsed.is_object()) {
    throw Error(std::string("release manifest: a ") + parsed.type_name() + ", not an object");
  }
  // Filled by position, so this order must match the fields of Release; swapping two would still
  // compile.
  return {text(parsed, "version"),   text(parsed, "url"),          text(parsed, "sha256"),
          text(parsed, "linux_url"), text(parsed, "linux_sha256"), text(parsed, "published"),
          text(parsed, "expires")};
}

std::string releaseJson(const Release& release) {
  return nlohmann::json{{"version", release.version},
                        {"url", release.url},
                        {"sha256", release.sha256},
                        {"linux_url", release.linuxUrl}}
      .dump();
}

}  // namespace pelaso::update
