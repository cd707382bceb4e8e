#include "frontend/mainmenu.h"

#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "progress/progress_store.h"
#include "services/ads_manager.h"
#include "services/adsids.h"
#include "services/analytics_events.h"
#include "services/services_process_state.h"

namespace {

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (engine::Object* p = o.get()) p->set_active(active);
}

}  // namespace

// The time scale is set before the routine starts, because a wait on scaled time would not end at
// a scale of 0.
void mainmenu::on_start() {
  world().set_time_scale(1);
  world().app().orientation = engine::ScreenOrientation::LandscapeLeft;
  set_active(exitscreen, false);
  start_routine(playButtonDelay(), "playButtonDelay");
}

// Nothing here hides the button first, so the delay shows only if the scene starts with it
// inactive.
engine::Routine mainmenu::playButtonDelay() {
  co_await engine::wait_seconds(4);
  set_active(playerButton, true);
}

void mainmenu::on_enable() {
  show_score();
}

void mainmenu::on_frame() {
  set_active(TimeReward, true);
  show_score();
}

void mainmenu::show_score() {
  if (engine::Text* t = Score.get())
    t->show_count(ProgressStore::read(world().settings(), kTotalScoreKey));
}

// The audio source must sit on this same object; without one the click is silent and the calling
// handler carries on.
void mainmenu::PlayClickSound() {
  if (auto* source = object().get_component<engine::AudioSource>())
    source->play_one_shot(click, 0.7f);
}

void mainmenu::FreeCoins() {
  AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get();
  if (!ads) return;
  // The video may pay after the menu is gone (a scene load meanwhile): then nothing is paid.
  engine::Ref<mainmenu> self(this);
  ads->ShowRewardedAd([self] {
    if (mainmenu* m = self.get()) m->WatchVideoBanner();
  });
}

void mainmenu::WatchVideoBanner() {
  ProgressStore::pay_free_coins(world().settings());
  set_active(WatchVideoBn, true);
}

void mainmenu::PlayLevel() {
  PlayClickSound();
  world().load_scene_async(1);
  AnalyticsEvents::playbutton(world());
}

void mainmenu::Exiitscreen() {
  if (AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get())
    ads->ShowInterstitial({});
  PlayClickSound();
  set_active(exitscreen, true);
  AnalyticsEvents::exitbutton(world());
}

void mainmenu::noexit() {
  PlayClickSound();
  set_active(exitscreen, false);
}

void mainmenu::Exit() {
  PlayClickSound();
  world().app().quit();
}

void mainmenu::Rateus() {
  PlayClickSound();
  world().app().open_link(std::string("market://details?id=") + Adsids::PACKAGE_NAME);
}

void mainmenu::more() {
  PlayClickSound();
}
void mainmenu::fb() {
  PlayClickSound();
}
void mainmenu::twitter() {
  PlayClickSound();
}
void mainmenu::yt() {
  PlayClickSound();
}

void mainmenu::ShowResetPanel() {
  PlayClickSound();
  set_active(resetPanel, true);
}

// Storage is cleared before the scene is requested, so the menu that loads next reads the values
// left by the reset.
void mainmenu::ResetData() {
  PlayClickSound();
  ProgressStore::reset(world().settings());
  set_active(resetPanel, true);
  world().load_scene("MainMenu");
}

void mainmenu::ClosePanel() {
  set_active(resetPanel, false);
  PlayClickSound();
}

void mainmenu::SendActionButtonPressedEvent(const std::string& buttonName) {
  AnalyticsEvents::button_pressed(world(), buttonName);
}
