#pragma once
// The scheduler: routines (engine/routine.h) and delayed calls by name, each held for the
// component that started it. The World runs its two steps in the frame's order; a component
// reaches it through its own routine and invoke calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Component;
class Log;
struct Time;

class Scheduler {
 public:
  // Waits are measured on `time`; routines an inactive owner cannot start are logged to `log`.
  Scheduler(const Time& time, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. 0 when it was not started.
  RoutineId start_routine(Component& owner, Routine routine, std::string name);
  void stop_routine(Component& owner, RoutineId id);
  // Every routine of `owner` started under `name`, or all of them for null.
  void stop_routines(Component& owner, const std::string* name);
  bool routine_running(const Component& owner, const std::string& name) const;
  std::size_t running_routines() const;
  // Resumes the routines whose wait is over; those whose owner stopped being active end.
  void run_routines();

  // `name` is called after `delay` seconds of scaled time, then every `rate` seconds if it is
  // above 0.
  void add_delayed_call(Component& owner, const std::string& name, double delay, double rate);
  void cancel_delayed_calls(Component& owner, const std::string* name);
  bool has_delayed_call(const Component& owner, const std::string& name) const;
  void run_delayed_calls();

  // Drops every routine and delayed call (the world's teardown: routine frames may hold Refs).
  void clear();

 private:
  struct RunningRoutine;
  struct DelayedCall;

  void resume(RunningRoutine& r);
  void arm(Wait& w) const;
  bool wait_over(const Wait& w) const;

  const Time& time_;
  Log& log_;
  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  RoutineId next_routine_id_ = 1;
  std::vector<std::unique_ptr<DelayedCall>> delayed_;
};

}  // namespace engine
