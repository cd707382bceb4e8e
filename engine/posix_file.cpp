#include "engine/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace engine::posix {

namespace {

std::atomic<WriteFault> write_fault{nullptr};

// More than any data dir will ever hold.
constexpr int kMaxSideCopies = 100000;

}  // namespace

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
    if (const WriteFault fault = write_fault.load(std::memory_order_relaxed)) {
      if (const int err = fault(fd, bytes.size())) {
        errno = err;
        return false;
      }
    }
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool out_of_space(int err) {
  return err == ENOSPC || err == EDQUOT;
}

std::filesystem::path move_aside(const std::filesystem::path& path, std::string& why, int* err) {
  namespace fs = std::filesystem;
  const auto fail = [&](int e, std::string text) {
    if (err) *err = e;
    why = std::move(text);
    return fs::path();
  };
  std::error_code ec;
  for (int n = 1; n <= kMaxSideCopies; ++n) {
    fs::path side = path;
    side += ".corrupt-" + std::to_string(n);
    const fs::file_status st = fs::symlink_status(side, ec);
    if (ec && st.type() != fs::file_type::not_found) return fail(ec.value(), ec.message());
    if (st.type() != fs::file_type::not_found) continue;
    // rename(2) moves a link itself, never what it points at.
    if (::rename(path.c_str(), side.c_str()) != 0) return fail(errno, errno_text(errno));
    if (err) *err = 0;
    return side;
  }
  return fail(EEXIST, "no free name for a copy");
}

void set_write_fault(WriteFault fault) {
  write_fault.store(fault);
}

}  // namespace engine::posix
