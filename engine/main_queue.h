#pragma once
// Work handed to the main thread from other threads (web worker, service callbacks). The frame
// loop drains it at the start of every frame, before the game's own hooks run.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
 public:
  using Task = std::function<void()>;

  // Thread-safe.
  void post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  // Main thread only. Runs what was posted before the call; tasks posted while draining wait for
  // the next drain, so a task that re-posts itself cannot stall the frame.
  void drain() {
    std::vector<Task> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(tasks_);
    }
    for (auto& t : batch) t();
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Task> tasks_;
};

}  // namespace engine
