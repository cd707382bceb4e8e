#pragma once
// The stored settings: signed 32-bit integers by key, read from memory and made durable by an
// atomic replace of one file in the data dir.
//
// File format (text, one record per line, every line ends in '\n'):
//   brindlewick-settings 1
//   <key>=<value>            one line per key, sorted by key bytes
//   crc32 <8 lowercase hex>  CRC-32 (IEEE) of every byte before this line
// Keys are written with '%', '=', control bytes (< 0x20) and 0x7F as %XX (two uppercase hex
// digits); every other byte, UTF-8 included, is written as is, so any key text round-trips.
// Values are plain decimal ("-2147483648" to "2147483647"). Anything else, including a file
// truncated at any byte, does not parse. A file is at most kMaxFileBytes long: the load refuses a
// longer one, so the store refuses any key that would make its file longer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

class Settings {
 public:
  // The longest file the load reads, and so the most the store holds (16 MiB: far beyond any real
  // store; it keeps a stray huge file from eating memory at start-up).
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // Uses `file` as the one file that holds every key (the caller picks it, e.g.
  // <data-dir>/settings.txt), creates its directory if missing and loads it at once:
  // - no file: an empty store, no log line;
  // - a file that cannot be read or parsed, or anything but a regular file (a named pipe, a
  //   device or a directory there is never opened in a way that could block): it is moved aside to
  //   "<file>.corrupt-<N>" (a fresh N each time, never replacing an older copy), one log line says
  //   where, every key reads its default and the store is dirty so the next save writes a fresh
  //   file. If it cannot be moved aside, save() keeps trying to move it before it writes anything,
  //   so it is never overwritten;
  // - leftover temporary files of a writer that was killed are removed.
  // `log` may be null; it must outlive this object. Never throws.
  explicit Settings(std::filesystem::path file, Log* log = nullptr);
  // Reads `file` as above but never writes, moves or removes anything in its directory: for a
  // run that may not write there (another run could be writing it). Changes stay in memory;
  // save() does nothing. An unreadable file is left where it is, and every key reads its default.
  enum class ReadOnly { kKeepChangesInMemory };
  Settings(std::filesystem::path file, Log* log, ReadOnly);
  // In memory only, for tests: never touches the disk; save() just marks it clean.
  Settings();

  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The stored value, or `fallback` when the key is absent.
  int32_t get_int(const std::string& key, int32_t fallback = 0) const;
  // Setting a key to the value it already holds changes nothing (and does not make it dirty).
  // Refuses, with one log line, a key whose line would make the file longer than kMaxFileBytes:
  // false, and the store keeps what it had.
  bool set_int(const std::string& key, int32_t value);
  bool has_key(const std::string& key) const;
  void delete_key(const std::string& key);
  // Removes every key; afterwards every key reads its default.
  void delete_all();
  const std::map<std::string, int32_t>& all() const;

  // True when the values in memory differ from the file (changed since the last good save, or
  // the file was unreadable at load).
  bool dirty() const;

  // Called when a save fails for lack of space (ENOSPC, EDQUOT): frees what the game can spare
  // of its own files and says what it dropped ("the game's log (12 KiB)"), or returns "" when it
  // freed nothing. The save is then tried once more, and a save that gets through this way is
  // said once in the log. Asked once per spell of failing saves, not on every retry.
  void set_make_room(std::function<std::string()> make_room);

  // Makes the values in memory durable if dirty: writes a temporary file in the same directory,
  // flushes it to disk, renames it over the old file and flushes the directory, so a kill at any
  // moment leaves either the old or the new file complete. Cheap when clean (no disk access).
  // On an I/O failure returns false and stays dirty, so a later call retries; the values stay in
  // memory. Logs one line per failure, except that the same failure repeated since the last
  // success is not logged again (the frame loop retries every frame).
  bool save();

  // The file format, both ways. parse fills `values` from a whole file; false with a short
  // reason (and `values` empty) when the bytes are not such a file. serialize writes the file
  // that parses back to `values`.
  static bool parse(std::string_view bytes, std::map<std::string, int32_t>& values,
                    std::string& reason);
  static std::string serialize(const std::map<std::string, int32_t>& values);

  // How many times save() has replaced the file. Where the file system is itself a copy of
  // another store (the browser's), the copy is brought up to date after each new one.
  std::uint64_t writes() const { return writes_; }

  // The file given at construction; empty for the in-memory store.
  const std::filesystem::path& file() const;
  // How long the file of the values in memory is, in bytes.
  std::size_t file_bytes() const { return file_bytes_; }

 private:
  void load();
  void load_read_only();
  // Moves the unreadable file aside; returns an empty string or the reason it failed.
  std::string move_aside_unreadable();
  struct SaveFailure {
    std::string what;  // the step and its reason, for the log line
    int err = 0;       // its errno
  };
  bool write_file(SaveFailure& failure);
  void report_save_failure(const std::string& what);

  std::filesystem::path file_;
  Log* log_ = nullptr;
  std::map<std::string, int32_t> values_;
  std::size_t file_bytes_;
  bool dirty_ = false;
  std::uint64_t writes_ = 0;
  // Set while an unreadable file still sits at file_ and must be moved aside before a save.
  bool unreadable_in_place_ = false;
  std::string unreadable_reason_;
  std::optional<std::string> last_save_failure_;
  bool memory_only_ = false;
  std::function<std::string()> make_room_;
  // Room was made since the last good save; and the line about it has been said.
  bool room_made_ = false;
  bool told_room_made_ = false;
};

}  // namespace engine
