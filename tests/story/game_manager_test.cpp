#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "story/house_fixture.h"

using story_testing::HouseFixture;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class GameManager : public HouseFixture {
 protected:
  // Plays level `number` up to its success panel: start-up, the start panel, a success reported
  // by the catalogue, 3 s of success sequence, the completion and 2 s to the panel.
  void win_level(int number) {
    start_level(number);
    run_opening();
    gm().startok();
    catalogue().TriggerSuccess();
    run_for(5.1);
  }
};

// ---------------------------------------------------------------------------------------------
// Start-up and the opening

TEST_F(GameManager, StoredLevelZeroSetsUpLevelOneAndOpensTheStartPanelAfterSixSeconds) {
  start_level(1);
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 1);
  EXPECT_EQ(gm().level_id(), 1);
  EXPECT_TRUE(active("LevelManager/L1Objects"));
  EXPECT_TRUE(active("LevelManager/L1Specifics"));
  EXPECT_EQ(text("start/m_StartText").text, "Find and get a book from book shelf!");
  // The character is built at (50, 0, 50), so finding it here proves that start-up moved it.
  EXPECT_EQ(catalogue().ground_player()->position(), story_testing::start_point_of(1));
  // The opening flies quest 1, with the controls hidden.
  EXPECT_TRUE(active("CutsceneCam"));
  EXPECT_EQ(obj("CutsceneCam").get_component<CutsceneManager>()->questNo, 1);
  // The house builds these controls active, so finding them off means start-up switched them off.
  EXPECT_FALSE(active("Joystick"));
  EXPECT_FALSE(active("PauseBtn"));
  EXPECT_FALSE(active("UpBtn"));

  run_for(4.6);
  EXPECT_FALSE(active("CutsceneCam"));
  run_for(1.3);  // 5.9 s
  EXPECT_FALSE(active("start"));
  // This reaches 6.05 s, so the panel opened between the readings at 5.9 s and here.
  run_for(0.15);
  EXPECT_TRUE(active("start"));
  EXPECT_FALSE(active("Joystick"));
}

TEST_F(GameManager, StartOkBringsUpTheControlsAndTheInstructions) {
  world.settings().set_int("SavedQuest", 12);
  start_level(4);
  run_opening();
  world.set_time_scale(0.5);  // whatever the opening left, the level runs at full speed
  gm().startok();
  EXPECT_FALSE(active("start"));
  EXPECT_TRUE(active("Joystick"));
  EXPECT_TRUE(active("PauseBtn"));
  EXPECT_TRUE(active("UpBtn"));
  EXPECT_TRUE(active("m_InsPanel"));
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_THAT(story_events(), ElementsAre("Start=5"));
  EXPECT_THAT(named_events(), ElementsAre("Level Play12"));
  EXPECT_EQ(count_played("Click"), 1);
}

TEST_F(GameManager, StoredLevelOutsideTheStorySetsUpNothing) {
  for (int index : {kLevelCount, -1, 2147483647}) {
    SCOPED_TRACE(index);
    visit(index);
    frames(1);
    EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 0);
    for (int n = 1; n <= kLevelCount; ++n) {
      EXPECT_FALSE(active(story_testing::n_name("LevelManager/L", n, "Objects")));
      EXPECT_FALSE(active(story_testing::n_name("LevelManager/L", n, "Specifics")));
    }
    EXPECT_FALSE(active("CutsceneCam"));
    // A cleared flag left over from elsewhere completes nothing.
    ProcessState::of(world).LevelState.MakelevelCleared();
    run_for(8);
    EXPECT_FALSE(active("start"));
    EXPECT_FALSE(active("success"));
    EXPECT_EQ(stored("Level"), index);
    EXPECT_EQ(stored("TotalScore"), 0);
    EXPECT_THAT(events(), IsEmpty());
  }
}

