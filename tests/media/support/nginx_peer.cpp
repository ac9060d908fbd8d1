#include "tests/media/support/nginx_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ports.h"

extern char** environ;

namespace pelaso::test {
namespace {

std::string nginxBinary() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

bool accepts(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// With daemon and master_process off, nginx stays in the one process that was spawned, so pid_ is
// the server itself for waitpid and SIGTERM. The pid file, log and temp paths sit in dir, so they
// need no write access to system folders.
std::string config(const std::filesystem::path& dir, unsigned short port, const NginxSite& site) {
  const std::string d = dir.string();
  std::string text =
      "daemon off;\n"
      "master_process off;\n"
      "worker_processes 1;\n"
      "pid " +
      d +
      "/nginx.pid;\n"
      "error_log " +
      d +
      "/error.log warn;\n"
      "events { worker_connections 1024; }\n"
      "http {\n"
      "  include /etc/nginx/mime.types;\n"
      "  default_type application/octet-stream;\n"
      "  access_log off;\n"
      "  sendfile on;\n"
      "  client_body_temp_path " +
      d +
      "/body;\n"
      "  proxy_temp_path " +
      d +
      "/proxy;\n"
      "  fastcgi_temp_path " +
      d +
      "/fastcgi;\n"
      "  uwsgi_temp_path " +
      d +
      "/uwsgi;\n"
      "  scgi_temp_path " +
      d +
      "/scgi;\n"
      "  server {\n"
      "    listen 127.0.0.1:" +
      std::to_string(port) + (site.tlsCert.empty() ? "" : " ssl") +
      ";\n"
      "    location /api/wa/media/ { alias " +
      site.mediaDir.string() + "/; }\n";
  if (!site.tlsCert.empty()) {
    text += "    ssl_certificate " + site.tlsCert.string() + ";\n    ssl_certificate_key " +
            site.tlsKey.string() + ";\n";
  }
  text += site.extra;
  // The slash added after proxyTo makes nginx swap the /proxied/ prefix for it, so /proxied/a.jpg
  // is asked for as /a.jpg; proxyTo itself therefore carries no trailing slash.
  if (!site.proxyTo.empty()) {
    // Streams like the host does: nothing kept in memory or spooled to disk.
    text +=
        "    location /proxied/ {\n"
        "      proxy_pass " +
        site.proxyTo +
        "/;\n"
        "      proxy_http_version 1.1;\n"
        "      proxy_buffering off;\n"
        "      proxy_set_header Range $http_range;\n"
        "    }\n";
  }
  text += "  }\n}\n";
  return text;
}

}  // namespace

bool nginxInstalled() { return !nginxBinary().empty(); }

NginxPeer::NginxPeer(const NginxSite& site) {
  const std::string binary = nginxBinary();
  if (binary.empty()) throw std::runtime_error("nginx is not installed (scripts/setup.sh)");
  std::string pattern = (std::filesystem::temp_directory_path() / "pelaso-nginx.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  port_ = freeLoopbackPort();
  tls_ = !site.tlsCert.empty();
  const std::filesystem::path conf = dir_ / "nginx.conf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // nginx reads it.
  std::ofstream(conf) << config(dir_, port_, site);

  std::vector<std::string> args = {
      binary, "-p", dir_.string(), "-c", conf.string(), "-e", (dir_ / "error.log").string()};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start nginx");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!accepts(port_)) {
    int status = 0;
    // A bad configuration or a taken port ends nginx early; WNOHANG notices that without blocking,
    // so the error comes at once instead of after 20 seconds.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("nginx ended at start; see " + (dir_ / "error.log").string());
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("nginx did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

NginxPeer::~NginxPeer() {
  // pid_ is -1 until a child exists, and kill with -1 would signal every process the user may
  // signal. Waiting for the exit reaps the child and keeps it from writing into the folder while
  // that is removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string NginxPeer::baseUrl() const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

void makeLoopbackCertificate(const std::filesystem::path& dir) {
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  std::vector<std::string> args = {"openssl",  "req",
                                   "-x509",    "-newkey",
                                   "rsa:2048", "-nodes",
                                   "-days",    "2",
                                   "-subj",    "/CN=127.0.0.1",
                                   "-addext",  "subjectAltName=IP:127.0.0.1,DNS:cdn.localhost",
                                   "-keyout",  key,
                                   "-out",     cert};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawnp(&pid, "openssl", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("openssl could not make a certificate (scripts/setup.sh)");
  }
}

}  // namespace pelaso::test
