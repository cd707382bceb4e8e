#pragma once
// The player's progress as stored settings: every key the game keeps, with the value an absent
// key reads as. Other code names these keys through the constants below so a typo cannot
// silently start a second store.

#include <array>
#include <cstdint>
#include <string>

#include "progress/levels.h"

namespace engine {
class Settings;
}

// One stored key and the value it reads as while absent.
struct StoredKey {
  const char* name;
  int32_t fallback;
};

// Index of the story level the house scene sets up next (0 is level 1); kLevelCount after the
// last one.
inline constexpr StoredKey kLevelKey{"Level", 0};
// Highest unlocked level index; only ever raised.
inline constexpr StoredKey kSavedQuestKey{"SavedQuest", 0};
// The coin balance.
inline constexpr StoredKey kTotalScoreKey{"TotalScore", 0};
// 1 once the privacy policy has been accepted.
inline constexpr StoredKey kPrivacyPolicyKey{"PrivacyPolicy", 0};
// Owned flags of the shop's items 1 and 2 (progress/characters.h).
inline constexpr StoredKey kCar1Key{"car1", 0};
inline constexpr StoredKey kCar2Key{"car2", 0};
#ifdef BW_TABLE_PROBE
// The table probe's build (tests/tables): its fourth character's.
inline constexpr StoredKey kProbeCarKey{"car3", 0};
#endif
// 1 once a free-coins video has paid out; written, never read.
inline constexpr StoredKey kWatchYesKey{"WatchYes", 0};
// 1 while the game's sound is on, 0 when the player turned it off.
inline constexpr StoredKey kSoundKey{"Sound", 1};
// The language the player chose: its index in engine::kLanguages; -1 (absent) until the player
// chooses, when the game speaks the device's language.
inline constexpr StoredKey kLanguageKey{"Language", -1};

inline constexpr std::array<StoredKey, 9> kStoredKeys = {
    kLevelKey, kSavedQuestKey, kTotalScoreKey, kPrivacyPolicyKey, kCar1Key,
    kCar2Key,  kWatchYesKey,   kSoundKey,      kLanguageKey,
};

// a + b held to the signed 32-bit range: the stored values are int32 and an overflow must not
// turn a full purse into a debt.
int32_t saturating_add(int32_t a, int32_t b);

class ProgressStore {
 public:
  ProgressStore() = delete;

  // The stored value, or the key's fallback while it is absent.
  static int32_t read(const engine::Settings& settings, const StoredKey& key);
  static void write(engine::Settings& settings, const StoredKey& key, int32_t value);

  // Coins move only by read-add-write on "TotalScore" (negative `amount` for a price). No
  // balance check here: the shop refuses what the player cannot pay. Returns the new balance,
  // held to the int32 range.
  static int32_t add_to_total_score(engine::Settings& settings, int32_t amount);

  // What a watched free-coins video pays, from the main menu or the shop: "WatchYes" := 1 and
  // kFreeCoins more coins. Returns the new balance.
  static constexpr int32_t kFreeCoins = 100;
  static int32_t pay_free_coins(engine::Settings& settings);

  // The stored values are never validated, so a hand-edited or damaged store can hold a "Level"
  // or "SavedQuest" the game never writes. One line naming each of the two that lies outside
  // what the reader can set up ("Level" up to `level_max`, "SavedQuest" up to kLevelCount, both
  // from 0), after `who`: e.g. `house: stored "Level" 2147483647 (0 to 16) is outside what it
  // can set up`. Empty when both are in range.
  static std::string out_of_range_line(const engine::Settings& settings, const std::string& who,
                                       int32_t level_max);

  // Whether the player has accepted the privacy policy ("PrivacyPolicy" = 1). Until then the
  // game asks nothing of the ad network and records no analytics event.
  static bool policy_accepted(const engine::Settings& settings);

  // Deletes every key; afterwards each reads its fallback: progress starts again at level 1, the
  // privacy policy is asked again, the sound is on and the game speaks the device's language.
  static void reset(engine::Settings& settings);
};
