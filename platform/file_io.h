// Plain file descriptors on both systems: POSIX open/write/close on Linux, the C runtime's
// wide-path _wopen/_write/_close on Windows (binary, not inherited by child processes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelaso::platform {

// Paths as the page, the dialogs and the error texts carry them: UTF-8 text. The same bytes on
// Linux; UTF-16 on Windows, where a path made straight from a narrow string would read its bytes
// in another code page. Text that is not UTF-8 (Windows) is taken byte for byte.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

// Opens `path` for writing, created or truncated, with `mode` as the permission bits on Linux
// (the user's mask applies); not inherited by child processes. -1 with errno set on failure.
int openTruncated(const std::filesystem::path& path, int mode);

// One write(2): the bytes written, or -1 with errno set.
long writeSome(int fd, const void* data, std::size_t size);

// Closes the descriptor: 0, or -1 with errno set.
int closeFile(int fd);

// Opens `path` for reading without waiting (a FIFO with no writer opens at once on Linux); not
// inherited by child processes. -1 with errno set on failure.
int openForReading(const std::filesystem::path& path);

// One read(2): the bytes read (0 at the end), or -1 with errno set.
long readSome(int fd, void* data, std::size_t size);

// What an open descriptor is: 0 with `kind` and `size` set, or -1 with errno set.
enum class FileKind { Regular, Folder, Other };
int fileKind(int fd, FileKind& kind, std::int64_t& size);

}  // namespace pelaso::platform
