// The fixed promotions: promotion buttons that open their games' store pages, the cycler that
// shows one of them at a time, and the share button.

#include "services/cross_promo_links.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "platform/analytics/memory_analytics.h"
#include "platform/android/emulated_android.h"
#include "platform/net/link_opener.h"
#include "platform/platform_services.h"
#include "services/crosspromomanager.h"
#include "services/sharetext.h"
#include "support/world_fixture.h"

namespace {

using Games = CrossPromoLinks::Games;
using ::testing::ElementsAre;

class CrossPromotion : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    world.app().open_link_handler = [this](const std::string& url) { links.open(url); };
  }
  void TearDown() override { world.app().open_link_handler = nullptr; }

  // One promotion button per game, under a cycler (when `cycle`), in a scene of their own.
  crosspromomanager* build_buttons(const std::vector<Games>& games, bool cycle = true) {
    crosspromomanager* cycler = nullptr;
    build([&](engine::Scene&) {
      engine::Object& holder = world.create_object("crosspromobtns");
      if (cycle) cycler = &holder.add_component<crosspromomanager>();
      for (std::size_t i = 0; i < games.size(); ++i) {
        engine::Object& o = holder.create_child("promo" + std::to_string(i));
        o.add_component<engine::Button>().rect = {0.1f, 0.1f, 0.2f, 0.1f};
        o.add_component<CrossPromoLinks>().gamename = games[i];
        if (cycler) cycler->crosspromobtns.emplace_back(&o);
      }
    });
    return cycler;
  }
  engine::Object& button(std::size_t i) {
    return *world.find("crosspromobtns/promo" + std::to_string(i));
  }
  // A finger on button i: only a button that shows can be pressed.
  bool tap(std::size_t i) {
    auto* b = button(i).get_component<engine::Button>();
    return world.service<engine::UiSystem>().press(*b);
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    for (const auto& l : links.opened()) out.push_back(l.url);
    return out;
  }
  // Which button shows: its index, or -1 for none, -2 for several.
  int showing(std::size_t n) {
    int found = -1;
    for (std::size_t i = 0; i < n; ++i)
      if (button(i).active_self()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }

  engine::Log bridge_log;
  platform::LinkOpener links{bridge_log};
};

const std::string kStore = "https://play.google.com/store/apps/details?id=";

TEST_F(CrossPromotion, EachButtonOpensItsGamesStorePageOnce) {
  build_buttons({Games::Farrowdale, Games::Glimmerbay, Games::Tansyford, Games::Orrinpeak}, false);
  frames(1);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(tap(i)) << i;
  EXPECT_THAT(opened(), ElementsAre(kStore + "com.brindlewick.farrowdale",
                                    kStore + "com.brindlewick.glimmerbay",
                                    kStore + "com.brindlewick.tansyford"));
  auto* orrinpeak = button(3).get_component<CrossPromoLinks>();
  EXPECT_EQ(orrinpeak->url, "");
  EXPECT_EQ(orrinpeak->btn.get(), button(3).get_component<engine::Button>());
  // Nothing asked of the platform for the button without a page, not even a refusal.
  EXPECT_FALSE(world.log().contains("open link refused: \"\""));
  EXPECT_TRUE(bridge_log.lines().empty());
}

TEST_F(CrossPromotion, AButtonEnabledManyTimesStillOpensItsPageOncePerClick) {
  build_buttons({Games::Tansyford}, false);
  for (int i = 0; i < 25; ++i) {
    button(0).set_active(false);
    button(0).set_active(true);
  }
  frames(1);
  ASSERT_TRUE(tap(0));
  ASSERT_TRUE(tap(0));
  EXPECT_THAT(opened(), ElementsAre(kStore + "com.brindlewick.tansyford",
                                    kStore + "com.brindlewick.tansyford"));
  EXPECT_EQ(button(0).get_component<engine::Button>()->listener_count(), 1u);
}

TEST_F(CrossPromotion, TheCyclerShowsOneButtonAtATimeWithTheFirstTwiceAfterEachPass) {
  struct Case {
    std::size_t buttons;
    std::vector<int> shown;  // at the ticks of 0, 3, 6, ... s
  };
  const Case cases[] = {
      {3, {0, 1, 2, 0, 0, 1, 2, 0, 0}},
      {1, {0, 0, 0, 0, 0}},
      {2, {0, 1, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    std::vector<Games> games(c.buttons, Games::Farrowdale);
    build_buttons(games);
    std::vector<int> shown;
    frames(1);  // the start: the first tick at once
    shown.push_back(showing(c.buttons));
    for (std::size_t t = 1; t < c.shown.size(); ++t) {
      // Just short of the next tick nothing has moved; at it, the next button shows.
      run_for(3.0 - 2 * kFrame);
      ASSERT_EQ(showing(c.buttons), shown.back()) << "before tick " << t;
      frames(2);
      shown.push_back(showing(c.buttons));
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(CrossPromotion, TheCyclerStandsStillWhileTimeDoesAndCyclesNothingWithoutButtons) {
  crosspromomanager* cycler = build_buttons({Games::Farrowdale, Games::Glimmerbay});
  frames(1);
  EXPECT_EQ(showing(2), 0);
  world.set_time_scale(0);
  run_for(10);
  EXPECT_EQ(showing(2), 0);
  EXPECT_EQ(cycler->count, 1);
  world.set_time_scale(1);
  run_for(3);
  EXPECT_EQ(showing(2), 1);

  cycler = build_buttons({});
  frames(1);
  cycler->Changecrosspromo();
  EXPECT_EQ(cycler->count, 0);
}

TEST_F(CrossPromotion, TheCycledButtonsOpenTheirPagesOncePerClickPassAfterPass) {
  build_buttons({Games::Farrowdale, Games::Glimmerbay});
  frames(1);
  // Several passes: each button has been switched on and off again and again.
  run_for(30);
  const int up = showing(2);
  ASSERT_GE(up, 0);
  ASSERT_TRUE(tap(static_cast<std::size_t>(up)));
  EXPECT_EQ(opened().size(), 1u);
  EXPECT_FALSE(tap(static_cast<std::size_t>(1 - up)));  // hidden: cannot be pressed
  EXPECT_EQ(opened().size(), 1u);
}

TEST_F(CrossPromotion, ShareOpensTheShareScreenForPlainTextWithNothingInIt) {
  platform::EmulatedAndroid device(30, bridge_log, links);
  platform::MemoryAnalytics analytics(world.main_queue());
  auto& services = world.service<platform::PlatformServices>();
  services.android = &device;
  services.analytics = &analytics;
  sharetext* share = nullptr;
  build([&](engine::Scene&) {
    share = &world.create_object("shareText").add_component<sharetext>();
  });
  frames(1);
  share->shareText();
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_EQ(device.shares()[0].subject, "");
  EXPECT_EQ(device.shares()[0].text, "");
  // Nothing stored, nothing reported, nothing opened.
  EXPECT_TRUE(world.settings().all().empty());
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_TRUE(links.opened().empty());

  // Without a bridge it does nothing.
  services.android = nullptr;
  share->shareText();
  EXPECT_EQ(device.shares().size(), 1u);
  services.analytics = nullptr;
}

}  // namespace
