// The promotion feed's reader on any text: it gives no games and says why, or games that, written
// back as a feed, read the same again. Never a crash or an exception, whatever the server sends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "services/game.h"
#include "services/json_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::vector<Game> games = JsonHelper::FromJson<Game>(text, &why);
  if (!why.empty()) {
    FUZZ_CHECK(games.empty());
    return 0;
  }
  const std::string written = JsonHelper::ToJson(games);
  std::string why_again;
  const std::vector<Game> again = JsonHelper::FromJson<Game>(written, &why_again);
  FUZZ_CHECK(why_again.empty());
  FUZZ_CHECK(again == games);
  return 0;
}
