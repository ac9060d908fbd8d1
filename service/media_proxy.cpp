#include "service/media_proxy.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/file_io.h"
#include "platform/media_answer.h"
#include "service/call_bridge.h"
#include "service/curl_request.h"
#include "service/error.h"

namespace pelaso::service {
namespace {

constexpr const char* kTextPlain = "text/plain; charset=utf-8";

// Whatever the service says its file is, the page never runs it.
void addGuard(platform::Headers& headers) {
  const auto& guard = platform::mediaGuardHeaders();
  headers.insert(headers.end(), guard.begin(), guard.end());
}

// Passed from the service's answer to the page's, in this order; nothing else is.
constexpr const char* kPassedHeaders[] = {"Content-Type", "Content-Length", "Content-Range",
                                          "Accept-Ranges", "Content-Disposition"};

std::string systemText(const char* op, const std::filesystem::path& path, int error) {
  return std::string(op) + " " + platform::utf8FromPath(path) + ": " +
         std::generic_category().message(error);
}

// One exchange of a fetch: a redirect goes no further than here, so the caller can judge where it
// points, and on the first attempt the service's 401 stops it so the caller can refresh and
// repeat.
class HopSink final : public StreamSink {
 public:
  HopSink(StreamSink& inner, bool refreshable, const std::atomic<bool>& stopping)
      : inner_(inner), refreshable_(refreshable), stopping_(stopping) {}

  bool onHead(const StreamHead& head) override {
    if (redirect(head.status) && !head.location.empty()) {
      location = head.location;
      return true;  // its short body is read and dropped: the connection stays usable
    }
    if (refreshable_ && head.status == 401) {
      refused = true;
      return false;
    }
    return inner_.onHead(head);
  }
  bool onBody(std::string_view bytes) override {
    if (location.empty()) return inner_.onBody(bytes);
    dropped_ += bytes.size();
    return dropped_ <= kRedirectBodyBytes;
  }
  bool wanted() override { return !stopping_.load() && inner_.wanted(); }

  std::string location;  // where a redirect points
  bool refused = false;

 private:
  static bool redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  }

  // A redirect's body longer than this ends its exchange (and connection) instead.
  static constexpr std::size_t kRedirectBodyBytes = 64 * 1024;

  StreamSink& inner_;
  const bool refreshable_;
  const std::atomic<bool>& stopping_;
  std::size_t dropped_ = 0;
};

#ifdef PELASO_MEDIA_TEST_HOOKS
std::string testCaFile(const MediaProxyOptions& options) { return options.caFile; }
RedirectHosts testRedirectHosts(const MediaProxyOptions& options) { return options.redirectHosts; }
#else
std::string testCaFile(const MediaProxyOptions&) { return {}; }
RedirectHosts testRedirectHosts(const MediaProxyOptions&) { return {}; }
#endif

// The service's answer passed on to the page as it arrives.
class PageSink final : public StreamSink {
 public:
  explicit PageSink(platform::ResponseWriter& out) : out_(out) {}

  bool onHead(const StreamHead& head) override {
    platform::Headers headers;
    for (const char* name : kPassedHeaders) {
      std::string value = head.header(name);
      // An absent or empty header is left out rather than sent blank.
      if (!value.empty()) headers.emplace_back(name, std::move(value));
    }
    addGuard(headers);
    // Set before start is called, so serve will not begin a second answer on top of this one.
    started = true;
    out_.start(head.status, headers);
    return true;
  }
  bool onBody(std::string_view bytes) override { return out_.write(bytes); }
  bool wanted() override { return out_.reading(); }

  bool started = false;

