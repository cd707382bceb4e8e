#include "app/front_end_road.h"

#include <cctype>
#include <cstdio>

#include "app/object_lookup.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "progress/characters.h"

namespace app {

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kShopScene = "InAppPurchase";
constexpr const char* kLevelScene = "CrazyLevelScene";
constexpr const char* kHouseScene = "Loading";  // the active scene while a level is played
// The shop's last character (progress/characters.h).
constexpr int kLastCharacter = kCharacterCount - 1;
// How long a doubled reward's video may take to come before the player gives up on it.
constexpr double kVideoPatience = 1.5;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// A leg of the road: waits for its screen to have come (the scene active and one frame run in
// it, so its start-up has set the screen up as a player first sees it) and gives up after
// kLegSeconds of frame time.
class Leg : public PlayTask {
 public:
  State step(std::string& why) override {
    engine::World& world = player_.world();
    const double now = world.time().unscaled_time;
    if (start_ < 0) start_ = now;
    if (now - start_ > kLegSeconds) {
      why = "nothing came of it within " + seconds_text(kLegSeconds) + " s (" + doing_ + ")";
      return State::Failed;
    }
    if (!settled()) return State::Running;
    return act(why);
  }

 protected:
  Leg(Autoplayer& player, std::string scene) : player_(player) { wait_for_scene(std::move(scene)); }
  // One frame's worth of the leg, on its settled screen.
  virtual State act(std::string& why) = 0;
  // The screen this leg waits for from now on (a leg that passes through two); `what` says what
  // it waits for in a stuck line.
  void wait_for_scene(std::string scene, std::string what = {}) {
    scene_ = std::move(scene);
    waiting_ = what.empty() ? "waiting for " + scene_ : std::move(what);
    seen_at_ = 0;
  }
  // Taps `name` when it can; false (and nothing tapped) otherwise.
  bool tap_if_there(const std::string& name) {
    std::string why;
    return player_.can_tap(name) && player_.tap(name, why);
  }
  double now() const { return player_.world().time().unscaled_time; }

  Autoplayer& player_;
  // What the leg was waiting for, for the stuck line.
  std::string doing_;

 private:
  bool settled() {
    engine::World& world = player_.world();
    const engine::Scene* active = world.active_scene();
    if (!active || active->name() != scene_) {
      seen_at_ = 0;
      doing_ = waiting_;
      return false;
    }
    const std::uint64_t frame = world.time().frame;
    if (seen_at_ == 0) seen_at_ = frame + 1;  // +1: frame 0 is before the first frame
    return frame + 1 > seen_at_;
  }

  std::string scene_;
  std::string waiting_;
  std::uint64_t seen_at_ = 0;
  double start_ = -1;
};

class MainMenuLeg : public Leg {
 public:
  explicit MainMenuLeg(Autoplayer& player) : Leg(player, kMenuScene) {}

  State act(std::string&) override {
    // The gate asks once per install; the bar fills once per run; Play shows 4 s after the menu.
    if (tap_if_there("PrivacyPolicy/AcceptPolicy")) return State::Running;
    if (tap_if_there("playerButton")) return State::Done;
    doing_ = "waiting for Play";
    return State::Running;
  }
};

class ShopLeg : public Leg {
 public:
  ShopLeg(Autoplayer& player, int& chosen)
      : Leg(player, kShopScene),
        chosen_(chosen),
        target_(chosen < kLastCharacter ? chosen + 1 : chosen) {}

  State act(std::string& why) override {
    // A screen over the shop: the confirmation is what was asked for, the rest says no.
    if (player_.shows("buycar")) {
      doing_ = "confirming the purchase";
      tap_if_there("buycar/BUYCAR");
      return State::Running;
    }
    if (player_.shows("notEnoughscr")) {
      doing_ = "closing the not-enough-coins note";
      target_ = chosen_;
      tap_if_there("notEnoughscr/OK");
      return State::Running;
    }
    // The shop opens on the first character; Next and Back move one at a time.
    doing_ = "browsing to character " + std::to_string(target_);
    if (shown_ < target_) {
      if (tap_if_there("maincanvas/next")) ++shown_;
      return State::Running;
    }
    if (shown_ > target_) {
      if (tap_if_there("maincanvas/back")) --shown_;
      return State::Running;
    }
    doing_ = "choosing character " + std::to_string(target_);
    if (tap_if_there("maincanvas/play")) {
      if (shown_ != chosen_)
        player_.world().log().write("autoplay: playing character " + std::to_string(shown_));
      chosen_ = shown_;
      return State::Done;
    }
    if (target_ == chosen_) {
      why = "character " + std::to_string(chosen_) + " cannot be played any more";
      return State::Failed;
    }
    // Not to be had yet, unless the coins shown reach its price: the one played so far.
    const long price = shown_number(player_.text_of("carprice"));
    const long coins = shown_number(player_.text_of("coins/score"));
    if (!(price >= 0 && coins >= price && tap_if_there("maincanvas/buy"))) target_ = chosen_;
    return State::Running;
  }

