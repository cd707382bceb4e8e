// The character shop in the real "InAppPurchase" scene, with a scripted ad SDK behind the real
// ad manager. Buttons are tapped where a finger would land on them, so a screen or a marker laid
// over a button shows up as a tap that misses.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "app/object_lookup.h"
#include "content/registry.h"
#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/ui_system.h"
#include "frontend/gameplay.h"
#include "platform/ads/fake_ads.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "progress/process_state.h"
#include "services/ads_manager.h"
#include "support/ad_network_fixture.h"

namespace {

using platform::AdEvent;
using platform::AdFormat;

class Shop : public testing_support::AdNetworkFixture {
 protected:
  void SetUp() override {
    content::register_scenes(world);
    connect_ads();
  }

  // Stores `settings`, then opens the shop and runs its first frame.
  void open(std::vector<std::pair<const char*, int>> settings = {}) {
    for (const auto& [key, value] : settings) world.settings().set_int(key, value);
    world.load_scene_now("InAppPurchase");
    frames(1);
  }
  // The one ad manager of the run, as the main menu leaves it, with a rewarded video ready.
  void with_ad_manager() {
    start_ad_manager([](AdsManager& m) { m.RewardedAdUnitId = "reward-unit"; });
    ads.set_ready(AdFormat::Rewarded, true);
  }

