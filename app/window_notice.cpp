#include "app/window_notice.h"

#include <algorithm>

#include <imgui.h>

#include "app/overlay_pen.h"

namespace app {

namespace {

constexpr double kFadeIn = 0.15, kFadeOut = 0.3;

double seconds(WindowNotice::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

void WindowNotice::show(std::string text) {
  text_ = std::move(text);
  since_.reset();
}

std::optional<WindowNotice::Shown> WindowNotice::at(Clock::time_point now) {
  if (text_.empty()) return std::nullopt;
  if (!since_) since_ = now;
  const Clock::duration age = now - *since_;
  if (age >= kWindowNoticeDuration) return std::nullopt;
  return Shown{text_, age};
}

void draw_window_notice(ImDrawList* draw_list, WindowNotice& notice, const Viewport& viewport,
                        WindowNotice::Clock::time_point now) {
  if (!draw_list) return;
  const auto shown = notice.at(now);

  if (!shown) return;
  const double age = seconds(shown->age);
  const double left = seconds(kWindowNoticeDuration) - age;
  const float alpha =
      static_cast<float>(std::clamp(std::min(age / kFadeIn, left / kFadeOut), 0.0, 1.0));
  pen::toast(*draw_list, viewport, shown->text, alpha);
}

}  // namespace app
