#include "app/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace app {

namespace {

// Lock-free, so the handler may write it.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_stop_signal(int sig) {
  int none = 0;
  received.compare_exchange_strong(none, sig);
}

}  // namespace

void install_stop_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  // Interrupted system calls go on: the frame loop sees the flag at the end of the frame.
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int stop_signal() {
  return received.load();
}

}  // namespace app