  // Takes a plain name or a path such as "buycar/BUYCAR"; the path is needed where a name occurs
  // twice, as FreeCoins does. The object must exist, since the result is dereferenced after the
  // check.
  engine::Object& obj(const std::string& name) {
    engine::Object* o = app::find_named(world, name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Asks about the whole chain of parents, so an object that is switched on under a hidden screen
  // still counts as not active.
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  const std::string& text(const std::string& name) {
    return obj(name).get_component<engine::Text>()->text;
  }
  gameplay& shop() { return *obj("gameplay").get_component<gameplay>(); }
  // Gives a number whether or not the key exists, so tests that must prove nothing was written ask
  // has_key() instead.
  int stored(const char* key) { return world.settings().get_int(key); }
  int count() { return ProcessState::of(world).gameplay.count; }
  // The character that shows, or "" for none or more than one.
  std::string shown() {
    std::string out;
    // The first active child gives its name and a further one turns the result into "(several)",
    // which then stays. It looks at each child's own switch, so hiding the parent does not change
    // the answer.
    for (const auto& child : obj("bikes").children())
      if (child->active_self()) out = out.empty() ? child->name() : "(several)";
    return out;
  }

  // A tap in the middle of the button, where a finger lands: false when it does not show or
  // something in front of it takes the tap.
  bool tap(const std::string& name) {
    auto* b = obj(name).get_component<engine::Button>();
    // A hidden or disabled button is refused here, before its rectangle is used.
    if (!b || !b->is_active_and_enabled()) return false;
    const engine::UiRect& r = b->hit_rect();
    auto& ui = world.service<engine::UiSystem>();
    // For a rectangle at x 100 with width 40 the tap lands at x 120.
    const glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // The UI's own hit test says which button takes this point; if it is another one, or none, the
    // tap fails without being sent.
    if (ui.button_at(centre) != b) return false;
    return ui.tap(centre);
  }
  // Counts over the mixer's list of plays, so the result is a running total and not the clicks
  // since the last call. Each click found is also checked for its volume and for coming from the
  // shop's own object.
  int clicks() {
    int n = 0;
    for (const auto& p : world.service<engine::Audio>().mixer().plays())
      if (p.clip == "sound_touch") {
        EXPECT_FLOAT_EQ(p.volume, 0.7f);
        EXPECT_EQ(p.source, "gameplay");
        ++n;
      }
    return n;
  }
};

TEST_F(Shop, StartsOnTheFreeCharacterWhateverTheLastVisitLeft) {
  // Plants a choice of 2 and, below, a stopped clock, so that the count of 0 and the time scale of
  // 1 can only come from the shop's own start.
  ProcessState::of(world).gameplay.count = 2;
  world.set_time_scale(0);
  open({{"TotalScore", 730}, {"Sound", 0}});
  // The stored sound switch holds here too, even when the game starts in the shop.
  EXPECT_EQ(world.service<engine::Audio>().mixer().master_volume(), 0.0f);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_EQ(shown(), "FirstChoice");
  EXPECT_EQ(text("carprice"), "FREE");
  // On arrival the price line shows together with FREE; browsing back to this same item hides the
  // line.
  EXPECT_TRUE(active("prices"));
  EXPECT_EQ(text("score"), "730");
  EXPECT_TRUE(active("play"));
  for (const char* hidden :
       {"buy", "back", "buycar", "popup", "notEnoughscr", "CoinPopup", "LockedBike", "UnlockPanel"})
    EXPECT_FALSE(active(hidden)) << hidden;
  // The bar shows the item's rating: 0.5 here, then 0.7 and 1.0 for the second and third.
  EXPECT_FLOAT_EQ(obj("HealthBar").get_component<engine::Image>()->fill, 0.5f);
  // The characters are the house's, standing idle.
  for (const auto& c : obj("bikes").children()) {
    EXPECT_NE(c->find("Model/Head"), nullptr) << c->name();
    EXPECT_EQ(c->get_component<engine::Animator>()->current_state().name, "Idle") << c->name();
  }
}

// Pairs each reference with the name its object should have, so two fields wired the wrong way
// round fail even though both are set.
TEST_F(Shop, FieldsPointAtObjectsOfTheirOwnNames) {
  open();
  const gameplay& g = shop();
  for (const auto& [name, ref] :
       std::vector<std::pair<const char*, const engine::Ref<engine::Object>*>>{
           {"CoinPopup", &g.CoinPopup},
           {"light", &g.light},
           {"LockedBike", &g.LockedBike},
           {"cam", &g.cam},
           {"pos1", &g.pos1},
           {"pos2", &g.pos2},
           {"pos3", &g.pos3},
           {"pos4", &g.pos4},
           {"prices", &g.prices},
           {"buycar", &g.buycar},
           {"maincanvas", &g.maincanvas},
           {"popup", &g.popup},
           {"notEnoughscr", &g.notEnoughscr},
           {"UnlockPanel", &g.UnlockPanel}}) {
    // Stops the test at an empty reference, since the next line follows it.
    ASSERT_TRUE(*ref) << name;
    EXPECT_EQ((*ref)->name(), name);
  }
  EXPECT_EQ(g.score->object().name(), "score");
  EXPECT_EQ(g.carprice->object().name(), "carprice");
  EXPECT_EQ(g.Unlocktext->object().name(), "Unlocktext");
  // The text sits under the panel, so hiding the panel hides the text with it.
  EXPECT_EQ(g.Unlocktext->object().parent(), g.UnlockPanel.get());
  EXPECT_EQ(g.HealthBar->object().name(), "HealthBar");
  EXPECT_EQ(g.buy->object().name(), "buy");
  EXPECT_EQ(g.play->object().name(), "play");
  EXPECT_EQ(g.next->object().name(), "next");
  EXPECT_EQ(g.back->object().name(), "back");
  // The loop below indexes three entries, so a shorter list has to end the test here.
  ASSERT_EQ(g.bikes.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.bikes[i]->parent(), &obj("bikes"));
  EXPECT_EQ(g.sound_touch->name(), "sound_touch");
  EXPECT_NE(obj("gameplay").get_component<engine::AudioSource>(), nullptr);

  // Every other button, under its screen, named after the operation it calls.
  for (const char* button : {"maincanvas/FreeCoins", "maincanvas/MainMenu", "maincanvas/help",
                             "buycar/BUYCAR", "buycar/DNTBUYCAR", "notEnoughscr/OK",
                             "notEnoughscr/FreeCoins", "popup/popupok", "CoinPopup/close"})
    EXPECT_NE(obj(button).get_component<engine::Button>(), nullptr) << button;
}

// What browsing onto items 1 and 2 shows, by stored progress and ownership.
struct ItemView {
  const char* price;
  // Expected visibility, in order, of prices, UnlockPanel, LockedBike, buy and play.
  bool price_line, unlock_panel, locked, buy, play;
  // Compared only when unlock_panel is true, so rows without the panel need no text.
  const char* unlock_text;
};
struct BrowseCase {
  const char* name;
  int level, car1, car2;
  ItemView item1, item2;
  int saved_quest = 0;
};

// Reaching level 4 is enough: the cases expect the second item locked at 3 and open at 4.
const char* const k4th = "Auto Unlocked after 4th Level";
const char* const k7th = "Auto Unlocked after 7th Level";

class ShopBrowse : public Shop, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(ShopBrowse, NextShowsEachItemAsProgressAndOwnershipSay) {
  const BrowseCase& c = GetParam();
  open({{"Level", c.level}, {"SavedQuest", c.saved_quest}, {"car1", c.car1}, {"car2", c.car2}});
  const ItemView* views[2] = {&c.item1, &c.item2};
  const float ratings[2] = {0.7f, 1.0f};
  const char* names[2] = {"SecondChoice", "ThirdChoice"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_TRUE(tap("next"));
    const ItemView& v = *views[k];
    EXPECT_EQ(count(), k + 1);
    EXPECT_EQ(shown(), names[k]);
    EXPECT_TRUE(active("back"));
    EXPECT_EQ(text("carprice"), v.price);
    EXPECT_EQ(active("prices"), v.price_line);
    EXPECT_EQ(active("UnlockPanel"), v.unlock_panel);
    if (v.unlock_panel) {
      EXPECT_EQ(text("Unlocktext"), v.unlock_text);
    }
    EXPECT_EQ(active("LockedBike"), v.locked);
    EXPECT_EQ(active("buy"), v.buy);
    EXPECT_EQ(active("play"), v.play);
    EXPECT_FLOAT_EQ(obj("HealthBar").get_component<engine::Image>()->fill, ratings[k]);
  }
}

// price, price line, unlock panel, locked marker, buy, play, unlock text
constexpr ItemView kLocked1{"1,200", true, true, true, true, false, k4th};
constexpr ItemView kLocked2{"2,000", true, true, true, true, false, k7th};
// An item opened by level can be played but keeps its price on show; only a stored purchase turns
// the label to FREE and hides the line.
constexpr ItemView kByLevel1{"1,200", true, false, false, false, true, ""};
constexpr ItemView kByLevel2{"2,000", true, false, false, false, true, ""};
constexpr ItemView kOwned{"FREE", false, false, false, false, true, ""};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopBrowse,
    ::testing::Values(BrowseCase{"FreshInstall", 0, 0, 0, kLocked1, kLocked2},
                      BrowseCase{"Level3StillLocked", 3, 0, 0, kLocked1, kLocked2},
                      BrowseCase{"Level4UnlocksTheSecond", 4, 0, 0, kByLevel1, kLocked2},
                      BrowseCase{"Level7UnlocksBoth", 7, 0, 0, kByLevel1, kByLevel2},
                      // A replay of level 1 after level 10 was won: "Level" 0, progress kept.
                      BrowseCase{"AReplayKeepsWhatProgressGave", 0, 0, 0, kByLevel1, kByLevel2, 10},
                      BrowseCase{"ProgressIsTheHigherOfTheTwo", 7, 0, 0, kByLevel1, kByLevel2, 4},
                      BrowseCase{"SecondBought", 0, 1, 0, kOwned, kLocked2},
                      BrowseCase{"ThirdBought", 0, 0, 1, kLocked1, kOwned},
                      BrowseCase{"AFlagOtherThanOneIsNotOwned", 0, 2, -1, kLocked1, kLocked2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shop, BrowsingPastEitherEndOnlyClicks) {
  open();
  ASSERT_TRUE(active("next"));
  EXPECT_FALSE(tap("back"));  // hidden on the first item
  // Called directly because the button cannot be tapped while hidden; the click still sounds, but
  // the choice stays at 0.
  shop().backteam();          // and if it were pressed anyway
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(shown(), "FirstChoice");

  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("next"));
  // Copied, since text() returns a reference to the label's own string and would otherwise be
  // compared with itself.
  const std::string price = text("carprice");
  ASSERT_TRUE(tap("next"));
  // One click from the direct call and three from next, the last of which had nowhere to go.
  EXPECT_EQ(clicks(), 4);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(shown(), "ThirdChoice");
  EXPECT_EQ(text("carprice"), price);
}

// A press before the shop's first frame finds it started: browsing from a shop that had not set
// itself up would leave the character shown and gameplay.count apart.
TEST_F(Shop, BrowsingBeforeTheFirstFrameBrowsesTheStartedShop) {
  world.load_scene_now("InAppPurchase");
  ASSERT_TRUE(tap("next"));
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(shown(), "SecondChoice");
  EXPECT_EQ(text("carprice"), "1,200");
  // The first frame must not set the shop up a second time, which would put the choice back to 0.
  frames(1);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(shown(), "SecondChoice");
}

TEST_F(Shop, BackToTheFirstItemShowsItFreeWithoutItsPriceLine) {
  open();
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(active("LockedBike"));
  // Going back onto the free item does hide the marker, unlike going back onto one that progress
  // has unlocked.
  ASSERT_TRUE(tap("back"));
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(shown(), "FirstChoice");
  EXPECT_FALSE(active("prices"));
  EXPECT_EQ(text("carprice"), "FREE");
  EXPECT_FLOAT_EQ(obj("HealthBar").get_component<engine::Image>()->fill, 0.5f);
  for (const char* hidden : {"back", "buy", "LockedBike", "UnlockPanel"})
    EXPECT_FALSE(active(hidden)) << hidden;
  EXPECT_TRUE(active("play"));
}

TEST_F(Shop, BackOntoAnItemUnlockedByProgressKeepsTheLockedMarkerAndStoresTheUnlock) {
  // Level 4 opens the second item but leaves the third locked, so stepping to the third and back
  // crosses from a locked item to an open one.
  open({{"Level", 4}});
  ASSERT_TRUE(tap("next"));
  // Next hides the marker first; the unlock panel was not up, so nothing is stored.
  EXPECT_FALSE(active("LockedBike"));
  EXPECT_FALSE(world.settings().has_key("car1"));
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(active("LockedBike"));
  ASSERT_TRUE(active("UnlockPanel"));
  ASSERT_TRUE(tap("back"));
  // Back does not hide it: it stays from the locked third item.
  EXPECT_TRUE(active("LockedBike"));
  EXPECT_TRUE(active("play"));
  EXPECT_FALSE(active("buy"));
  // The panel was up, so the unlock is stored; this visit still reads the flag it started with.
  EXPECT_FALSE(active("UnlockPanel"));
  EXPECT_EQ(stored("car1"), 1);
  // The price still shows because the label follows the flag copied at the start, not the 1 just
  // stored.
  EXPECT_EQ(text("carprice"), "1,200");

  // From the next start on the second item is owned.
  open();
  ASSERT_TRUE(tap("next"));
  EXPECT_EQ(text("carprice"), "FREE");
  EXPECT_FALSE(active("prices"));
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("back"));
  EXPECT_TRUE(world.log().contains("Purchased 1"));
  // With the item owned, going back does clear the marker that the locked third item put up.
  EXPECT_FALSE(active("LockedBike"));
}

TEST_F(Shop, BuyingTheSecondPaysItsPriceAndTheNextVisitShowsItFree) {
  open({{"TotalScore", 1500}});
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("buy"));
  // The question replaces the shop screen, so the two are never up together; either answer brings
  // the shop back.
  EXPECT_TRUE(active("buycar"));
  EXPECT_FALSE(active("maincanvas"));
  ASSERT_TRUE(tap("buycar/BUYCAR"));
  // 1500 less the price of 1200.
  EXPECT_EQ(stored("TotalScore"), 300);
  EXPECT_EQ(stored("car1"), 1);
  // The shop's own copies have to change along with the settings, because browsing goes by the
  // copied flag for the rest of the visit.
  EXPECT_EQ(shop().scorecount, 300);
  EXPECT_EQ(shop().purchasedcar1, 1);
  EXPECT_EQ(text("score"), "300");
  EXPECT_FALSE(active("buycar"));
  EXPECT_TRUE(active("maincanvas"));
  EXPECT_TRUE(active("play"));
  EXPECT_FALSE(active("buy"));
  // The price line and the marker stay until the player browses.
  EXPECT_TRUE(active("prices"));
  EXPECT_EQ(text("carprice"), "1,200");
  EXPECT_TRUE(active("LockedBike"));

