#include <string>

#include <gmock/gmock.h>

#include "engine/settings.h"
#include "platform/analytics/memory_analytics.h"
#include "platform/platform_services.h"
#include "services/analytics_events.h"
#include "services/init_with_default.h"
#include "support/world_fixture.h"

using platform::AnalyticsError;
using platform::AnalyticsEvent;
using platform::AnalyticsFailure;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class InitWithDefaultTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    world.service<platform::PlatformServices>().analytics = &analytics;
    accept_privacy_policy();
  }
  void TearDown() override { world.service<platform::PlatformServices>().analytics = nullptr; }

  // A scene with the start-up behaviour and a bystander whose frames show the game running.
  void build_scene() {
    build([&](engine::Scene& s) {
      init = &s.create_object("Analytics").add_component<InitWithDefault>();
      s.create_object("Bystander").add_component<testing_support::Recorder>(journal, "game");
    });
  }
  int game_frames() const {
    int n = 0;
    // Each match adds 1, and other journal entries add 0.
    for (const auto& j : journal) n += j == "game:frame";
    return n;
  }
  std::vector<std::string> log_lines() { return world.log().lines(); }

  // Built after the base class, so the world and its queue already exist here.
  platform::MemoryAnalytics analytics{world.main_queue()};
  InitWithDefault* init = nullptr;
};

TEST_F(InitWithDefaultTest, StartsTheCoreThenChecksConsentsWithoutHoldingTheGame) {
  build_scene();
  EXPECT_EQ(analytics.initialize_calls(), 0);  // only once its object starts

  frames(1);
  EXPECT_EQ(analytics.initialize_calls(), 1);
  EXPECT_EQ(analytics.consent_check_calls(), 0);  // waits for the core first
  // Sent before start-up has completed: still handed over.
  AnalyticsEvents::story_mode_level(world, StoryModeStep::Start, 5);
  ASSERT_EQ(analytics.events().size(), 1u);
  // The step names the parameter, and the level goes out one higher than passed: 5 becomes 6.
  EXPECT_EQ(analytics.events()[0], (AnalyticsEvent{"Story_Mode_Level", {{"Start", 6}}}));

  frames(1);
  EXPECT_EQ(analytics.consent_check_calls(), 1);
  frames(5);
  EXPECT_EQ(analytics.initialize_calls(), 1);
  EXPECT_EQ(analytics.consent_check_calls(), 1);
  EXPECT_FALSE(init->routine_running("InitWithDefault"));
  EXPECT_THAT(log_lines(), IsEmpty());
  // 1 + 1 + 5 frames, none lost to the start-up routine.
  EXPECT_EQ(game_frames(), 7);
}

// A fresh install: the service is not started while the privacy gate asks, and is started in
// the frame the player accepts, as a start with the answer stored would have.
TEST_F(InitWithDefaultTest, TheServiceWaitsForThePolicyAndStartsInTheFrameItIsAccepted) {
  world.settings().delete_key("PrivacyPolicy");
  build_scene();
  frames(120);
  EXPECT_EQ(analytics.initialize_calls(), 0);
  world.settings().set_int("PrivacyPolicy", 0);
  frames(5);
  EXPECT_EQ(analytics.initialize_calls(), 0);
  EXPECT_EQ(game_frames(), 125);

  accept_privacy_policy();
  frames(1);
  EXPECT_EQ(analytics.initialize_calls(), 1);
  frames(1);
  EXPECT_EQ(analytics.consent_check_calls(), 1);
  frames(30);
  EXPECT_EQ(analytics.initialize_calls(), 1);
  EXPECT_FALSE(init->routine_running("InitWithDefault"));
}

TEST_F(InitWithDefaultTest, AConsentCheckErrorIsLoggedOnceAndTheGameGoesOn) {
  analytics.set_consent_failure(
      AnalyticsFailure{AnalyticsError::ConsentCheck, "Consent check failed: service unreachable"});
  build_scene();
  frames(30);
  EXPECT_THAT(log_lines(), ElementsAre("Consent check failed: service unreachable"));
  EXPECT_FALSE(init->routine_running("InitWithDefault"));
  EXPECT_EQ(game_frames(), 30);
  AnalyticsEvents::level_failed(world);
  EXPECT_THAT(analytics.events(), ElementsAre(AnalyticsEvent{"Level Failed", {}}));
}

TEST_F(InitWithDefaultTest, ACoreFailureEndsStartUpBeforeTheConsentCheck) {
  struct Case {
    AnalyticsFailure failure;
    std::string line;
  };
  // A consent error raised by the core is logged as it stands, while another kind gets a prefix.
  const std::vector<Case> cases = {
      {{AnalyticsError::ConsentCheck, "Consent check failed"}, "Consent check failed"},
      {{AnalyticsError::Other, "core unavailable"}, "Analytics start-up failed: core unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    analytics.set_initialize_failure(c.failure);
    // Both cases share one world and service, so calls and log lines are measured from here, not
    // from zero.
    const int consent_calls = analytics.consent_check_calls();
    const std::size_t first_line = world.log().size();
    build_scene();
    frames(10);
    EXPECT_THAT(world.log().since(first_line), ElementsAre(c.line));
    EXPECT_EQ(analytics.consent_check_calls(), consent_calls);
  }
}

TEST_F(InitWithDefaultTest, AnObjectGoneBeforeTheAnswerLeavesNothingBehind) {
  // This failure would put "late" in the log if the check still ran after the object had gone.
  analytics.set_consent_failure(AnalyticsFailure{AnalyticsError::ConsentCheck, "late"});
  build_scene();
  frames(1);  // core asked, answer queued
  world.destroy(init->object());
  frames(10);
  EXPECT_EQ(analytics.consent_check_calls(), 0);
  EXPECT_THAT(log_lines(), IsEmpty());
  EXPECT_EQ(game_frames(), 11);
}

TEST_F(InitWithDefaultTest, WithoutAServiceItEndsQuietly) {
  // Undoes what SetUp plugged in, and must come before the scene's first frame.
  world.service<platform::PlatformServices>().analytics = nullptr;
  build_scene();
  frames(3);
  EXPECT_FALSE(init->routine_running("InitWithDefault"));
  EXPECT_THAT(log_lines(), IsEmpty());
  EXPECT_EQ(analytics.initialize_calls(), 0);
}

}  // namespace
