// The house as a player sees it, in a real window under a virtual X display: the test re-runs
// this binary on a virtual display, where the child half builds the house with a chosen character,
// walks it a few steps headless, then opens the window and writes a screenshot of the follow
// camera's view. The parent reads the PNG back and checks that the chosen character, and only
// it, stands in the middle of the picture, in front of everything. GL drivers leak on purpose,
// so the child runs with leak checking off.
//
// BW_HOUSE_SHOTS=DIR keeps the pictures in DIR (house_choice_N.png) for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "content/house/characters/characters.h"
#include "content/house/main_scene.h"
#include "engine/mixer.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"
#include "progress/process_state.h"
#include "support/window_child.h"

namespace {

namespace fs = std::filesystem;

using testing_support::env;
using testing_support::have_xvfb;
using Picture = testing_support::Shot;

// Hue in degrees and saturation of an 8-bit colour.
void hue_sat(int r, int g, int b, float& hue, float& sat) {
  const float R = r / 255.0f, G = g / 255.0f, B = b / 255.0f;
  const float mx = std::max({R, G, B}), mn = std::min({R, G, B});
  const float d = mx - mn;
  sat = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    hue = 0;
    return;
  }
  if (mx == R) {
    hue = 60.0f * std::fmod((G - B) / d, 6.0f);
  } else if (mx == G) {
    hue = 60.0f * ((B - R) / d + 2.0f);
  } else {
    hue = 60.0f * ((R - G) / d + 4.0f);
  }
  if (hue < 0) hue += 360.0f;
}

// Pixels inside the box (fractions of the picture) whose hue is within 10 degrees of `colour`'s
// and that are clearly coloured: shading changes brightness, not hue.
int count_like(const Picture& p, const engine::Color& colour, float x0, float y0, float x1,
               float y1) {
  float hue = 0, sat = 0;
  hue_sat(static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
          static_cast<int>(colour.b * 255), hue, sat);
  int n = 0;
  for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
    for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
      const unsigned char* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
      float h = 0, s = 0;
      hue_sat(c[0], c[1], c[2], h, s);
      const float dh = std::fabs(h - hue);
      if (s > 0.35f && std::min(dh, 360.0f - dh) < 10.0f) ++n;
    }
  return n;
}

struct ChildRun {
  int exit_code = -1;
  std::string output;
  Picture picture;
};

ChildRun shoot(int choice) {
  ChildRun run;
  const char* keep = env("BW_HOUSE_SHOTS");
  const fs::path dir = keep ? fs::path(keep) : testing_support::scratch_path("bw_house_window");
  fs::create_directories(dir);
  const fs::path png = dir / ("house_choice_" + std::to_string(choice) + ".png");
  const fs::path out = dir / ("house_choice_" + std::to_string(choice) + ".txt");
  fs::remove(png);
  const auto child_exit = testing_support::run_under_xvfb(
      "HouseWindowChild.WalksAndShoots",
      "BW_HOUSE_SHOT='" + png.string() + "' BW_HOUSE_CHOICE=" + std::to_string(choice), out);
  run.exit_code = child_exit.exit_code;
  run.output = child_exit.output;
  run.picture = testing_support::load_png(png);
  return run;
}

}  // namespace

// The child half: does nothing unless the parent below started it.
TEST(HouseWindowChild, WalksAndShoots) {
  const char* shot = env("BW_HOUSE_SHOT");
  if (!shot) GTEST_SKIP() << "the house window test's child process; runs only under HouseWindow";
  engine::World world;
  ProcessState::of(world).gameplay.count =
      std::atoi(env("BW_HOUSE_CHOICE") ? env("BW_HOUSE_CHOICE") : "0");
  world.log().set_echo_stderr(true);
  // The house and its cast only: no interface and no opening flight over the picture.
  ASSERT_NE(world.load_scene_now(content::kMainScene, content::build_house_core), nullptr);
  // Through the lounge door, turning on the way: a pose mid-stride, in the corridor.
  auto& axes = world.service<platform::CrossPlatformInput>();
  axes.set_stick(0, 1);
  for (int i = 0; i < 150; ++i) world.frame(1.0 / 60);
  axes.set_stick(0.8f, 0.8f);
  for (int i = 0; i < 40; ++i) world.frame(1.0 / 60);
  engine::Mixer mixer;
  app::WindowOptions options;
  options.mixer = &mixer;
  options.audio_driver = "dummy";
  options.vsync = false;
  options.adaptive_quality = false;  // the default preset, however busy the machine is
  options.screenshot_after_frames = 3;
  options.screenshot_path = shot;
  EXPECT_EQ(app::run_window(world, options), 0);
}

class HouseWindow : public testing::TestWithParam<int> {};

TEST_P(HouseWindow, TheChosenCharacterStandsInFrontInTheMiddleOfTheView) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  const int choice = GetParam();
  const ChildRun run = shoot(choice);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.picture.loaded) << run.output;
  const Picture& p = run.picture;
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);

  // The follow camera keeps the character a little below the middle of the picture.
  const float box[4] = {0.40f, 0.38f, 0.60f, 0.72f};
  for (int i = 0; i < 3; ++i) {
    const engine::Color shirt = content::house::character_look(i).shirt->color;
    const int seen = count_like(p, shirt, box[0], box[1], box[2], box[3]);
    if (i == choice) {
      EXPECT_GT(seen, 1500) << "character " << i << "'s shirt is not in the middle";
    } else if (i != 0) {
      // The first shirt's coral is close to the lounge sofa's; the other two are unique.
      EXPECT_LT(seen, 200) << "character " << i << " shows though not chosen";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, HouseWindow, testing::Values(0, 1, 2));
