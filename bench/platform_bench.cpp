// The platform calls the game makes inside a frame: an analytics line written and flushed, and
// a fresh reachability check. Both must stay far below a 16 ms frame.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/analytics/file_analytics.h"
#include "platform/net/network.h"

static void BM_FileAnalyticsRecordEvent(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("bw_bench_analytics_" + std::to_string(getpid()));
  engine::MainQueue queue;
  engine::Log log;
  {
    platform::FileAnalytics analytics(dir, queue, log);
    int level = 0;
    for (auto _ : state) analytics.record_event("Story_Mode_Level", "Start", ++level);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FileAnalyticsRecordEvent);

static void BM_DesktopReachability(benchmark::State& state) {
  platform::Network net;
  for (auto _ : state) benchmark::DoNotOptimize(net.reachability());
}
BENCHMARK(BM_DesktopReachability);