  open();
  EXPECT_EQ(text("score"), "300");
  ASSERT_TRUE(tap("next"));
  EXPECT_EQ(text("carprice"), "FREE");
  EXPECT_FALSE(active("prices"));
  EXPECT_TRUE(active("play"));
}

TEST_F(Shop, BuyingTheThirdWithExactlyItsPriceLeavesNothing) {
  // The balance equals the price, so this fails if buying asks for more than the price instead of
  // at least the price: 2000 - 2000 = 0.
  open({{"TotalScore", 2000}});
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("buy"));
  ASSERT_TRUE(tap("buycar/BUYCAR"));
  EXPECT_EQ(stored("TotalScore"), 0);
  EXPECT_EQ(stored("car2"), 1);
  // The second item was passed on the way, and must not be marked as bought.
  EXPECT_FALSE(world.settings().has_key("car1"));
  EXPECT_EQ(shop().purchasedcar2, 1);
  EXPECT_TRUE(active("play"));
}

TEST_F(Shop, TooFewCoinsOrNotNowStoresNothing) {
  // One coin short of 1200, the nearest balance that must be refused.
  open({{"TotalScore", 1199}});
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("buy"));
  EXPECT_TRUE(active("notEnoughscr"));
  EXPECT_FALSE(active("buycar"));
  EXPECT_FALSE(active("maincanvas"));
  ASSERT_TRUE(tap("notEnoughscr/OK"));
  EXPECT_FALSE(active("notEnoughscr"));
  EXPECT_TRUE(active("maincanvas"));

  // Changes the stored balance behind the open shop; the buy button must read it again, since the
  // copy from the start still says 1199.
  world.settings().set_int("TotalScore", 1200);
  ASSERT_TRUE(tap("buy"));
  ASSERT_TRUE(active("buycar"));
  ASSERT_TRUE(tap("buycar/DNTBUYCAR"));
  EXPECT_FALSE(active("buycar"));
  EXPECT_TRUE(active("maincanvas"));
  EXPECT_EQ(stored("TotalScore"), 1200);
  EXPECT_FALSE(world.settings().has_key("car1"));
  EXPECT_TRUE(active("buy"));
}

