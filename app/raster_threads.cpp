#include "app/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "engine/log.h"

namespace app {

namespace {

constexpr const char* kWorkerPrefix = "llvmpipe-";

// The worker's number, or -1 when the name is not a worker's.
int worker_number(const std::string& name) {
  const std::string prefix = kWorkerPrefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int n = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    // Checked before the multiplication, so n ends at 1000009 at most and cannot overflow.
    if (name[i] < '0' || name[i] > '9' || n > 100000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

std::vector<ThreadPin> plan_raster_pins(const std::vector<ThreadName>& threads,
                                        std::vector<int> cpus, int max_cpus) {
  std::vector<ThreadPin> pins;
  std::sort(cpus.begin(), cpus.end());
  cpus.erase(std::unique(cpus.begin(), cpus.end()), cpus.end());
  // Also keeps an empty list away from the modulo below.
  if (cpus.size() < 2 || static_cast<int>(cpus.size()) > max_cpus) return pins;
  for (const ThreadName& t : threads) {
    const int n = worker_number(t.name);
    if (n < 0) continue;
    // With cores {0, 2, 5}, worker 4 gets index 4 % 3 = 1, which is core 2.
    pins.push_back({t.tid, cpus[static_cast<std::size_t>(n) % cpus.size()]});
  }
  return pins;
}

void cap_raster_workers(int most) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int cores = most;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  const int workers = std::max(1, std::min(most, cores));
  setenv("LP_NUM_THREADS", std::to_string(workers).c_str(), 0);
#else
  (void)most;
#endif
}

int hold_raster_threads_apart(engine::Log& log) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  std::vector<ThreadName> threads;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (!std::getline(comm, name)) continue;
    char* end = nullptr;
    const std::string tid_text = entry.path().filename().string();
    const long tid = std::strtol(tid_text.c_str(), &end, 10);
    if (end == tid_text.c_str() || *end != '\0' || tid <= 0) continue;
    threads.push_back({static_cast<int>(tid), name});
  }
  int held = 0;
  for (const ThreadPin& pin : plan_raster_pins(threads, cpus)) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(pin.cpu, &one);
    if (sched_setaffinity(pin.tid, sizeof one, &one) == 0) ++held;
  }
  // A note on the machine, not a drawing fault: "render:" lines are the renderer's faults.
  if (held > 0)
    log.write("cpu: " + std::to_string(held) + " software rasteriser threads held one to a core (" +
              std::to_string(cpus.size()) + " cores)");
  return held;
#else
  (void)log;
  return 0;
#endif
}

}  // namespace app
