#include "host/update/download_file.h"

#include <fcntl.h>
#include <openssl/evp.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <array>
#include <stdexcept>

#include "platform/random_bytes.h"
#include "platform/windows/owner_only_file.h"
#include "platform/windows/wide_text.h"
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "service/error.h"

namespace pelaso::update {

namespace {

[[noreturn]] void throwSystem(const char* operation, const std::filesystem::path& path, int error) {
  throw Error(std::string(operation) + " " + path.string() + ": " + std::strerror(error));
}

#ifdef _WIN32
[[noreturn]] void throwWindows(const char* operation, const std::filesystem::path& path,
                               unsigned long error) {
  throw Error(std::string(operation) + " " + path.string() + ": " +
              platform::windows::systemMessage(error));
}

// Security that lets only the signed-in user in, as mode 0700 does.
platform::windows::OwnerOnlySecurity ownerOnly(bool folder, const std::filesystem::path& path) {
  try {
    return platform::windows::OwnerOnlySecurity(folder);
  } catch (const std::runtime_error& e) {
    throw Error("security " + path.string() + ": " + e.what());
  }
}
#endif

}  // namespace

PrivateFolder::PrivateFolder(const std::filesystem::path& parent) {
#ifdef _WIN32
  // A random name nobody holds yet, made with an ACL that admits only the user (nothing
  // inherited from the shared temporary folder).
  for (int attempt = 0;; ++attempt) {
    std::array<unsigned char, 6> random{};
    platform::fillRandom(random);
    std::string name = kPrivateFolderPrefix;
    for (const unsigned char byte : random) {
      name += "0123456789abcdefghijklmnopqrstuvwxyz"[byte % 36];
    }
    const auto candidate = parent / name;
    auto security = ownerOnly(true, candidate);
    if (CreateDirectoryW(candidate.c_str(), security.attributes())) {
      path_ = candidate;
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS || attempt == 16) throwWindows("mkdir", candidate, error);
  }
#else
  std::string pattern = (parent / (std::string(kPrivateFolderPrefix) + "XXXXXX")).string();
  // mkdtemp picks a name nobody holds and makes the folder with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) throwSystem("mkdtemp", pattern, errno);
  path_ = pattern;
#endif
}

PrivateFolder::~PrivateFolder() {
  if (keep_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

struct DownloadFile::Digest {
  struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context{EVP_MD_CTX_new()};
};

DownloadFile::DownloadFile(std::filesystem::path path)
    : path_(std::move(path)), digest_(std::make_unique<Digest>()) {
  if (!digest_->context || EVP_DigestInit_ex(digest_->context.get(), EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
#ifdef _WIN32
  // CREATE_NEW fails on anything already there, a link included: the file is new, and ours.
  auto security = ownerOnly(false, path_);
  const HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, security.attributes(),
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throwWindows("open", path_, GetLastError());
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    throwSystem("open", path_, errno);
  }
  file_ = ::_fdopen(fd, "wb");
#else
  // Exclusive and never through a link: the file is new, and ours.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) throwSystem("open", path_, errno);
  file_ = ::fdopen(fd, "wb");
#endif
  if (file_ == nullptr) {
    const int error = errno;
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    throwSystem("open", path_, error);
  }
}

DownloadFile::~DownloadFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void DownloadFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    throwSystem("write", path_, errno);
  }
  EVP_DigestUpdate(digest_->context.get(), bytes.data(), bytes.size());
}

std::string DownloadFile::finish() {
  std::FILE* file = std::exchange(file_, nullptr);
  // fclose flushes the last buffered bytes: a full disk shows here.
  if (std::fclose(file) != 0) throwSystem("close", path_, errno);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest_->context.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0f];
  }
  return hex;
}

bool digestMatches(std::string_view computedLowerHex, std::string_view fromManifest) {
  std::string lowered(fromManifest);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The computed digest is always 64 digits, so only a well-formed digest can be equal.
  return !computedLowerHex.empty() && lowered == computedLowerHex;
}

}  // namespace pelaso::update
