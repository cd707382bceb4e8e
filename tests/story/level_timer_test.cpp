#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "story/house_fixture.h"
#include "story/story_process_state.h"

using story_testing::HouseFixture;

namespace {

class TimeLimit : public HouseFixture {
 protected:
  LevelTimer& timer() { return *obj("UpBtn/Countdown").get_component<LevelTimer>(); }
  // Level `number` with a limit of `seconds`, started from its start panel as a player does.
  void play_with_limit(int number, float seconds) {
    start_level(number);
    timer().limits[static_cast<std::size_t>(number - 1)] = seconds;
    run_opening();
    gm().startok();
    timer().begin();
  }
};

TEST_F(TimeLimit, FormatsMinutesAndSecondsRoundedUp) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Rounding up carries into the minutes: 59.01 becomes 60 and shows as 1:00. Negative and NaN
  // values show as 0:00, and anything beyond the display, infinity included, stops at 99:59.
  for (const Case& c : {Case{90, "1:30"}, Case{89.2f, "1:30"}, Case{59.01f, "1:00"},
                        Case{0.4f, "0:01"}, Case{0, "0:00"}, Case{-3, "0:00"}, Case{600, "10:00"},
                        Case{1e9f, "99:59"}, Case{INFINITY, "99:59"}, Case{NAN, "0:00"}})
    EXPECT_EQ(LevelTimer::format(c.seconds), c.shown) << c.seconds;
}

TEST_F(TimeLimit, CountsDownOnlyOnceStartedAndShowsWhatIsLeft) {
  start_level(2);
  timer().limits[1] = 30;
  // Ten seconds before the start must take nothing off the limit of 30.
  run_for(10);
  EXPECT_FALSE(timer().running());
  gm().startok();
  timer().begin();
  EXPECT_EQ(text("UpBtn/Countdown").text, "0:30");
  // Leaves 19.5 s, shown rounded up as 0:20.
  run_for(10.5);
  EXPECT_EQ(text("UpBtn/Countdown").text, "0:20");
  EXPECT_NEAR(timer().remaining(), 19.5f, 0.05f);
  run_for(5);  // into the last 15 s: the warning colour
  EXPECT_FLOAT_EQ(text("UpBtn/Countdown").color.r, timer().warning_color.r);
  EXPECT_FLOAT_EQ(text("UpBtn/Countdown").color.g, timer().warning_color.g);
}

TEST_F(TimeLimit, PauseStopsTheClock) {
  play_with_limit(2, 30);
  run_for(5);
  gm().paused();
  // Longer than the 25 s that are left, so a clock that kept running would expire here.
  run_for(60);
  EXPECT_NEAR(timer().remaining(), 25.0f, 0.05f);
  gm().resume();
  run_for(5);
  EXPECT_NEAR(timer().remaining(), 20.0f, 0.05f);
}

TEST_F(TimeLimit, RunningOutFailsTheLevelOnce) {
  play_with_limit(3, 12);
  run_for(11.9);
  EXPECT_FALSE(timer().expired());
  EXPECT_TRUE(active("m_CFPP"));
  // Takes the total from 11.9 s to 12.05 s, just past the limit of 12.
  run_for(0.15);
  EXPECT_TRUE(timer().expired());
  EXPECT_FALSE(active("m_CFPP"));
  EXPECT_EQ(text("UpBtn/Countdown").text, "0:00");
  run_for(2.1);
  EXPECT_TRUE(active("failed"));
  EXPECT_EQ(world.time_scale(), 0.0);
  world.set_time_scale(1);  // even if something lets time run again, it does not fail twice
  run_for(5);
  EXPECT_EQ(count_played("FailAudio"), 1);
}

TEST_F(TimeLimit, AWonLevelNeverFails) {
  play_with_limit(4, 10);
  run_for(8);
  catalogue().TriggerSuccess();  // 2 s left, the sequence takes 3
  // Outlasts both the 2 s on the clock and the 3 s of the sequence, so a late failure would have
  // shown by now.
  run_for(10);
  EXPECT_FALSE(timer().running());
  EXPECT_FALSE(timer().expired());
  EXPECT_EQ(count_played("FailAudio"), 0);
  EXPECT_TRUE(active("success"));
  EXPECT_FALSE(active("failed"));
  EXPECT_FALSE(active("failSkip"));
}

TEST_F(TimeLimit, OnlyTheFirstStartCountsAndNoLimitMeansNoClock) {
  play_with_limit(5, 20);
  run_for(5);
  timer().begin();  // a second press changes nothing
  EXPECT_NEAR(timer().remaining(), 15.0f, 0.05f);

  start_level(6);  // limits of 0: no clock at all
  run_opening();
  gm().startok();
  timer().begin();
  EXPECT_FALSE(timer().running());
  run_for(30);
  EXPECT_FALSE(timer().expired());
}

// ---------------------------------------------------------------------------------------------
// The rating panel: over the third success panel of a run, once.

TEST_F(TimeLimit, TheRatingPanelOpensOverTheThirdSuccessOfARunOnly) {
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    start_level(round + 1);
    run_opening();
    gm().startok();
    catalogue().TriggerSuccess();
    run_for(5.1);
    ASSERT_TRUE(active("success"));
    EXPECT_EQ(active("rateus"), round == 3);
    if (round == 3) gm().later();
  }
  EXPECT_EQ(StoryProcessState::of(world).RatingPrompt.successes, 6);
}

}  // namespace
