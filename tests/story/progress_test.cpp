#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/settings.h"
#include "progress/progress_store.h"
#include "story/cl_progress.h"
#include "support/world_fixture.h"

using testing::ElementsAre;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class Progress : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      progress = &s.create_object("GameManager").add_component<CLProgress>();
    });
  }
  engine::Settings& settings() { return world.settings(); }
  // The fallback of -999 shows that a key is absent, which the real defaults of 0 and 1 could not.
  int32_t stored(const char* key) { return settings().get_int(key, -999); }
  // Completing level n, as the game manager does it.
  void complete_level(int32_t n) { progress->updateLevel("Level", n - 1); }

  CLProgress* progress = nullptr;
};

TEST_F(Progress, EveryKeyIsSpelledAsStoredAndReadsItsDefaultUntilWritten) {
  struct Case {
    const char* literal;
    StoredKey key;
    int32_t fallback;
  };
  const std::vector<Case> cases = {
      {"Level", kLevelKey, 0},
      {"SavedQuest", kSavedQuestKey, 0},
      {"TotalScore", kTotalScoreKey, 0},
      {"PrivacyPolicy", kPrivacyPolicyKey, 0},
      {"car1", kCar1Key, 0},
      {"car2", kCar2Key, 0},
      {"WatchYes", kWatchYesKey, 0},
      {"Sound", kSoundKey, 1},
      {"Language", kLanguageKey, -1},
  };
  ASSERT_EQ(cases.size(), kStoredKeys.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(ProgressStore::read(settings(), c.key), c.fallback);
    settings().set_int(c.literal, 7);
    EXPECT_EQ(ProgressStore::read(settings(), c.key), 7);
  }
  // A fresh install is level 1 (index 0) with nothing unlocked past it, no coins, and sound.
  ProgressStore::reset(settings());
  for (const auto& c : cases) EXPECT_EQ(ProgressStore::read(settings(), c.key), c.fallback);
  EXPECT_TRUE(settings().all().empty());
}

TEST_F(Progress, UpdateLevelStoresTheSuccessorAndOnlyEverRaisesSavedQuest) {
  struct Case {
    std::optional<int32_t> saved_before;  // nullopt: absent
    int32_t saved_after;
  };
  // The call below stores 5. Absent, 0 and 4 are raised to 5, an equal 5 stays, and 6 and 10 are
  // not lowered.
  const std::vector<Case> cases = {{std::nullopt, 5}, {0, 5}, {4, 5}, {5, 5}, {6, 6}, {10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved_before ? std::to_string(*c.saved_before) : "absent");
    settings().delete_all();
    if (c.saved_before) settings().set_int("SavedQuest", *c.saved_before);
    // Remembers where the log stood, so only the lines of this one call are compared.
    const std::size_t first_line = world.log().size();

    progress->updateLevel("Level", 4);

    EXPECT_EQ(stored("Level"), 5);
    EXPECT_EQ(stored("SavedQuest"), c.saved_after);
    EXPECT_THAT(world.log().since(first_line), ElementsAre("Level", "current level :5"));
  }
}

TEST_F(Progress, CompletingLevelsFollowsTheProgressRule) {
  // Level 3 completed while far ahead: "Level" moves back, the unlocks stay.
  settings().set_int("SavedQuest", 10);
  complete_level(3);
  EXPECT_EQ(stored("Level"), 3);
  EXPECT_EQ(stored("SavedQuest"), 10);

  // The last level leaves an index that sets up no level, and unlocks it.
  settings().set_int("SavedQuest", kLevelCount - 1);
  complete_level(kLevelCount);
  EXPECT_EQ(stored("Level"), kLevelCount);
  EXPECT_EQ(stored("SavedQuest"), kLevelCount);

  // From a reset the rule starts again at level 1: playing 1, 2, 3 then replaying 1.
  ProgressStore::reset(settings());
  EXPECT_EQ(ProgressStore::read(settings(), kLevelKey) + 1, 1);
  for (int32_t n : {1, 2, 3}) complete_level(n);
  EXPECT_EQ(stored("Level"), 3);
  EXPECT_EQ(stored("SavedQuest"), 3);
  complete_level(1);
  EXPECT_EQ(stored("Level"), 1);
  EXPECT_EQ(stored("SavedQuest"), 3);
}

TEST_F(Progress, GetUpdatedLevelRaisesLikeUpdateLevelWithoutLogging) {
  settings().set_int("SavedQuest", 2);
  const std::size_t first_line = world.log().size();
  // Index 6 gives 7, which raises "SavedQuest" from 2. Index 0 then gives 1: "Level" drops to it
  // while "SavedQuest" keeps 7.
  EXPECT_EQ(progress->getUpdatedLevel("Level", 6), 7);
  EXPECT_EQ(stored("SavedQuest"), 7);
  EXPECT_EQ(progress->getUpdatedLevel("Level", 0), 1);
  EXPECT_EQ(stored("Level"), 1);
  EXPECT_EQ(stored("SavedQuest"), 7);
  EXPECT_EQ(world.log().size(), first_line);
}

TEST_F(Progress, AnotherKeyStillRaisesSavedQuestFromWhatThatKeyHolds) {
  progress->updateLevel("Bonus", 8);
  EXPECT_EQ(stored("Bonus"), 9);
  EXPECT_EQ(stored("SavedQuest"), 9);
  EXPECT_EQ(stored("Level"), -999);  // untouched, still absent
  // Updating "SavedQuest" itself stores the successor; it is not greater than itself.
  progress->updateLevel("SavedQuest", 2);
  // This is a way for "SavedQuest" to go down: it held 9, and a direct update with 2 simply stores
  // 3.
  EXPECT_EQ(stored("SavedQuest"), 3);
}

TEST_F(Progress, TheLargestIndexDoesNotOverflow) {
  // Adding one to the largest value would be signed overflow, which C++ leaves undefined, so the
  // successor stays at kMax.
  progress->updateLevel("Level", kMax);
  EXPECT_EQ(stored("Level"), kMax);
  EXPECT_EQ(stored("SavedQuest"), kMax);
}

TEST_F(Progress, CoinsMoveByReadAddWriteAndNeverWrapAround) {
  struct Case {
    std::optional<int32_t> before;
    int32_t amount;
    int32_t after;
  };
  // An absent total counts as 0. Results outside the 32-bit range stop at its ends: kMax - 100
  // plus 500 gives kMax, and kMin + 10 minus 500 gives kMin.
  const std::vector<Case> cases = {
      {std::nullopt, 500, 500}, {500, 500, 1000},        {1000, -300, 700},
      {100, -250, -150},  // the store has no floor; the shop checks the price
      {kMax - 100, 500, kMax},  {kMin + 10, -500, kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    settings().delete_all();
    if (c.before) settings().set_int("TotalScore", *c.before);
    EXPECT_EQ(ProgressStore::add_to_total_score(settings(), c.amount), c.after);
    EXPECT_EQ(stored("TotalScore"), c.after);
  }
}

}  // namespace
