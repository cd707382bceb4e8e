// Every screen of the game on phones held sideways, headless: played from a fresh install the
// way a player goes (the driver's taps), each screen is laid out as the smallest phone and a wide
// one show it, and every control a finger can press there must be at least 44 x 44 points, lie
// on the screen, clear of the advertisement views, and apart from every other control. At the
// desktop window's size every widget is where the scenes built it (the desktop keeps its look),
// before the phones and after.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "app/object_lookup.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/automation.h"

namespace fs = std::filesystem;

namespace {

struct Phone {
  const char* name;
  glm::vec2 points;
};
// The smallest phone, the sizes between (each scale lays out anew), and a big one whose game
// area is just short of the height that shows the screens as built.
constexpr Phone kPhones[] = {{"568x320", {568, 320}},
                             {"640x360", {640, 360}},
                             {"667x375", {667, 375}},
                             {"844x390", {844, 390}},
                             {"926x428", {926, 428}}};

std::string text(const engine::UiRect& r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "]";
  return s.str();
}

class ControlsOnPhones : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bw_controls_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    app::Options options;
    options.headless = true;
    options.data_dir = dir_;
    std::string error;
    game_ = app::Game::create(options, false, error);
    ASSERT_TRUE(game_) << error;
    driver_ = std::make_unique<app::Driver>(
        *game_,
        [this]() -> std::optional<double> {
          app::headless_frame(game_->world());
          return app::kHeadlessFrame;
        },
        out_);
  }
  void TearDown() override {
    driver_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }

  engine::World& world() { return game_->world(); }
  engine::UiSystem& ui() { return world().service<engine::UiSystem>(); }

  // Runs a piece of the road; a full-screen advertisement it brought up is closed, as a player
  // closes it.
  void go(const std::string& script) {
    std::ostringstream err;
    ASSERT_EQ(driver_->run_script(script, err), 0) << err.str();
    platform::AdAutomation* ads = world().service<platform::Automation>().ad_hook();
    if (ads && ads->showing()) {
      ads->close();
      ASSERT_EQ(driver_->run_script("frames 1\n", err), 0) << err.str();
    }
  }

  // The screen as the player sees it now, at both phone sizes and back at the desktop's, where
  // it is as it was, and (unless `as_built` is false) every widget where its scene built it.
  void check(const std::string& screen, bool as_built = true) {
    SCOPED_TRACE(screen);
    std::map<const engine::Widget*, engine::UiRect> before;
    for (const auto& s : ui().shown()) {
      before[s.widget] = s.placement.apply(s.widget->rect);
      if (!as_built) continue;
      const engine::UiRect& r = s.widget->rect;
      const engine::UiRect& p = before[s.widget];
      EXPECT_TRUE(std::abs(p.x - r.x) < 1e-5f && std::abs(p.y - r.y) < 1e-5f &&
                  std::abs(p.w - r.w) < 1e-5f && std::abs(p.h - r.h) < 1e-5f)
          << s.widget->object().path()
          << " is not where its scene built it on the desktop: " << text(p) << " for " << text(r);
    }
    ASSERT_FALSE(ui().controls().empty()) << "a screen with nothing to press";

    for (const Phone& phone : kPhones) {
      SCOPED_TRACE(phone.name);
      ui().emulate_screen(phone.points);
      const engine::UiScale& u = ui().scale();
      std::vector<engine::UiRect> covered;
      if (const auto* ads = world().find_service<platform::LocalAdNetwork>()) {
        using Ads = platform::LocalAdNetwork;
        auto view = [&](const platform::AdRect& r) {
          covered.push_back({r.x / Ads::kScreenWidth, r.y / Ads::kScreenHeight,
                             r.w / Ads::kScreenWidth, r.h / Ads::kScreenHeight});
        };
        if (ads->banner_visible()) view(ads->banner_rect());
        if (ads->mrec_visible()) view(ads->mrec_rect());
      }
      const auto controls = ui().controls();
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        const std::string name = c.widget->object().path();
        const engine::UiRect& p = c.pressable;
        EXPECT_GE(p.w * u.area.x, 44 - 1e-3f) << name << " is too narrow to press";
        EXPECT_GE(p.h * u.area.y, 44 - 1e-3f) << name << " is too low to press";
        EXPECT_TRUE(p.x >= -1e-5f && p.y >= -1e-5f && p.x + p.w <= 1 + 1e-5f &&
                    p.y + p.h <= 1 + 1e-5f)
            << name << " reaches off the screen: " << text(p);
        for (const engine::UiRect& ad : covered)
          EXPECT_FALSE(p.overlaps(ad)) << name << " lies under an advertisement: " << text(p);
        for (std::size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(p.overlaps(controls[j].pressable))
              << name << " " << text(p) << " overlaps " << controls[j].widget->object().path()
              << " " << text(controls[j].pressable);
      }
    }

    ui().emulate_screen({1280, 720});
    for (const auto& s : ui().shown()) {
      const auto it = before.find(s.widget);
      if (it == before.end()) continue;
      const engine::UiRect& was = it->second;
      const engine::UiRect now = s.placement.apply(s.widget->rect);
      const std::string name = s.widget->object().path();
      EXPECT_NEAR(now.x, was.x, 1e-5f) << name;
      EXPECT_NEAR(now.y, was.y, 1e-5f) << name;
      EXPECT_NEAR(now.w, was.w, 1e-5f) << name;
      EXPECT_NEAR(now.h, was.h, 1e-5f) << name;
    }
  }

  engine::Object* find(const std::string& name) { return app::find_named(world(), name); }

  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<app::Driver> driver_;
  std::ostringstream out_;
};

