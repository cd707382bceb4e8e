// Start-up and level loading: the privacy gate, the once-per-run start-up bar and the loading
// screen that adds the house, each in a small scene of its own objects.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/frontend_process_state.h"
#include "frontend/loadin_bar_main_menu.h"
#include "frontend/loadingscene.h"
#include "frontend/privacy_policy.h"
#include "support/world_fixture.h"

namespace {

// The main menu's start-up objects: the backdrop, the loading canvas with its slider, the menu
// canvas, the bar (disabled) and the privacy panel.
class StartUp : public testing_support::WorldFixture {
 protected:
  void open(int delay = 1) {
    build(
        [this, delay](engine::Scene& s) {
          backdrop = &s.create_object("world");
          loading_canvas = &s.create_object("LoadingCanvas");
          slider = &loading_canvas->create_child("loadingSlider").add_component<engine::Slider>();
          slider->max = 100;
          version = &loading_canvas->create_child("Version_Game").add_component<engine::Text>();
          loading_canvas->set_active(false);
          menu = &s.create_object("mainmenuCanvas");
          menu->set_active(false);
          engine::Object& holder = s.create_object("loadingobj");
          bar = &holder.add_component<loadinBarMainMenu>();
          bar->Version_Game = version;
          bar->mainmenuCanvas = menu;
          bar->world = backdrop;
          bar->loadingCanvas = loading_canvas;
          bar->loadingSlider = slider;
          bar->loading_delay = delay;
          bar->set_enabled(false);
          panel = &s.create_object("PrivacyPolicy");
          gate = &panel->add_component<PrivacyPolicy>();
          gate->loadingobj = &holder;
          gate->LoadingCanvas = loading_canvas;
        },
        "MainMenu");
  }
  bool menu_shown() const {
    return menu->active_self() && backdrop->active_self() && !loading_canvas->active_self();
  }

