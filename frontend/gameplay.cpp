#include "frontend/gameplay.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "progress/characters.h"
#include "progress/process_state.h"
#include "progress/progress_store.h"
#include "services/ads_manager.h"
#include "services/services_process_state.h"

namespace {

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (engine::Object* p = o.get()) p->set_active(active);
}
void set_active(const engine::Ref<engine::Button>& b, bool active) {
  if (engine::Button* p = b.get()) p->object().set_active(active);
}
bool showing(const engine::Ref<engine::Object>& o) {
  engine::Object* p = o.get();
  return p && p->active_self();
}
// Shows the English `text` in the player's language.
void set_text(const engine::Ref<engine::Text>& t, const char* text) {
  if (engine::Text* p = t.get()) p->translate(text);
}
void set_price(const engine::Ref<engine::Text>& t, int32_t price) {
  if (engine::Text* p = t.get()) p->show_amount(price);
}
void set_balance(const engine::Ref<engine::Text>& t, int32_t coins) {
  if (engine::Text* p = t.get()) p->show_count(coins);
}
void set_fill(const engine::Ref<engine::Image>& i, float fill) {
  if (engine::Image* p = i.get()) p->fill = fill;
}

// The price line of an item that costs nothing, or is owned.
constexpr const char* kFree = engine::msg("FREE");

// The items are the characters (progress/characters.h), by index.
const Character& item(int32_t index) {
  return *character(index);
}

}  // namespace

// The shop has a camera pose for four items and an owned-flag field for ten.
static_assert(kCharacterCount <= 4, "add a camera pose (pos5) for another character");
static_assert(kCharacterCount <= 10, "purchasedcar1 to purchasedcar9 hold the owned flags");

int32_t* gameplay::purchased(int32_t index) {
  int32_t* const flags[] = {&purchasedcar1, &purchasedcar2, &purchasedcar3,
                            &purchasedcar4, &purchasedcar5, &purchasedcar6,
                            &purchasedcar7, &purchasedcar8, &purchasedcar9};
  return index >= 1 && index < kCharacterCount && item(index).owned ? flags[index - 1] : nullptr;
}

bool& gameplay::inappvid() const {
  return ProcessState::of(world()).gameplay.inappvid;
}

// A reference into the process-wide record, so a change made through it outlives this component
// and its scene.
int32_t& gameplay::count() const {
  return ProcessState::of(world()).gameplay.count;
}

void gameplay::on_created() {
  register_routine("waitSeconds", [this] { return waitSeconds(); });
}

void gameplay::on_start() {
  engine::Settings& settings = world().settings();
  levelId = ProgressStore::read(settings, kLevelKey);
  reached = std::max(levelId, ProgressStore::read(settings, kSavedQuestKey));
  if (cam && pos2) journeyLength = glm::distance(cam->position(), pos2->position());
  startTime = static_cast<float>(world().time().time);
  world().set_time_scale(1);
  count() = 0;

  audio = object().get_component<engine::AudioSource>();
  if (engine::AudioSource* a = audio.get()) {
    a->set_volume(1);
    defaultClip = a->clip;
  }

  set_active(buycar, false);
  set_active(popup, false);
  set_active(notEnoughscr, false);

  scorecount = ProgressStore::read(settings, kTotalScoreKey);
  for (int32_t k = 1; k < kCharacterCount; ++k)
    if (int32_t* flag = purchased(k)) *flag = ProgressStore::read(settings, *item(k).owned);

  set_active(back, false);
  set_balance(score, scorecount);

  for (std::size_t k = 0; k < kCharacters.size() && k < bikes.size(); ++k)
    set_active(bikes[k], false);
  if (!bikes.empty()) set_active(bikes[0], true);

  set_text(carprice, kFree);
  set_active(buy, false);
  set_active(prices, true);
}

engine::Object* gameplay::pose_of_shown() const {
  const engine::Ref<engine::Object>* poses[] = {&pos1, &pos2, &pos3, &pos4};
  const int32_t shown = count();
  return shown >= 0 && shown < kCharacterCount ? poses[shown]->get() : nullptr;
}

