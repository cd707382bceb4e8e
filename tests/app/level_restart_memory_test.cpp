// 200 restarts of a level, each the way a player restarts (the start panel, then the pause
// panel's Restart, which loads the house again), with the heap flat: whatever one visit of the
// house allocates is given back when the next one replaces it.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/front_end_road.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/world.h"

#if defined(__SANITIZE_ADDRESS__)
#define BW_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_ASAN_ALLOCATOR 1
#endif
#endif
#ifdef BW_ASAN_ALLOCATOR
// The sanitizer runtime's count (its header ships with clang, not with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

// Bytes the program holds on the heap now, as its allocator counts them.
std::size_t heap_bytes() {
#ifdef BW_ASAN_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

using State = app::PlayTask::State;

// Runs frames until the start panel's button can be tapped, then taps it.
bool start_level(app::Autoplayer& player, engine::World& world) {
  std::string why;
  for (int f = 0; f < 60 * 15; ++f) {
    if (player.can_tap("start/startok")) {
      if (!player.tap("start/startok", why)) return false;
      app::headless_frame(world);
      return true;
    }
    app::headless_frame(world);
  }
  return false;
}

TEST(LevelRestarts, TwoHundredRestartsLeaveTheHeapFlat) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_restart_memory_" + std::to_string(getpid()));
  fs::remove_all(dir);
  app::Options options;
  options.headless = true;
  options.offline = true;
  options.data_dir = dir;
  options.scene = "Loading";
  std::string error;
  auto game = app::Game::create(options, false, error);
  ASSERT_TRUE(game) << error;
  engine::World& world = game->world();
  app::Autoplayer player(world);
  const std::size_t before_house = heap_bytes();
  game->start();

  constexpr int kRestarts = 200;
  // The first visits fill what lives for the run (pictures, sounds, pools); measured from here.
  constexpr int kWarmUp = 20;
  std::size_t warm = 0, house = 0, highest = 0;
  for (int i = 0; i < kRestarts; ++i) {
    SCOPED_TRACE("restart " + std::to_string(i));
    ASSERT_TRUE(start_level(player, world)) << "no start panel";
    auto restart = app::restart_level(player);
    std::string why;
    State s = State::Running;
    for (int f = 0; f < 60 * 20 && s == State::Running; ++f) {
      s = restart->step(why);
      if (s == State::Running) app::headless_frame(world);
    }
    ASSERT_EQ(s, State::Done) << why;
    const std::size_t now = heap_bytes();
    if (i == 0) house = now - std::min(now, before_house);
    if (i == kWarmUp) warm = now;
    if (i > kWarmUp) highest = std::max(highest, now);
  }
  const std::size_t growth = highest - std::min(highest, warm);
  std::printf(
      "heap: house visit %zu KiB, after %d restarts %zu KiB, growth over the next %d "
      "at most %zu KiB\n",
      house >> 10, kWarmUp, warm >> 10, kRestarts - kWarmUp, growth >> 10);
  RecordProperty("house_bytes", static_cast<int>(house));
  RecordProperty("growth_bytes", static_cast<int>(growth));
  // A visit of the house holds megabytes; a leak of a hundredth of one per restart would add
  // twice a whole visit over these restarts. What may grow is the log's lines, a few per visit.
  EXPECT_GT(house, std::size_t{1} << 20);
  EXPECT_LT(growth, house / 8);
  game.reset();
  fs::remove_all(dir);
}

}  // namespace