TEST_F(Shop, TheBuyButtonOnTheFreeItemOnlyShowsPlay) {
  open();
  // Called directly, as the buy button is hidden on the free item.
  shop().bikeselect();
  EXPECT_EQ(clicks(), 1);
  EXPECT_FALSE(active("buy"));
  EXPECT_TRUE(active("play"));
  EXPECT_TRUE(active("maincanvas"));
  EXPECT_FALSE(active("buycar"));
  EXPECT_FALSE(active("notEnoughscr"));
}

// The mended fault: coins a video pays during the visit count for the buy button at once, as the
// balance label already shows them.
TEST_F(Shop, FreeCoinsEarnedInTheShopCountForTheBuyButtonAtOnce) {
  with_ad_manager();
  // 1150 is 50 short of the second item, so the purchase below can only go through with the
  // video's coins.
  open({{"TotalScore", 1150}});
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("maincanvas/FreeCoins"));
  EXPECT_TRUE(ProcessState::of(world).gameplay.inappvid);
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  // The reward adds 100: 1150 + 100 = 1250.
  EXPECT_EQ(stored("TotalScore"), 1250);
  EXPECT_EQ(stored("WatchYes"), 1);
  EXPECT_TRUE(active("CoinPopup"));
  // The copy taken at the start stays behind while the setting moves on, so the buy button cannot
  // be deciding by this field.
  EXPECT_EQ(shop().scorecount, 1150);
  // The label takes up the new balance when a frame runs, not at the moment of the reward.
  frames(1);
  EXPECT_EQ(text("score"), "1250");
  ASSERT_TRUE(tap("CoinPopup/close"));

  ASSERT_TRUE(tap("buy"));
  EXPECT_TRUE(active("buycar"));
  EXPECT_FALSE(active("notEnoughscr"));
  ASSERT_TRUE(tap("buycar/BUYCAR"));
  // 1250 - 1200 = 50, so the price comes off the stored balance and not off the older 1150.
  EXPECT_EQ(stored("TotalScore"), 50);
  EXPECT_EQ(stored("car1"), 1);
}

