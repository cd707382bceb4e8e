/*
 * Loads a driver script into memory under a size cap, then cuts it into numbered lines of words.
 * read_script and split_script share no state: the caller passes the text from one to the other.
 * Both report failure by returning false with a message in `why`, and the words are copies, so the
 * text need not outlive the split.
 */
#include "app/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Reads `fd` to its end, or to the first byte past `max_bytes`; false with an errno or EFBIG.
bool read_all(int fd, std::string& text, std::size_t max_bytes, int& err) {
  text.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt a read before any data arrives; that is not a failure, so try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked after appending, so text can overshoot by up to one buffer before it is refused;
    // exactly max_bytes is accepted.
    if (text.size() > max_bytes) {
      err = EFBIG;
      return false;
    }
  }
}

// Counting '\r' as a blank is what makes "\r\n" line ends work, as only '\n' is cut off.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line; false with `why` on a syntax error.
bool split_line(std::string_view line, std::vector<std::string>& words, std::string& why) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && is_blank(line[i])) ++i;
    if (i == n) return true;
    std::string word;
    // A quoted word may be empty: "" still reaches the push_back below.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // Testing i == n first keeps a backslash at the end of the line from reading past it.
          if (i == n || (line[i] != '"' && line[i] != '\\')) {
            why = "unknown escape in a quoted word (only \\\" and \\\\)";
            return false;
          }
          word += line[i++];
          continue;
        }
        word += c;
      }
      if (!closed) {
        why = "unterminated quote";
        return false;
      }
      // Rejects "a"b, while "a" b gives two words.
      if (i < n && !is_blank(line[i])) {
        why = "a closing quote must end the word";
        return false;
      }
    } else {
      while (i < n && !is_blank(line[i])) {
        if (line[i] == '"') {
          why = "a quote in the middle of a word";
          return false;
        }
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
}

}  // namespace

bool read_script(const std::string& file, std::string& text, std::string& why,
                 std::size_t max_mib) {
  text.clear();
  const bool from_stdin = file == "-";
  const std::string name = from_stdin ? "from standard input" : file;
  int fd = STDIN_FILENO;
  if (!from_stdin) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      why = "cannot read script " + file + ": " + std::strerror(errno);
      return false;
    }
  }
  int err = 0;
  struct stat st {};
  // Reading a directory fails with EISDIR on Linux but not everywhere: say it the same way.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else {
    // The result shows in err, which stays 0 on success. The shift turns MiB into bytes: 16
    // becomes 16777216.
    read_all(fd, text, max_mib << 20, err);
  }
  // Standard input is not ours to close. The read's errno is already saved in err, so close cannot
  // change the message.
  if (!from_stdin) ::close(fd);
  if (err == EFBIG) {
    why = "script " + name + " is larger than " + std::to_string(max_mib) + " MiB";
  } else if (err != 0) {
    why = "cannot read script " + name + ": " + std::strerror(err);
  }
  // Drops a partly read script, so a failure leaves no text behind.
  if (err != 0) text.clear();
  return err == 0;
}

bool split_script(std::string_view text, std::vector<ScriptLine>& out, int& error_line,
                  std::string& why) {
  out.clear();
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // Without a final newline this passes the end and stops the loop; with one, no extra empty
    // line is counted.
    pos = end + 1;
    ++number;
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    ScriptLine sl;
    sl.number = number;
    if (!split_line(line, sl.words, why)) {
      // Lines split before the bad one stay in `out`.
      error_line = number;
      return false;
    }
    out.push_back(std::move(sl));
  }
  return true;
}

}  // namespace app