TEST_F(ControlsOnPhones, EveryScreenFromAFreshInstallToASuccess) {
  go("online\nframes 2\n");
  check("privacy gate");
  go("tap PrivacyPolicy/AcceptPolicy\nuntil playerButton active 8\nwait 2\n");
  check("menu");
  // What has loaded by now stays (the banner, the rectangle, one interstitial and one video):
  // no more full-screen advertisements come to stop the road later.
  go("ads fill off\n");
  go("tap ChangeLanguage\nuntil languagePanel active 2\n");
  check("languages");
  go("tap languagePanel/CloseLanguages\n");
  go("tap Exiitscreen\nuntil exitscreen active 2\n");
  check("quit confirmation");
  go("tap exitscreen/noexit\n");
  go("tap ShowResetPanel\nuntil resetPanel active 2\n");
  check("reset confirmation");
  go("tap resetPanel/ClosePanel\n");
  go("tap playerButton\nuntil maincanvas/play active 3\nwait 2\n");
  check("shop");
  go("tap help\nuntil popup active 2\n");
  check("shop: how coins are earned");
  go("tap popup/popupok\ntap next\n");
  check("shop: a locked character");
  go("tap buy\nuntil notEnoughscr active 2\n");
  check("shop: not enough coins");
  go("tap notEnoughscr/FreeCoins\nad watch\nuntil CoinPopup active 3\n");
  check("shop: free coins paid");
  // Coins enough for the second character, read when the shop starts.
  go("tap CoinPopup/close\ntap notEnoughscr/OK\nsetting TotalScore 5000\ntap MainMenu\n"
     "until playerButton active 8\ntap playerButton\nuntil maincanvas/play active 3\n"
     "tap next\ntap buy\nuntil buycar active 2\n");
  check("shop: buy a character");
  go("tap buycar/DNTBUYCAR\ntap back\ntap maincanvas/play\nuntil container/Level1 active 3\n");
  check("level selection");
  go("tap container/Level1\nuntil start active 20\n");
  check("start panel");
  go("tap start/startok\nframes 2\n");
  check("playing, with the task line");
  go("tap m_InsPanel/InstructionsDown\n");
  // What the level's zones bring up: the action button, and in a cooking level the make button.
  for (const char* name : {"buttonsForFC/m_PickUpButton", "buttonsForFC/m_MakeItemButton"}) {
    engine::Object* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    o->set_active(true);
  }
  check("playing");
  go("tap PauseBtn\n");
  check("pause");
  go("tap pause/ChangeLanguage\nuntil languagePanel active 2\n");
  // Moved right of the rectangle advertisement, which covered its first buttons.
  check("pause: languages", false);
  go("tap languagePanel/CloseLanguages\n");
  go("tap pause/resume\nuntil failed active 200\n");
  check("failure");
  go("tap failed/skip\nuntil videoSkip active 2\n");
  check("skip with a video");
  go("tap videoSkip/SkipNoButton\ntap failed/Resrat\nuntil start active 20\ntap start/startok\n"
     "until failSkip active 200\n");
  check("skip offer");
  go("tap failSkip/skipno\ntap failed/Resrat\nuntil start active 20\ntap start/startok\n"
     "solve\nuntil success active 10\n");
  check("success");
  go("wait 3\n");
  check("success, its reveal done");
}

}  // namespace