TEST_F(Shop, FreeCoinsFromTheNotEnoughScreenShowInFrontOfIt) {
  with_ad_manager();
  open({{"TotalScore", 1100}});
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("buy"));
  ASSERT_TRUE(tap("notEnoughscr/FreeCoins"));
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  EXPECT_EQ(stored("TotalScore"), 1200);
  // This tap would miss if the popup lay behind the "not enough" screen. Closing it must also
  // uncover the OK button tapped next, and the 1100 + 100 coins then just cover the price.
  ASSERT_TRUE(tap("CoinPopup/close"));
  ASSERT_TRUE(tap("notEnoughscr/OK"));
  ASSERT_TRUE(tap("buy"));
  EXPECT_TRUE(active("buycar"));
}

TEST_F(Shop, NoVideoOrNoAdManagerPaysNothing) {
  open({{"TotalScore", 10}});
  ASSERT_TRUE(tap("maincanvas/FreeCoins"));  // no ad manager in this run
  // The flag is set by the request itself, even when there is nobody to show a video.
  EXPECT_TRUE(ProcessState::of(world).gameplay.inappvid);

  with_ad_manager();
  ads.set_ready(AdFormat::Rewarded, false);
  // Opened without a balance, so the 10 coins stored above carry over.
  open();
  ASSERT_TRUE(tap("maincanvas/FreeCoins"));
  // The reward event is sent all the same, to show that it pays nothing when no video was ready at
  // the request.
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  EXPECT_EQ(stored("TotalScore"), 10);
  EXPECT_FALSE(world.settings().has_key("WatchYes"));
  EXPECT_FALSE(active("CoinPopup"));
}

