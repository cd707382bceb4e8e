#pragma once
// Driver script text: one command per line, words separated by blanks. Blank lines and lines
// whose first non-blank character is '#' are skipped. A word in double quotes may hold blanks;
// inside quotes \" is a quote and \\ a backslash. Lines end in "\n" or "\r\n".

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptLine {
  int number = 0;  // 1 for the first line of the text
  std::vector<std::string> words;
};

// Splits `text` into its command lines. On a syntax error (an unterminated quote, a quote
// glued to a word, an unknown escape) returns false with `error_line` and `why` set.
bool split_script(std::string_view text, std::vector<ScriptLine>& out, int& error_line,
                  std::string& why);

}  // namespace app
