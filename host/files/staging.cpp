#include "host/files/staging.h"

#include <cerrno>
#include <random>
#include <system_error>

#include "host/files/base64.h"
#include "host/files/file_name.h"
#include "platform/file_io.h"
#include "platform/private_files.h"
#include "service/error.h"

namespace pelaso::files {
namespace {

constexpr const char* kFolderName = "pelaso-chat-paste";
constexpr int kNameAttempts = 10000;

Error systemError(const char* op, const std::filesystem::path& path, int error) {
  return Error(std::string(op) + " " + platform::utf8FromPath(path) + ": " +
               std::generic_category().message(error));
}

Error systemError(const char* op, const std::filesystem::path& path, std::error_code error) {
  return Error(std::string(op) + " " + platform::utf8FromPath(path) + ": " + error.message());
}

// The folder exists, is a real folder of ours, and only we can enter it. A folder of that name
// left by someone else is refused rather than written into.
void prepareFolder(const std::filesystem::path& dir) {
  if (auto err = platform::preparePrivateFolder(dir)) throw systemError("mkdir", dir, err);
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
  if (auto runtime = platform::privateRuntimeFolder()) {
    prepareFolder(*runtime / kFolderName);
    dir_ = *runtime / kFolderName;
    return dir_;
  }
  std::filesystem::path made;
  if (auto err = platform::makeUniquePrivateFolder(temporaryFolder(),
                                                   std::string(kFolderName) + "-", made)) {
    throw systemError("mkdir", made, err);
  }
  dir_ = made;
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
    path = folder / platform::pathFromUtf8(std::to_string(number(random)) + "-" + base);
    fd = platform::createNewFile(path, 0600);
    if (fd < 0 && (errno != EEXIST || attempt >= kNameAttempts)) {
      throw systemError("open", path, errno);
    }
  }
  std::string failure;
  while (!bytes.empty()) {
    const long n = platform::writeSome(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = systemError("write", path, errno).what();
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (platform::closeFile(fd) != 0 && failure.empty())
    failure = systemError("close", path, errno).what();
  if (!failure.empty()) throw Error(failure);  // the partial file goes with the folder
  return platform::utf8FromPath(path);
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