// A stored "Level" at the bottom of the int32 range sets up nothing, and the handlers that count
// levelId down must not run it past the range either.
TEST_F(GameManager, TheLowestStoredLevelIsCountedDownWithoutOverflow) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  visit(kMin);
  frames(1);
  EXPECT_EQ(gm().level_id(), kMin + 1);
  // A completion normally lowers level_id() by two, as from 7 to 5. Only one step is left here, so
  // it stops at kMin. "SavedQuest" stays at 0 because kMin + 1 is not above it.
  gm().SkipYesButton();
  EXPECT_EQ(stored("Level"), kMin + 1);
  EXPECT_EQ(stored("SavedQuest"), 0);
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_EQ(gm().level_id(), kMin);
  // The handler stores level_id(), by now kMin, and has no room left for its usual step down by
  // one.
  gm().NextLevelWatchVideo();
  EXPECT_EQ(stored("Level"), kMin);
  EXPECT_EQ(gm().level_id(), kMin);
  gm().MainMenu();
  EXPECT_EQ(story_events().back(), "Home=" + std::to_string(kMin + 1));
}

// ---------------------------------------------------------------------------------------------
// Completion

TEST_F(GameManager, CompletingLevelFiveStoresProgressAndCoinsThenOpensTheSuccessPanel) {
  world.settings().set_int("SavedQuest", 4);
  world.settings().set_int("TotalScore", 100);
  start_level(5);
  run_opening();
  gm().startok();
  catalogue().TriggerSuccess();
  run_for(3.05);  // the flag is up and the next frame has completed the level
  EXPECT_EQ(stored("Level"), 5);
  EXPECT_EQ(stored("SavedQuest"), 5);
  EXPECT_EQ(stored("TotalScore"), 600);
  EXPECT_FALSE(ProcessState::of(world).LevelState.level);
  EXPECT_FALSE(active("m_InsPanel"));
  EXPECT_FALSE(active("success"));
  run_for(1.9);
  EXPECT_FALSE(active("success"));
  run_for(0.15);
  EXPECT_TRUE(active("success"));
  EXPECT_THAT(story_events(), ElementsAre("Start=6", "Success=4"));
  EXPECT_THAT(named_events(), ElementsAre("Level Play4", "Level Success"));
}

TEST_F(GameManager, ALevelClearedTwiceIsCompletedOnce) {
  start_level(5);
  run_opening();
  gm().startok();
  catalogue().TriggerSuccess();
  run_for(1.0);
  catalogue().TriggerSuccess();
  run_for(2.05);
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_FALSE(gm().level_up());
  run_for(1.0);  // the second sequence raises the flag again
  run_for(2.5);
  EXPECT_EQ(stored("Level"), 5);
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_EQ(gm().level_id(), 3);
  EXPECT_THAT(story_events(), ElementsAre("Start=6", "Success=4"));
}

TEST_F(GameManager, CompletingTheLastLevelLeavesNothingToPlay) {
  world.settings().set_int("SavedQuest", kLevelCount - 1);
  win_level(kLevelCount);
  EXPECT_EQ(stored("Level"), kLevelCount);
  EXPECT_EQ(stored("SavedQuest"), kLevelCount);
  visit(stored("Level"));
  frames(1);
  // Nothing is set up: the flags keep what the last level left, and no level's objects show.
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 17);
  EXPECT_FALSE(active("LevelManager/L17Objects"));
  EXPECT_FALSE(active("CutsceneCam"));
  run_for(8);
  EXPECT_FALSE(active("start"));
}

TEST_F(GameManager, ReplayingAnEarlierLevelNeverLowersTheUnlockedLevel) {
  world.settings().set_int("SavedQuest", 10);
  // Level 3 writes 3 to "Level", but "SavedQuest" takes only a larger value, so 10 stays.
  win_level(3);
  EXPECT_EQ(stored("Level"), 3);
  EXPECT_EQ(stored("SavedQuest"), 10);
}

TEST_F(GameManager, SuccessRestartReplaysTheCompletedLevel) {
  win_level(5);
  ASSERT_TRUE(active("success"));
  gm().SuccessRestart();
  // The completion had moved the index from 4 to 5. Putting it back to 4 is what makes the reload
  // set up level 5 again.
  EXPECT_EQ(stored("Level"), 4);
  EXPECT_EQ(story_events().back(), "SuccessRestart=4");
  run_for(0.5);  // the reload runs in the background
  // The checks below look objects up in the house, so the test stops here if the reload has not
  // finished.
  ASSERT_NE(world.find_loaded_scene("MainScene"), nullptr);
  EXPECT_FALSE(active("success"));
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 5);
  EXPECT_EQ(gm().level_id(), 5);
  EXPECT_TRUE(active("LevelManager/L5Objects"));
}