TEST_F(Shop, AVideoThatPaysOnceTheShopIsGonePaysNothing) {
  with_ad_manager();
  open();
  ASSERT_TRUE(tap("maincanvas/FreeCoins"));
  ASSERT_TRUE(tap("play"));
  frames(1);
  // The shop's scene must really be gone before the reward arrives, or the test would repeat the
  // ordinary paying case.
  ASSERT_EQ(world.active_scene()->name(), "CrazyLevelScene");
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  // No balance was ever stored in this test, so even a write of 0 would be noticed.
  EXPECT_FALSE(world.settings().has_key("TotalScore"));
}

TEST_F(Shop, TheCameraEasesOutToTheFirstPoseThenSnapsToEachItem) {
  open();
  engine::Object& cam = obj("cam");
  const gameplay& s = shop();
  // The time to run further down is worked out from this length, and a length of 0 would leave no
  // movement to observe.
  ASSERT_GT(s.journeyLength, 0.0f);
  const glm::vec3 first = obj("pos1").position();
  const float start_gap = glm::distance(cam.position(), first);
  frames(10);
  const float gap = glm::distance(cam.position(), first);
  EXPECT_LT(gap, start_gap);
  // After ten frames the camera must be closer but not there yet, which tells easing from a jump.
  EXPECT_GT(gap, 0.05f);
  // Once journeyLength / speed seconds have passed the fraction is 1: the pose itself.
  run_for(s.journeyLength / s.speed);
  EXPECT_LT(glm::distance(cam.position(), first), 1e-4f);

  const char* poses[3] = {"pos1", "pos2", "pos3"};
  // The choice goes 1, 2, 1, so the camera should stand at pos2, pos3 and pos2 again, each time
  // after a single frame.
  for (const char* browse : {"next", "next", "back"}) {
    ASSERT_TRUE(tap(browse));
    frames(1);
    engine::Object& target = obj(poses[count()]);
    EXPECT_LT(glm::distance(cam.position(), target.position()), 1e-4f) << poses[count()];
    // A quaternion and its negative are the same rotation, hence the absolute value; above 0.9999
    // the two differ by less than about 1.7 degrees.
    EXPECT_GT(std::abs(glm::dot(cam.rotation(), target.rotation())), 0.9999f);
    EXPECT_GT(std::abs(glm::dot(obj("light").rotation(), target.rotation())), 0.9999f);
  }
  // The fourth pose belongs to no item.
  EXPECT_GT(glm::distance(obj("pos4").position(), obj("pos3").position()), 1.0f);
}

