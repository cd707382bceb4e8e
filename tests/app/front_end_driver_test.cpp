// The real game from its start scene under the driver: what the front end leaves in the driver's
// `state` line and in the log, on a desktop run and on an emulated Android device.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "platform/android/android_bridge.h"

namespace fs = std::filesystem;

namespace {

class FrontEndDriver : public ::testing::Test {
 protected:
  // Clears the directory but creates no game: whether it runs as a desktop or an Android device is
  // up to each test, through run(). With no stored data the scripts have to get past the privacy
  // policy first.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bw_front_end_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // The driver refers to the game and so is destroyed before it.
    driver_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }
  // Runs `script` on a fresh game started in its start scene; returns the exit code.
  int run(const std::string& script, std::optional<int> android = std::nullopt) {
    app::Options options;
    options.headless = true;
    options.data_dir = dir_;
    // Without a value the game runs as on a desktop; a number makes it an Android device of that
    // API level.
    options.android_level = android;
    std::string error;
    game_ = app::Game::create(options, false, error);
    EXPECT_TRUE(game_) << error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so this return keeps a failed
    // start from being dereferenced below.
    if (!game_) return -1;
    driver_ = std::make_unique<app::Driver>(
        *game_,
        [this]() -> std::optional<double> {
          app::headless_frame(game_->world());
          return app::kHeadlessFrame;
        },
        out_);
    std::ostringstream err;
    const int rc = driver_->run_script(script, err);
    err_ = err.str();
    return rc;
  }
  // Looks for a whole log line, not a part of one. Call run() first, as there is no game before
  // it.
  bool logged(const std::string& line) const {
    const auto lines = game_->world().log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<app::Driver> driver_;
  std::ostringstream out_;
  std::string err_;
};

TEST_F(FrontEndDriver, TheRatingButtonLeavesTheStorePageInState) {
  // The wait for mainmenuCanvas is needed because a tap on a button that is not yet active fails
  // its line.
  ASSERT_EQ(run("offline\n"
                "tap PrivacyPolicy/AcceptPolicy\n"
                "until mainmenuCanvas active 3\n"
                "tap Rateus\n"
                "state\n"),
            0)
      << err_;
  EXPECT_NE(out_.str().find("\"links\":[\"market://details?id=com.brindlewick.game\"]"),
            std::string::npos)
      << out_.str();
  EXPECT_TRUE(logged("Check internet connection"));
  EXPECT_FALSE(logged("API LEVEL: 26")) << "a desktop has no API level to read";
}

TEST_F(FrontEndDriver, TheShareButtonOpensTheShareScreenWithNothingInIt) {
  // Level 30 makes this an Android run, where the share shows up in the bridge as well as in the
  // `state` count.
  ASSERT_EQ(run("offline\n"
                "tap PrivacyPolicy/AcceptPolicy\n"
                "until mainmenuCanvas active 3\n"
                "tap shareText\n"
                "state\n",
                30),
            0)
      << err_;
  EXPECT_NE(out_.str().find("\"links\":[],\"notices\":[],\"shares\":1}"), std::string::npos)
      << out_.str();
  ASSERT_EQ(game_->android().shares().size(), 1u);
  EXPECT_EQ(game_->android().shares()[0].text, "");
}

TEST_F(FrontEndDriver, AnAndroidDeviceLogsItsApiLevelInTheMenu) {
  // One frame is enough: the level is logged without any input.
  ASSERT_EQ(run("frames 1\n", 26), 0) << err_;
  EXPECT_TRUE(logged("API LEVEL: 26"));
}

}  // namespace
