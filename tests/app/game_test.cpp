#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/headless_runner.h"
#include "content/content_options.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/android/android_bridge.h"
#include "platform/automation.h"
#include "platform/net/link_opener.h"
#include "platform/platform_services.h"

namespace fs = std::filesystem;

namespace {

TEST(DataDir, OptionThenXdgThenHome) {
  struct Case {
    std::optional<std::string> option;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {"/d", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/d"},
      {"rel/dir", {}, "rel/dir"},
      {std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/brindlewick"},
      {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      // A relative XDG_DATA_HOME is not valid and is passed over.
      {std::nullopt, {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      {std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      {std::nullopt, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    app::Options o;
    if (c.option) o.data_dir = *c.option;
    const auto dir = app::resolve_data_dir(o, [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(dir.string(), c.expected);
  }
}

class GameSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bw_game_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    options_.headless = true;
    options_.data_dir = dir_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<app::Game> create(bool window = false) {
    std::string error;
    auto game = app::Game::create(options_, window, error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  app::Options options_;
};

TEST_F(GameSetup, WiresTheRunFromTheOptions) {
  options_.offline = true;
  options_.android_level = 30;
  options_.seed = 42;
  options_.feed_url = "https://example.com/feed.json";
  auto game = create();
  ASSERT_TRUE(game);
  engine::World& world = game->world();

  EXPECT_EQ(world.build_list(),
            (std::vector<std::string>{"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading",
                                      "MainScene"}));
  EXPECT_EQ(game->start_scene(), "MainMenu");
  EXPECT_EQ(world.settings().file(), dir_ / "settings.txt");
  EXPECT_EQ(world.app().reachability(), engine::Reachability::NotReachable);
  EXPECT_EQ(world.service<content::ContentOptions>().feed_url, "https://example.com/feed.json");

  engine::Random expected(42);
  EXPECT_EQ(world.random().range(0, 1000000), expected.range(0, 1000000));

  auto& services = world.service<platform::PlatformServices>();
  ASSERT_EQ(services.android, &game->android());
  EXPECT_TRUE(services.android->is_android());
  EXPECT_EQ(services.android->get_static_int("android.os.Build$VERSION", "SDK_INT"), 30);
  ASSERT_EQ(services.links, &game->links());
  EXPECT_FALSE(game->links().launch_enabled());  // headless opens nothing
  ASSERT_NE(services.network, nullptr);
  ASSERT_NE(services.analytics, nullptr);
  // The local ad network serves the game and takes the driver's ad commands.
  auto& ads = world.service<platform::LocalAdNetwork>();
  EXPECT_EQ(services.ads, &ads);
  EXPECT_EQ(world.service<platform::Automation>().ad_hook(), &ads);

  world.app().open_link("https://example.com/a");
  ASSERT_EQ(game->links().opened().size(), 1u);
  services.analytics->record_named_event("Level Success");
  ASSERT_EQ(game->analytics_events().size(), 1u);
  EXPECT_NE(read(dir_ / "analytics.jsonl").find("\"name\":\"Level Success\""), std::string::npos);

  world.log().write("a line for the file");
  EXPECT_NE(read(dir_ / "brindlewick.log").find("a line for the file\n"), std::string::npos);
}

TEST_F(GameSetup, DesktopDefaultsAndAWindowOpensLinks) {
  auto game = create(true);
  ASSERT_TRUE(game);
  EXPECT_FALSE(game->android().is_android());
  EXPECT_EQ(game->android().get_static_int("android.os.Build$VERSION", "SDK_INT"), std::nullopt);
  EXPECT_TRUE(game->links().launch_enabled());
}

TEST_F(GameSetup, RefusesAnUnknownSceneOrNoDataDir) {
  options_.scene = "Attic";
  std::string error;
  EXPECT_EQ(app::Game::create(options_, false, error), nullptr);
  EXPECT_EQ(error.rfind("no scene named 'Attic' (scenes: MainMenu, InAppPurchase, "
                        "CrazyLevelScene, Loading, MainScene, DriverTest",
                        0),
            0u)
      << error;
  EXPECT_FALSE(fs::exists(dir_));  // nothing was written for a run that cannot start
}

TEST_F(GameSetup, StoredSettingsOutliveTheRun) {
  {
    auto game = create();
    ASSERT_TRUE(game);
    game->world().settings().set_int("Level", 6);
  }
  auto game = create();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->world().settings().get_int("Level", 0), 6);
}

// A behaviour that, as the game shuts down, tries every platform service.
class Farewell : public engine::Component {
 public:
  bool* saw_services = nullptr;

 protected:
  void on_destroy() override {
    auto& s = world().service<platform::PlatformServices>();
    *saw_services = s.analytics || s.android || s.network || s.links;
    world().app().open_link("https://example.com/bye");
    log("farewell");
  }
};

TEST_F(GameSetup, ShutsDownWithNoServiceLeftForTheScenesThatUnload) {
  bool saw_services = true;
  auto game = create();
  ASSERT_TRUE(game);
  game->world().register_scene("MainMenu", [&](engine::Scene& s) {
    s.create_object("bye").add_component<Farewell>().saw_services = &saw_services;
  });
  game->start();
  game.reset();
  EXPECT_FALSE(saw_services);
  EXPECT_NE(read(dir_ / "brindlewick.log").find("farewell\n"), std::string::npos);
}

// Loads MainMenu at frame 30 and again at frame 60, surviving both loads.
class Hopper : public engine::Component {
 protected:
  void on_created() override { world().keep_across_loads(object()); }
  void on_frame() override {
    const auto f = world().time().frame;
    if (f == 30 || f == 60) world().load_scene("MainMenu");
  }
};

TEST_F(GameSetup, TheHeadlessDemoReportsEveryLoadEvenOfTheSameScene) {
  options_.scene = "DriverTest";
  auto game = create();
  ASSERT_TRUE(game);
  game->world().register_scene(
      "DriverTest", [](engine::Scene& s) { s.create_object("hopper").add_component<Hopper>(); });
  std::ostringstream out;
  EXPECT_EQ(app::run_headless_demo(*game, 2, out), 0);
  EXPECT_EQ(out.str(),
            "scene DriverTest loaded at 0.00 s\n"
            "scene MainMenu loaded at 0.50 s\n"
            "scene MainMenu loaded at 1.00 s\n"
            "ran 120 frames (2.00 s), 3 scene loads, active scene MainMenu\n");
}

}  // namespace
