// The shell and renderer in a real window. Each WindowTest re-runs this binary under a virtual X
// display (Xvfb) with one WindowChild test selected; the child opens a window, plays frames
// and feeds it events the way SDL would, checking what the game heard and writing screenshots;
// the parent checks the child passed and reads the pictures back. Outside a WindowTest the
// children skip. GL drivers leak on purpose, so children run with leak checking off.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/ui_painter.h"
#include "content/render_test_scene.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/mixer.h"
#include "engine/object.h"
#include "engine/quality.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/web.h"
#include "engine/world.h"
#include "support/window_child.h"

namespace {

namespace fs = std::filesystem;

using testing_support::box_luminance;
using testing_support::env;
using testing_support::have_xvfb;
using testing_support::load_png;
using testing_support::Shot;

struct ChildRun {
  int exit_code = -1;
  std::string output;
  fs::path dir;  // the child's BW_WINDOW_DIR: its pictures and files
};

// Runs WindowChild.<child> on a virtual display in a fresh directory, with extra environment.
ChildRun run_child(const std::string& child, const std::string& run_name,
                   const std::string& extra_env = "") {
  ChildRun run;
  run.dir = testing_support::scratch_path("bw_window_" + run_name);
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  const auto child_exit = testing_support::run_under_xvfb(
      "WindowChild." + child, "BW_WINDOW_DIR='" + run.dir.string() + "' " + extra_env,
      run.dir / "output.txt");
  run.exit_code = child_exit.exit_code;
  run.output = child_exit.output;
  return run;
}

// Mean x of the pixels that pass `pick`, and how many did.
template <class Pick>
std::pair<double, int> centroid_x(const Shot& s, Pick pick) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (pick(s.at(x, y, 0), s.at(x, y, 1), s.at(x, y, 2))) {
        sum += x;
        ++count;
      }
  return {count ? sum / count : -1.0, count};
}

// The cores this process may run on, in order.
std::vector<int> allowed_cpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

double mean_luminance(const Shot& s) {
  double sum = 0;
  for (std::size_t i = 0; i + 2 < s.rgb.size(); i += 3)
    sum += 0.299 * s.rgb[i] + 0.587 * s.rgb[i + 1] + 0.114 * s.rgb[i + 2];
  return s.rgb.empty() ? 0 : sum / static_cast<double>(s.rgb.size() / 3);
}

// For the children: the directory the parent gave, or skip.
#define CHILD_DIR_OR_SKIP(dir)            \
  const char* dir = env("BW_WINDOW_DIR"); \
  if (!dir) GTEST_SKIP() << "a window test's child process; runs only under WindowTest"

// Counts presses and pauses for the input child.
class Tally : public engine::Component {
 public:
  int pauses = 0, resumes = 0;

 protected:
  void on_app_pause(bool paused) override { ++(paused ? pauses : resumes); }
};

std::shared_ptr<const engine::Picture> solid_picture(unsigned char r, unsigned char g,
                                                     unsigned char b) {
  auto p = std::make_shared<engine::Picture>();
  p->width = p->height = 8;
  for (int i = 0; i < 64; ++i) p->rgba.insert(p->rgba.end(), {r, g, b, 255});
  return p;
}

void push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event mouse_button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event pad_axis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 3;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

}  // namespace

// ---- Children (run under a display by the tests further down)

TEST(WindowChild, RunsAndShoots) {
  CHILD_DIR_OR_SKIP(dir);
  engine::World world;
  world.log().set_echo_stderr(true);
  world.register_scene(content::kRenderTestScene, content::build_render_test_scene);
  ASSERT_NE(world.load_scene_now(content::kRenderTestScene), nullptr);
  if (const char* q = env("BW_WINDOW_QUALITY"))
    world.service<engine::QualitySettings>().set_quality_level(std::atoi(q));
  engine::Mixer mixer;
  app::WindowOptions options;
  options.mixer = &mixer;
  options.audio_driver = "dummy";
  options.adaptive_quality = false;  // the preset asked for, however busy the machine is
  options.screenshot_after_frames = 30;
  options.screenshot_path = (fs::path(dir) / "shot.png").string();
  EXPECT_EQ(app::run_window(world, options), 0);
  EXPECT_EQ(world.time().frame, 30u);
  for (const std::string& line : world.log().lines())
    EXPECT_NE(line.rfind("render:", 0), 0u) << line;  // every shader built, no GL error
}

