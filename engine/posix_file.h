#pragma once
// Small POSIX file helpers shared by the engine's file readers and writers (settings, the log
// file, analytics, the data dir lock).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::posix {

// The text of an errno value, e.g. "Permission denied".
std::string errno_text(int err);

// Opens `path` (links followed) only if it is a regular file, and never blocks: a named pipe,
// device or directory there is refused before it is opened, since opening a pipe waits for the
// other end for good; O_NONBLOCK and a second look after the open cover one swapped in between.
// `flags` are open(2) flags (O_CLOEXEC is added; with O_CREAT a missing file is made, mode 0644).
// Returns the descriptor, or -1 with `why` ("not a regular file", "Permission denied", ...) and
// `missing` (if given) set when there is no such file or directory.
int open_regular(const std::filesystem::path& path, int flags, std::string& why,
                 bool* missing = nullptr);

// Writes all of `bytes`, going on after short writes and interruptions. False with errno set
// (EIO when the system wrote nothing without saying why).
bool write_all(int fd, std::string_view bytes);

// Whether `err` says the disk (or the user's quota on it) is full.
bool out_of_space(int err);

// Renames whatever is at `path` (a damaged file, a link, a pipe, a directory: never followed) to
// "<path>.corrupt-<N>", with the first N from 1 that names nothing yet, so an older copy is never
// replaced. Returns the new path; empty with `why` and `err` (if given: the errno, ENOENT when
// nothing was there any more) when it could not.
std::filesystem::path move_aside(const std::filesystem::path& path, std::string& why,
                                 int* err = nullptr);

// For tests: a function that write_all asks before each write(2), with the descriptor and the
// bytes about to go; a result other than 0 fails that write with it as errno (ENOSPC plays a
// full disk without one). Null, the default, lets every write through.
using WriteFault = int (*)(int fd, std::size_t bytes);
void set_write_fault(WriteFault fault);

}  // namespace engine::posix