void gameplay::on_frame() {
  // Every frame, so coins paid by a video show at once.
  set_balance(score, ProgressStore::read(world().settings(), kTotalScoreKey));

  // startTime is never set again, so the fraction keeps growing: the camera eases out to the
  // first pose once and snaps to every later one.
  engine::Object* target = pose_of_shown();
  engine::Object* camera = cam.get();
  if (!target || !camera) return;
  const float now = static_cast<float>(world().time().time);
  const float f = std::clamp((now - startTime) * speed / journeyLength, 0.0f, 1.0f);
  const glm::quat to = target->rotation();
  camera->set_position_and_rotation(glm::mix(camera->position(), target->position(), f),
                                    glm::slerp(camera->rotation(), to, f));
  if (engine::Object* l = light.get()) l->set_rotation(glm::slerp(l->rotation(), to, f));
}

void gameplay::unlock_step(int32_t threshold, const char* text) {
  if (reached > threshold) {
    if (showing(UnlockPanel)) {
      set_active(UnlockPanel, false);
      // Owned from the shop's next start on; this visit goes on reading its purchasedcar field.
      if (const StoredKey* key = item(p).owned) ProgressStore::write(world().settings(), *key, 1);
    }
    set_active(buy, false);
    set_active(play, true);
  } else {
    set_text(Unlocktext, text);
    set_active(UnlockPanel, true);
    set_active(buy, true);
    set_active(play, false);
    set_active(LockedBike, true);
  }
}

// Needs p and q already updated by the caller. They must differ: the bike at q is switched off
// last, so equal values would leave it hidden. The range checks let the list hold fewer than three
// bikes.
void gameplay::swap_bikes() {
  if (p >= 0 && static_cast<std::size_t>(p) < bikes.size()) set_active(bikes[p], true);
  if (q >= 0 && static_cast<std::size_t>(q) < bikes.size()) set_active(bikes[q], false);
}

void gameplay::nextteam() {
  Play_ButtonClickSound();
  if (p >= kCharacterCount - 1) return;
  ++p;
  set_active(back, true);
  q = p - 1;
  ++count();

  set_text(carprice, kFree);
  set_active(LockedBike, false);
  const Character& shown = item(p);
  const int32_t* flag = purchased(p);
  if (flag && *flag != 1) {
    set_fill(HealthBar, shown.rating);
    set_active(prices, true);
    set_price(carprice, shown.price);
    unlock_step(shown.given_above, shown.unlock_text);
  } else {
    set_active(prices, false);
    set_active(UnlockPanel, false);
    set_fill(HealthBar, shown.rating);
    set_text(carprice, kFree);
    set_active(buy, false);
    set_active(play, true);
    set_active(LockedBike, false);
  }
  swap_bikes();
}

void gameplay::backteam() {
  Play_ButtonClickSound();
  if (p <= 0) return;
  q = p;
  --p;
  --count();

  const Character& shown = item(p);
  const int32_t* flag = purchased(p);
  if (p == 0) {
    set_active(prices, false);
    set_text(carprice, kFree);
    set_fill(HealthBar, shown.rating);
    set_active(back, false);
    set_active(buy, false);
    set_active(play, true);
    set_active(LockedBike, false);
    if (showing(UnlockPanel)) set_active(UnlockPanel, false);
  } else if (flag && *flag != 1) {
    // Unlike nextteam, the locked marker is not hidden first: arriving here from a locked item
    // with this one unlocked by progress leaves it as it was.
    set_active(prices, true);
    set_price(carprice, shown.price);
    set_fill(HealthBar, shown.rating);
    unlock_step(shown.given_above, shown.unlock_text);
  } else {
    log("Purchased " + std::to_string(p));
    set_active(prices, false);
    set_active(UnlockPanel, false);
    set_text(carprice, kFree);
    set_fill(HealthBar, shown.rating);
    set_active(buy, false);
    set_active(play, true);
    set_active(LockedBike, false);
  }
  swap_bikes();
}

void gameplay::bikeselect() {
  Play_ButtonClickSound();
  const int32_t shown = count();
  if (shown == 0) {
    set_active(buy, false);
    set_active(play, true);
    return;
  }
  if (!purchased(shown)) return;
  // The stored balance as it is now, so coins a video paid during this visit count at once (the
  // label shows them already).
  const int32_t balance = ProgressStore::read(world().settings(), kTotalScoreKey);
  if (balance >= item(shown).price)
    set_active(buycar, true);
  else
    set_active(notEnoughscr, true);
  set_active(maincanvas, false);
}

