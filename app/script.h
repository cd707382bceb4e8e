#pragma once
// Driver script text: one command per line, words separated by blanks. Blank lines and lines
// whose first non-blank character is '#' are skipped. A word in double quotes may hold blanks;
// inside quotes \" is a quote and \\ a backslash. Lines end in "\n" or "\r\n".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The most a script may hold, from a file or standard input: far beyond any real script, and it
// keeps /dev/zero or an endless pipe from eating the memory.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads a whole script from `file`, or standard input for "-". False with `why` when it cannot
// be read ("cannot read script F: Is a directory") or holds more than `max_mib` MiB ("script F
// is larger than 16 MiB"); reading stops at the first byte past the limit.
bool read_script(const std::string& file, std::string& text, std::string& why,
                 std::size_t max_mib = kMaxScriptBytes >> 20);

struct ScriptLine {
  int number = 0;  // 1 for the first line of the text
  std::vector<std::string> words;
};

// Splits `text` into its command lines. On a syntax error (an unterminated quote, a quote
// glued to a word, an unknown escape) returns false with `error_line` and `why` set.
bool split_script(std::string_view text, std::vector<ScriptLine>& out, int& error_line,
                  std::string& why);

}  // namespace app
