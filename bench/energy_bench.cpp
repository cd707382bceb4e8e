// What a player's battery pays for each screen: the real game in its window, led by a driver
// script from a fresh install to one screen, then left alone there (or walking) for 10 s while
// the bench counts the frames it shows (the game's own --frame-times), the share of them that
// missed their refresh, and how many cores it kept busy (the game process's CPU time over the
// wall time, from /proc). The script prints a `state` line at each end of the measured stretch;
// the bench reads them as they come. Needs a display; as measured:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./energy_bench
//   flock /work/quiet-cores.lock taskset -c 0,1 xvfb-run ... ./energy_bench   (two cores)
// --game=PATH measures another build of the game (an older one, for a figure beside this one's).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStretchSeconds = 10;
// A slow frame came later than its slot by more than 5 %: over 17.5 ms at 60 frames a second; on
// a calm screen shown at a half, a third or a quarter of that, over 1.05 times the stretch's
// usual (median) frame.
constexpr double kSlowMs = 1000.0 / 60.0 * 1.05;

double slow_above(std::vector<double> ms) {
  if (ms.empty()) return kSlowMs;
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  return std::max(kSlowMs, 1.05 * ms[ms.size() / 2]);
}

fs::path g_game;

struct Screen {
  const char* name;
  // The script's lines from the start to the screen, settled.
  const char* lead_in;
  // Goals, shown beside the figures: frames a second at least (0: none), share of slow frames
  // at most (in %, negative: none) and cores busy at most.
  double min_fps;
  double max_slow_percent;
  double max_cores;
};

constexpr const char* kToMenu =
    "offline\nsetting PrivacyPolicy 1\nuntil playerButton active 15\nwait 1\n";
constexpr const char* kToShop = "tap playerButton\nuntil maincanvas/play active 5\nwait 3\n";
constexpr const char* kToLevel =
    "tap maincanvas/play\nuntil container/Level1 active 5\ntap container/Level1\n"
    "until start active 20\ntap start/startok\n";

const std::vector<Screen>& screens() {
  static const std::vector<Screen> list = [] {
    const std::string menu = kToMenu, shop = menu + kToShop, level = shop + kToLevel;
    static const std::string paused = level + "tap PauseBtn\nwait 1\n";
    static const std::string success = level + "solve\nuntil success active 10\nwait 3\n";
    static const std::string walking = level + "stick 0.5 1\nwait 2\n";
    static const std::string menu_s = menu, shop_s = shop;
    return std::vector<Screen>{
        {"menu", menu_s.c_str(), 0, -1, 1.0},     {"shop", shop_s.c_str(), 0, -1, 1.0},
        {"paused", paused.c_str(), 0, -1, 0.05},  {"success", success.c_str(), 0, -1, 0.05},
        {"walking", walking.c_str(), 59, 1, 2.5},
    };
  }();
  return list;
}

// The whole process's user and system time so far, in seconds; negative when it cannot be read.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields after it start past its closing parenthesis.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  double utime = 0, stime = 0;
  // Fields 3 to 15 of the line: state ... utime (14) stime (15).
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::atof(f.c_str());
    if (i == 15) stime = std::atof(f.c_str());
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<double> read_frames(const fs::path& file) {
  std::vector<double> ms;
  std::ifstream in(file);
  for (double v; in >> v;) ms.push_back(v);
  return ms;
}

// Reads the game's output until a whole line has come; false at its end.
bool read_line(int fd, std::string& pending, std::string& line) {
  while (true) {
    const auto nl = pending.find('\n');
    if (nl != std::string::npos) {
      line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      return true;
    }
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

void BM_Energy(benchmark::State& state, const Screen& screen) {
  if (!std::getenv("DISPLAY") || !fs::exists(g_game)) {
    state.SkipWithError("needs a display and the game (next to the bench directory, or --game)");
    return;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("bw_energy_bench_" + std::to_string(getpid()) + screen.name);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "screen.bwscript");
    script << screen.lead_in << "state\nwait " << kStretchSeconds << "\nstate\n";
  }
  double frames = 0, slow = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    const fs::path data = dir / "data";
    const fs::path times = dir / "frames.txt";
    fs::remove_all(data);
    fs::remove(times);
    bench::GameProcess run =
        bench::spawn_program(g_game, {"--data-dir", data.string(), "--frame-times", times.string(),
                                      "--script", (dir / "screen.bwscript").string()});
    if (run.out < 0) {
      state.SkipWithError("the game could not be started");
      break;
    }
    std::string pending, line;
    double cpu_at[2] = {0, 0};
    std::chrono::steady_clock::time_point wall_at[2];
    std::size_t frames_at[2] = {0, 0};
    int marks = 0;
    while (marks < 2 && read_line(run.out, pending, line)) {
      if (line.empty() || line[0] != '{' || line.find("\"timeScale\"") == std::string::npos)
        continue;
      cpu_at[marks] = cpu_seconds(run.pid);
      wall_at[marks] = std::chrono::steady_clock::now();
      frames_at[marks] = read_frames(times).size();
      ++marks;
    }
    if (!bench::finish_game(run) || marks < 2) {
      state.SkipWithError("the script did not reach the screen (is there a display?)");
      break;
    }
    const std::vector<double> all = read_frames(times);
    const std::vector<double> ms(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(frames_at[0], all.size())),
        all.begin() + static_cast<std::ptrdiff_t>(std::min(frames_at[1], all.size())));
    const double slow_ms = slow_above(ms);
    for (const double f : ms) {
      frames += 1;
      if (f > slow_ms) slow += 1;
    }
    const double seconds = std::chrono::duration<double>(wall_at[1] - wall_at[0]).count();
    wall += seconds;
    cpu += cpu_at[1] - cpu_at[0];
    state.SetIterationTime(seconds);
  }
  fs::remove_all(dir);
  state.counters["fps"] = frames / std::max(wall, 1e-9);
  state.counters["slow %"] = 100 * slow / std::max(frames, 1.0);
  state.counters["cores"] = cpu / std::max(wall, 1e-9);
  std::string goal = "goal";
  char buf[64];
  if (screen.min_fps > 0) {
    std::snprintf(buf, sizeof buf, " >= %.0f fps,", screen.min_fps);
    goal += buf;
  }
  if (screen.max_slow_percent >= 0) {
    std::snprintf(buf, sizeof buf, " <= %.0f %% slow,", screen.max_slow_percent);
    goal += buf;
  }
  std::snprintf(buf, sizeof buf, " <= %.2f cores", screen.max_cores);
  goal += buf;
  state.SetLabel(goal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_game = bench::game_binary();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--game=", 7) == 0) {
      g_game = argv[i] + 7;
    } else {
      std::fprintf(stderr, "energy_bench: unknown argument '%s' (--game=PATH)\n", argv[i]);
      return 2;
    }
  }
  for (const Screen& s : screens())
    benchmark::RegisterBenchmark((std::string("BM_Energy/") + s.name).c_str(), BM_Energy, s)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
