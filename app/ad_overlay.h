#pragma once
// The local ad network's advertisements on screen: a full-screen panel with a label and a close
// button for an interstitial or app-open advertisement, the same with a countdown for a
// rewarded video, the advertiser's page after a click on the banner or rectangle, the banner
// strip at the top centre and the rectangle box. The network decides what shows; this only
// draws it and turns taps into the network's close, click and come-back.
//
// The shell calls both, also while the app is in the background (that is when full-screen
// advertisements show):
// - draw_ad_overlays after the game's widgets, on the same ImGui frame and draw list, clipped to
//   the game area, so the advertisements lie on top;
// - tap_ad_overlays on every pointer or finger going down, before the widgets see it; a tap it
//   takes goes no further.

#include <glm/glm.hpp>

#include "app/viewport.h"
#include "engine/locale.h"
#include "platform/ads/local_ad_network.h"

struct ImDrawList;

namespace app {

// Where the overlay's own buttons sit, in the network's screen units (1280x720, y down).
inline constexpr platform::AdRect kAdCloseButton{1280 - 16 - 72, 16, 72, 72};
inline constexpr platform::AdRect kAdBackButton{440, 430, 400, 90};

// Draws what the network shows now into the game area `viewport`, its words in `locale`'s
// language (English without one). Needs a current ImGui frame.
void draw_ad_overlays(ImDrawList* draw_list, const platform::LocalAdNetwork& ads,
                      const Viewport& viewport, const engine::Locale* locale = nullptr);

// A tap at `game` (normalized game coordinates, y down). While a full-screen advertisement shows
// it takes every tap: the close button closes it, anywhere else clicks it. On the advertiser's
// page the back button comes back; other taps are swallowed. Otherwise a tap on the visible
// banner or rectangle clicks it. Returns whether the tap was taken.
bool tap_ad_overlays(platform::LocalAdNetwork& ads, glm::vec2 game);

}  // namespace app
