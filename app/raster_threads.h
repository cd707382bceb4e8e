#pragma once
// The software rasteriser's worker threads, held one to a core when the game has only a few.
// Each frame those workers share out the picture's tiles and the frame waits for the last one;
// on two or three cores the scheduler often wakes two of them on the same core, and the frame
// then takes twice as long for a second or more at a time. Held apart, they always draw side
// by side.

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace app {

struct ThreadName {
  int tid = 0;
  std::string name;
};

struct ThreadPin {
  int tid = 0;
  int cpu = 0;
};

// Where each rasteriser worker ("llvmpipe-N") goes: worker N to the Nth of `cpus` (in order,
// round again when there are more workers). Nothing when there are more than `max_cpus` cores
// to share, where the scheduler has room, or when no worker is found.
std::vector<ThreadPin> plan_raster_pins(const std::vector<ThreadName>& threads,
                                        std::vector<int> cpus, int max_cpus = 4);

// Holds this process's rasteriser workers one to a core by plan_raster_pins(), with one log
// line when it does ("cpu: 2 software rasteriser threads held one to a core (2 cores)", kept in
// the log file, not said on stderr). Returns how many were held. Linux only; elsewhere nothing is
// done.
int hold_raster_threads_apart(engine::Log& log);

// The software rasteriser starts a worker for every core, but a 1280x720 frame keeps two busy:
// on a machine with many cores the others wake every frame to share out tiles, so walking the
// house at the same 60 fps kept 4.5 cores busy on 15 against 1.2 with two. Caps the workers at
// `most` (or the cores this process may use, if fewer) unless LP_NUM_THREADS is set already.
// Called before any thread starts (setenv). Linux only; elsewhere nothing is done.
void cap_raster_workers(int most = 2);

}  // namespace app
