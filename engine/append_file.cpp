/*
 * Owns one descriptor, with -1 meaning closed: open() stores it only after the file's tail has
 * been checked, and append_line() writes through it until close().
 */
#include "engine/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/posix_file.h"

namespace engine {

using posix::errno_text;

AppendFile::~AppendFile() {
  close();
}

bool AppendFile::open(const std::filesystem::path& path, std::string& why) {
  close();
  // Read and write, to look at the last byte.
  const int fd = posix::open_regular(path, O_RDWR | O_APPEND | O_CREAT, why);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = true;
  if (::fstat(fd, &st) != 0) {
    why = errno_text(errno);
    ok = false;
  } else if (st.st_size > 0) {
    char last = '\n';
    // A 10-byte file is read at offset 9. A read of 0 bytes, possible if the file shrank after
    // fstat, passes as nothing to repair.
    const ssize_t n = ::pread(fd, &last, 1, st.st_size - 1);
    if (n < 0 || (n == 1 && last != '\n' && !posix::write_all(fd, "\n"))) {
      why = errno_text(errno);
      ok = false;
    }
  }
  if (!ok) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool AppendFile::append_line(std::string_view line, std::string& why) {
  if (fd_ < 0) {
    why = "not open";
    return false;
  }
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text += '\n';
  if (posix::write_all(fd_, text)) return true;
  why = errno_text(errno);
  return false;
}

void AppendFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Back to -1, so the destructor can run after an explicit close() without closing the descriptor
  // twice.
  fd_ = -1;
}

}  // namespace engine