 private:
  // The next character is the one to have, one after the other, so each is played.
  int& chosen_;
  int target_;
  int shown_ = 0;
};

class OpenLevelLeg : public Leg {
 public:
  OpenLevelLeg(Autoplayer& player, int level)
      : Leg(player, kLevelScene), icon_("container/Level" + std::to_string(level)) {}

  State act(std::string&) override {
    if (!tapped_) {
      doing_ = "tapping " + icon_;
      if (!tap_if_there(icon_)) return State::Running;
      tapped_ = true;
      // A locked level's icon takes the tap and starts nothing.
      wait_for_scene(kHouseScene, "waiting for the level to load after " + icon_);
      return State::Running;
    }
    doing_ = "waiting for the house";
    return player_.shows("m_GameManager") ? State::Done : State::Running;
  }

 private:
  std::string icon_;
  bool tapped_ = false;
};

class LeaveSuccessLeg : public Leg {
 public:
  LeaveSuccessLeg(Autoplayer& player, bool double_reward, bool to_shop)
      : Leg(player, kHouseScene), double_reward_(double_reward), to_shop_(to_shop) {}

  State act(std::string&) override {
    if (stage_ == Stage::Panel) return on_panel();
    if (stage_ == Stage::Selection) {
      if (!to_shop_) return State::Done;
      doing_ = "going back to the shop";
      if (tap_if_there("CLManager/Back")) {
        stage_ = Stage::Shop;
        wait_for_scene(kShopScene);
      }
      return State::Running;
    }
    return State::Done;
  }

 private:
  enum class Stage { Panel, Selection, Shop };

  State on_panel() {
    doing_ = "leaving the success panel";
    // Notes over the panel first: the rating prompt, the doubled reward's note.
    if (tap_if_there("rateus/later") || tap_if_there("OkPanell/okdone")) return State::Running;
    if (double_reward_ && !asked_) {
      if (tap_if_there("success/Doublereward")) {
        asked_ = true;
        asked_at_ = now();
      }
      return State::Running;
    }
    if (asked_ && now() - asked_at_ < kVideoPatience) return State::Running;
    if (tap_if_there("success/nextLevel")) {
      stage_ = Stage::Selection;
      wait_for_scene(kLevelScene);
    }
    return State::Running;
  }

  bool double_reward_;
  bool to_shop_;
  Stage stage_ = Stage::Panel;
  bool asked_ = false;
  double asked_at_ = 0;
};

class RestartLeg : public Leg {
 public:
  explicit RestartLeg(Autoplayer& player) : Leg(player, kHouseScene) {
    if (engine::Object* o = player.find("m_GameManager")) old_ = o;
  }

  State act(std::string&) override {
    if (tapped_) {
      doing_ = "waiting for the level to load again";
      return !old_.get() && player_.shows("m_GameManager") ? State::Done : State::Running;
    }
    doing_ = "restarting the level";
    if (tap_if_there("failed/Resrat") || tap_if_there("pause/Resrat")) {
      tapped_ = true;
      return State::Running;
    }
    // The skip offer leads to the plain failure panel; with neither, the pause panel.
    if (!tap_if_there("failSkip/skipno")) tap_if_there("PauseBtn");
    return State::Running;
  }

 private:
  engine::Ref<engine::Object> old_;
  bool tapped_ = false;
};

}  // namespace

long shown_number(const std::string& text) {
  long n = -1;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (n > 100000000) return n;  // far beyond any price or balance the game shows
      n = (n < 0 ? 0 : n * 10) + (c - '0');
    } else if (c != ',' && n >= 0) {
      break;
    }
  }
  return n;
}

std::unique_ptr<PlayTask> pass_main_menu(Autoplayer& player) {
  return std::make_unique<MainMenuLeg>(player);
}

std::unique_ptr<PlayTask> visit_shop(Autoplayer& player, int& chosen) {
  return std::make_unique<ShopLeg>(player, chosen);
}

std::unique_ptr<PlayTask> open_level(Autoplayer& player, int level) {
  return std::make_unique<OpenLevelLeg>(player, level);
}

std::unique_ptr<PlayTask> restart_level(Autoplayer& player) {
  return std::make_unique<RestartLeg>(player);
}

std::unique_ptr<PlayTask> leave_success(Autoplayer& player, bool double_reward, bool to_shop) {
  return std::make_unique<LeaveSuccessLeg>(player, double_reward, to_shop);
}

}  // namespace app
