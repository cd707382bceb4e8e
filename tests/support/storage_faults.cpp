/*
 * These helpers change state shared by the whole process or the filesystem: the alarm, the soft
 * file size limit, descriptor 2, a directory's flags and mode. Constructors and lock_dir make the
 * change; destructors, take and unlock_dir undo it, so guards of one kind should not overlap.
 */
#include "support/storage_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

bool set_immutable(const fs::path& dir, bool on) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

HangGuard::HangGuard(unsigned seconds) {
  ::alarm(seconds);
}

HangGuard::~HangGuard() {
  ::alarm(0);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit r{};
  if (::getrlimit(RLIMIT_FSIZE, &r) != 0) return;
  old_soft_ = r.rlim_cur;
  old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit moves, because an unprivileged process could not raise a lowered hard
  // limit again.
  r.rlim_cur = bytes;
  set_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (set_) {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = old_soft_;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ::signal(SIGXFSZ, old_handler_);
}

StderrCapture::StderrCapture() {
  int fds[2];
  std::fflush(stderr);
  // Non-blocking at both ends: a write to a full pipe fails instead of waiting, and a read of an
  // empty one ends the loop in take.
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  saved_ = ::dup(STDERR_FILENO);
  ::dup2(fds[1], STDERR_FILENO);
  ::close(fds[1]);
  read_ = fds[0];
}

StderrCapture::~StderrCapture() {
  take();
}

std::string StderrCapture::take() {
  std::string out;
  if (read_ < 0) return out;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  char buf[4096];
  for (ssize_t n; (n = ::read(read_, buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(n));
  ::close(read_);
  read_ = saved_ = -1;
  return out;
}

bool lock_dir(const fs::path& dir) {
  std::error_code ec;
  if (!set_immutable(dir, true))
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, ec);
  const fs::path probe = dir / "probe";
  // Creating a file shows whether either lock took hold, whatever the calls above reported.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  unlock_dir(dir);
  return false;
}

void unlock_dir(const fs::path& dir) {
  std::error_code ec;
  set_immutable(dir, false);
  // The flag is cleared first because an immutable directory refuses chmod; the mode ends as 0700,
  // whatever it was before.
  fs::permissions(dir, fs::perms::owner_all, ec);
}

}  // namespace testing_support
