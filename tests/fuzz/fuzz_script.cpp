// The driver's script reader on any text: it says which line is wrong and why, or splits every
// command line into words that, quoted back, read the same again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "fuzz_check.h"

namespace {

std::string quoted(const std::string& word) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScriptLine> lines;
  int error_line = 0;
  std::string why;
  if (!app::split_script(text, lines, error_line, why)) {
    FUZZ_CHECK(error_line >= 1);
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  int last = 0;
  for (const app::ScriptLine& line : lines) {
    FUZZ_CHECK(line.number > last);
    last = line.number;
    FUZZ_CHECK(!line.words.empty());
    std::string again;
    for (const std::string& w : line.words) {
      FUZZ_CHECK(w.find('\n') == std::string::npos);
      again += quoted(w) + " ";
    }
    std::vector<app::ScriptLine> back;
    FUZZ_CHECK(app::split_script(again, back, error_line, why));
    FUZZ_CHECK(back.size() == 1);
    FUZZ_CHECK(back[0].words == line.words);
  }
  return 0;
}
