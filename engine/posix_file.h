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

}  // namespace engine::posix
