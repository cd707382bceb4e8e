/*
 * Rotates a set of objects so that one is active at a time, using a tick that repeats by name and
 * an index kept between ticks.
 */
#include "services/crosspromomanager.h"

namespace {

constexpr double kTickSeconds = 3.0;

}  // namespace

void crosspromomanager::on_start() {
  // The repeating call below looks the tick up by this name.
  register_method("Changecrosspromo", [this] { Changecrosspromo(); });
  Changecrosspromo();
  invoke_repeating("Changecrosspromo", kTickSeconds, kTickSeconds);
}

void crosspromomanager::Changecrosspromo() {
  const auto n = static_cast<int32_t>(crosspromobtns.size());
  if (n == 0) return;
  for (int32_t k = 0; k < n; ++k) {
    if (engine::Object* b = crosspromobtns[static_cast<std::size_t>(k)].get())
      b->set_active(k == count);
  }
  if (count == n) {
    if (engine::Object* first = crosspromobtns.front().get()) first->set_active(true);
    count = 0;
  } else {
    ++count;
  }
}