TEST_F(Shop, PlayKeepsTheChoiceForTheHouseAndTheNextVisitStartsAgainOnTheFirst) {
  world.set_time_scale(0.5);
  open({{"Level", 4}});
  ASSERT_TRUE(tap("next"));
  // Stops the clock again after the shop's start has set it to 1, so the value checked below has
  // to come from play.
  world.set_time_scale(0);
  ASSERT_TRUE(tap("play"));
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_EQ(clicks(), 2);
  frames(1);
  EXPECT_EQ(world.active_scene()->name(), "CrazyLevelScene");
  // The choice outlives the shop's scene because it is kept in the process state, where the next
  // scene can read it.
  EXPECT_EQ(count(), 1);

  open();
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(shown(), "FirstChoice");
}

TEST_F(Shop, HomeLoadsTheMenuInTheBackgroundAndTheBackKeyAtOnce) {
  open();
  ASSERT_TRUE(tap("maincanvas/MainMenu"));
  frames(1);
  // One frame after the tap the shop is still the active scene, as the load is running in the
  // background; half a second is then allowed for it.
  EXPECT_EQ(world.active_scene()->name(), "InAppPurchase");
  run_for(0.5);
  EXPECT_EQ(world.active_scene()->name(), "MainMenu");

  open();
  world.service<engine::Input>().tap_key(engine::Key::Escape);
  frames(1);
  EXPECT_EQ(world.active_scene()->name(), "MainMenu");
  // Neither way out makes the click sound.
  EXPECT_EQ(clicks(), 0);
}

TEST_F(Shop, TheHelpPopupAndTheUnboundScreensOperations) {
  open();
  ASSERT_TRUE(tap("maincanvas/help"));
  EXPECT_TRUE(active("popup"));
  EXPECT_FALSE(active("maincanvas"));
  ASSERT_TRUE(tap("popup/popupok"));
  EXPECT_FALSE(active("popup"));
  EXPECT_TRUE(active("maincanvas"));

  // Called directly on the shop; it raises the "not enough" screen whatever the balance, and
  // popupok() closes that one as well as the help popup.
  shop().buyflycar();
  EXPECT_TRUE(active("notEnoughscr"));
  EXPECT_FALSE(active("maincanvas"));
  shop().popupok();
  EXPECT_FALSE(active("notEnoughscr"));
  EXPECT_TRUE(active("maincanvas"));
  EXPECT_EQ(clicks(), 0);
  shop().watchVideo();
  EXPECT_EQ(clicks(), 1);
}

