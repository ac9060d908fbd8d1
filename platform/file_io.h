// Plain file descriptors on both systems: POSIX open/write/close on Linux, the C runtime's
// wide-path _wopen/_write/_close on Windows (binary, not inherited by child processes).
#pragma once

#include <cstddef>
#include <filesystem>

namespace pelaso::platform {

// Opens `path` for writing, created or truncated, with `mode` as the permission bits on Linux
// (the user's mask applies); not inherited by child processes. -1 with errno set on failure.
int openTruncated(const std::filesystem::path& path, int mode);

// One write(2): the bytes written, or -1 with errno set.
long writeSome(int fd, const void* data, std::size_t size);

// Closes the descriptor: 0, or -1 with errno set.
int closeFile(int fd);

}  // namespace pelaso::platform
