// Cold start: from starting the game's executable to the main menu's first frame, the way a
// player starts it (a fresh data dir, no sound card needed), in a window and headless. Each
// iteration runs the brindlewick next to the bench directory under a one-line driver script and
// times until the script's first answer arrives, which it prints right after the first frame
// (in a window: once it is shown). Goal: 0.3 s. The window needs a display; under CI:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./start_bench --benchmark_repetitions=5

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

// Starts `program` and times it until the first byte of its output, which it writes once its
// first frame is shown, then waits for it to end. An empty string, or what went wrong.
std::string time_to_first_answer(const fs::path& program, const std::vector<std::string>& args,
                                 double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  bench::GameProcess run = bench::spawn_program(program, args);
  if (run.out < 0) return program.filename().string() + " could not be started";
  char c = 0;
  const bool answered = read(run.out, &c, 1) == 1;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!bench::finish_game(run) || !answered)
    return program.filename().string() + " showed no frame (is there a display?)";
  return "";
}

// state.range(0): 0 in a window, 1 headless.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  const bool headless = state.range(0) == 1;
  const fs::path game = bench::game_binary();
  if ((!headless && !std::getenv("DISPLAY")) || !fs::exists(game)) {
    state.SkipWithError("needs a display and the game next to the bench directory");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("bw_start_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "first.bwscript");
    script << "frames 1\nstate\n";
  }
  const std::string script = (dir / "first.bwscript").string();
  for (auto _ : state) {
    const fs::path data = dir / "data";
    fs::remove_all(data);
    std::vector<std::string> args = {"--data-dir", data.string(), "--script", script};
    if (headless) args.insert(args.begin(), "--headless");
    double seconds = 0;
    if (const std::string why = time_to_first_answer(game, args, seconds); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel(headless ? "headless, goal 300 ms" : "window, goal 300 ms");
  fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("headless")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The floor under the window's figure: a program that only opens the display, a window and a
// GL context, builds one small program and shows one triangle (bench/window_floor.cpp).
void BM_WindowFloor(benchmark::State& state) {
  const fs::path floor = fs::read_symlink("/proc/self/exe").parent_path() / "window_floor";
  if (!std::getenv("DISPLAY") || !fs::exists(floor)) {
    state.SkipWithError("needs a display and window_floor beside this bench");
    return;
  }
  for (auto _ : state) {
    double seconds = 0;
    if (const std::string why = time_to_first_answer(floor, {}, seconds); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel("one GL triangle in a new window: what any start here costs");
}
BENCHMARK(BM_WindowFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
