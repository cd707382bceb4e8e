/*
 * Checks how app::plan_raster_pins spreads numbered llvmpipe workers over a short list of cores.
 * The planner is fed plain thread and core lists, so the cases need no real threads.
 */
#include "app/raster_threads.h"

#include <gtest/gtest.h>

namespace {

// Keeps the plan's order, so the expected lists below also fix that pins come out in the order the
// threads are listed.
std::vector<std::pair<int, int>> pairs(const std::vector<app::ThreadPin>& pins) {
  std::vector<std::pair<int, int>> out;
  for (const auto& p : pins) out.emplace_back(p.tid, p.cpu);
  return out;
}

TEST(RasterThreadsTest, WorkersGoOneToACoreOnlyWhenCoresAreFew) {
  // "llvmpipe-x" and "llvmpipe-" carry no worker number and must get no pin.
  const std::vector<app::ThreadName> threads = {
      {100, "brindlewick"}, {103, "llvmpipe-1"},    {102, "llvmpipe-0"}, {104, "llvmpipe-x"},
      {105, "llvmpipe-"},   {106, "gallium_drv:0"}, {107, "llvmpipe-2"},
  };
  struct Case {
    const char* what;
    std::vector<int> cpus;
    std::vector<std::pair<int, int>> pins;
  };
  // With cores {5, 2}, taken in ascending order, worker 0 gets 2, worker 1 gets 5 and worker 2
  // wraps round to 2.
  const Case cases[] = {
      // By the worker's number, not the order the threads are listed in; a third worker
      // shares the first core again.
      {"two cores", {5, 2}, {{103, 5}, {102, 2}, {107, 2}}},
      {"the same core twice counts once", {3, 3, 4}, {{103, 4}, {102, 3}, {107, 3}}},
      {"four cores", {0, 1, 2, 3}, {{103, 1}, {102, 0}, {107, 2}}},
      {"many cores: the scheduler has room", {0, 1, 2, 3, 4, 5, 6, 7}, {}},
      {"one core: nowhere to spread", {0}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pairs(app::plan_raster_pins(threads, c.cpus)), c.pins) << c.what;
  EXPECT_TRUE(app::plan_raster_pins({{1, "main"}, {2, "audio"}}, {0, 1}).empty())
      << "no rasteriser workers, nothing to hold";
}

}  // namespace