TEST(WindowChild, FeedsInputToTheGame) {
  CHILD_DIR_OR_SKIP(dir);
  engine::World world;
  world.log().set_echo_stderr(true);
  world.set_settings(std::make_unique<engine::Settings>(fs::path(dir) / "settings.txt"));
  int presses = 0;
  Tally* tally = nullptr;
  engine::RawPicture* icon = nullptr;
  world.load_scene_now("Input", [&](engine::Scene& s) {
    s.create_object("cam").add_component<engine::Camera>();
    tally = &s.create_object("tally").add_component<Tally>();
    engine::Object& canvas = s.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    auto& b = canvas.create_child("press").add_component<engine::Button>();
    b.rect = {0.4f, 0.4f, 0.2f, 0.2f};
    b.add_listener([&] { ++presses; });
    // A downloaded picture near the top-left corner: pixels 50 to 150 across and 28 to 84 down
    // in the game area.
    icon = &canvas.create_child("icon").add_component<engine::RawPicture>();
    icon->rect = {0.05f, 0.05f, 0.1f, 0.1f};
    icon->touch_target = false;
    icon->set_texture(solid_picture(255, 0, 255));
  });
  // 1000x720 on a 16:9 game: bars of 78 px above and below a 1000x563 game area.
  app::WindowOptions options;
  options.width = 1000;
  options.height = 720;
  options.font_path = (fs::path(dir) / "missing.ttf").string();
  app::Shell shell(world, options);
  ASSERT_TRUE(shell.open());
  // The font was made while the window opened, for its 563-pixel-high game area, not on the
  // first frame.
  ASSERT_NE(shell.painter(), nullptr);
  EXPECT_EQ(shell.painter()->font_pixels(), 48.0f);
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(shell.painter()->font_pixels(), 48.0f);
  ASSERT_TRUE(shell.step());
  // No font file: ImGui's own face stands in, said once.
  const auto lines = world.log().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "ui: font " + options.font_path + " not found, using the built-in font"),
            1);
  EXPECT_EQ(shell.viewport().width, 1000);
  EXPECT_EQ(shell.viewport().height, 563);
  EXPECT_EQ(shell.viewport().y, 78);

  // Mouse, through the letterbox: the button spans game y 0.4 to 0.6, pixels 303 to 416 here.
  // Pixel 306 is on it, pixel 420 is not (ignoring the bars would put both on it).
  push(mouse_button(SDL_MOUSEBUTTONDOWN, 500, 306));
  push(mouse_button(SDL_MOUSEBUTTONUP, 505, 308));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 1);
  push(mouse_button(SDL_MOUSEBUTTONDOWN, 500, 420));
  push(mouse_button(SDL_MOUSEBUTTONUP, 500, 420));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 1);
  // A touch's mouse copy must not press a second time.
  SDL_Event copy = mouse_button(SDL_MOUSEBUTTONDOWN, 500, 360);
  copy.button.which = SDL_TOUCH_MOUSEID;
  push(copy);
  copy.type = SDL_MOUSEBUTTONUP;
  push(copy);
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 1);

  // Touch: normalized window coordinates, one pointer per finger.
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.425f));
  push(finger(SDL_FINGERMOTION, 7, 0.51f, 0.425f));
  push(finger(SDL_FINGERUP, 7, 0.51f, 0.425f));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 2);
  push(finger(SDL_FINGERDOWN, 9, 0.5f, 0.583f));  // below the button, through the bars
  push(finger(SDL_FINGERUP, 9, 0.5f, 0.583f));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 2);
  // Let go somewhere else: no press, as on a phone.
  push(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
  push(finger(SDL_FINGERUP, 8, 0.05f, 0.5f));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(presses, 2);

  // Keys and the gamepad's left stick (SDL's y grows downwards; ours is forward).
  auto& input = world.service<engine::Input>();
  push(key(SDL_KEYDOWN, SDLK_w));
  push(key(SDL_KEYDOWN, SDLK_c));
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(input.key_held(engine::Key::W));
  EXPECT_TRUE(input.key_down(engine::Key::C));
  push(key(SDL_KEYUP, SDLK_w));
  push(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  push(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(input.key_held(engine::Key::W));
  EXPECT_NEAR(input.gamepad_stick().x, 0.707f, 0.01f);  // full diagonal, back on the circle
  EXPECT_NEAR(input.gamepad_stick().y, 0.707f, 0.01f);
  push(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 2000));  // inside the dead zone
  push(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(input.gamepad_stick(), glm::vec2(0.0f));

  // Focus loss pauses the app and stops the game's clock; focus back resumes it.
  push(key(SDL_KEYDOWN, SDLK_d));
  ASSERT_TRUE(shell.step());
  push(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(world.in_background());
  EXPECT_EQ(tally->pauses, 1);
  const auto frame = world.time().frame;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(shell.step());
  const auto drawn = shell.frames_drawn();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(shell.step());
  EXPECT_EQ(world.time().frame, frame) << "no game frame runs in the background";
  EXPECT_EQ(shell.frames_drawn(), drawn) << "and nothing in front changes: no new picture";
  push(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(world.in_background());
  EXPECT_EQ(tally->resumes, 1);
  EXPECT_EQ(world.time().frame, frame + 1);
  EXPECT_FALSE(input.key_held(engine::Key::D)) << "keys are let go when the window goes away";
  push(window_event(SDL_WINDOWEVENT_MINIMIZED));
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(world.in_background());
  push(window_event(SDL_WINDOWEVENT_RESTORED));
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(world.in_background());
  EXPECT_EQ(tally->pauses, 2);

  // Screenshots: of the next drawn frame, or of the frame as it stands.
  bool written = false;
  shell.request_screenshot((fs::path(dir) / "next.png").string(), [&](bool ok) { written = ok; });
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(written);
  std::string why;
  EXPECT_TRUE(shell.capture((fs::path(dir) / "now.png").string(), why)) << why;
  EXPECT_FALSE(shell.capture((fs::path(dir) / "no/such/dir/x.png").string(), why));
  EXPECT_FALSE(why.empty());
  // The raw picture is drawn from its texture, and a new texture replaces it on screen.
  const Shot before = load_png(fs::path(dir) / "now.png");
  ASSERT_TRUE(before.loaded);
  EXPECT_EQ(before.at(100, 56, 0), 255);
  EXPECT_EQ(before.at(100, 56, 1), 0);
  EXPECT_EQ(before.at(100, 56, 2), 255);
  icon->set_texture(solid_picture(0, 255, 255));
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(shell.capture((fs::path(dir) / "swapped.png").string(), why)) << why;
  const Shot after = load_png(fs::path(dir) / "swapped.png");
  ASSERT_TRUE(after.loaded);
  EXPECT_EQ(after.at(100, 56, 0), 0);
  EXPECT_EQ(after.at(100, 56, 1), 255);

  // F11 goes fullscreen and back.
  push(key(SDL_KEYDOWN, SDLK_F11));
  ASSERT_TRUE(shell.step());
  EXPECT_TRUE(shell.fullscreen());
  push(key(SDL_KEYUP, SDLK_F11));
  push(key(SDL_KEYDOWN, SDLK_F11));
  ASSERT_TRUE(shell.step());
  EXPECT_FALSE(shell.fullscreen());

  // Closing the window ends the loop and flushes what was stored.
  world.settings().set_int("WindowTestKey", 42);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(shell.step());
  shell.close();
  EXPECT_FALSE(shell.is_open());
  engine::Settings reread(fs::path(dir) / "settings.txt");
  EXPECT_EQ(reread.get_int("WindowTestKey"), 42);
}

TEST(WindowChild, QuitsWhenTheGameAsks) {
  CHILD_DIR_OR_SKIP(dir);
  engine::World world;
  world.load_scene_now("Empty", [](engine::Scene&) {});
  app::WindowOptions options;
  int hooks = 0;
  options.on_frame = [&](app::Shell&) { return ++hooks < 1000; };
  app::Shell shell(world, options);
  ASSERT_TRUE(shell.open());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(shell.step());
  EXPECT_EQ(hooks, 3) << "the driver's hook runs once a pass";
  world.app().quit();
  EXPECT_FALSE(shell.step());
  // And the hook can close it too.
  engine::World other;
  other.load_scene_now("Empty", [](engine::Scene&) {});
  options.on_frame = [](app::Shell&) { return false; };
  EXPECT_EQ(app::run_window(other, options), 0);
  EXPECT_EQ(other.time().frame, 0u);
}

// A driver's fixed steps: every game frame 1/60 s of game time, however long its pass took (a
// window's own frames follow the wall clock), and the picture as it stands in a screenshot.
TEST(WindowChild, FixedStepsRunOneSixtiethOfASecondEach) {
  CHILD_DIR_OR_SKIP(dir);
  engine::World world;
  world.register_scene(content::kRenderTestScene, content::build_render_test_scene);
  ASSERT_NE(world.load_scene_now(content::kRenderTestScene), nullptr);
  app::WindowOptions options;
  options.audio_driver = "dummy";
  options.fixed_step = true;
  app::Shell shell(world, options);
  ASSERT_TRUE(shell.open());
  double game_time = 0;
  for (int i = 0; i < 90; ++i) {
    ASSERT_TRUE(shell.step());
    ASSERT_EQ(shell.last_dt(), 1.0 / 60.0) << "pass " << i;
    game_time += 1.0 / 60.0;
  }
  EXPECT_EQ(world.time().frame, 90u);
  EXPECT_DOUBLE_EQ(world.time().unscaled_time, game_time);
  std::string why;
  ASSERT_TRUE(shell.capture((fs::path(dir) / "fixed.png").string(), why)) << why;
  shell.close();
}

// ---- The tests

// What a screenshot of the RenderTest scene at 1280x720 must show.
void expect_render_test_picture(const Shot& s) {
  ASSERT_EQ(s.width, 1280);
  ASSERT_EQ(s.height, 720);
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 2 < s.rgb.size(); i += 3)
    colours.insert(s.rgb[i] << 16 | s.rgb[i + 1] << 8 | s.rgb[i + 2]);
  EXPECT_GT(colours.size(), 500u) << "a flat or empty picture";

  // The blue lamp stands at -x, the red one at +x: left and right of the centre.
  const auto blue = centroid_x(s, [](int r, int g, int b) { return b > 220 && r < 30 && g < 30; });
  const auto red = centroid_x(s, [](int r, int g, int b) { return r > 220 && g < 30 && b < 30; });
  ASSERT_GT(blue.second, 50) << "blue lamp not seen";
  ASSERT_GT(red.second, 50) << "red lamp not seen";
  EXPECT_LT(blue.first, s.width / 2.0);
  EXPECT_GT(red.first, s.width / 2.0);

  // The PLAY button (rect 0.74, 0.74, 0.22 x 0.16): green body, white letters on it.
  int green = 0, white = 0;
  for (int y = 540; y < 640; ++y)
    for (int x = 960; x < 1220; ++x) {
      const int r = s.at(x, y, 0), g = s.at(x, y, 1), b = s.at(x, y, 2);
      green += g > r + 40 && g > b + 60;
      white += r > 235 && g > 235 && b > 235;
    }
  EXPECT_GT(green, 10000);
  EXPECT_GT(white, 500);
}

TEST(WindowTest, RenderTestSceneDrawsAFullPictureTheRightWayRound) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  double luminance[3] = {};
  for (int quality : {0, 2}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    const ChildRun run = run_child("RunsAndShoots", "render" + std::to_string(quality),
                                   "BW_WINDOW_QUALITY=" + std::to_string(quality));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Shot s = load_png(run.dir / "shot.png");
    ASSERT_TRUE(s.loaded) << run.output;
    expect_render_test_picture(s);
    luminance[quality] = mean_luminance(s);
  }
  // High's shadow maps darken what lies in shadow; without them (Low) everything is in the sun.
  EXPECT_GT(luminance[2], luminance[0] + 1.0);
}

TEST(WindowTest, TheGameInAWindowUnderADriverScript) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  // The shipped binary, its command line and the driver, in a window.
  const fs::path dir = testing_support::scratch_path("bw_window_driver");
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path png = dir / "shot.png";
  {
    std::ofstream script(dir / "shot.bwscript");
    script << "frames 30\n"
           << "screenshot \"" << png.string() << "\"\n"
           << "expect active Canvas/Joystick\n";
  }
  std::ostringstream cmd;
  cmd << "env ASAN_OPTIONS=detect_leaks=0 " << testing_support::virtual_display() << " '"
      << BW_GAME_BINARY << "' --data-dir '" << (dir / "data").string() << "' --scene "
      << content::kRenderTestScene << " --script '" << (dir / "shot.bwscript").string() << "' > '"
      << (dir / "output.txt").string() << "' 2>&1";
  const int status = std::system(cmd.str().c_str());
  std::ifstream f(dir / "output.txt");
  const std::string output((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << output;
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  const Shot s = load_png(png);
  ASSERT_TRUE(s.loaded) << output;
  expect_render_test_picture(s);
}

TEST(WindowTest, FrameTimesTheReadoutAndAQuietStart) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  const fs::path dir = testing_support::scratch_path("bw_window_frame_times");
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path before = dir / "before.png", after = dir / "after.png";
  const fs::path times = dir / "times.txt";
  {
    std::ofstream script(dir / "readout.bwscript");
    script << "frames 40\n"
           << "screenshot \"" << before.string() << "\"\n"
           << "key F2\n"
           << "frames 2\n"
           << "screenshot \"" << after.string() << "\"\n";
  }
  // Two of this test's cores, where it has two: the game then holds its rasteriser threads one
  // to a core, as on a small machine, which it notes in its log.
  const std::vector<int> cpus = allowed_cpus();
  const bool two_cores = cpus.size() >= 2;
  std::ostringstream cmd;
  if (two_cores) cmd << "taskset -c " << cpus[0] << "," << cpus[1] << " ";
  cmd << "env ASAN_OPTIONS=detect_leaks=0 " << testing_support::virtual_display() << " '"
      << BW_GAME_BINARY << "' --data-dir '" << (dir / "data").string() << "' --scene "
      << content::kRenderTestScene << " --frame-times '" << times.string() << "' --script '"
      << (dir / "readout.bwscript").string() << "' > '" << (dir / "out.txt").string() << "' 2> '"
      << (dir / "err.txt").string() << "'";
  const int status = std::system(cmd.str().c_str());
  std::ifstream err_file(dir / "err.txt");
  std::vector<std::string> err;
  for (std::string l; std::getline(err_file, l);) err.push_back(l);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(err);

  // Every frame but the first (nothing to measure it from) is a line of milliseconds.
  std::ifstream in(times);
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) {
    char* end = nullptr;
    const double ms = std::strtod(l.c_str(), &end);
    EXPECT_TRUE(end && *end == '\0' && ms > 0 && ms < 10000) << "line " << lines << ": " << l;
  }
  EXPECT_GE(lines, 41);

  // A quiet start: stderr holds only what the player must act on. Without a sound card the game
  // says so once, in its own words (the sound library says nothing); the rest is in the log.
  int audio_lines = 0;
  for (const std::string& l : err) {
    const bool no_sound = l.rfind("audio: no output device (", 0) == 0;
    EXPECT_TRUE(no_sound) << "not a problem for the player: " << l;
    audio_lines += no_sound;
  }
  EXPECT_LE(audio_lines, 1);
  std::ifstream log_file(dir / "data" / "brindlewick.log");
  std::vector<std::string> log;
  for (std::string l; std::getline(log_file, l);) log.push_back(l);
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "cpu: 2 software rasteriser threads held one to a core (2 cores)"),
            two_cores ? 1 : 0)
      << testing::PrintToString(log);

  // F2 puts the readout's dark panel in the top left corner.
  const Shot a = load_png(before), b = load_png(after);
  ASSERT_TRUE(a.loaded && b.loaded);
  EXPECT_LT(box_luminance(b, 4, 4, 300, 60), box_luminance(a, 4, 4, 300, 60) - 20);
  // The rest of the picture is the same scene.
  EXPECT_NEAR(box_luminance(b, 400, 300, 900, 600), box_luminance(a, 400, 300, 900, 600), 25);
}

TEST(WindowTest, MouseTouchKeysPadAndFocusReachTheGame) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  const ChildRun run = run_child("FeedsInputToTheGame", "input");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
  // The letterboxed window's pictures hold the game area only.
  for (const char* name : {"next.png", "now.png"}) {
    const Shot s = load_png(run.dir / name);
    ASSERT_TRUE(s.loaded) << name;
    EXPECT_EQ(s.width, 1000);
    EXPECT_EQ(s.height, 563);
  }
}

TEST(WindowTest, FixedStepsRunAsHeadlessAndStillShoot) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const ChildRun run = run_child("FixedStepsRunOneSixtiethOfASecondEach", "fixed_step");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const Shot s = load_png(run.dir / "fixed.png");
  ASSERT_TRUE(s.loaded) << run.output;
  expect_render_test_picture(s);
}

TEST(WindowTest, TheLoopEndsWhenTheGameOrTheDriverSays) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
  const ChildRun run = run_child("QuitsWhenTheGameAsks", "quit");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
