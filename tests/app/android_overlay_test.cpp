#include "app/android_overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/web.h"
#include "engine/world.h"
#include "platform/android/desktop_bridge.h"
#include "platform/android/emulated_android.h"
#include "platform/net/link_opener.h"
#include "platform/platform_services.h"
#include "support/window_child.h"
#include "support/world_fixture.h"

namespace {

using app::AndroidOverlay;
using std::chrono::milliseconds;

constexpr const char* kNotice = "Rewarded Video Not Loaded! Please Try Again Later";

class AndroidOverlayTest : public testing_support::WorldFixture {
 protected:
  void TearDown() override { use(nullptr); }
  void use(platform::AndroidBridge* bridge) {
    world.service<platform::PlatformServices>().android = bridge;
  }
  // A notice shown the way the game shows one: from the device's UI thread. Returns when it was
  // put up.
  AndroidOverlay::Clock::time_point show(const std::string& text) {
    device.run_on_ui_thread([this, text] { device.show_toast(text); });
    device.wait_idle();
    return device.journal().notice_records().back().shown_at;
  }
  // Game coordinates of a point in screen units.
  static glm::vec2 at(float x, float y) { return {x / 1280.0f, y / 720.0f}; }

  engine::Log log;
  platform::LinkOpener links{log};
  platform::EmulatedAndroid device{26, log, links};
  AndroidOverlay& overlay = world.service<AndroidOverlay>();
};

TEST_F(AndroidOverlayTest, ANoticeShowsForTwoSecondsFromWhenItWasPutUp) {
  use(&device);
  const auto shown = show(kNotice);
  struct Case {
    milliseconds after;
    bool showing;
  };
  const Case cases[] = {{milliseconds(0), true},     {milliseconds(1000), true},
                        {milliseconds(1999), true},  {milliseconds(2000), false},
                        {milliseconds(5000), false}, {milliseconds(-1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after.count());
    const auto n = overlay.notice(shown + c.after);
    ASSERT_EQ(n.has_value(), c.showing);
    if (n) {
      EXPECT_EQ(n->text, kNotice);
      EXPECT_EQ(n->age, c.after);
    }
  }
  // A later notice shows for its own two seconds, in place of the earlier one.
  const auto again = show("second");
  const auto n = overlay.notice(again + milliseconds(1500));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->text, "second");
}

TEST_F(AndroidOverlayTest, TheShareScreenTakesEveryTapUntilItIsClosed) {
  use(&device);
  struct Case {
    const char* name;
    std::function<bool()> action;  // what it returns: taken
    bool taken;
    bool open_after;
  };
  const Case cases[] = {
      {"on the sheet", [&] { return overlay.tap(at(640, 470)); }, true, true},
      {"on the sheet's edge", [&] { return overlay.tap(at(250, 700)); }, true, true},
      {"close button", [&] { return overlay.tap(at(640, 640)); }, true, false},
      {"beside the sheet", [&] { return overlay.tap(at(640, 200)); }, true, false},
      {"back", [&] { return overlay.back(); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(overlay.share_open());
    device.share("", "");
    ASSERT_TRUE(overlay.share_open());
    EXPECT_EQ(overlay.share_text(), "");
    EXPECT_EQ(c.action(), c.taken);
    EXPECT_EQ(overlay.share_open(), c.open_after);
    if (overlay.share_open()) overlay.back();
  }
  // Closed, it takes nothing: taps go on to the game.
  EXPECT_FALSE(overlay.tap(at(640, 640)));
  EXPECT_FALSE(overlay.back());
  // Two shares at once are one screen, closed once.
  device.share("", "");
  device.share("", "");
  EXPECT_TRUE(overlay.tap(at(640, 640)));
  EXPECT_FALSE(overlay.share_open());
  EXPECT_FALSE(overlay.tap(at(640, 640)));
}

TEST_F(AndroidOverlayTest, OffAndroidNothingShowsAndNoTapIsTaken) {
  platform::DesktopBridge desktop(log, links);
  use(&desktop);
  desktop.show_toast(kNotice);
  desktop.share("", "");
  EXPECT_FALSE(overlay.notice(AndroidOverlay::Clock::now()));
  EXPECT_FALSE(overlay.share_open());
  EXPECT_FALSE(overlay.tap(at(640, 640)));
  use(nullptr);
  EXPECT_FALSE(overlay.tap(at(640, 640)));
}

// ---- In a window: the shell draws the device's screens and hands taps to the share screen.

namespace fs = std::filesystem;
using testing_support::box_luminance;
using testing_support::load_png;
using testing_support::Shot;

void push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A left click at window pixel (x, y): down and up.
void click(int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
}

void escape() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
  }
}

// Counts Escape presses the game hears.
class BackKey : public engine::Component {
 public:
  int presses = 0;

