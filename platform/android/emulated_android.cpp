/*
 * Runs queued work on one dedicated thread that stands for the UI thread. run_on_ui_thread puts
 * tasks in a deque, ui_loop takes them out one by one, and show_toast accepts calls from that
 * thread alone. One mutex guards the queue and the busy and stopping flags; work_ready_ wakes the
 * loop, and idle_ wakes callers of wait_idle.
 */
#include "platform/android/emulated_android.h"

#include <exception>
#include <utility>

namespace platform {

EmulatedAndroid::EmulatedAndroid(int api_level, engine::Log& log, LinkOpener& links)
    : api_level_(api_level), log_(log), links_(links) {
  ui_thread_ = std::thread([this] { ui_loop(); });
}

EmulatedAndroid::~EmulatedAndroid() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  work_ready_.notify_all();
  idle_.notify_all();
  ui_thread_.join();
  // `dropped` dies here, outside the lock: a task's captures may do anything when destroyed.
}

std::optional<int> EmulatedAndroid::get_static_int(const std::string& class_name,
                                                   const std::string& field) {
  if (class_name == "android.os.Build$VERSION" && field == "SDK_INT") return api_level_;
  return std::nullopt;
}

void EmulatedAndroid::run_on_ui_thread(std::function<void()> work) {
  if (!work) return;
  // As on the device: already on the UI thread means run now.
  if (std::this_thread::get_id() == ui_thread_.get_id()) {
    work();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Once stopping is set the loop takes no more tasks, so late work is discarded here.
    if (stopping_) return;
    tasks_.push_back(std::move(work));
  }
  work_ready_.notify_one();
}

void EmulatedAndroid::show_toast(const std::string& text) {
  if (std::this_thread::get_id() != ui_thread_.get_id()) {
    log_.write("show_toast called off the UI thread, notice dropped: " + text);
    return;
  }
  journal_.add_notice(text);
}

void EmulatedAndroid::share(const std::string& subject, const std::string& text) {
  journal_.add_share(subject, text);
}

void EmulatedAndroid::open_store_link(const std::string& url) {
  links_.open(url);
}

void EmulatedAndroid::wait_idle() {
  // Waiting here on the UI thread would never end: busy_ stays true until the current task
  // returns.
  if (std::this_thread::get_id() == ui_thread_.get_id()) return;
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, since the last task is popped before it runs; busy_ covers that
  // gap.
  idle_.wait(lock, [this] { return stopping_ || (tasks_.empty() && !busy_); });
}

void EmulatedAndroid::ui_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    // The task runs unlocked, so other threads can queue work meanwhile.
    lock.unlock();
    // An exception escaping the thread function would terminate the whole program; logged here, it
    // costs only this task.
    try {
      task();
    } catch (const std::exception& e) {
      log_.write(std::string("UI thread task failed: ") + e.what());
    } catch (...) {
      log_.write("UI thread task failed");
    }
    task = nullptr;  // release its captures before reporting idle
    lock.lock();
    busy_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

}  // namespace platform
