#pragma once
// The characters the player can play, by the index the shop leaves in gameplay.count: one entry
// each, first to last as the shop shows them, and kCharacterCount, the only count of them. The
// shop sells them, the house switches the chosen one on, the autoplay buys the next one. How each
// looks, and the house's objects for each, are content's (content/house/characters/looks.h), one
// entry each in the same order.

#include <array>
#include <cstdint>

#include "engine/locale.h"
#include "progress/progress_store.h"

struct Character {
  // Its object in the house and on the shop's stage, as the character choice names its fields.
  const char* name;
  // What it costs in the shop, in coins; 0 for a free one.
  int32_t price;
  // Its stored owned flag (0 or 1); null for a free one, which is always usable.
  const StoredKey* owned;
  // The story gives it once the player has reached a level index above this (stored "Level" or
  // "SavedQuest"): 3 gives it once the 4th level is won.
  int32_t given_above;
  // The shop's unlock panel says so.
  const char* unlock_text;
  // The shop's rating bar, 0 to 1.
  float rating;
};

inline constexpr std::array kCharacters = {
    Character{"FirstChoice", 0, nullptr, 0, "", 0.5f},
    Character{"SecondChoice", 1200, &kCar1Key, 3, engine::msg("Auto Unlocked after 4th Level"),
              0.7f},
    Character{"ThirdChoice", 2000, &kCar2Key, 6, engine::msg("Auto Unlocked after 7th Level"),
              1.0f},
#ifdef BW_TABLE_PROBE
    // The table probe's build (tests/tables): one character more, which nothing else names.
    Character{"FourthChoice", 3000, &kProbeCarKey, 9, "Auto Unlocked after 10th Level", 1.0f},
#endif
};
inline constexpr int kCharacterCount = static_cast<int>(kCharacters.size());

// Entry `index`, or null outside the table.
inline const Character* character(int index) {
  return index >= 0 && index < kCharacterCount ? &kCharacters[static_cast<std::size_t>(index)]
                                               : nullptr;
}
