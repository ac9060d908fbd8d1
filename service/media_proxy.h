// Service files for the page and for the disk: the fallback handler that streams a media path
// from the service (status, five headers, body as it arrives, ranges passed through), and the
// download of such a file to a local path. Every method is safe to call from any thread; each
// exchange runs on the calling thread without the client's lock.
#pragma once

#include <atomic>
#include <filesystem>
#include <string_view>

#include "platform/shell.h"
#include "service/client.h"
#include "service/media/media_target.h"
#include "service/media/redirects.h"
#include "service/media/streaming_http.h"

namespace pelaso::service {

// The rule of checkPath, on the path as written (escapes kept): at least 5 bytes, under "/api/",
// not under "/api/auth/", no "..", also as the service reads it.
bool isFilePath(std::string_view path);

// Test builds only (PELASO_MEDIA_TEST_HOOKS): what the test peers need, compiled out of the
// package.
struct MediaProxyOptions {
#ifdef PELASO_MEDIA_TEST_HOOKS
  std::string caFile;  // the certificates to trust instead of the system's
  // How the hosts of redirects outside the service resolve, and whether loopback passes.
  RedirectHosts redirectHosts;
#endif
};

class MediaProxy {
 public:
  // At most this many redirects are followed in one fetch.
  static constexpr int kMaxRedirects = 5;

  // Exchanges run under the client's connect time-out and low-speed limit.
  explicit MediaProxy(Client& client, const MediaProxyOptions& options = {});
  ~MediaProxy();
  MediaProxy(const MediaProxy&) = delete;
  MediaProxy& operator=(const MediaProxy&) = delete;

  // GET of a file path with the session's headers (no "Accept"), "Range" when not empty; one
  // refresh and one repeat on the service's 401. Redirects are followed as redirects.h allows,
  // at most kMaxRedirects, the session's headers going only to the service's own origin (the
  // page's "Range" to every hop). The final answer, whatever its status, goes to the sink.
  // Throws pelaso::Error ("bukan alamat file", the refresh's texts) or TransportError with
  // curl's own text. Says whether the whole answer went to the sink or the sink (or stop()) ended
  // it.
  StreamEnd fetch(const MediaTarget& target, std::string_view range, StreamSink& sink);

  // The shell's fallback handler: GET on a file path is fetched and streamed back; anything
  // else is 404 "404 page not found"; a failed fetch is 502 with its text.
  void serve(const platform::WebRequest& request, platform::ResponseWriter& out);

  // Writes the file to `destination` when the service answers exactly 200 (an existing file is
  // replaced); any other status fails with "gagal mengunduh media (HTTP <status>)" and creates
  // no file. A failure while copying leaves the partly written file.
  void download(const MediaTarget& target, const std::filesystem::path& destination);

  // Ends every exchange still running (within about a second) and refuses new ones; for
  // shutdown, before the threads that serve media are joined.
  void stop();

 private:
  Client& client_;
  RedirectHosts redirectHosts_;
  StreamingHttp http_;
  std::atomic<bool> stopping_{false};
};

}  // namespace pelaso::service