TEST_F(GameManager, DoubleScorePaysOnceWhenTheVideoRewards) {
  with_ads();
  world.settings().set_int("TotalScore", 1000);
  win_level(2);
  EXPECT_EQ(stored("TotalScore"), 1500);
  // Without a ready video the press would end in "RewardedNotLoaded" and show nothing.
  ads.set_ready(platform::AdFormat::Rewarded, true);
  ASSERT_TRUE(button("Doublereward").press());
  EXPECT_EQ(ads.shows(platform::AdFormat::Rewarded), 1);
  EXPECT_EQ(stored("TotalScore"), 1500);  // nothing until the video has paid
  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  EXPECT_EQ(stored("TotalScore"), 2000);
  EXPECT_TRUE(active("OkPanell"));
  EXPECT_TRUE(world.log().contains("100Coins"));
  EXPECT_FALSE(button("Doublereward").interactable);
  // A disabled button refuses the press, so the 500 coins that took 1500 to 2000 cannot be paid
  // again.
  EXPECT_FALSE(button("Doublereward").press());
  EXPECT_EQ(stored("TotalScore"), 2000);
}

// The video may pay after the player has left the house: there is nobody left to pay, and the
// reward must not reach into the scene that is there now.
TEST_F(GameManager, ADoubleRewardThatArrivesAfterTheHouseIsGonePaysAndTouchesNothing) {
  with_ads();
  win_level(2);
  ads.set_ready(platform::AdFormat::Rewarded, true);
  ASSERT_TRUE(button("Doublereward").press());
  ASSERT_EQ(ads.shows(platform::AdFormat::Rewarded), 1);
  // The scene changes while the video is still pending, so the reward arrives after the manager
  // that asked for it has gone.
  world.load_scene_now("CrazyLevelScene");
  ASSERT_EQ(world.find_loaded_scene("MainScene"), nullptr);
  // 0.5 is neither the running nor the frozen value, so a handler that sets the scale to 1 or 0
  // would be noticed below.
  world.set_time_scale(0.5);
  const std::size_t lines = world.log().size();

  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  // Two frames let work that the reward may have queued run before the checks.
  frames(2);
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_EQ(stored("Level"), 2);
  EXPECT_EQ(world.time_scale(), 0.5);
  EXPECT_EQ(world.active_scene()->name(), "CrazyLevelScene");
  EXPECT_THAT(world.log().since(lines), IsEmpty());
}

TEST_F(GameManager, DoubleScoreWithNoVideoReadyGrantsNothingAndStaysUsable) {
  with_ads();
  win_level(2);
  ASSERT_TRUE(button("Doublereward").press());
  EXPECT_EQ(ads.shows(platform::AdFormat::Rewarded), 0);
  EXPECT_TRUE(world.log().contains("RewardedNotLoaded"));
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_FALSE(active("OkPanell"));
  EXPECT_TRUE(button("Doublereward").interactable);
}

TEST_F(GameManager, TheRectangleAdComesWithThePanelsThatAskForIt) {
  with_ads();
  ads.set_ready(platform::AdFormat::Interstitial, true);
  start_level(2);
  run_for(5.9);
  EXPECT_THAT(ads.calls, IsEmpty());
  run_for(0.2);
  EXPECT_THAT(ads.calls, ElementsAre("show_mrec ENTER_MREC_AD_UNIT_ID_HERE"));
  // Emptying the list makes the next check cover only the calls of the next step.
  ads.calls.clear();
  gm().startok();  // the rectangle goes, an interstitial shows if one is ready
  EXPECT_THAT(ads.calls, ElementsAre("hide_mrec ENTER_MREC_AD_UNIT_ID_HERE", "show interstitial "));
  ads.calls.clear();
  gm().paused();
  gm().resume();
  EXPECT_THAT(ads.calls, ElementsAre("show_mrec ENTER_MREC_AD_UNIT_ID_HERE",
                                     "hide_mrec ENTER_MREC_AD_UNIT_ID_HERE"));
}

