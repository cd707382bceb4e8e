#!/usr/bin/env bash
# The speed goals, each benchmark's figure with its goal beside it (the label at the end of each
# line), from an optimised build: cmake --preset release && cmake --build --preset release
#   bench/goals.sh [BUILD_DIR]        (default build/release)
# The window figures run under Xvfb, the house's frames a second on two cores only, what each
# screen costs on all cores and on two. Other work on
# the machine disturbs every figure: run it on a quiet one, or repeat it.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/release}/bench
quiet=(--benchmark_counters_tabular=false)
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
echo "== cold start to the main menu's first frame (goal 300 ms), window and headless"
"${xvfb[@]}" "$bench/start_bench" "${quiet[@]}" | grep '^BM_'
echo "== the house scene's build and activation (goal 50 ms); a headless house frame, walking (goal 300 us)"
"$bench/main_scene_bench" "${quiet[@]}" --benchmark_filter='FirstFrame|Walking' | grep '^BM_'
"$bench/headless_bench" "${quiet[@]}" --benchmark_filter=House | grep '^BM_'
echo "== the whole game by autoplay, game time over wall time (goal at least 1000x)"
"$bench/autoplay_bench" "${quiet[@]}" | grep '^BM_'
echo "== the house in a window on two cores (goal 60 fps, under 1 % of frames over 16.7 ms)"
taskset -c 0,1 "${xvfb[@]}" "$bench/house_fps_bench" "${quiet[@]}" | grep '^BM_'
echo "== what each screen costs in a window: frames a second, slow frames, cores busy (goals on each line)"
"${xvfb[@]}" "$bench/energy_bench" "${quiet[@]}" | grep '^BM_'
echo "== the same on two cores"
taskset -c 0,1 "${xvfb[@]}" "$bench/energy_bench" "${quiet[@]}" | grep '^BM_'