 private:
  platform::ResponseWriter& out_;
};

// Copies a 200 answer into the destination file; any other status creates nothing.
class FileSink final : public StreamSink {
 public:
  explicit FileSink(const std::filesystem::path& destination) : destination_(destination) {}
  ~FileSink() override {
    if (fd_ >= 0) platform::closeFile(fd_);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool onHead(const StreamHead& head) override {
    status = head.status;
    if (status != 200) return false;
    // Read and write for everybody, as the user's mask allows.
    fd_ = platform::openTruncated(destination_, 0666);
    if (fd_ < 0) {
      failure = systemText("open", destination_, errno);
      return false;
    }
    return true;
  }

  bool onBody(std::string_view bytes) override {
    while (!bytes.empty()) {
      const long n = platform::writeSome(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        failure = systemText("write", destination_, errno);
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Closes the file; the error of closing, if any.
  std::string close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && platform::closeFile(fd) != 0) return systemText("close", destination_, errno);
    return {};
  }

  int status = 0;
  // Text of a failed open or write. It is kept here because onHead and onBody can report no more
  // than false.
  std::string failure;

 private:
  const std::filesystem::path& destination_;
  int fd_ = -1;
};

void answerText(platform::ResponseWriter& out, int status, std::string_view text) {
  platform::Headers headers = {{"Content-Type", kTextPlain}};
  addGuard(headers);
  out.start(status, headers);
  out.write(text);
}

}  // namespace

bool isFilePath(std::string_view path) { return pathAllowed(path); }

MediaProxy::MediaProxy(Client& client, const MediaProxyOptions& options)
    : client_(client),
      redirectHosts_(testRedirectHosts(options)),
      http_(client.limits(), testCaFile(options)) {}

MediaProxy::~MediaProxy() = default;

// Nothing sets the flag back, so a stopped proxy stays stopped.
void MediaProxy::stop() { stopping_.store(true); }

StreamEnd MediaProxy::fetch(const MediaTarget& target, std::string_view range, StreamSink& sink) {
  if (!isFilePath(target.rawPath)) throw Error("bukan alamat file");
  for (bool firstAttempt = true;; firstAttempt = false) {
    if (stopping_.load()) throw Error("aplikasi sedang ditutup");
    const Client::Snapshot session = client_.tokens();
    if (session.base.empty()) throw Error("server belum diatur");
    const auto service = Origin::of(session.base);
    if (!service) throw Error("alamat server tidak valid");
    std::string url = session.base + target.rawPath;
    if (!target.query.empty()) url += '?' + encodeQuery(target.query);
    HeaderPairs sessionHeaders = {{"X-Client-Type", "mobile"}};
    if (!session.access.empty()) {
      sessionHeaders.emplace_back("Authorization", "Bearer " + session.access);
    }
    if (!session.org.empty() && sendsOrganization(target.path)) {
      sessionHeaders.emplace_back("X-Organization", session.org);
    }
    HeaderPairs otherHeaders;  // for hosts outside the service: the page's range alone
    if (!range.empty()) {
      sessionHeaders.emplace_back("Range", std::string(range));
      otherHeaders.emplace_back("Range", std::string(range));
    }

    Hop hop{.url = std::move(url), .service = true, .pins = {}};
    for (int redirects = 0;; ++redirects) {
      HopSink exchange(sink, firstAttempt && hop.service, stopping_);
      const StreamEnd end =
          http_.get(hop.url, hop.service ? sessionHeaders : otherHeaders, exchange, hop.pins);
      if (exchange.refused) break;
      if (exchange.location.empty()) return end;
      if (redirects == kMaxRedirects) throw TransportError("terlalu banyak pengalihan");
      if (stopping_.load()) throw Error("aplikasi sedang ditutup");
      hop = nextHop(*service, exchange.location, redirectHosts_);
    }
    client_.refreshFrom(session.access);  // its failure ends the fetch
  }
}

void MediaProxy::serve(const platform::WebRequest& request, platform::ResponseWriter& out) {
  const auto target = request.method == "GET" ? parseMediaTarget(request.target) : std::nullopt;
  // Also tested in fetch, but there it throws, which would reach the page as 502 instead of 404.
  if (!target || !isFilePath(target->rawPath)) {
    answerText(out, 404, "404 page not found");
    return;
  }
  PageSink sink(out);
  try {
    fetch(*target, request.header("Range"), sink);
  } catch (const std::exception& e) {
    // Once the answer has started, a cut body is all the page can be told.
    if (!sink.started) answerText(out, 502, e.what());
  }
}

void MediaProxy::download(const MediaTarget& target, const std::filesystem::path& destination) {
  FileSink file(destination);
  StreamEnd end = StreamEnd::stopped;
  try {
    end = fetch(target, {}, file);
  } catch (const TransportError& e) {
    // Rethrown as Error, so callers see the same type as for the failures below.
    throw Error(e.what());
  }
  // A status other than 200 and a failed write also end the exchange as stopped, so both are
  // tested before end to give their own message.
  if (file.status != 200) {
    throw Error("gagal mengunduh media (HTTP " + std::to_string(file.status) + ")");
  }
  if (!file.failure.empty()) throw Error(file.failure);
  if (end != StreamEnd::complete) throw Error("unduhan terhenti: aplikasi sedang ditutup");
  // Closed explicitly because a delayed write error can first show up here, and the destructor
  // would drop it.
  if (std::string closing = file.close(); !closing.empty()) throw Error(closing);
}

}  // namespace pelaso::service
