#include "story/game_manager_master.h"

#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/process_state.h"
#include "progress/progress_store.h"
#include "services/ads_manager.h"
#include "services/analytics_events.h"
#include "services/services_process_state.h"
#include "story/cl_progress.h"
#include "story/cutscene_manager.h"
#include "story/level_manager.h"

namespace {

// References left unset in the scene are skipped, so the callers need no checks of their own.
void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->set_active(active);
}

// The one surviving ad manager, or null (tests, or a house scene started on its own): every ad
// step is then skipped.
AdsManager* ads(engine::World& world) {
  return ServicesProcessState::of(world).AdsManager.instance.get();
}

void show_native(engine::World& world) {
  if (AdsManager* a = ads(world)) a->ShowNative();
}
void hide_native(engine::World& world) {
  if (AdsManager* a = ads(world)) a->HideNative();
}
void show_interstitial(engine::World& world) {
  if (AdsManager* a = ads(world)) a->ShowInterstitial({});
}

}  // namespace

// ---- Start-up and the per-frame check.

void GameManagerMaster::on_start() {
  set_active(CutsceneCam, false);
  levelup = true;
  world().app().orientation = engine::ScreenOrientation::LandscapeLeft;
  world().set_time_scale(1);
  const int32_t stored = ProgressStore::read(world().settings(), kLevelKey);
  levelId = saturating_add(stored, 1);
  // Past the last level, or nonsense: nothing to play, and the player would see only the house.
  const std::string odd =
      ProgressStore::out_of_range_line(world().settings(), "house", kLevelCount - 1);
  if (!odd.empty()) log(odd);
  if (stored < 0 || stored >= kLevelCount) return;
  LevelState& state = ProcessState::of(world()).LevelState;
  state.makeArrowNeeded();
  state.levelUncleared();
  state.CurrentLevel = stored + 1;
  // The catalogue may start after us; it needs its character before any level routine.
  if (LevelManager) LevelManager->take_player();
  call_level_routine(stored + 1);
  start_routine(waitForCutScene(4.0f), "waitForCutScene");
}

// The member LevelManager hides the class of the same name, hence the leading :: on the type. Each
// level's routine is a member pointer called on the scene's catalogue; a number without a level
// entry calls nothing.
void GameManagerMaster::call_level_routine(int number) {
  ::LevelManager* c = LevelManager.get();
  if (!c) {
    log("GameManagerMaster: no level catalogue");
    return;
  }
  if (const ::LevelManager::Level* level = ::LevelManager::level(number)) (c->*level->routine)();
}

void GameManagerMaster::on_frame() {
  // Reset in the same frame, so one raised flag opens one failure window.
  if (isfailed) {
    start_routine(failwindow(), "failwindow");
    isfailed = false;
  }
  LevelState& state = ProcessState::of(world()).LevelState;
  if (levelId >= 1 && levelId <= kLevelCount && state.level && levelup) {
    start_routine(Suceeswindow(), "Suceeswindow");
    MarkLevelCompleted();
    state.levelUncleared();
    levelup = false;
  }
}

// Saves the completion and adds 500 to the total score. With levelId 5, "Level" becomes 5,
// updateLevel receives 4 and stores 5 again while raising "SavedQuest" to at least 5, and levelId
// ends at 3.
void GameManagerMaster::MarkLevelCompleted() {
  // Once per visit, however the level was completed: the skip offer's button stays up and can be
  // pressed again, and each extra completion would add coins and walk "Level" backwards.
  if (!levelup) return;
  levelup = false;
  PlayClickSound();
  engine::Settings& settings = world().settings();
  ProgressStore::write(settings, kLevelKey, levelId);
  ProgressStore::add_to_total_score(settings, 500);
  const int32_t n = levelId;
  // Held to the int32 range: a nonsense stored "Level" must not overflow on the way down.
  levelId = saturating_add(n, -1);
  // Beyond the last level only the single decrement above applies, and the unlock mark is left
  // alone.
  if (n <= kLevelCount) {
    if (auto* progress = object().get_component<CLProgress>()) {
      progress->updateLevel(levelKey, saturating_add(n, -1));
    } else {
      log("GameManagerMaster: no CLProgress beside the game manager");
    }
    // Two below the completed level: SuccessRestart's updateLevel then stores its own index.
    levelId = saturating_add(n, -2);
  }
}

// ---- Opening.

