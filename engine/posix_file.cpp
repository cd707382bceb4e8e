/*
 * Turns errno values into text, opens regular files and writes whole buffers. open_regular checks
 * the type by path before opening and by descriptor after it; the caller owns the descriptor it
 * gets.
 */
#include "engine/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine::posix {

std::string errno_text(int err) {
  return std::error_code(err, std::generic_category()).message();
}

int open_regular(const std::filesystem::path& path, int flags, std::string& why, bool* missing) {
  const auto fail = [&](int err) {
    // Written only on this path: on success, or when something other than a regular file is found,
    // the caller's value stays.
    if (missing) *missing = err == ENOENT || err == ENOTDIR;
    why = errno_text(err);
    return -1;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = "not a regular file";
      return -1;
    }
  } else if (errno != ENOENT || !(flags & O_CREAT)) {
    return fail(errno);
  }
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return fail(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return -1;
  }
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    // After a short write, say 3 of 10 bytes, the next pass sends the other 7.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace engine::posix
