#include "content/pop_in.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"

namespace content {

namespace {

// Up to 1.2 over the first 70 % of the entrance (easing out), then back to 1.
float pop_scale(float t) {
  constexpr float kPeak = 1.2f, kRise = 0.7f;
  if (t < kRise) {
    const float u = t / kRise;
    return kPeak * (1 - (1 - u) * (1 - u));
  }
  return kPeak + (1 - kPeak) * std::min(1.0f, (t - kRise) / (1 - kRise));
}

}  // namespace

void PopIn::on_created() {
  widget_ = engine::Ref<engine::Widget>(object().get_component<engine::Widget>());
  if (engine::Widget* w = widget_.get()) full_ = w->rect;
}

void PopIn::on_enable() {
  elapsed_ = 0;
  playing_ = true;
  scale_to(0);
}

void PopIn::on_disable() {
  scale_to(1);
}

void PopIn::on_frame() {
  if (!playing_) return;
  elapsed_ += world().time().delta_time();
  const float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
  scale_to(pop_scale(t));
  if (t < 1) return;
  playing_ = false;
  // A listener may switch this object off or on again: the list is walked as it was.
  const auto listeners = on_done;
  for (const auto& f : listeners)
    if (f) f();
}

void PopIn::scale_to(float s) {
  engine::Widget* w = widget_.get();
  if (!w) return;
  w->rect = {full_.x + full_.w * (1 - s) * 0.5f, full_.y + full_.h * (1 - s) * 0.5f, full_.w * s,
             full_.h * s};
}

}  // namespace content
