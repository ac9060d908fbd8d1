/*
 * Opens raw connections to a loopback server, sends bytes that need not be a whole request, and
 * measures what the server still holds. The socket count joins two views in /proc: the TCP tables
 * give the inodes on a port, and a process's descriptor links show which of those it has open.
 * Failed socket, connect and send calls throw, while the reading methods report an end or error
 * through their result.
 */
#include "tests/support/loopback_flood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

namespace pelaso::test {
namespace {

// Inodes of the TCP sockets (IPv4 and IPv6) whose local port is `port`.
std::set<std::string> inodesOnPort(int port) {
  std::set<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      // The table writes address and port in hex: "0100007F:1F90" ends in 1F90, which is port
      // 8080.
      const auto colon = local.rfind(':');
      if (colon == std::string::npos) continue;
      if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.insert(inode);
    }
  }
  return inodes;
}

}  // namespace

int socketsOnPort(const std::string& pid, int port) {
  const auto inodes = inodesOnPort(port);
  int count = 0;
  std::error_code ec;
  // With an unreadable or missing directory the loop has no entries and the count is 0. A
  // descriptor closed before its link is read is skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec)) {
    const auto target = std::filesystem::read_symlink(entry.path(), ec).string();
    // "socket:[12345]"
    if (ec || target.rfind("socket:[", 0) != 0) continue;
    // Cuts the inode out of the link: "socket:[12345]" has 14 characters, so 5 are taken from
    // position 8, giving "12345".
    if (inodes.count(target.substr(8, target.size() - 9)) != 0) ++count;
  }
  return count;
}

bool waitUntil(const std::function<bool()>& done, int guardSeconds) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

RawConnection::RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // close may change errno, so it is saved first. The destructor does not run when a constructor
    // throws, so the descriptor has to be closed here.
    const int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "connect");
  }
}

RawConnection::~RawConnection() { ::close(fd_); }

void RawConnection::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test. One call may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "send");
    sent += static_cast<std::size_t>(n);
  }
}

std::string RawConnection::readHead() {
  std::string got;
  char buffer[4096];
  while (got.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  // May also hold the start of the body, or an incomplete head when the connection ended first.
  return got;
}

bool RawConnection::closedByServer() {
  char buffer[4096];
  while (true) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 60'000) <= 0) return false;  // a guard against a hang only
    // Discards data still waiting, since the end of the stream shows up only after it. A reset
    // counts as closed too.
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n == 0) return true;
    if (n < 0) return errno == ECONNRESET;
  }
}

void floodOneByOne(int port, int count, const std::string& request) {
  for (int i = 0; i < count; ++i) {
    RawConnection connection(port);
    connection.send(request);
    // A whole request waits for its answer; a part of one is left behind as it is.
    if (request.ends_with("\r\n\r\n")) connection.readHead();
  }
}

}  // namespace pelaso::test
