// Cold start: from starting the game's executable to its first window frame, the way a player
// starts it (the main menu, a fresh data dir, no sound card needed). Each iteration runs the
// brindlewick next to the bench directory under a one-line driver script and times until the
// script's first answer arrives, which it prints right after the first frame is shown. Needs a
// display; under CI:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./start_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path game_binary() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "brindlewick";
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  const fs::path game = game_binary();
  if (!std::getenv("DISPLAY") || !fs::exists(game)) {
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
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {game.string(), "--data-dir", data.string(), "--script",
                                     script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      state.SkipWithError("the game could not be started");
      break;
    }
    char c = 0;
    const bool answered = read(out[0], &c, 1) == 1;
    const auto first = std::chrono::steady_clock::now();
    while (read(out[0], &c, 1) == 1) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not show a frame (is there a display?)");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
