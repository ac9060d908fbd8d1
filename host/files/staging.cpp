#include "host/files/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "host/files/base64.h"
#include "service/error.h"

namespace pelaso::files {
namespace {

constexpr const char* kFolderName = "pelaso-chat-paste";
constexpr int kNameAttempts = 10000;

Error systemError(const char* op, const std::filesystem::path& path, int error) {
  return Error(std::string(op) + " " + path.string() + ": " +
               std::generic_category().message(error));
}

// The folder exists, is a real folder of ours, and only we can enter it. A folder of that name
// left by another user in a shared /tmp is refused rather than written into.
void prepareFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw systemError("mkdir", dir, errno);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) throw systemError("mkdir", dir, errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) throw systemError("mkdir", dir, EEXIST);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    throw systemError("chmod", dir, errno);
  }
}

// What follows the last "/" (the whole name when there is none); "." for an empty name.
std::string lastElement(std::string_view name) {
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  if (name.empty()) return ".";
  if (name == "/") return "/";
  const auto slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

std::filesystem::path stageDir() { return std::filesystem::temp_directory_path() / kFolderName; }

std::string stageBytes(std::string_view name, std::string_view bytes) {
  const std::filesystem::path dir = stageDir();
  prepareFolder(dir);
  const std::string base = lastElement(name);
  if (base.find('/') != std::string::npos) {
    throw Error("nama file tidak valid: " + std::string(name));
  }
  std::random_device random;
  std::uniform_int_distribution<std::uint32_t> number;
  std::filesystem::path path;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    path = dir / (std::to_string(number(random)) + "-" + base);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || attempt >= kNameAttempts)) {
      throw systemError("open", path, errno);
    }
  }
  std::string failure;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = systemError("write", path, errno).what();
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && failure.empty()) failure = systemError("close", path, errno).what();
  if (!failure.empty()) throw Error(failure);  // the partial file goes with the folder
  return path.string();
}

std::string stageBase64(std::string_view name, std::string_view data) {
  return stageBytes(name, decodeBase64(data));
}

bool isStaged(const std::filesystem::path& path) {
  return path.lexically_normal().parent_path() == stageDir().lexically_normal();
}

void removeStagingFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(stageDir(), ignored);
}

}  // namespace pelaso::files
