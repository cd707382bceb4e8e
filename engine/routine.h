#pragma once
// Routines: C++20 coroutines owned by a component and stepped by the world once per frame.
//
//   Routine Door::shut() {
//     co_await wait_seconds(5);      // scaled time: stands still at time scale 0
//     co_await wait_real_seconds(1); // unscaled time
//     co_await next_frame();
//     co_await wait_until([&] { return ready; });
//     co_await wait_for(request);    // a web request or scene load, until `done`
//     co_await other_routine();      // runs another routine to its end, inline
//   }
//
// A Routine is move-only and owns its coroutine frame; destroying it (a stopped routine) runs
// the destructors of its locals. Waits hold no pointer to the world.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/coro.h"

namespace engine {

using RoutineId = std::uint64_t;

// What a suspended routine waits for. Checked by the world's routine step.
struct Wait {
  enum class Kind { None, ScaledSeconds, RealSeconds, Frames, Until };
  Kind kind = Kind::None;
  double seconds =
      0;           // for the timed kinds: duration asked for; the world turns it into a due time
  double due = 0;  // filled in by the world when the wait begins
  std::uint64_t frames = 0;
  std::uint64_t due_frame = 0;
  std::function<bool()> condition;
  bool armed = false;  // the world has turned `seconds`/`frames` into a due time
};

// Shared by a routine and every routine it awaits inline: where the innermost one is parked and
// what it waits for.
struct RoutineContext {
  Wait wait;
  coro::coroutine_handle<> leaf;
};

class Routine {
 public:
  // Hand-overs between a routine and the one it awaits are plain resume calls, not the
  // symmetric transfer of a returned handle: clang lowers that to a guaranteed tail call, which
  // WebAssembly has only with a feature older browsers lack. The depth they add is the nesting of
  // the routines, no more: one that ends at once, while its awaiter starts it, returns to it
  // instead of resuming it.
  struct promise_type {
    RoutineContext* context = nullptr;
    coro::coroutine_handle<> continuation;
    // Set while the awaiting routine's await_suspend runs this one up to its first wait.
    bool starting = false;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        coro::coroutine_handle<> next = p.continuation;
        if (!next) return;
        p.context->leaf = next;
        // The awaiter may end this routine's frame: nothing of it is touched after the resume.
        if (!p.starting) next.resume();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;  // game code never throws: a throw is a bug, we abort
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it inline; the awaiting routine continues when it ends.
  bool await_ready() const noexcept { return done(); }
  // Runs this routine up to its first wait; the awaiter stays suspended only if it is not done.
  // The awaiter owns this Routine, so its frame outlives the call.
  template <class P>
  bool await_suspend(coro::coroutine_handle<P> parent) noexcept {
    auto& mine = handle_.promise();
    mine.context = parent.promise().context;
    mine.continuation = parent;
    mine.context->leaf = handle_;
    mine.starting = true;
    handle_.resume();
    mine.starting = false;
    return !handle_.done();
  }
  void await_resume() const noexcept {}

  // For the world: binds the routine to its context and runs it up to its first wait.
  void begin(RoutineContext& context) {
    handle_.promise().context = &context;
    context.leaf = handle_;
    handle_.resume();
  }

 private:
  explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  coro::coroutine_handle<promise_type> handle_;
};

// The waits. Each parks the innermost routine and records what it waits for.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) noexcept {
    RoutineContext* ctx = h.promise().context;
    ctx->wait = std::move(wait);
    ctx->leaf = h;
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (stands still while the time scale is 0).
inline WaitAwaiter wait_seconds(double seconds) {
  Wait w;
  w.kind = Wait::Kind::ScaledSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}
// Waits `seconds` of real (unscaled) time.
inline WaitAwaiter wait_real_seconds(double seconds) {
  Wait w;
  w.kind = Wait::Kind::RealSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}
// Resumes in the routine step of the next frame (or `n` frames later).
inline WaitAwaiter next_frame(std::uint64_t n = 1) {
  Wait w;
  w.kind = Wait::Kind::Frames;
  w.frames = n;
  return {std::move(w)};
}
// Resumes in the first routine step at which `condition` holds (checked once per frame).
// Beware g++ 12: a lambda or std::function written inside the co_await expression is destroyed
// twice, so its captures must be trivially destructible (pointers, references, `this`). To keep
// a shared_ptr or a Ref alive, name the lambda first (`auto ready = [r] {...}; co_await
// wait_until(ready);`) or use wait_for.
inline WaitAwaiter wait_until(std::function<bool()> condition) {
  Wait w;
  w.kind = Wait::Kind::Until;
  w.condition = std::move(condition);
  return {std::move(w)};
}

// Resumes once an asynchronous operation (a web request, a scene load: anything with a `done`
// flag) has finished. An empty pointer never finishes.
template <class Operation>
WaitAwaiter wait_for(std::shared_ptr<Operation> op) {
  return wait_until([op = std::move(op)] { return op && op->done; });
}

}  // namespace engine
