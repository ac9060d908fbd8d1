/*
 * Writes a download to a new file while hashing it, inside a folder that vanishes unless kept. The
 * order is fixed: construct, write() each chunk, finish() once, then compare its result with
 * digestMatches. After finish() there is no open file, so write() must not follow. The folder
 * object has to outlive the use of the file, because its destructor deletes the contents.
 */
#include "host/update/download_file.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_io.h"
#include "platform/private_files.h"
#include "service/error.h"

namespace pelaso::update {

namespace {

[[noreturn]] void throwSystem(const char* operation, const std::filesystem::path& path, int error) {
  throw Error(std::string(operation) + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

PrivateFolder::PrivateFolder(const std::filesystem::path& parent) {
  if (auto err = platform::makeUniquePrivateFolder(parent, kPrivateFolderPrefix, path_)) {
    throw Error("mkdtemp " + path_.string() + ": " + err.message());
  }
}

PrivateFolder::~PrivateFolder() {
  if (keep_) return;
  // The error_code overload reports failure without throwing, which a destructor must not do.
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
  // Exclusive and never through a link: the file is new, and ours.
  const int fd = platform::createNewFile(path_, 0700);
  if (fd < 0) throwSystem("open", path_, errno);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    // fdopen took no ownership of the descriptor, so it is closed here; errno is saved first
    // because closing may change it.
    const int error = errno;
    platform::closeFile(fd);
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
  // Hashed only after the whole chunk was accepted, in the same order as in the file.
  EVP_DigestUpdate(digest_->context.get(), bytes.data(), bytes.size());
}

std::string DownloadFile::finish() {
  // Cleared before closing: fclose ends the stream even when it fails, and the destructor must not
  // close it again.
  std::FILE* file = std::exchange(file_, nullptr);
  // fclose flushes the last buffered bytes: a full disk shows here.
  if (std::fclose(file) != 0) throwSystem("close", path_, errno);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest_->context.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa7 gives "a", then "7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0f];
  }
  return hex;
}

bool digestMatches(std::string_view computedLowerHex, std::string_view fromManifest) {
  std::string lowered(fromManifest);
  // Taken as unsigned char because tolower is undefined for negative values other than EOF, which
  // a plain char may hold.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The computed digest is always 64 digits, so only a well-formed digest can be equal.
  return !computedLowerHex.empty() && lowered == computedLowerHex;
}

}  // namespace pelaso::update