 protected:
  void on_frame() override {
    if (world().service<engine::Input>().key_down(engine::Key::Escape)) ++presses;
  }
};

TEST(WindowChild, ShowsTheDeviceScreens) {
  const char* dir = testing_support::env("BW_WINDOW_DIR");
  if (!dir) GTEST_SKIP() << "a window test's child process; runs only under WindowTest";
  engine::World world;
  world.log().set_echo_stderr(true);
  engine::Log log;
  platform::LinkOpener links{log};
  platform::EmulatedAndroid device{26, log, links};
  world.service<platform::PlatformServices>().android = &device;
  int presses = 0;
  BackKey* back = nullptr;
  world.load_scene_now("Device", [&](engine::Scene& s) {
    s.create_object("cam").add_component<engine::Camera>();
    back = &s.create_object("back").add_component<BackKey>();
    engine::Object& canvas = s.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    // A white page behind everything, so what lies over it shows plainly.
    auto& page = canvas.create_child("page").add_component<engine::RawPicture>();
    page.rect = {0, 0, 1, 1};
    page.touch_target = false;
    auto white = std::make_shared<engine::Picture>();
    white->width = white->height = 8;
    white->rgba.assign(8 * 8 * 4, 255);
    page.set_texture(white);
    // A button where the share sheet will lie: pixels 576 to 704 across, 396 to 468 down.
    auto& b = canvas.create_child("press").add_component<engine::Button>();
    b.rect = {0.45f, 0.55f, 0.1f, 0.1f};
    b.add_listener([&] { ++presses; });
  });
  app::WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.adaptive_quality = false;
  app::Shell shell(world, options);
  ASSERT_TRUE(shell.open());
  auto* overlay = world.find_service<AndroidOverlay>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(shell.step());
  std::string why;
  auto shot = [&](const char* name) {
    const fs::path file = fs::path(dir) / name;
    EXPECT_TRUE(shell.capture(file.string(), why)) << why;
    return load_png(file);
  };
  const Shot plain = shot("plain.png");
  ASSERT_TRUE(plain.loaded);

  // Nothing up: a click reaches the button.
  click(640, 430);
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 1);

  // The share screen: the game dimmed above a light sheet, and every tap is the sheet's.
  device.share("", "");
  ASSERT_TRUE(shell.step());
  const Shot sheet = shot("share.png");
  ASSERT_TRUE(sheet.loaded);
  EXPECT_LT(box_luminance(sheet, 100, 50, 1180, 300), box_luminance(plain, 100, 50, 1180, 300) - 60)
      << "the game above the sheet is not dimmed";
  EXPECT_GT(box_luminance(sheet, 260, 560, 480, 700), 230) << "no sheet at the bottom";
  click(640, 430);  // on the sheet, over the button
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(overlay->share_open());
  // Escape, the phone's back, closes it and the game does not hear it.
  escape();
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(overlay->share_open());
  EXPECT_EQ(back->presses, 0);
  // The close button closes it; the tap goes no further.
  device.share("", "");
  ASSERT_TRUE(shell.step());
  click(640, 640);
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(overlay->share_open());
  EXPECT_EQ(presses, 1);
  // Closed, the window is the game's again: taps and Escape reach it.
  click(640, 430);
  escape();
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(back->presses, 1);
  const Shot closed = shot("closed.png");
  ASSERT_TRUE(closed.loaded);
  EXPECT_NEAR(box_luminance(closed, 100, 50, 1180, 300), box_luminance(plain, 100, 50, 1180, 300),
              5);

  // A notice: a dark toast low in the middle, for two seconds of real time, though the game
  // stands still.
  world.set_time_scale(0);
  device.run_on_ui_thread([&] { device.show_toast("Hello"); });
  device.wait_idle();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past its fade-in
  ASSERT_TRUE(shell.step());
  const Shot toast = shot("notice.png");
  ASSERT_TRUE(toast.loaded);
  // Well inside the toast whatever its fade: right of the short text, left of the pill's end.
  EXPECT_LT(box_luminance(toast, 678, 612, 690, 628), 150) << "no notice";
  std::this_thread::sleep_for(platform::kNoticeDuration + std::chrono::milliseconds(100));
  ASSERT_TRUE(shell.step());
  const Shot gone = shot("notice_gone.png");
  ASSERT_TRUE(gone.loaded);
  EXPECT_GT(box_luminance(gone, 678, 612, 690, 628), 240) << "the notice outstayed its time";
  world.service<platform::PlatformServices>().android = nullptr;
}

TEST(WindowTest, TheDeviceScreensShowInTheWindowAndTheShareScreenTakesTaps) {
  if (!testing_support::have_xvfb())
    GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  const fs::path run_dir = testing_support::scratch_path("bw_window_android");
  fs::remove_all(run_dir);
  fs::create_directories(run_dir);
  const auto run = testing_support::run_under_xvfb("WindowChild.ShowsTheDeviceScreens",
                                                   "BW_WINDOW_DIR='" + run_dir.string() + "'",
                                                   run_dir / "output.txt");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

}  // namespace