engine::Routine GameManagerMaster::waitForCutScene(float sceneTime) {
  // The controls stay hidden through the whole opening until startok calls FunctionOn.
  FunctionOff();
  if (auto* cutscene = CutsceneCam ? CutsceneCam->get_component<CutsceneManager>() : nullptr)
    cutscene->StartCutscene(levelId, sceneTime);
  // Waits on its own clock rather than on the flight, so the start window still comes when there
  // is no cutscene. With 4 s here and 2 s in strtok it opens after about 6 s.
  co_await engine::wait_seconds(sceneTime);
  start_routine(strtok(), "strtok");
}

// A member routine that shares only its name with the C library function.
engine::Routine GameManagerMaster::strtok() {
  co_await engine::wait_seconds(2.0);
  set_active(start, true);
  show_native(world());
}

// ---- Success and failure windows.

engine::Routine GameManagerMaster::Suceeswindow() {
  set_active(m_InsPanel, false);
  co_await engine::wait_seconds(2.0);
  // levelId as it is now: a completion has lowered it by two.
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::Success, levelId);
  set_active(success, true);
  // Cleared here as well, because ShowSuccessPopUp starts this routine without going through
  // on_frame.
  ProcessState::of(world()).LevelState.levelUncleared();
  AnalyticsEvents::level_success(world());
}

engine::Routine GameManagerMaster::failwindow() {
  co_await engine::wait_seconds(2.0);
  play(FailAudio, 0.7f);
  LevelState& state = ProcessState::of(world()).LevelState;
  // The two windows alternate: a failure at counter 0 opens the plain one and raises the counter,
  // and the next failure offers the skip and resets it.
  if (state.getfailCounter() >= 1) {
    set_active(failSkip, true);
    state.resetfailCounter();
  } else {
    set_active(failed, true);
    state.increasefailCounter();
  }
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::Failed, levelId);
  // Time stops only after the wait above, which needs a running scale to finish.
  world().set_time_scale(0);
  AnalyticsEvents::level_failed(world());
}

// ---- Buttons.

void GameManagerMaster::startok() {
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::Start, levelId);
  hide_native(world());
  show_interstitial(world());
  PlayClickSound();
  FunctionOn();
  set_active(start, false);
  world().set_time_scale(1);
  set_active(m_InsPanel, true);
  AnalyticsEvents::level_play(world());
}

void GameManagerMaster::paused() {
  show_native(world());
  PlayClickSound();
  set_active(Joystick, false);
  set_active(m_InsPanel, false);
  set_active(m_UpButton, false);
  set_active(pause, true);
  world().set_time_scale(0);
}

// The instructions panel that paused closed is not reopened; m_UpButton is shown in its place.
void GameManagerMaster::resume() {
  hide_native(world());
  PlayClickSound();
  set_active(Joystick, true);
  set_active(m_UpButton, true);
  world().set_time_scale(1);
  set_active(pause, false);
}

// This handler and InstructionsDown keep the panel and m_UpButton opposite, one shown while the
// other is hidden.
void GameManagerMaster::InstructionsUp() {
  PlayClickSound();
  set_active(m_InsPanel, true);
  set_active(m_UpButton, false);
}

void GameManagerMaster::InstructionsDown() {
  PlayClickSound();
  set_active(m_InsPanel, false);
  set_active(m_UpButton, true);
}

void GameManagerMaster::FunctionOn() {
  set_active(Joystick, true);
  set_active(PauseBtn, true);
  set_active(UpBtn, true);
}

void GameManagerMaster::FunctionOff() {
  set_active(Joystick, false);
  set_active(PauseBtn, false);
  set_active(UpBtn, false);
}

void GameManagerMaster::ShowStartPopUp() {
  start_routine(strtok(), "strtok");
}

// Opens the window only; the level, score and unlock mark are saved by MarkLevelCompleted.
void GameManagerMaster::ShowSuccessPopUp() {
  start_routine(Suceeswindow(), "Suceeswindow");
}

// Writes no progress: MarkLevelCompleted has already stored the completed level, and the next
// on_start adds one to it.
void GameManagerMaster::nextLevel() {
  hide_native(world());
  world().load_scene_async("CrazyLevelScene");
}

void GameManagerMaster::DoubleScore() {
  hide_native(world());
  AdsManager* a = ads(world());
  if (!a) return;
  // The video may pay after this visit is over; then there is nobody left to pay.
  engine::Ref<GameManagerMaster> self(this);
  a->ShowRewardedAd([self] {
    if (GameManagerMaster* m = self.get()) m->DualScore();
  });
}

