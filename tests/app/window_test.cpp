// The shell and renderer in a real window: the test re-runs this binary under a virtual X
// display (xvfb-run), where the child half opens the RenderTest scene, runs some frames and
// writes a screenshot; the parent reads the PNG back and checks what a player would see.
// GL drivers leak on purpose, so the child runs with leak checking off.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/shell.h"
#include "content/render_test_scene.h"
#include "engine/log.h"
#include "engine/mixer.h"
#include "engine/quality.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool have_xvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned char at(int x, int y, int c) const {
    return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
  }
};

struct ChildRun {
  int exit_code = -1;
  std::string output;
  Shot shot;
  bool shot_loaded = false;
};

// Runs the child half under xvfb-run with the given environment, then loads its PNG.
ChildRun run_child(const std::string& name, const std::string& extra_env) {
  ChildRun run;
  const fs::path dir = fs::path(::testing::TempDir()) / ("bw_window_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path png = dir / "shot.png";
  const fs::path out = dir / "output.txt";
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::ostringstream cmd;
  cmd << "BW_WINDOW_SHOT='" << png.string() << "' " << extra_env
      << " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" << self.string()
      << "' --gtest_filter=WindowChild.RunsAndShoots > '" << out.string() << "' 2>&1";
  const int status = std::system(cmd.str().c_str());
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(out);
  run.output.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  int n = 0;
  unsigned char* data = stbi_load(png.string().c_str(), &run.shot.width, &run.shot.height, &n, 3);
  if (data) {
    run.shot.rgb.assign(data,
                        data + static_cast<std::size_t>(run.shot.width) * run.shot.height * 3);
    stbi_image_free(data);
    run.shot_loaded = true;
  }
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

}  // namespace

// The child half: does nothing unless the parent below started it.
TEST(WindowChild, RunsAndShoots) {
  const char* shot = env("BW_WINDOW_SHOT");
  if (!shot) GTEST_SKIP() << "the window test's child process; runs only under WindowTest";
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
  options.screenshot_after_frames =
      env("BW_WINDOW_FRAMES") ? std::atoi(env("BW_WINDOW_FRAMES")) : 30;
  options.screenshot_path = shot;
  if (const char* size = env("BW_WINDOW_SIZE"))
    std::sscanf(size, "%dx%d", &options.width, &options.height);
  EXPECT_EQ(app::run_window(world, options), 0);
}

TEST(WindowTest, RenderTestSceneDrawsAFullPictureTheRightWayRound) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const ChildRun run = run_child("render", "");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.shot_loaded) << run.output;
  const Shot& s = run.shot;
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 720);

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
}
