#pragma once
// The main menu of "MainMenu": the coin total, 100 free coins for a watched rewarded video,
// Play (shown 4 s after the menu starts), a quit confirmation, the rating link, social buttons
// that only click, and the reset of every stored setting, which asks first. Its canvas is shown by
// the start-up bar (loadinBarMainMenu); the operations are the menu's button handlers.
//
// It sits on the menu canvas's object with the audio source its clicks play through. Ads go
// through the one surviving AdsManager; without one they are skipped.

#include <memory>
#include <string>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"

class mainmenu : public engine::Component {
 public:
  // Kept active every frame.
  engine::Ref<engine::Object> TimeReward;
  // The banner shown when a free-coins video has paid out.
  engine::Ref<engine::Object> WatchVideoBn;
  // The quit confirmation; hidden when the menu starts.
  engine::Ref<engine::Object> exitscreen;
  // The Play button; shown 4 s after the menu starts.
  engine::Ref<engine::Object> playerButton;
  std::shared_ptr<const engine::AudioClip> click;
  // The reset's confirmation: ResetData or ClosePanel.
  engine::Ref<engine::Object> resetPanel;
  // The coin total, "TotalScore" as a whole number, rewritten every frame.
  engine::Ref<engine::Text> Score;

  // ---- Button handlers.
  // The click, once, at volume 0.7.
  void PlayClickSound();
  // A rewarded video that pays WatchVideoBanner.
  void FreeCoins();
  // Click; the shop (build index 1) in the background; "playbutton".
  void PlayLevel();
  // An interstitial if one is ready; click; the quit confirmation; "exitbutton".
  void Exiitscreen();
  // Click; the quit confirmation goes.
  void noexit();
  // Click; quits the application.
  void Exit();
  // Click; the game's store page.
  void Rateus();
  // Click only.
  void more();
  void fb();
  void twitter();
  void yt();
  // Click; the reset's confirmation. One tap must not wipe a player's progress.
  void ShowResetPanel();
  // Click; every stored setting is deleted; resetPanel; "MainMenu" again at the end of the frame.
  void ResetData();
  // resetPanel goes; click.
  void ClosePanel();
  // "Button_Pressed" with "buttonName" = `buttonName`.
  void SendActionButtonPressedEvent(const std::string& buttonName);

 protected:
  // Time runs, the screen is held in landscape, the quit confirmation hides, Play comes in 4 s.
  void on_start() override;
  // The coin total, already when the menu comes up, so its first frame shows no stale number.
  void on_enable() override;
  // TimeReward on; the coin total.
  void on_frame() override;

 private:
  // The free-coins reward: "WatchYes" = 1, 100 coins, the banner.
  void WatchVideoBanner();
  engine::Routine playButtonDelay();
  void show_score();
};

// The main menu scene's second behaviour: three button handlers that do nothing.
class mainmenuad : public engine::Component {
 public:
  void ShowAd() {}
  void ShowBannerAd() {}
  void HideBannerAd() {}
};
