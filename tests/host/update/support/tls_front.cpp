/*
 * Runs nginx as a child process that takes TLS connections on a loopback port and passes the
 * requests to a plain HTTP backend. The constructor makes a certificate, writes the configuration,
 * spawns nginx and polls the port until a connection succeeds, so baseUrl() is usable once the
 * object exists. Key, certificate, logs and nginx's own temporary folders live in dir_. The
 * destructor stops the child that pid_ names.
 */
#include "tests/host/update/support/tls_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ports.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that nginx gets the
// test's environment.
extern char** environ;

namespace pelaso::test {
namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// A completed TCP connect is enough to show that something listens; no TLS handshake is tried.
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

void makeCertificate(const std::filesystem::path& dir) {
  // Clients check an IP address against subjectAltName, so the common name alone would not do.
  // -nodes leaves the key unencrypted, and nginx can load it without a passphrase. The single
  // quotes keep a path with blanks whole in the shell.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
      " -keyout '" +
      (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl req failed");
}

std::string config(const std::filesystem::path& dir, unsigned short port,
                   const std::string& backend) {
  const std::string d = dir.string();
  // Without daemon and master process the spawned process is the server itself, so pid_ is the
  // right one to wait for and to signal. The temporary paths are all set because the built-in ones
  // may lie where an ordinary user cannot write.
  return "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         "pid " +
         d + "/nginx.pid;\nerror_log " + d +
         "/error.log warn;\n"
         "events { worker_connections 64; }\n"
         "http {\n  access_log off;\n"
         "  client_body_temp_path " +
         d + "/body;\n  proxy_temp_path " + d +
         "/proxy;\n"
         "  fastcgi_temp_path " +
         d + "/fastcgi;\n  uwsgi_temp_path " + d +
         "/uwsgi;\n"
         "  scgi_temp_path " +
         d +
         "/scgi;\n"
         "  server {\n    listen 127.0.0.1:" +
         std::to_string(port) +
         " ssl;\n"
         "    ssl_certificate " +
         d + "/cert.pem;\n    ssl_certificate_key " + d +
         "/key.pem;\n"
         "    location / {\n      proxy_pass " +
         backend +
         ";\n      proxy_redirect off;\n"
         "      proxy_http_version 1.1;\n      proxy_buffering off;\n    }\n  }\n}\n";
}

}  // namespace

TlsFront::TlsFront(const std::string& backend) {
  if (::access(kNginx, X_OK) != 0) throw std::runtime_error("nginx is not installed");
  makeCertificate(dir_.path());
  port_ = freeLoopbackPort();
  const auto conf = dir_.path() / "nginx.conf";
  std::ofstream(conf) << config(dir_.path(), port_, backend);
  // -e names the error log for the time before the configuration is read.
  std::vector<std::string> args = {kNginx,
                                   "-p",
                                   dir_.path().string(),
                                   "-c",
                                   conf.string(),
                                   "-e",
                                   (dir_.path() / "error.log").string()};
  // These pointers lead into the strings of `args`, which must not change until the spawn is done.
  // The null pointer ends the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start nginx");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!accepts(port_)) {
    int status = 0;
    // WNOHANG gives 0 while nginx runs and its pid once it has ended, for instance over a
    // configuration it rejects. That is then reported at once instead of after 20 seconds, and
    // pid_ is cleared because the process is already reaped.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("nginx ended at start");
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("nginx did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TlsFront::~TlsFront() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child and lets nginx finish before dir_, with its files, is destroyed.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::string TlsFront::baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

}  // namespace pelaso::test
