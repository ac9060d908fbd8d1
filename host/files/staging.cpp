#include "host/files/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <system_error>

#include "host/files/base64.h"
#include "host/files/file_name.h"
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
// left by someone else is refused rather than written into.
void prepareFolder(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw systemError("mkdir", dir, errno);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) throw systemError("mkdir", dir, errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) throw systemError("mkdir", dir, EEXIST);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    throw systemError("chmod", dir, errno);
  }
}

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of ours that only we can enter.
std::optional<std::filesystem::path> runtimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || value[0] != '/') return std::nullopt;
  struct stat st {};
  if (::lstat(value, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return std::filesystem::path(value);
}

// The system's temporary folder: TMPDIR when set, else /tmp. Never throws.
std::filesystem::path temporaryFolder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace

StagingFolder::~StagingFolder() { remove(); }

std::filesystem::path StagingFolder::dir() {
  std::lock_guard lock(mu_);
  if (!dir_.empty()) {
    prepareFolder(dir_);  // removed meanwhile: made again, under the same name
    return dir_;
  }
  if (auto runtime = runtimeFolder()) {
    prepareFolder(*runtime / kFolderName);
    dir_ = *runtime / kFolderName;
    return dir_;
  }
  std::string pattern = (temporaryFolder() / (std::string(kFolderName) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw systemError("mkdir", pattern, errno);
  dir_ = pattern;  // mkdtemp made it owner-only
  return dir_;
}

std::string StagingFolder::stageBytes(std::string_view name, std::string_view bytes) {
  const std::filesystem::path folder = dir();
  const std::string base = plainFileName(name);
  std::random_device random;
  std::uniform_int_distribution<std::uint32_t> number;
  std::filesystem::path path;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    path = folder / (std::to_string(number(random)) + "-" + base);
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

std::string StagingFolder::stageBase64(std::string_view name, std::string_view data) {
  return stageBytes(name, decodeBase64(data));
}

bool StagingFolder::isStaged(const std::filesystem::path& path) const {
  std::lock_guard lock(mu_);
  return !dir_.empty() && path.lexically_normal().parent_path() == dir_.lexically_normal();
}

void StagingFolder::remove() noexcept {
  std::lock_guard lock(mu_);
  if (dir_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  // A folder of a random name is never made again under that name.
  if (dir_.filename() != kFolderName) dir_.clear();
}

}  // namespace pelaso::files
