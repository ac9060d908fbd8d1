// GET requests for the self-update: the release manifest and the installer, with an overall
// time-out, streaming the body to the caller, and cut off at once when a stop is requested.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace pelaso::update {

struct HttpHead {
  int status = 0;
  std::string statusLine;  // code and reason phrase, "404 Not Found"
};

// Takes the body as it arrives. Throwing stops the transfer, and get() throws the same error.
using BodySink = std::function<void(std::string_view chunk)>;

struct FetchRules {
  bool httpsOnly = false;        // release builds: http addresses are refused before any request
  std::filesystem::path caFile;  // "" for the system's certificate authorities
};

class Fetcher {
 public:
  explicit Fetcher(FetchRules rules = {});

  // GETs `url` (https, or http unless the rules forbid it; redirects followed, but from https
  // only to https), everything within `timeout`. `onHead` runs
  // once the final answer's status is known and returns where its body goes; an empty sink ends
  // the transfer without reading the body. Throws pelaso::Error with the transport's text when
  // the exchange fails or `stop` is requested. Any thread.
  HttpHead get(const std::string& url, std::chrono::milliseconds timeout, std::stop_token stop,
               const std::function<BodySink(const HttpHead&)>& onHead);

 private:
  FetchRules rules_;
};

// The address starts with "https://" (the scheme in any case).
bool isHttpsAddress(std::string_view url);

// "<code> <reason>" from a status line as received ("HTTP/1.1 404 Not Found"); the standard
// reason when the line has none (HTTP/2 sends none).
std::string statusText(std::string_view statusLine, int status);

}  // namespace pelaso::update
