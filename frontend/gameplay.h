#pragma once
// The character shop of "InAppPurchase": the three characters shown one at a time on a stage,
// the camera gliding to the pose of the one shown, prices in coins, unlocks by story progress,
// 100 free coins for a watched rewarded video, and play on to the level selection. The index of
// the character shown is the process-wide gameplay.count (progress/process_state.h), which the
// house scene reads to pick its character.
//
// The items are the characters of progress/characters.h, by index, each with its price, owned
// flag and the level after which the story gives it: 0 is free; 1 costs 1200 coins ("car1"), or
// is usable once stored "Level" is above 3; 2 costs 2000 coins ("car2"), or is usable once
// "Level" is above 6.
//
// The public operations are the shop's button handlers. A missing reference makes the step that
// needs it do nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "progress/progress_store.h"

namespace engine {
class AudioSource;
}

class gameplay : public engine::Component {
 public:
  // Shown when the free coins have been paid.
  engine::Ref<engine::Object> CoinPopup;
  // A light whose rotation follows the camera's target pose.
  engine::Ref<engine::Object> light;
  // One per item; exactly the shown item's object is active.
  std::vector<engine::Ref<engine::Object>> bikes;
  // The locked marker.
  engine::Ref<engine::Object> LockedBike;
  // The shop camera.
  engine::Ref<engine::Object> cam;
  // The camera poses of items 0, 1, 2 and a fourth, which three items never reach.
  engine::Ref<engine::Object> pos1, pos2, pos3, pos4;
  // The price line, and the coin balance and price texts.
  engine::Ref<engine::Object> prices;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> carprice;
  // Screens: the purchase confirmation, the shop screen (browse, buy, play), a popup hidden at
  // start, and the not-enough-coins message.
  engine::Ref<engine::Object> buycar;
  engine::Ref<engine::Object> maincanvas;
  engine::Ref<engine::Object> popup;
  engine::Ref<engine::Object> notEnoughscr;
  engine::Ref<engine::Button> buy, play;
  // The item's rating bar; its fill is set per item.
  engine::Ref<engine::Image> HealthBar;
  // Says how the shown item unlocks by progress, in Unlocktext.
  engine::Ref<engine::Object> UnlockPanel;
  engine::Ref<engine::Text> Unlocktext;
  engine::Ref<engine::Button> next, back;
  // The owned flags of items 1 and 2 as last read from storage (purchasedcar3 on holds those of
  // the items after them, where there are any).
  int32_t purchasedcar1 = 0;
  int32_t purchasedcar2 = 0;
  // The click, played through the shop object's own audio source.
  std::shared_ptr<const engine::AudioClip> sound_touch;
  // The camera's glide speed, metres a second.
  float speed = 2;
  // Scaled game time at which the shop started, and the camera's distance to pos2 then.
  float startTime = 0;
  float journeyLength = 0;
  // The coin balance as last read by the shop.
  int32_t scorecount = 0;
  // Stored "Level" as read when the shop started.
  int32_t levelId = 0;
  static constexpr const char* levelKey = kLevelKey.name;
  // Declared with the shop's fields, used by nothing (the purchasedcar ones only by items past
  // the third).
  std::string car1, car2, car3, car4;
  int32_t purchasedcar3 = 0, purchasedcar4 = 0, purchasedcar5 = 0, purchasedcar6 = 0,
          purchasedcar7 = 0, purchasedcar8 = 0, purchasedcar9 = 0;
  int32_t i = 0;

  // ---- Button handlers.
  // Click; the next item (nothing more on the last).
  void nextteam();
  // Click; the previous item (nothing more on the first).
  void backteam();
  // The buy button. Click; on item 0 the play button instead; else the confirmation when the
  // stored balance covers the price, the not-enough screen when it does not; the shop screen
  // goes.
  void bikeselect();
  // Confirms the purchase: the price is paid from the stored balance and the item is owned.
  void BUYCAR();
  // Click; the confirmation goes, the shop screen comes back.
  void DNTBUYCAR();
  // Click; the not-enough screen and the confirmation go, the shop screen comes back.
  void OK();
  // The not-enough screen and the popup go, the shop screen comes back (no click).
  void popupok();
  // The not-enough screen replaces the shop screen (no click).
  void buyflycar();
  // A rewarded video that pays 100 coins (ShowPopop); without a video, nothing here.
  void FreeCoins();
  // Click; the level selection at the end of the frame; time runs.
  void playlevel();
  // The main menu at the end of the frame (no click).
  void Back();
  // The main menu (build index 0) in the background (no click).
  void MainMenu();
  // The shown item becomes owned (ifVideoWatched) or not owned (ifVideoNotWatched); on item 0
  // only the balance is read again. Either way the shop screen comes back.
  void ifVideoWatched();
  void ifVideoNotWatched();
  // Click only.
  void watchVideo();

  // Whether a free-coins video has been asked for in this run; nothing reads it.
  bool& inappvid() const;
  // gameplay.count: the index of the item shown.
  int32_t& count() const;

 protected:
  // Registers waitSeconds by name.
  void on_created() override;
  // Reads the stored progress and balance and shows item 0 (count := 0).
  void on_start() override;
  // The balance label, then the camera glide.
  void on_frame() override;

 private:
  // Plays sound_touch once at volume 0.7 through `audio`.
  void Play_ButtonClickSound();
  // The free-coins reward: "WatchYes" := 1, 100 coins more, CoinPopup.
  void ShowPopop();
  // Calls ifVideoWatched; nothing calls it.
  void onRewardedVideoCompleted();
  // 0.1 s of scaled time, then `audio` loops defaultClip again; nothing starts it.
  engine::Routine waitSeconds();

  // The owned-flag field of item `index` (purchasedcar<index>); null for a free item and outside
  // the table.
  int32_t* purchased(int32_t index);
  // The unlock step of browsing onto an item that is not free.
  void unlock_step(int32_t threshold, const char* text);
  // The shared body of the video outcome operations: stores `owned` for the shown item.
  void video_outcome(int32_t owned);
  // Shows the `bikes` entry at index p and hides the one at q.
  void swap_bikes();
  engine::Object* pose_of_shown() const;

  engine::Ref<engine::AudioSource> audio;
  std::shared_ptr<const engine::AudioClip> defaultClip;
  // How far the player has come, for the unlocks by progress: the higher of levelId and the
  // stored "SavedQuest", read when the shop started. "Level" alone is the level chosen last, so
  // a replay of an early level would lock a character the story had already given.
  int32_t reached = 0;
  // The item shown and the one just hidden; p always equals count within a visit.
  int32_t p = 0;
  int32_t q = 0;
};
