#pragma once
// A text file this run appends whole lines to, as the log file and the analytics file are.
//
// open() takes only a regular file, never follows a symbolic link and never blocks: a named pipe,
// a device or a directory in its place is refused with a reason, where a plain open would wait
// for a reader for good or write into the device. A symbolic link in its place (to a file
// elsewhere, or to nothing) is moved aside to "<path>.corrupt-<N>" and a new file started, so
// the game never writes outside its data dir through one. A file that ends in a line cut off by
// an earlier run (a full disk, a power loss) gets a line break first, so this run's first line
// starts on a line of its own and never merges with the cut-off one; every complete line stays
// whole.
//
// The file is capped: a line that would take it past limit() bytes first moves it to
// "<path>.1" (replacing the older copy there) and starts a new one, so the two hold at most
// twice the limit between them and the newest lines are always kept.
//
// Safe from any thread: each call holds the file's own lock.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
 public:
  // The cap each of the game's files starts with (1 MiB): years of play, and yet a small disk
  // is never filled by the game's own records.
  static constexpr std::uint64_t kDefaultLimit = std::uint64_t{1} << 20;

  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` for appending, creating it if missing (its directory must exist). False with
  // `why` ("not a regular file", "Permission denied", ...) when it cannot; the file is closed.
  // A link moved aside on the way is reported by moved_link(), whether or not the open then
  // succeeded.
  bool open(const std::filesystem::path& path, std::string& why);
  bool is_open() const;
  // Where open() moved a symbolic link that stood in the file's place; empty when there was none.
  std::filesystem::path moved_link() const;

  // Appends `line` and a line break in one write, moving the file to its older copy first when
  // the line would take it past the limit. False with `why` when not all of it was written (the
  // file stays open; the caller decides whether to go on).
  bool append_line(std::string_view line, std::string& why);
  void close();

  // The size past which the file moves to its older copy (0: no cap). Applies from the next
  // line on.
  void set_limit(std::uint64_t bytes);
  std::uint64_t limit() const;

  // Gives back the disk space the file holds, for something that matters more (the player's
  // progress on a full disk): empties it and removes its older copy. Open or not: a file given up
  // after a failed write still holds what it had. Returns how many bytes were freed.
  std::uint64_t drop();

 private:
  bool open_locked(std::string& why);
  // Moves the file to "<path>.1" and opens a new one; false with `why` when the new one cannot
  // be opened (the file is then closed).
  bool rotate_locked(std::string& why);

  mutable std::mutex mutex_;
  std::filesystem::path path_;
  std::filesystem::path moved_link_;
  int fd_ = -1;
  // Bytes in the file, as this run knows them.
  std::uint64_t size_ = 0;
  std::uint64_t limit_ = kDefaultLimit;
};

}  // namespace engine
