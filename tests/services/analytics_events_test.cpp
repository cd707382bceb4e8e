#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/settings.h"
#include "platform/analytics/memory_analytics.h"
#include "platform/platform_services.h"
#include "services/analytics_events.h"
#include "support/world_fixture.h"

using platform::AnalyticsEvent;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class AnalyticsEventsTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    world.service<platform::PlatformServices>().analytics = &analytics;
    accept_privacy_policy();
  }
  void TearDown() override { world.service<platform::PlatformServices>().analytics = nullptr; }

  platform::MemoryAnalytics analytics{world.main_queue()};
};

TEST_F(AnalyticsEventsTest, EveryEventGoesOutWithItsExactNameAndParameter) {
  struct Case {
    const char* what;
    std::function<void(engine::World&)> send;
    AnalyticsEvent expected;
  };
  const std::vector<Case> cases = {
      {"start",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::Start, 5); },
       {"Story_Mode_Level", {{"Start", 6}}}},
      {"restart",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::Restart, 1); },
       {"Story_Mode_Level", {{"Restart", 2}}}},
      {"home",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::Home, 17); },
       {"Story_Mode_Level", {{"Home", 18}}}},
      {"success restart",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::SuccessRestart, 1); },
       {"Story_Mode_Level", {{"SuccessRestart", 2}}}},
      // After a completion levelId sits two below the level: completing 3 reports 2.
      {"success",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::Success, 1); },
       {"Story_Mode_Level", {{"Success", 2}}}},
      {"failed",
       [](auto& w) { AnalyticsEvents::story_mode_level(w, StoryModeStep::Failed, 0); },
       {"Story_Mode_Level", {{"Failed", 1}}}},
      {"button",
       [](auto& w) { AnalyticsEvents::button_pressed(w, "Rate Us"); },
       {"Button_Pressed", {{"buttonName", std::string("Rate Us")}}}},
      {"level play 0",
       [](auto& w) {
         w.settings().set_int("SavedQuest", 0);
         AnalyticsEvents::level_play(w);
       },
       {"Level Play0", {}}},
      {"level play 12",
       [](auto& w) {
         w.settings().set_int("SavedQuest", 12);
         AnalyticsEvents::level_play(w);
       },
       {"Level Play12", {}}},
      {"level play absent",
       [](auto& w) {
         w.settings().delete_key("SavedQuest");
         AnalyticsEvents::level_play(w);
       },
       {"Level Play0", {}}},
      {"level success", [](auto& w) { AnalyticsEvents::level_success(w); }, {"Level Success", {}}},
      {"level failed", [](auto& w) { AnalyticsEvents::level_failed(w); }, {"Level Failed", {}}},
      {"play", [](auto& w) { AnalyticsEvents::playbutton(w); }, {"playbutton", {}}},
      {"exit", [](auto& w) { AnalyticsEvents::exitbutton(w); }, {"exitbutton", {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = analytics.events().size();
    c.send(world);
    ASSERT_EQ(analytics.events().size(), before + 1);
    const AnalyticsEvent& got = analytics.events().back();
    EXPECT_EQ(got.name, c.expected.name);
    // The value's type matters as much as its digits: integers go out as integers.
    EXPECT_EQ(got.params, c.expected.params);
  }
}

// Adding one to 2147483647 does not fit a 32-bit int, so the top id is expected to go out
// unchanged rather than as -2147483648.
TEST_F(AnalyticsEventsTest, AnIntegerAtTheTopOfTheRangeIsNotWrappedNegative) {
  AnalyticsEvents::story_mode_level(world, StoryModeStep::Start, 2147483647);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].params.at("Start"), platform::AnalyticsValue(2147483647));
}

// The privacy gate says the game counts how it is played: before the player has said yes, no
// event goes out, and none is kept to go out later.
TEST_F(AnalyticsEventsTest, NothingIsSentOrKeptUntilThePolicyIsAccepted) {
  const auto send_all = [this] {
    AnalyticsEvents::story_mode_level(world, StoryModeStep::Start, 3);
    AnalyticsEvents::button_pressed(world, "Play");
    AnalyticsEvents::level_play(world);
    AnalyticsEvents::level_success(world);
    AnalyticsEvents::level_failed(world);
    AnalyticsEvents::playbutton(world);
    AnalyticsEvents::exitbutton(world);
  };
  for (const int answer : {-1, 0, 2}) {
    SCOPED_TRACE(answer);
    if (answer < 0)
      world.settings().delete_key("PrivacyPolicy");
    else
      world.settings().set_int("PrivacyPolicy", answer);
    send_all();
    EXPECT_THAT(analytics.events(), IsEmpty());
  }
  accept_privacy_policy();
  AnalyticsEvents::playbutton(world);
  EXPECT_THAT(analytics.events(), ElementsAre(AnalyticsEvent{"playbutton", {}}));
}

TEST_F(AnalyticsEventsTest, WithoutAServiceNothingIsSentAndNothingBreaks) {
  world.service<platform::PlatformServices>().analytics = nullptr;
  AnalyticsEvents::story_mode_level(world, StoryModeStep::Start, 3);
  AnalyticsEvents::button_pressed(world, "Play");
  AnalyticsEvents::level_play(world);
  AnalyticsEvents::exitbutton(world);
  // The recorder is detached but still alive, so an event that reached it anyway would show here.
  EXPECT_THAT(analytics.events(), IsEmpty());
  // Also with no holder at all.
  engine::World bare;
  AnalyticsEvents::level_failed(bare);
  // The lookup must still find nothing afterwards: sending an event may not create the holder as a
  // side effect.
  EXPECT_EQ(bare.find_service<platform::PlatformServices>(), nullptr);
}

}  // namespace
