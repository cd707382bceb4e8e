#include "engine/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/posix_file.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "brindlewick-settings 1\n";
constexpr std::string_view kChecksumTag = "crc32 ";
constexpr std::size_t kMaxFileBytes = Settings::kMaxFileBytes;
// The header and the checksum line: the file of an empty store.
constexpr std::size_t kEmptyFileBytes = kHeader.size() + kChecksumTag.size() + 8 + 1;

// Entry i is the remainder left after shifting the eight bits of i out, low bit first, with the
// reflected CRC-32 polynomial. Built at compile time, so there is no start-up order to respect.
constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

// Starts from all ones and inverts at the end, as the common CRC-32 does: "123456789" gives
// cbf43926. The loop variable is unsigned so that bytes from 0x80 up index the table correctly.
uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

using posix::errno_text;
using posix::write_all;

// Shared by the writer, the size count and the reader, which must agree on it. The unsigned
// parameter matters: as signed chars, UTF-8 bytes would be negative and count as control bytes.
bool must_escape(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == '%' || b == '=';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Turns "a=b" into "a%3Db", so the first '=' on a written line is the separator.
std::string escape_key(const std::string& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(key.size());
  for (unsigned char b : key) {
    if (must_escape(b)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

// The length of the line serialize() writes for one key.
std::size_t line_bytes(const std::string& key, int32_t value) {
  // Must match serialize() byte for byte, since the size limit rests on it. Key "a=b" with value
  // -5 is written "a%3Db=-5\n": 2 + 2 for the value and marks, 1 + 3 + 1 for the key, 9 in all.
  std::size_t n = std::to_string(value).size() + 2;  // '=' and '\n'
  for (unsigned char b : key) n += must_escape(b) ? 3 : 1;
  return n;
}

std::size_t file_bytes_of(const std::map<std::string, int32_t>& values) {
  std::size_t n = kEmptyFileBytes;
  for (const auto& [key, value] : values) n += line_bytes(key, value);
  return n;
}

// Reverses escape_key but is a little wider: it takes lowercase hex and escapes of bytes that need
// none, so "%41" and "A" give the same key. On false, key holds whatever was decoded up to the bad
// byte.
bool unescape_key(std::string_view text, std::string& key) {
  key.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '%') {
      // Both digits must lie inside the text: in "a%4" the '%' is at 1, and 1 + 2 reaches the size
      // 3, so it is refused.
      if (i + 2 >= text.size()) return false;
      const int hi = hex_digit(text[i + 1]);
      const int lo = hex_digit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      key += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (must_escape(b)) {
      return false;
    } else {
      key += static_cast<char>(b);
    }
  }
  return true;
}

// Missing is kept apart from unreadable because load() treats the first as an ordinary empty store
// and the second as data to be preserved.
enum class ReadResult { missing, ok, unreadable };

ReadResult read_whole_file(const fs::path& path, std::string& bytes, std::string& reason) {
  bytes.clear();
  bool missing = false;
  const int fd = posix::open_regular(path, O_RDONLY, reason, &missing);
  if (fd < 0) return missing ? ReadResult::missing : ReadResult::unreadable;
  ReadResult result = ReadResult::ok;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = errno_text(errno);
      result = ReadResult::unreadable;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked after each chunk, so at most one buffer beyond the limit is ever held, whatever size
    // the file claims or grows to.
    if (bytes.size() > kMaxFileBytes) {
      reason = "file too large";
      result = ReadResult::unreadable;
      break;
    }
  }
  ::close(fd);
  return result;
}

fs::path dir_of(const fs::path& file) {
  fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// Used both to name the temporary file and to find leftovers, so the two cannot drift apart. For
// "settings.txt" it is "settings.txt.tmp-", to which write_file adds the process id.
std::string temp_prefix(const fs::path& file) {
  return file.filename().string() + ".tmp-";
}

// A writer killed between creating its temporary file and renaming it leaves the file behind.
void remove_leftover_temps(const fs::path& file) {
  const std::string prefix = temp_prefix(file);
  std::error_code ec;
  std::vector<fs::path> stale;
  // The error_code forms keep this from throwing; if the directory cannot be opened or read
  // further, the walk just ends.
  for (fs::directory_iterator it(dir_of(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) stale.push_back(it->path());
  }
  // Removed after the walk: removing entries while iterating the directory is unspecified.
  for (const auto& p : stale) fs::remove(p, ec);
}

}  // namespace

std::string Settings::serialize(const std::map<std::string, int32_t>& values) {
  std::string text(kHeader);
  for (const auto& [key, value] : values) {
    text += escape_key(key);
    text += '=';
    text += std::to_string(value);
    text += '\n';
  }
  char tail[16];
  // The checksum is taken before the tag is appended, so it covers the header and records but not
  // its own line. Eight digits, the line break and the terminator need 10 of the 16 bytes.
  std::snprintf(tail, sizeof tail, "%08x\n", static_cast<unsigned>(crc32(text)));
  text += kChecksumTag;
  text += tail;
  return text;
}

namespace {

// Checks the frame first (header, final line break, checksum line), then the checksum, and only
// then the records. A failure in the records can leave values partly filled; parse() empties it.
bool parse_file(std::string_view bytes, std::map<std::string, int32_t>& values,
                std::string& reason) {
  values.clear();
  if (bytes.substr(0, kHeader.size()) != kHeader) {
    reason = bytes.empty() ? "empty file" : "unknown header";
    return false;
  }
  // The header matched, so bytes is not empty and back() is valid.
  if (bytes.back() != '\n') {
    reason = "truncated";
    return false;
  }
  // The checksum line is the last line; the header's own line break guarantees one before it.
  const std::size_t last = bytes.rfind('\n', bytes.size() - 2) + 1;
  const std::string_view tail = bytes.substr(last, bytes.size() - 1 - last);
  // For a file that is the header alone, rfind finds nothing and npos + 1 wraps to 0, which the
  // first test turns away. The same test stops the header from being taken for the checksum line.
  if (last < kHeader.size() || tail.size() != kChecksumTag.size() + 8 ||
      tail.substr(0, kChecksumTag.size()) != kChecksumTag) {
    reason = "truncated";
    return false;
  }
  uint32_t stored = 0;
  for (char c : tail.substr(kChecksumTag.size())) {
    const int d = (c >= 'A' && c <= 'F') ? -1 : hex_digit(c);  // the writer only writes lowercase
    if (d < 0) {
      reason = "bad checksum line";
      return false;
    }
    stored = stored * 16 + static_cast<uint32_t>(d);
  }
  if (stored != crc32(bytes.substr(0, last))) {
    reason = "checksum mismatch";
    return false;
  }

  std::string_view body = bytes.substr(kHeader.size(), last - kHeader.size());
  int line_no = 1;
  std::string key;
  while (!body.empty()) {
    ++line_no;
    const std::size_t end = body.find('\n');  // body ends in '\n', so never npos
    const std::string_view line = body.substr(0, end);
    body.remove_prefix(end + 1);
    const std::string where = "line " + std::to_string(line_no) + ": ";
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      reason = where + "no '='";
      return false;
    }
    if (!unescape_key(line.substr(0, eq), key)) {
      reason = where + "bad key";
      return false;
    }
    const std::string_view digits = line.substr(eq + 1);
    int32_t value = 0;
    // from_chars skips no spaces and takes no '+', and the ptr test below refuses trailing text
    // such as "12x". Leading zeros do pass: "007" reads as 7.
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
      reason = where + "value out of range";
      return false;
    }
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
      reason = where + "bad value";
      return false;
    }
    // Compares decoded keys, so two spellings of one key are caught as well.
    if (!values.emplace(key, value).second) {
      reason = where + "key given twice";
      return false;
    }
  }
  return true;
}

}  // namespace

