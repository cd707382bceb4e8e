#pragma once
// The emulated Android device's own screens in the window (`--android LEVEL`): the short notice,
// a toast near the bottom for platform::kNoticeDuration of real time, so it shows while the
// game stands still at time scale 0 or behind an advertisement; and the share screen, a sheet
// over the game that takes every tap until its close button (or a tap beside it, or Escape, the
// phone's back) closes it. The bridge records what the game asked for; this only shows it.
//
// The shell makes this service when its window opens; headless there is none, so nothing is
// drawn and the share screen takes no taps. A bridge that is not Android shows nothing. The
// shell calls, as it does for the advertisements (app/ad_overlay.h):
// - draw_android_overlays after the advertisements, on the same draw list, clipped to the game
//   area: the device's screens lie over everything;
// - tap on every pointer or finger going down, before the advertisements and widgets; a tap it
//   takes goes no further; back on Escape.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/viewport.h"
#include "engine/service.h"
#include "platform/android/bridge_journal.h"

struct ImDrawList;

namespace platform {
class AndroidBridge;
}

namespace app {

// Where the share sheet and its close button sit, in screen units (1280x720, y down).
inline constexpr float kShareSheetX = 240, kShareSheetY = 380, kShareSheetW = 800,
                       kShareSheetH = 340;
inline constexpr float kShareCloseX = 490, kShareCloseY = 600, kShareCloseW = 300,
                       kShareCloseH = 84;

class AndroidOverlay : public engine::Service {
 public:
  using Clock = std::chrono::steady_clock;

  explicit AndroidOverlay(engine::World& world) : engine::Service(world) {}

  // The notice on screen at `now`: the latest one shown less than kNoticeDuration before `now`,
  // with how long it has been up. None without an Android bridge.
  struct ShownNotice {
    std::string text;
    Clock::duration age{};
  };
  std::optional<ShownNotice> notice(Clock::time_point now) const;

  // Whether the share screen is up. A share asked for since the last look opens it (several at
  // once open it once).
  bool share_open();
  // What the open share screen shares (empty: nothing, as the game's share action sends).
  const std::string& share_text() const { return share_text_; }

  // A tap at `game` (normalized game coordinates, y down). While the share screen is up it takes
  // every tap: the close button and the dimmed game beside the sheet close it, the sheet itself
  // keeps it. Returns whether the tap was taken.
  bool tap(glm::vec2 game);
  // The phone's back (Escape): closes the share screen. Returns whether it was up.
  bool back();

 private:
  // The bridge, when it is an Android one.
  platform::AndroidBridge* android() const;

  std::size_t shares_seen_ = 0;
  bool open_ = false;
  std::string share_text_;
};

// Draws the share screen, if up, then the notice, if one shows at `now`, into the game area.
// Needs a current ImGui frame.
void draw_android_overlays(ImDrawList* draw_list, AndroidOverlay& overlay, const Viewport& viewport,
                           AndroidOverlay::Clock::time_point now);

}  // namespace app