  engine::Object* backdrop = nullptr;
  engine::Object* loading_canvas = nullptr;
  engine::Object* menu = nullptr;
  engine::Object* panel = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* version = nullptr;
  loadinBarMainMenu* bar = nullptr;
  PrivacyPolicy* gate = nullptr;
};

TEST_F(StartUp, TheGateHoldsUntilAcceptedThenTheBarFillsAndTheMenuShows) {
  open();
  frames(300);
  EXPECT_TRUE(panel->active_self());
  EXPECT_FALSE(loading_canvas->active_self());
  EXPECT_FALSE(menu->active_self());
  EXPECT_FALSE(bar->enabled());
  EXPECT_EQ(slider->value, 0);
  // The version label is written while the bar is still disabled, with nothing after it.
  EXPECT_EQ(version->text, "Application Version : " + world.app().version);

  gate->AcceptPolicy();
  EXPECT_EQ(world.settings().get_int("PrivacyPolicy"), 1);
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(loading_canvas->active_self());
  EXPECT_TRUE(bar->enabled());
  frames(1);
  EXPECT_TRUE(loading_canvas->active_self());
  EXPECT_FALSE(backdrop->active_self());
  EXPECT_FALSE(menu->active_self());
  EXPECT_TRUE(bar->isStartLoading);
  EXPECT_TRUE(FrontendProcessState::of(world).loadinBarMainMenu.isShow);
}

// From a slider at 0 the bar takes 100 steps, one on each frame whose number is a multiple of the
// delay, and finishes on the step after.
TEST_F(StartUp, TheBarStepsOnlyOnFramesThatAreMultiplesOfTheDelay) {
  for (int delay : {1, 3, 0}) {
    SCOPED_TRACE(delay);
    FrontendProcessState::of(world).loadinBarMainMenu.isShow = false;
    world.settings().delete_all();
    open(delay);
    gate->AcceptPolicy();
    const std::uint64_t step = delay > 0 ? static_cast<std::uint64_t>(delay) : 1;
    std::vector<std::uint64_t> steps;
    std::uint64_t finished = 0;
    float last = slider->value;
    for (int i = 0; i < 400 && !finished; ++i) {
      frames(1);
      if (slider->value != last) steps.push_back(world.time().frame);
      last = slider->value;
      if (!bar->isStartLoading) finished = world.time().frame;
    }
    ASSERT_EQ(steps.size(), 100u);
    for (std::uint64_t f : steps) EXPECT_EQ(f % step, 0u) << f;
    EXPECT_EQ(slider->value, 100);
    EXPECT_EQ(finished, steps.back() + step);
    EXPECT_TRUE(menu_shown());
  }
}

TEST_F(StartUp, AnAcceptedPolicyOpensTheGateAtOnceAndTheBarRunsOncePerProcess) {
  accept_privacy_policy();
  open();
  EXPECT_FALSE(panel->active_self());
  frames(1);
  EXPECT_TRUE(bar->isStartLoading);
  frames(101);
  ASSERT_TRUE(menu_shown());

  // Back to the menu in the same run: the menu at once; the backdrop, which the running bar
  // hides, is left as it is.
  open();
  frames(1);
  EXPECT_FALSE(bar->isStartLoading);
  EXPECT_TRUE(menu->active_self());
  EXPECT_FALSE(loading_canvas->active_self());
  EXPECT_TRUE(backdrop->active_self());
  frames(5);
  EXPECT_EQ(slider->value, 0);

  // After a reset the gate asks again, but once passed the bar is still skipped.
  world.settings().delete_all();
  open();
  EXPECT_TRUE(panel->active_self());
  gate->AcceptPolicy();
  frames(1);
  EXPECT_TRUE(menu->active_self());
  EXPECT_FALSE(loading_canvas->active_self());
  EXPECT_FALSE(bar->isStartLoading);
}

TEST_F(StartUp, ExitQuits) {
  open();
  gate->Exit();
  EXPECT_TRUE(world.app().quit_requested);
  EXPECT_TRUE(panel->active_self());
}

TEST(LoadingScreenText, FractionTimesAHundredAsAPlainNumber) {
  struct Case {
    float fraction;
    const char* text;
  };
  const Case cases[] = {{0.0f, "0"},      {1.0f, "100"},          {0.4f, "40"},
                        {0.5f, "50"},     {1.0f / 6, "16.66667"}, {0.123456f, "12.3456"},
                        {0.0001f, "0.01"}};
  engine::World world;
  const auto& locale = world.service<engine::Locale>();
  for (const Case& c : cases) EXPECT_EQ(locale.number(loadingscene::progress(c.fraction)), c.text);
}

// The loading screen adds the house beside it: each frame's bar and number follow the load, the
// picture changes from 40 % on, and "Loading complete" comes once, with the screen hidden.
class LoadingScreen : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    world.set_build_list({"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading", "MainScene"});
    world.register_scene("MainScene", [](engine::Scene& s) { s.create_object("House"); });
    world.register_scene("Loading", [this](engine::Scene& s) {
      engine::Object& o = s.create_object("loadobj");
      screen = &o.add_component<loadingscene>();
      screen->loadobj = &o;
      screen->loadingSecondImage = "second";
      engine::Object& p = o.create_child("panel");
      image = &p.add_component<engine::Image>();
      image->picture = "first";
      screen->panel = &p;
      bar = &o.create_child("progressSlider").add_component<engine::Slider>();
      screen->progressSlider = bar;
      text = &o.create_child("progressText").add_component<engine::Text>();
      screen->progressText = text;
    });
  }
  loadingscene* screen = nullptr;
  engine::Image* image = nullptr;
  engine::Slider* bar = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(LoadingScreen, FollowsTheLoadAndHidesOnceTheHouseIsIn) {
  world.objects().scene_frames_for_async_load = 6;
  for (double time_scale : {1.0, 0.0}) {
    SCOPED_TRACE(time_scale);
    world.load_scene_now("Loading");
    // A restart arrives with the game frozen: nothing here waits on scaled time.
    world.set_time_scale(time_scale);
    EXPECT_EQ(screen->levelName, "Enter Scene Name");
    const std::size_t first_line = world.log().size();
    std::vector<std::string> texts, pictures;
    engine::Object& loadobj = screen->object();
    for (int i = 0; i < 20 && loadobj.active_self(); ++i) {
      frames(1);
      if (!loadobj.active_self()) break;
      texts.push_back(text->text);
      pictures.push_back(image->picture);
      EXPECT_GE(bar->value, 0.0f);
      EXPECT_LE(bar->value, 1.0f);
    }
    EXPECT_EQ(screen->levelName, "MainScene");
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"first", "first", "second", "second", "second", "second"}));
    EXPECT_EQ(bar->value, 1.0f);
    EXPECT_FALSE(loadobj.active_self());
    EXPECT_EQ(world.log().since(first_line), std::vector<std::string>{"Loading complete"});
    ASSERT_NE(world.find_loaded_scene("MainScene"), nullptr);
    EXPECT_EQ(world.active_scene()->name(), "Loading");
    frames(3);
    EXPECT_EQ(world.log().since(first_line).size(), 1u);
  }
}

}  // namespace
