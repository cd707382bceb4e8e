// Frames a second in the house as the machine can draw them: the game in its window, unpaced
// (--max-fps 0: not held to the display's refresh), walks level 1's character for 20 s under a
// driver script, writing every frame's time (swap to swap) with --frame-times; the bench reads
// the walk's frames back. Goal: 60 frames a second, under 1 % of them over 16.7 ms (bench/
// energy_bench.cpp measures the same walk paced, as a player's window shows it). Needs a
// display; as measured, on two cores:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./house_fps_bench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr double kWalkSeconds = 20;
constexpr double kSlowMs = 1000.0 / 60.0;

void BM_HouseWindowFps(benchmark::State& state) {
  const fs::path game = bench::game_binary();
  if (!std::getenv("DISPLAY") || !fs::exists(game)) {
    state.SkipWithError("needs a display and the game next to the bench directory");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("bw_fps_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "walk.bwscript");
    script << "offline\nsetting PrivacyPolicy 1\nsetting Level 0\n"
              "until start active 30\ntap start/startok\nstick 0.5 1\nwait "
           << kWalkSeconds << "\n";
  }
  double frames = 0, seconds = 0, slow = 0;
  for (auto _ : state) {
    const fs::path data = dir / "data";
    const fs::path times = dir / "frames.txt";
    fs::remove_all(data);
    bench::GameProcess run = bench::spawn_game({"--data-dir", data.string(), "--scene", "Loading",
                                                "--max-fps", "0", "--frame-times", times.string(),
                                                "--script", (dir / "walk.bwscript").string()});
    if (run.out < 0 || !bench::finish_game(run)) {
      state.SkipWithError("the walk did not run (is there a display?)");
      break;
    }
    // The walk is the last kWalkSeconds of frames; the loading and opening before it are not.
    std::vector<double> ms;
    std::ifstream in(times);
    for (double v; in >> v;) ms.push_back(v);
    double total = 0;
    for (auto it = ms.rbegin(); it != ms.rend() && total < kWalkSeconds * 1000; ++it) {
      total += *it;
      frames += 1;
      if (*it > kSlowMs) slow += 1;
    }
    seconds += total / 1000;
    state.SetIterationTime(total / 1000);
  }
  fs::remove_all(dir);
  state.counters["fps"] = frames / std::max(seconds, 1e-9);
  state.counters["slow %"] = 100 * slow / std::max(frames, 1.0);
  state.counters["frames"] = frames;
  state.SetLabel("goal 60 fps, under 1 % over 16.7 ms");
}
BENCHMARK(BM_HouseWindowFps)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
