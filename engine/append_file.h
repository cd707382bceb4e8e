#pragma once
// A text file this run appends whole lines to, as the log file and the analytics file are.
//
// open() takes only a regular file and never blocks: a named pipe, a device or a directory in
// its place is refused with a reason, where a plain open would wait for a reader for good or
// write into the device. A file that ends in a line cut off by an earlier run (a full disk, a
// power loss) gets a line break first, so this run's first line starts on a line of its own and
// never merges with the cut-off one; every complete line stays whole.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` for appending, creating it if missing (its directory must exist). False with
  // `why` ("not a regular file", "Permission denied", ...) when it cannot; the file is closed.
  bool open(const std::filesystem::path& path, std::string& why);
  bool is_open() const { return fd_ >= 0; }
  // Appends `line` and a line break in one write. False with `why` when not all of it was
  // written (the file stays open; the caller decides whether to go on).
  bool append_line(std::string_view line, std::string& why);
  void close();

 private:
  int fd_ = -1;
};

}  // namespace engine