// Pays a second 500, which makes 1000 for a completed level, then disables the reward button so
// that it cannot be pressed for more.
void GameManagerMaster::DualScore() {
  ProgressStore::add_to_total_score(world().settings(), 500);
  log("100Coins");
  set_active(OkPanell, true);
  if (auto* button = Doublereward ? Doublereward->get_component<engine::Button>() : nullptr)
    button->interactable = false;
}

void GameManagerMaster::SuccessRestart() {
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::SuccessRestart, levelId);
  hide_native(world());
  PlayClickSound();
  // Must come before the reload, since the new on_start reads "Level" again. After completing
  // level 5, levelId is 3, so this stores 4 and level 5 is played once more; without it level 6
  // would open.
  if (auto* progress = object().get_component<CLProgress>())
    progress->updateLevel(levelKey, levelId);
  reload_active_scene();
}

void GameManagerMaster::aftersSuccess() {
  set_active(success, false);
}

// "Level" is not touched, so an unfinished level comes up again, and on_start sets the time scale
// back to 1.
void GameManagerMaster::Resrat() {
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::Restart, levelId);
  show_interstitial(world());
  hide_native(world());
  PlayClickSound();
  reload_active_scene();
}

void GameManagerMaster::MainMenu() {
  AnalyticsEvents::story_mode_level(world(), StoryModeStep::Home, levelId);
  PlayClickSound();
  hide_native(world());
  world().load_scene(0);
}

void GameManagerMaster::skip() {
  PlayClickSound();
  set_active(failed, false);
  world().set_time_scale(0);
}

void GameManagerMaster::skipno() {
  show_native(world());
  PlayClickSound();
  set_active(failSkip, false);
  set_active(failed, true);
}

// Completes the level without the success window: MarkLevelCompleted clears levelup, which
// on_frame also requires before opening it.
void GameManagerMaster::SkipYesButton() {
  PlayClickSound();
  MarkLevelCompleted();
}

void GameManagerMaster::SkipNoButton() {
  PlayClickSound();
  set_active(failed, true);
  world().set_time_scale(0);
}

void GameManagerMaster::okdone() {
  PlayClickSound();
  world().set_time_scale(1);
  play(ohno, 0.4f);
}

// On an unfinished level 4, "Level" goes from 3 to 4 and "SavedQuest" to at least 4, so the next
// visit plays level 5. No score is added on this path.
void GameManagerMaster::NextLevelWatchVideo() {
  const int32_t n = levelId;
  levelId = saturating_add(n, -1);
  engine::Settings& settings = world().settings();
  ProgressStore::write(settings, kLevelKey, n);
  // The watched video skips to the next level, so that level must be open on the level
  // selection, as after the free skip; "SavedQuest" is never lowered.
  if (ProgressStore::read(settings, kSavedQuestKey) < n)
    ProgressStore::write(settings, kSavedQuestKey, n);
  world().load_scene_async("CrazyLevelScene");
}

// This handler, cargame and later have the same effect: the panel closes and time runs again.
void GameManagerMaster::Rateus() {
  PlayClickSound();
  set_active(rateus, false);
  world().set_time_scale(1);
}

void GameManagerMaster::cargame() {
  PlayClickSound();
  world().set_time_scale(1);
  set_active(rateus, false);
}

void GameManagerMaster::later() {
  PlayClickSound();
  world().set_time_scale(1);
  set_active(rateus, false);
}

void GameManagerMaster::PlayClickSound() {
  play(Click, 0.8f);
}

void GameManagerMaster::SendActionButtonPressedEvent(const std::string& buttonName) {
  AnalyticsEvents::button_pressed(world(), buttonName);
}

// Stays silent when the game manager's object has no audio source.
void GameManagerMaster::play(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
  if (auto* source = object().get_component<engine::AudioSource>())
    source->play_one_shot(clip, volume);
}

void GameManagerMaster::reload_active_scene() {
  engine::Scene* active = world().active_scene();
  // The reload goes by build index, so a scene without one stays loaded.
  if (!active || active->build_index() < 0) {
    log("GameManagerMaster: the active scene is not in the build list; nothing to reload");
    return;
  }
  world().load_scene_async(active->build_index());
}