TEST_F(Shop, VideoOutcomesMarkTheShownItemOwnedOrNot) {
  open({{"TotalScore", 40}});
  // On the free item only the balance is read again and the shop screen comes back.
  shop().buyflycar();
  shop().ifVideoWatched();
  EXPECT_TRUE(world.settings().all().count("car1") == 0 &&
              world.settings().all().count("car2") == 0);
  EXPECT_FALSE(active("notEnoughscr"));
  EXPECT_TRUE(active("maincanvas"));

  // Two steps lead to the third item, whose price of 2000 is far above 40, so buy raises the "not
  // enough" screen.
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("next"));
  ASSERT_TRUE(tap("buy"));
  ASSERT_TRUE(active("notEnoughscr"));
  // Changed behind the shop's back, so the 70 checked below proves that the balance was read
  // again. It also shows that the item is handed over without taking any coins.
  world.settings().set_int("TotalScore", 70);
  shop().ifVideoWatched();
  EXPECT_EQ(stored("car2"), 1);
  EXPECT_EQ(shop().purchasedcar2, 1);
  EXPECT_EQ(shop().scorecount, 70);
  EXPECT_EQ(text("score"), "70");
  EXPECT_TRUE(active("play"));
  EXPECT_FALSE(active("buy"));
  EXPECT_FALSE(active("notEnoughscr"));
  EXPECT_TRUE(active("maincanvas"));

  ASSERT_TRUE(tap("back"));
  shop().ifVideoNotWatched();
  EXPECT_EQ(stored("car1"), 0);
  EXPECT_EQ(shop().purchasedcar1, 0);
  EXPECT_TRUE(active("play"));  // still shown
  // The outcome on the second item must leave the third one's flag alone.
  EXPECT_EQ(stored("car2"), 1);
}

TEST_F(Shop, ClicksComeFromTheButtonsThatClick) {
  // An operation, held as a pointer to member so the loop can call it on the shop, and the number
  // of clicks it should add.
  struct Op {
    void (gameplay::*op)();
    int clicks;
  };
  const Op ops[] = {
      {&gameplay::nextteam, 1},   {&gameplay::backteam, 1},      {&gameplay::bikeselect, 1},
      {&gameplay::BUYCAR, 1},     {&gameplay::DNTBUYCAR, 1},     {&gameplay::OK, 1},
      {&gameplay::popupok, 0},    {&gameplay::buyflycar, 0},     {&gameplay::FreeCoins, 0},
      {&gameplay::watchVideo, 1}, {&gameplay::ifVideoWatched, 0}};
  open();
  // clicks() never starts over, so the expected figure is summed too: 6 after the first six
  // operations, still 6 after the three silent ones, then 7 with watchVideo and 7 at the end.
  int expected = 0;
  for (const Op& o : ops) {
    (shop().*o.op)();
    expected += o.clicks;
    EXPECT_EQ(clicks(), expected);
  }
}

TEST_F(Shop, WaitSecondsLoopsTheShopsOwnClipAgain) {
  open();
  auto& source = *obj("gameplay").get_component<engine::AudioSource>();
  // Stopped and taken off looping first, so that both being true again must be the routine's work.
  source.stop();
  source.loop = false;
  ASSERT_NE(shop().start_routine("waitSeconds"), 0u);
  // Still silent after 0.05 seconds and playing by 0.15, which places the routine's wait between
  // the two.
  run_for(0.05);
  EXPECT_FALSE(source.is_playing());
  run_for(0.1);
  EXPECT_TRUE(source.is_playing());
  EXPECT_TRUE(source.loop);
  EXPECT_EQ(source.clip->name(), "bgm_menu");
}

// A shop missing every reference does what it can and nothing else.
TEST_F(Shop, MissingReferencesMakeStepsDoNothing) {
  // The component is added with none of its fields set, so every step that would show, hide or
  // write to an object has nothing to work on.
  build([](engine::Scene& s) { s.create_object("bare").add_component<gameplay>(); });
  frames(2);
  gameplay& g = *app::find_named(world, "bare")->get_component<gameplay>();
  for (auto op :
       {&gameplay::nextteam, &gameplay::nextteam, &gameplay::bikeselect, &gameplay::BUYCAR,
        &gameplay::backteam, &gameplay::ifVideoWatched, &gameplay::DNTBUYCAR, &gameplay::OK,
        &gameplay::popupok, &gameplay::buyflycar, &gameplay::FreeCoins})
    (g.*op)();
  frames(2);
  // Two steps forward and one back, 2 - 1 = 1: the choice still moves when there is no character
  // to show.
  EXPECT_EQ(ProcessState::of(world).gameplay.count, 1);
}

}  // namespace
