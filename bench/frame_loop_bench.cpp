// Cost of the frame loop per behaviour frame call, beside a plain loop of virtual calls over the
// same number of objects (built without devirtualisation, see CMakeLists.txt: otherwise the
// compiler sees every class here and the "virtual" loop makes no call at all). And the same
// loop when most behaviours rest on inactive objects, as most of a house does.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace {

class Ticker : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void on_frame() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_FrameLoop(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  world.load_scene_now("Bench", [n](engine::Scene& s) {
    for (int i = 0; i < n; ++i) s.create_object("T").add_component<Ticker>();
  });
  world.frame(1.0 / 60);
  for (auto _ : state) world.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000);

// 10000 behaviours of which one in ten is on an active object: the items are the awake ones.
void BM_FrameLoopMostlyResting(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  world.load_scene_now("Bench", [n](engine::Scene& s) {
    for (int i = 0; i < n; ++i) {
      engine::Object& o = s.create_object("T");
      o.add_component<Ticker>();
      if (i % 10 != 0) o.set_active(false);
    }
  });
  world.frame(1.0 / 60);
  for (auto _ : state) world.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n / 10);
}
BENCHMARK(BM_FrameLoopMostlyResting)->Arg(10000);

struct Plain {
  virtual ~Plain() = default;
  virtual void tick() = 0;
};
struct PlainTicker : Plain {
  int ticks = 0;
  void tick() override { benchmark::DoNotOptimize(++ticks); }
};

// The same, on objects as large as a Ticker component: the loop's own cost without the cache
// footprint of bigger objects.
struct PaddedTicker : PlainTicker {
  char pad[sizeof(Ticker) > sizeof(PlainTicker) ? sizeof(Ticker) - sizeof(PlainTicker) : 1];
};

template <class T>
void BM_PlainVirtualLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Plain>> items;
  for (int i = 0; i < n; ++i) items.push_back(std::make_unique<T>());
  for (auto _ : state)
    for (auto& p : items) p->tick();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_TEMPLATE(BM_PlainVirtualLoop, PlainTicker)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(BM_PlainVirtualLoop, PaddedTicker)->Arg(1000)->Arg(10000);

}  // namespace
