// The whole autoplay on an Android device that is online but gets no advertisement at all: every
// doubled reward asked for finds no video (the device's notice says so) and no banner or
// rectangle comes, and still all 17 levels are won.

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/world.h"
#include "platform/automation.h"
#include "platform/net/network.h"

namespace fs = std::filesystem;

TEST(AutoplayWithoutAds, AnOnlineAndroidDeviceThatGetsNoAdvertisementWinsEveryLevel) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_autoplay_nofill_" + std::to_string(getpid()));
  fs::remove_all(dir);
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.android_level = 26;
  options.data_dir = dir;
  std::string error;
  auto game = app::Game::create(options, false, error);
  ASSERT_TRUE(game) << error;
  // Online whatever this machine's interfaces say, and every load of the ad network fails.
  game->network().set_override(platform::Reachability::ViaLocalNetwork);
  game->world().service<platform::Automation>().set_ad_fill(false);
  app::Autoplayer player(game->world());
  std::ostringstream out;
  EXPECT_EQ(app::run_autoplay(*game, player, out), 0) << out.str();
  EXPECT_NE(out.str().find("level 17: won"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("autoplay: 17 of 17 levels won"), std::string::npos) << out.str();
  // No doubled reward was paid: level 2 ends on twice 500 coins, not on four times.
  std::istringstream lines(out.str());
  std::string line, second;
  while (std::getline(lines, line))
    if (line.rfind("level 2: ", 0) == 0) second = line;
  ASSERT_FALSE(second.empty()) << out.str();
  EXPECT_EQ(second.substr(second.rfind(", ") + 2), "1000 coins") << out.str();
  bool told = false;
  for (const std::string& logged : game->world().log().lines())
    if (logged.find("autoplay: playing character 2") != std::string::npos) told = true;
  EXPECT_TRUE(told) << "the third character was never played";
  game.reset();
  fs::remove_all(dir);
}
