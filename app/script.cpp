#include "app/script.h"

namespace app {

namespace {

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

bool split_script(std::string_view text, std::vector<ScriptLine>& out, int& error_line,
                  std::string& why) {
  out.clear();
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    ScriptLine sl;
    sl.number = number;
    if (!split_line(line, sl.words, why)) {
      error_line = number;
      return false;
    }
    out.push_back(std::move(sl));
  }
  return true;
}

}  // namespace app
