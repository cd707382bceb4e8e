#include "progress/progress_store.h"

#include <limits>

#include "engine/settings.h"

int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

int32_t ProgressStore::read(const engine::Settings& settings, const StoredKey& key) {
  return settings.get_int(key.name, key.fallback);
}

void ProgressStore::write(engine::Settings& settings, const StoredKey& key, int32_t value) {
  settings.set_int(key.name, value);
}

int32_t ProgressStore::add_to_total_score(engine::Settings& settings, int32_t amount) {
  const int32_t balance = saturating_add(read(settings, kTotalScoreKey), amount);
  write(settings, kTotalScoreKey, balance);
  return balance;
}

int32_t ProgressStore::pay_free_coins(engine::Settings& settings) {
  write(settings, kWatchYesKey, 1);
  return add_to_total_score(settings, kFreeCoins);
}

std::string ProgressStore::out_of_range_line(const engine::Settings& settings,
                                             const std::string& who, int32_t level_max) {
  std::string named;
  int count = 0;
  const auto check = [&](const StoredKey& key, int32_t max) {
    const int32_t v = read(settings, key);
    if (v >= 0 && v <= max) return;
    named += std::string(count++ ? " and " : "") + "\"" + key.name + "\" " + std::to_string(v) +
             " (0 to " + std::to_string(max) + ")";
  };
  check(kLevelKey, level_max);
  check(kSavedQuestKey, kLevelCount);
  if (count == 0) return {};
  return who + ": stored " + named + (count == 1 ? " is" : " are") + " outside what it can set up";
}

bool ProgressStore::policy_accepted(const engine::Settings& settings) {
  return read(settings, kPrivacyPolicyKey) == 1;
}

void ProgressStore::reset(engine::Settings& settings) {
  settings.delete_all();
}
