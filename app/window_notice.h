#pragma once
// A notice the desktop window shows the player over the game, as a toast near the bottom for
// kWindowNoticeDuration of real time from the first frame drawn after it was given: what a
// problem said on stderr means for the player (progress this run cannot keep), for one who never
// sees the terminal. Headless nothing is drawn; the problem line is on stderr anyway.

#include <chrono>
#include <optional>
#include <string>

#include "app/viewport.h"
#include "engine/service.h"

struct ImDrawList;

namespace app {

inline constexpr std::chrono::seconds kWindowNoticeDuration{8};

// The window's words when this run cannot save to its data dir.
inline constexpr const char* kUnsavedNotice =
    "Progress is not saved this time: the game's data folder could not be locked";

class WindowNotice : public engine::Service {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WindowNotice(engine::World& world) : engine::Service(world) {}

  // Shows `text` from the next frame drawn, in place of any earlier one.
  void show(std::string text);

  // The notice at `now` and how long it has been up; the first call after show() starts its
  // time. None once its time is over.
  struct Shown {
    std::string text;
    Clock::duration age{};
  };
  std::optional<Shown> at(Clock::time_point now);

 private:
  std::string text_;
  std::optional<Clock::time_point> since_;
};

// Draws the notice, if one shows at `now`, into the game area. Needs a current ImGui frame.
void draw_window_notice(ImDrawList* draw_list, WindowNotice& notice, const Viewport& viewport,
                        WindowNotice::Clock::time_point now);

}  // namespace app
