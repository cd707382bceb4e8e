/*
 * Checks when an integer setting written to a running world reaches its file, by reading that file
 * back through a second Settings object after a frame ends and after an app pause.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "support/world_fixture.h"

namespace {

class WorldSettings : public testing_support::WorldFixture {
 protected:
  std::filesystem::path dir;
  std::filesystem::path file;
  void SetUp() override {
    // The process id and the test's name make the folder unique, so runs side by side cannot see
    // each other's file.
    dir = std::filesystem::temp_directory_path() /
          ("bw-world-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = dir / "settings.txt";
    world.set_settings(std::make_unique<engine::Settings>(file, &world.log()));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Reads through a new Settings on the same path, so the answer comes from the file; -99 stands
  // for a key not stored there.
  int32_t on_disk(const std::string& key) { return engine::Settings(file).get_int(key, -99); }
};

TEST_F(WorldSettings, DurableByTheEndOfTheFrameAndOnPause) {
  build([](engine::Scene& s) { s.create_object("X"); });
  world.update(kFrame);
  world.settings().set_int("Coins", 500);
  EXPECT_EQ(on_disk("Coins"), -99);  // not before the frame ends
  world.end_frame();
  EXPECT_EQ(on_disk("Coins"), 500);

  world.settings().set_int("Coins", 1000);
  // No end_frame() follows this second write, so the pause alone must store the 1000.
  world.send_app_pause(true);
  EXPECT_EQ(on_disk("Coins"), 1000);
}

}  // namespace
