// Start-up cost of the game's sounds (the goal is a few milliseconds in an optimised build) and
// the cost of one device pull of the mixer.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/mixer.h"
#include "engine/standard_clips.h"

static void BM_MakeStandardClips(benchmark::State& state) {
  for (auto _ : state) {
    engine::ClipLibrary lib = engine::make_standard_clips();
    benchmark::DoNotOptimize(lib);
  }
}
BENCHMARK(BM_MakeStandardClips)->Unit(benchmark::kMillisecond);

// One 512-frame stereo pull with `range(0)` voices sounding: music, fire and one-shots.
static void BM_MixerPull(benchmark::State& state) {
  const engine::ClipLibrary lib = engine::make_standard_clips();
  engine::Mixer mixer;
  const char* loops[] = {"bgm_house", "fire", "bgm_menu"};
  for (int i = 0; i < state.range(0); ++i) mixer.play(lib.get(loops[i % 3]), 0.5f, true);
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.mix(out.data(), 512, 2);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixerPull)->Arg(1)->Arg(8)->Arg(engine::Mixer::kMaxVoices);
