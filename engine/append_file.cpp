#include "engine/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/posix_file.h"

namespace engine {

namespace {

using posix::errno_text;

// Read and write, to look at the last byte. O_NOFOLLOW: a link put in place after the look
// before the open fails the open instead of being followed.
constexpr int kOpenFlags =
    O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

std::filesystem::path older_copy(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  p += ".1";
  return p;
}

}  // namespace

AppendFile::~AppendFile() {
  close();
}

bool AppendFile::open(const std::filesystem::path& path, std::string& why) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = path;
  moved_link_.clear();
  return open_locked(why);
}

bool AppendFile::open_locked(std::string& why) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        std::string err;
        const std::filesystem::path side = posix::move_aside(path_, err);
        if (side.empty()) {
          why = "a symbolic link that could not be moved aside (" + err + ")";
          return false;
        }
        moved_link_ = side;
      } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
      }
    } else if (errno != ENOENT) {
      why = errno_text(errno);
      return false;
    }
    const int fd = ::open(path_.c_str(), kOpenFlags, 0644);
    if (fd < 0 && errno == ELOOP && attempt == 0) continue;  // a link put there meanwhile
    if (fd < 0) {
      why = errno_text(errno);
      return false;
    }
    bool ok = true;
    if (::fstat(fd, &st) != 0) {
      why = errno_text(errno);
      ok = false;
    } else if (!S_ISREG(st.st_mode)) {
      why = "not a regular file";
      ok = false;
    } else {
      size_ = static_cast<std::uint64_t>(st.st_size);
      char last = '\n';
      if (st.st_size > 0) {
        const ssize_t n = ::pread(fd, &last, 1, st.st_size - 1);
        if (n < 0 || (n == 1 && last != '\n' && !posix::write_all(fd, "\n"))) {
          why = errno_text(errno);
          ok = false;
        } else if (last != '\n') {
          ++size_;
        }
      }
    }
    if (!ok) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }
  why = "a symbolic link keeps coming back in its place";
  return false;
}

bool AppendFile::rotate_locked(std::string& why) {
  ::close(fd_);
  fd_ = -1;
  // rename(2) replaces the older copy at once, whatever it is (a link there is replaced, not
  // followed).
  if (::rename(path_.c_str(), older_copy(path_).c_str()) != 0 && errno != ENOENT) {
    why = "cannot move it to " + older_copy(path_).string() + ": " + errno_text(errno);
    return false;
  }
  return open_locked(why);
}

bool AppendFile::is_open() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

std::filesystem::path AppendFile::moved_link() const {
  std::lock_guard lock(mutex_);
  return moved_link_;
}

bool AppendFile::append_line(std::string_view line, std::string& why) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) {
    why = "not open";
    return false;
  }
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text += '\n';
  if (limit_ > 0 && size_ > 0 && size_ + text.size() > limit_ && !rotate_locked(why)) return false;
  if (posix::write_all(fd_, text)) {
    size_ += text.size();
    return true;
  }
  why = errno_text(errno);
  // Part of the line may be in: go on from the size the file really has.
  struct stat st {};
  if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  return false;
}

void AppendFile::close() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void AppendFile::set_limit(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  limit_ = bytes;
}

std::uint64_t AppendFile::limit() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

std::uint64_t AppendFile::drop() {
  std::lock_guard lock(mutex_);
  if (path_.empty()) return 0;
  std::uint64_t freed = 0;
  struct stat st {};
  const std::filesystem::path older = older_copy(path_);
  if (::lstat(older.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
      ::unlink(older.c_str()) == 0 && S_ISREG(st.st_mode))
    freed += static_cast<std::uint64_t>(st.st_size);
  int fd = fd_;
  if (fd < 0) fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) {
    freed += static_cast<std::uint64_t>(st.st_size);
    size_ = 0;
  }
  if (fd >= 0 && fd != fd_) ::close(fd);
  return freed;
}

}  // namespace engine
