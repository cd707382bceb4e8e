#include "engine/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/posix_file.h"

namespace engine {

namespace {

using posix::errno_text;

// Never follow a link or open anything but a plain file: a pipe or device there must neither
// block the start nor be written to.
constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Another run putting the same lock path right takes a few system calls, even on a loaded
// machine; a dir locked longer than this is held by something else.
constexpr auto kRepairWait = std::chrono::seconds(5);
// Opens of a lock path that changes under them, before they give up.
constexpr int kTries = 3;

bool read_only_error(int err) {
  return err == EACCES || err == EROFS || err == EPERM;
}

std::string kind_of(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (S_ISDIR(st.st_mode)) return "a directory";
  return "not a regular file";
}

std::filesystem::path dir_of(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// Holds flock() on the directory itself while it lives.
class DirGuard {
 public:
  explicit DirGuard(const std::filesystem::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirGuard(const DirGuard&) = delete;
  DirGuard& operator=(const DirGuard&) = delete;

  // 0, or the errno of why the dir could not be locked in time (EWOULDBLOCK: held too long).
  int lock() {
    if (fd_ < 0) return errno;
    const auto deadline = std::chrono::steady_clock::now() + kRepairWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return errno;
      if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

 private:
  int fd_;
};

}  // namespace

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_);  // drops the lock
}

DirLock::Result DirLock::acquire(const std::filesystem::path& file, std::string& why) {
  if (fd_ >= 0) return Result::Locked;
  moved_aside_.clear();
  moved_reason_.clear();
  Result result = Result::Failed;
  std::string bad;
  if (try_lock(file, result, bad)) {
    if (result == Result::ReadOnly || result == Result::Failed) why = bad;
    return result;
  }
  return repair(file, bad, why);
}

bool DirLock::try_lock(const std::filesystem::path& file, Result& result, std::string& why) {
  int fd = -1;
  for (int attempt = 0;; ++attempt) {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd >= 0) break;
    const int err = errno;
    struct stat st {};
    const bool there = ::lstat(file.c_str(), &st) == 0;
    // Another run may be putting it right at this very moment: what the open met is gone, and
    // the next try meets the fresh lock file (or makes it).
    const bool changed = !read_only_error(err) && (there ? S_ISREG(st.st_mode) : true);
    if (changed && attempt < kTries) continue;
    if (!there) {
      // Nothing there, and it cannot be made: a read-only dir, or a failure of its own.
      why = errno_text(err);
      result = read_only_error(err) ? Result::ReadOnly : Result::Failed;
      return true;
    }
    if (!S_ISREG(st.st_mode)) {
      why = kind_of(st);
      return false;
    }
    if (!read_only_error(err)) {
      why = errno_text(err);
      result = Result::Failed;
      return true;
    }
    // A read-only dir may still hold a lock file from an earlier run, or the file may be
    // read-only: a read-only open locks too.
    fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd >= 0) break;
    if (!read_only_error(errno) && attempt < kTries) continue;
    why = "a file that cannot be opened (" + errno_text(errno) + ")";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    result = err == EWOULDBLOCK ? Result::Busy : Result::Failed;
    if (result == Result::Failed) why = errno_text(err);
    return true;
  }
  fd_ = fd;
  result = Result::Locked;
  return true;
}

DirLock::Result DirLock::repair(const std::filesystem::path& file, std::string bad,
                                std::string& why) {
  const std::filesystem::path dir = dir_of(file);
  DirGuard guard(dir);
  if (const int err = guard.lock()) {
    why = "the lock file is " + bad + ", and the dir could not be locked to put it right (" +
          (err == EWOULDBLOCK ? std::string("held by something else") : errno_text(err)) + ")";
    return Result::Failed;
  }
  Result result = Result::Failed;
  // Another run may have put it right while this one waited.
  if (try_lock(file, result, bad)) {
    if (result == Result::ReadOnly || result == Result::Failed) why = bad;
    return result;
  }
  std::string err_text;
  int err = 0;
  const std::filesystem::path side = posix::move_aside(file, err_text, &err);
  if (side.empty() && err != ENOENT) {
    // Nothing can be moved, made or removed in a read-only dir, so nobody can write there
    // either: nothing to guard.
    if (read_only_error(err) && ::access(dir.c_str(), W_OK) != 0 && read_only_error(errno)) {
      why = "the lock file is " + bad + " and the dir is read-only (" + err_text + ")";
      return Result::ReadOnly;
    }
    why = "the lock file is " + bad + " and could not be moved aside (" + err_text + ")";
    return Result::Failed;
  }
  if (!side.empty()) {
    moved_aside_ = side;
    moved_reason_ = bad;
  }
  if (try_lock(file, result, bad)) {
    if (result == Result::ReadOnly || result == Result::Failed) why = bad;
    return result;
  }
  why = "the lock file is still " + bad + " after it was moved aside";
  return Result::Failed;
}

}  // namespace engine