bool Settings::parse(std::string_view bytes, std::map<std::string, int32_t>& values,
                     std::string& reason) {
  if (parse_file(bytes, values, reason)) return true;
  values.clear();
  return false;
}

Settings::Settings(std::filesystem::path file, Log* log)
    : file_(std::move(file)), log_(log), file_bytes_(kEmptyFileBytes) {
  load();
}

Settings::Settings(std::filesystem::path file, Log* log, ReadOnly)
    : file_(std::move(file)), log_(log), file_bytes_(kEmptyFileBytes), memory_only_(true) {
  load_read_only();
}

// With file_ left empty, save() clears the dirty flag and returns before any disk call.
Settings::Settings() : file_bytes_(kEmptyFileBytes) {}

void Settings::set_make_room(std::function<std::string()> make_room) {
  make_room_ = std::move(make_room);
}

int32_t Settings::get_int(const std::string& key, int32_t fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Settings::set_int(const std::string& key, int32_t value) {
  const auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return true;
  // The new line is added before the old one is taken off, so the unsigned sum cannot dip below
  // zero. An empty file is 38 bytes; with "a=9\n" it is 42, and setting a to 10 gives 42 + 5 - 4 =
  // 43.
  const std::size_t bytes = file_bytes_ + line_bytes(key, value) -
                            (it == values_.end() ? 0 : line_bytes(key, it->second));
  if (bytes > kMaxFileBytes) {
    // What the load would refuse is never stored, so a save cannot lose every other key.
    if (log_) {
      // Only the first 40 bytes are shown, so a huge key cannot flood the log.
      const std::string shown = printable(std::string_view(key).substr(0, 40));
      log_->write_problem("Settings key \"" + shown + (key.size() > 40 ? "..." : "") + "\" (" +
                          std::to_string(key.size()) +
                          " bytes) not stored: the settings file would pass its " +
                          std::to_string(kMaxFileBytes >> 20) + " MiB limit");
    }
    return false;
  }
  values_[key] = value;
  file_bytes_ = bytes;
  dirty_ = true;
  return true;
}

bool Settings::has_key(const std::string& key) const {
  return values_.count(key) != 0;
}

void Settings::delete_key(const std::string& key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  // Subtracted before the erase, which invalidates the iterator that still supplies the value.
  file_bytes_ -= line_bytes(key, it->second);
  values_.erase(it);
  dirty_ = true;
}

void Settings::delete_all() {
  if (values_.empty()) return;
  values_.clear();
  file_bytes_ = kEmptyFileBytes;
  dirty_ = true;
}

const std::map<std::string, int32_t>& Settings::all() const {
  return values_;
}

bool Settings::dirty() const {
  return dirty_;
}

const std::filesystem::path& Settings::file() const {
  return file_;
}

void Settings::load() {
  std::error_code ec;
  const fs::path dir = dir_of(file_);
  fs::create_directories(dir, ec);
  if (ec && log_) {
    log_->write_problem("Settings directory " + dir.string() + " could not be created (" +
                        ec.message() + ")");
  }
  remove_leftover_temps(file_);

  std::string bytes;
  std::string reason;
  switch (read_whole_file(file_, bytes, reason)) {
    case ReadResult::missing:
      // The store stays clean, so a save with no changes creates no file.
      return;
    case ReadResult::ok:
      if (parse(bytes, values_, reason)) {
        // Counted from the values, not taken from bytes.size(), because a file may spell a record
        // longer than serialize() would: "a=007" is written back as "a=7".
        file_bytes_ = file_bytes_of(values_);
        return;
      }
      values_.clear();
      break;
    case ReadResult::unreadable:
      break;
  }

  // Start from defaults, but never lose what was there: move it aside before anything is written.
  unreadable_in_place_ = true;
  unreadable_reason_ = reason;
  dirty_ = true;
  const std::string error = move_aside_unreadable();  // logs the line itself when it succeeds
  if (error.empty() || !log_) return;
  log_->write_problem("Settings file " + file_.string() + " could not be read (" + reason +
                      ") and could not be moved aside (" + error +
                      "); started from defaults and will not overwrite it");
}

void Settings::load_read_only() {
  std::string bytes;
  std::string reason;
  switch (read_whole_file(file_, bytes, reason)) {
    case ReadResult::missing:
      return;
    case ReadResult::ok:
      if (parse(bytes, values_, reason)) {
        file_bytes_ = file_bytes_of(values_);
        return;
      }
      values_.clear();
      break;
    case ReadResult::unreadable:
      break;
  }
  if (log_) {
    log_->write_problem("Settings file " + file_.string() + " could not be read (" + reason +
                        "); started from defaults and left it as it is");
  }
}

std::string Settings::move_aside_unreadable() {
  std::string why;
  int err = 0;
  const fs::path side = posix::move_aside(file_, why, &err);
  if (side.empty() && err == ENOENT) {
    unreadable_in_place_ = false;  // someone removed it meanwhile: nothing left to protect
    return {};
  }
  if (side.empty()) return why;
  unreadable_in_place_ = false;
  if (log_) {
    log_->write_problem("Settings file " + file_.string() + " could not be read (" +
                        unreadable_reason_ + "); kept a copy at " + side.string() +
                        " and started from defaults");
  }
  return {};
}

bool Settings::save() {
  if (!dirty_) return true;
  if (file_.empty() || memory_only_) {
    dirty_ = false;
    return true;
  }
  if (unreadable_in_place_) {
    const std::string error = move_aside_unreadable();
    if (!error.empty()) {
      report_save_failure("moving the unreadable file aside: " + error);
      return false;
    }
  }
  SaveFailure failure;
  if (!write_file(failure)) {
    // The player's progress comes before the game's own records: on a full disk the game makes
    // room once (not again every frame) and tries once more.
    if (!posix::out_of_space(failure.err) || !make_room_ || room_made_) {
      report_save_failure(failure.what);
      return false;
    }
    room_made_ = true;
    const std::string freed = make_room_();
    if (freed.empty() || !write_file(failure)) {
      report_save_failure(failure.what);
      return false;
    }
    if (!told_room_made_ && log_) {
      told_room_made_ = true;
      log_->write_problem("Settings file " + file_.string() + ": the disk was full (" +
                          errno_text(failure.err) + "); dropped " + freed +
                          " to make room and saved it");
    }
  }
  dirty_ = false;
  ++writes_;
  last_save_failure_.reset();
  room_made_ = false;
  return true;
}

bool Settings::write_file(SaveFailure& failure) {
  const auto fail = [&](const std::string& what, int err) {
    failure.what = what;
    failure.err = err;
    return false;
  };
  const std::string text = serialize(values_);
  const fs::path dir = dir_of(file_);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("creating " + dir.string() + ": " + ec.message(), ec.value());

  fs::path temp = dir / temp_prefix(file_);
  temp += std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("creating " + temp.string() + ": " + errno_text(errno), errno);
  std::string step;
  int err = 0;
  if (!write_all(fd, text)) {
    step = "writing";
    err = errno;
  } else if (::fsync(fd) != 0) {
    step = "flushing";
    err = errno;
  }
  if (::close(fd) != 0 && step.empty()) {
    step = "closing";
    err = errno;
  }
  if (!step.empty()) {
    ::unlink(temp.c_str());
    return fail(step + " " + temp.string() + ": " + errno_text(err), err);
  }

  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return fail("replacing " + file_.string() + ": " + errno_text(err), err);
  }

  // The rename is only durable once the directory entry is on disk too.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return fail("opening " + dir.string() + ": " + errno_text(errno), errno);
  // Some file systems cannot flush a directory; the rename is as durable as they allow.
  const bool synced = ::fsync(dir_fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  err = errno;
  ::close(dir_fd);
  if (!synced) return fail("flushing " + dir.string() + ": " + errno_text(err), err);
  return true;
}

void Settings::report_save_failure(const std::string& what) {
  const std::string line = "Settings file " + file_.string() + " could not be saved (" + what +
                           "); the values stay in memory";
  // An unset last_save_failure_ equals no line, so the first failure after a success is logged.
  // The whole text is compared, so a different step or error is logged too.
  if (last_save_failure_ == line) return;
  last_save_failure_ = line;
  if (log_) log_->write_problem(line);
}

}  // namespace engine