// The watched video skips to the next level, so that level is unlocked too; a player further on
// keeps what they had.
TEST_F(GameManager, NextLevelWatchVideoStoresTheFollowingIndexAndUnlocksIt) {
  struct Case {
    int32_t saved_before, saved_after;
  };
  // Level 7 is loaded from index 6. The larger of 7 and the saved value wins: 6 rises to 7, while
  // 7 and 12 stay as they are.
  for (const Case& c : {Case{6, 7}, Case{7, 7}, Case{12, 12}}) {
    SCOPED_TRACE(c.saved_before);
    world.settings().set_int("SavedQuest", c.saved_before);
    start_level(7);
    gm().NextLevelWatchVideo();
    EXPECT_EQ(stored("Level"), 7);
    EXPECT_EQ(stored("SavedQuest"), c.saved_after);
    // One step down, from 7 to 6, where a completion takes two.
    EXPECT_EQ(gm().level_id(), 6);
    run_for(0.5);
    EXPECT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Skip offer and failures

TEST_F(GameManager, SkipYesCompletesTheLevelOnceAndChangesNoPanel) {
  world.settings().set_int("SavedQuest", 6);
  world.settings().set_int("TotalScore", 20);
  start_level(7);
  run_opening();
  gm().startok();
  ProcessState::of(world).LevelState.failCounter = 1;
  catalogue().failwindow();
  run_for(2.1);
  ASSERT_TRUE(active("failSkip"));
  gm().SkipYesButton();
  EXPECT_EQ(stored("Level"), 7);
  EXPECT_EQ(stored("TotalScore"), 520);
  EXPECT_EQ(stored("SavedQuest"), 7);
  EXPECT_TRUE(active("failSkip"));
  EXPECT_FALSE(active("success"));
  // The panel is still up: a second press must not pay again or walk "Level" back.
  gm().SkipYesButton();
  EXPECT_EQ(stored("Level"), 7);
  EXPECT_EQ(stored("TotalScore"), 520);
  EXPECT_EQ(gm().level_id(), 5);
  frames(10);
  EXPECT_EQ(world.loaded_scenes().size(), 1u);
  EXPECT_EQ(world.loaded_scenes().front()->name(), "MainScene");
  // Nor does a success reported afterwards complete it a second time.
  world.set_time_scale(1);
  catalogue().TriggerSuccess();
  run_for(5.5);
  EXPECT_EQ(stored("TotalScore"), 520);
  EXPECT_EQ(stored("Level"), 7);
}

TEST_F(GameManager, FailuresAlternateBetweenThePlainPanelAndTheSkipOfferAcrossVisits) {
  const std::vector<std::string> panels = {"failed", "failSkip", "failed"};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(i);
    start_level(3 + static_cast<int>(i));
    run_opening();
    gm().startok();
    catalogue().failwindow();
    EXPECT_FALSE(active("m_CFPP"));
    run_for(1.9);
    EXPECT_FALSE(active("failed"));
    EXPECT_FALSE(active("failSkip"));
    EXPECT_EQ(world.time_scale(), 1.0);
    run_for(0.15);
    EXPECT_TRUE(active(panels[i]));
    EXPECT_FALSE(active(panels[i] == "failed" ? "failSkip" : "failed"));
    EXPECT_EQ(world.time_scale(), 0.0);
    EXPECT_EQ(count_played("FailAudio"), static_cast<int>(i) + 1);
  }
  EXPECT_THAT(story_events(),
              ElementsAre("Start=4", "Failed=4", "Start=5", "Failed=5", "Start=6", "Failed=6"));
  EXPECT_THAT(named_events(), ElementsAre("Level Play0", "Level Failed", "Level Play0",
                                          "Level Failed", "Level Play0", "Level Failed"));
}

// The alternation lives in the process-wide counter, so the game's own restart (a reload of the
// house) and the next level both carry it on.
TEST_F(GameManager, FailurePanelsAlternateAcrossRestartsAndLevels) {
  auto fail = [&] {
    run_opening();
    gm().startok();
    catalogue().failwindow();
    run_for(2.1);
    if (active("failed") == active("failSkip")) return std::string("both or neither");
    return std::string(active("failed") ? "failed" : "failSkip");
  };
  auto restart = [&] {
    obj("m_GameManager").set_tag("before the restart");
    gm().Resrat();
    // The reload runs at the time scale of 0 that the failure left.
    for (int i = 0; i < 60 && obj("m_GameManager").tag() == "before the restart"; ++i) frames(1);
    EXPECT_NE(obj("m_GameManager").tag(), "before the restart") << "the house was not loaded again";
  };
  std::vector<std::string> panels;
  start_level(4);
  panels.push_back(fail());
  restart();
  panels.push_back(fail());
  restart();
  panels.push_back(fail());
  start_level(9);
  panels.push_back(fail());
  restart();
  panels.push_back(fail());
  EXPECT_THAT(panels, ElementsAre("failed", "failSkip", "failed", "failSkip", "failed"));
  EXPECT_THAT(story_events(), ElementsAre("Start=5", "Failed=5", "Restart=5", "Start=5", "Failed=5",
                                          "Restart=5", "Start=5", "Failed=5", "Start=10",
                                          "Failed=10", "Restart=10", "Start=10", "Failed=10"));
}

TEST_F(GameManager, FailurePanelsLeadBackAndForth) {
  start_level(2);
  run_opening();
  gm().startok();
  ProcessState::of(world).LevelState.failCounter = 1;
  catalogue().failwindow();
  run_for(2.1);
  ASSERT_TRUE(active("failSkip"));
  gm().skipno();
  EXPECT_FALSE(active("failSkip"));
  EXPECT_TRUE(active("failed"));
  gm().skip();
  EXPECT_FALSE(active("failed"));
  EXPECT_EQ(world.time_scale(), 0.0);
  gm().SkipNoButton();
  EXPECT_TRUE(active("failed"));
  EXPECT_EQ(world.time_scale(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Pause, instructions, rating panel, sounds

TEST_F(GameManager, PauseFreezesTheLevelAndResumeBringsBackAllButTheInstructions) {
  start_level(2);
  run_opening();
  gm().startok();
  gm().paused();
  EXPECT_TRUE(active("pause"));
  EXPECT_FALSE(active("Joystick"));
  EXPECT_FALSE(active("m_InsPanel"));
  EXPECT_FALSE(active("m_UpButton"));
  EXPECT_EQ(world.time_scale(), 0.0);
  // A success sequence started now waits for time to run again.
  catalogue().TriggerSuccess();
  run_for(10);
  EXPECT_FALSE(ProcessState::of(world).LevelState.level);
  EXPECT_EQ(stored("Level"), 1);
  gm().resume();
  EXPECT_FALSE(active("pause"));
  EXPECT_TRUE(active("Joystick"));
  EXPECT_TRUE(active("m_UpButton"));
  EXPECT_FALSE(active("m_InsPanel"));
  EXPECT_EQ(world.time_scale(), 1.0);
  run_for(3.1);
  EXPECT_EQ(stored("Level"), 2);
}

TEST_F(GameManager, InstructionButtonsSwapThePanelAndItsOpener) {
  start_level(2);
  gm().InstructionsUp();
  EXPECT_TRUE(active("m_InsPanel"));
  EXPECT_FALSE(active("m_UpButton"));
  gm().InstructionsDown();
  EXPECT_FALSE(active("m_InsPanel"));
  EXPECT_TRUE(active("m_UpButton"));
}

TEST_F(GameManager, RatingPanelButtonsCloseItAndLetTimeRun) {
  using Handler = void (GameManagerMaster::*)();
  for (Handler h :
       {&GameManagerMaster::Rateus, &GameManagerMaster::cargame, &GameManagerMaster::later}) {
    start_level(2);
    // The panel is built closed, so it is opened by hand with time frozen, which gives the handler
    // both effects to bring about.
    obj("rateus").set_active(true);
    world.set_time_scale(0);
    (gm().*h)();
    EXPECT_FALSE(active("rateus"));
    EXPECT_EQ(world.time_scale(), 1.0);
  }
}

TEST_F(GameManager, SoundsPlayOnTheManagersSourceAtTheirVolumes) {
  start_level(2);
  gm().PlayClickSound();
  gm().okdone();
  auto plays = world.service<engine::Audio>().mixer().plays();
  // The size is asserted first because the indexes below depend on it. The middle play is not
  // examined.
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "Click");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
  EXPECT_EQ(plays[2].clip, "ohno");
  EXPECT_FLOAT_EQ(plays[2].volume, 0.4f);
  EXPECT_EQ(plays[2].source, "m_GameManager");
}

TEST_F(GameManager, WatchVideoBridgesToTheManager) {
  world.settings().set_int("SavedQuest", 8);
  start_level(9);
  obj("m_GameManager").get_component<watchvideo>()->ifVideoNotWatched();
  // level_id() is 9 here, so the restart reports 10.
  EXPECT_EQ(story_events().back(), "Restart=10");
  obj("m_GameManager").get_component<watchvideo>()->ifVideoWatched();
  // start_level(9) had stored 8, so 9 is the following index.
  EXPECT_EQ(stored("Level"), 9);
}

// ---------------------------------------------------------------------------------------------
// Analytics: every "Story_Mode_Level" value and named event of a visit

TEST_F(GameManager, EveryHandlerReportsLevelIdPlusOne) {
  // A row pairs a handler with exactly the events it may send: story holds "parameter=value"
  // strings, named holds the names of events without parameters.
  struct Case {
    const char* what;
    void (GameManagerMaster::*handler)();
    std::vector<std::string> story;
    std::vector<std::string> named;
  };
  const std::vector<Case> cases = {
      {"start", &GameManagerMaster::startok, {"Start=9"}, {"Level Play3"}},
      {"restart", &GameManagerMaster::Resrat, {"Restart=9"}, {}},
      {"home", &GameManagerMaster::MainMenu, {"Home=9"}, {}},
      {"success restart", &GameManagerMaster::SuccessRestart, {"SuccessRestart=9"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.settings().set_int("SavedQuest", 3);
    start_level(8);
    // The recorder keeps events from earlier rows and from start-up, so only those from this index
    // on belong to the handler.
    const std::size_t before = events().size();
    (gm().*c.handler)();
    std::vector<std::string> story, named;
    for (std::size_t i = before; i < events().size(); ++i) {
      const auto& e = events()[i];
      // An event without parameters counts as a named one. One with parameters has to be
      // "Story_Mode_Level" with int values, since std::get<int> throws on another type.
      if (e.params.empty()) {
        named.push_back(e.name);
      } else {
        ASSERT_EQ(e.name, "Story_Mode_Level");
        for (const auto& [p, v] : e.params)
          story.push_back(p + "=" + std::to_string(std::get<int>(v)));
      }
    }
    EXPECT_EQ(story, c.story);
    EXPECT_EQ(named, c.named);
    frames(40);  // let a scene load that was asked for run out
  }
}

TEST_F(GameManager, AfterACompletionTheValuesSentAreTheLevelMinusOne) {
  // level_id() is 6 at the start and 4 after the completion, so the handlers called afterwards
  // send 5.
  win_level(6);
  gm().Resrat();
  gm().MainMenu();
  // This event has another name and a string value, so story_events() leaves it out and it is
  // compared whole below.
  gm().SendActionButtonPressedEvent("NextLevel");
  EXPECT_THAT(story_events(), ElementsAre("Start=7", "Success=5", "Restart=5", "Home=5"));
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back(), (platform::AnalyticsEvent{
                                 "Button_Pressed", {{"buttonName", std::string("NextLevel")}}}));
}

TEST_F(GameManager, MainMenuLoadsTheFirstSceneOfTheBuildList) {
  start_level(2);
  gm().MainMenu();
  // "MainMenu" stands first in the fixture's build list, and loading it replaces the house.
  frames(1);
  EXPECT_NE(world.find_loaded_scene("MainMenu"), nullptr);
  EXPECT_EQ(world.find_loaded_scene("MainScene"), nullptr);
}

}  // namespace