void gameplay::BUYCAR() {
  Play_ButtonClickSound();
  engine::Settings& settings = world().settings();
  scorecount = ProgressStore::read(settings, kTotalScoreKey);
  purchasedcar1 = ProgressStore::read(settings, kCar1Key);
  set_active(buycar, false);

  const int32_t shown = count();
  int32_t* flag = purchased(shown);
  if (!flag) return;
  const Character& bought = item(shown);
  if (showing(UnlockPanel)) set_active(UnlockPanel, false);
  ProgressStore::write(settings, *bought.owned, 1);
  *flag = ProgressStore::read(settings, *bought.owned);
  ProgressStore::add_to_total_score(settings, -bought.price);
  scorecount = ProgressStore::read(settings, kTotalScoreKey);
  set_balance(score, scorecount);
  set_active(buy, false);
  set_active(play, true);
  set_active(maincanvas, true);
}

void gameplay::DNTBUYCAR() {
  Play_ButtonClickSound();
  set_active(buycar, false);
  set_active(maincanvas, true);
}

void gameplay::OK() {
  Play_ButtonClickSound();
  set_active(notEnoughscr, false);
  set_active(buycar, false);
  set_active(maincanvas, true);
}

void gameplay::popupok() {
  set_active(notEnoughscr, false);
  set_active(popup, false);
  set_active(maincanvas, true);
}

void gameplay::buyflycar() {
  set_active(notEnoughscr, true);
  set_active(maincanvas, false);
}

void gameplay::FreeCoins() {
  inappvid() = true;
  AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get();
  if (!ads) return;
  // The ad manager keeps the callback for the rest of the run: once the shop is gone it pays
  // nothing.
  engine::Ref<gameplay> self(this);
  ads->ShowRewardedAd([self] {
    if (gameplay* shop = self.get()) shop->ShowPopop();
  });
}

// Leaves scorecount as it was: on_frame refreshes the label from the store, and bikeselect and
// BUYCAR read the balance afresh.
void gameplay::ShowPopop() {
  ProgressStore::pay_free_coins(world().settings());
  set_active(CoinPopup, true);
}

void gameplay::playlevel() {
  Play_ButtonClickSound();
  world().load_scene("CrazyLevelScene");
  // The load waits for the end of the frame, so this still runs and the next scene is built with
  // time at normal speed.
  world().set_time_scale(1);
}

void gameplay::Back() {
  world().load_scene("MainMenu");
}

void gameplay::MainMenu() {
  // Loads by build index over several frames, during which the shop keeps running; Back switches
  // at the end of the current frame.
  world().load_scene_async(0);
}

void gameplay::video_outcome(int32_t owned) {
  engine::Settings& settings = world().settings();
  scorecount = ProgressStore::read(settings, kTotalScoreKey);
  purchasedcar1 = ProgressStore::read(settings, kCar1Key);
  set_active(buycar, false);
  const int32_t shown = count();
  if (int32_t* flag = purchased(shown)) {
    const StoredKey& key = *item(shown).owned;
    ProgressStore::write(settings, key, owned);
    *flag = ProgressStore::read(settings, key);
    scorecount = ProgressStore::read(settings, kTotalScoreKey);
    set_balance(score, scorecount);
    set_active(buy, false);
    set_active(play, true);
  }
  set_active(notEnoughscr, false);
  set_active(maincanvas, true);
}

void gameplay::ifVideoWatched() {
  video_outcome(1);
}

void gameplay::ifVideoNotWatched() {
  video_outcome(0);
}

void gameplay::watchVideo() {
  Play_ButtonClickSound();
}

// Grants the item on show, whereas the video started by FreeCoins pays coins through ShowPopop.
void gameplay::onRewardedVideoCompleted() {
  ifVideoWatched();
}

void gameplay::Play_ButtonClickSound() {
  if (engine::AudioSource* a = audio.get()) a->play_one_shot(sound_touch, 0.7f);
}

engine::Routine gameplay::waitSeconds() {
  co_await engine::wait_seconds(0.1);
  // Looked up after the wait, since the audio source may have gone in the meantime.
  if (engine::AudioSource* a = audio.get()) {
    a->clip = defaultClip;
    a->loop = true;
    a->play();
  }
}
