#include "engine/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/posix_file.h"

namespace engine {

namespace {

using posix::errno_text;

bool read_only_error(int err) {
  return err == EACCES || err == EROFS || err == EPERM;
}

}  // namespace

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_);  // drops the lock
}

DirLock::Result DirLock::acquire(const std::filesystem::path& file, std::string& why) {
  if (fd_ >= 0) return Result::Locked;
  // Never follow a link or open anything but a plain file: a pipe or device there must neither
  // block the start nor be written to.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && read_only_error(errno)) {
    // A read-only dir may still hold a lock file from an earlier run: a read-only open locks too.
    const int create_error = errno;
    fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) {
      why = errno_text(create_error);
      return Result::ReadOnly;
    }
  }
  if (fd < 0) {
    why = errno_text(errno);
    return Result::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Busy;
    why = errno_text(err);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Locked;
}

}  // namespace engine
