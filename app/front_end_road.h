#pragma once
// The legs of the road a player takes through the front end, each a PlayTask the --autoplay run
// steps once before every frame: the main menu (privacy gate, start-up bar, Play), the shop (the
// best character to be had, bought as soon as the coins shown allow), the level selection (a
// level's icon, until the house has come), and the success panel on to the level selection again
// (its notes closed, optionally the doubled reward watched). Each leg acts only through the
// autoplayer's taps on showing buttons and reads only what the screen shows.
//
// A full-screen advertisement is none of a leg's business: the run closes it, or watches a
// rewarded video to its reward, before it steps the leg.

#include <memory>
#include <string>

#include "app/autoplayer.h"

namespace app {

// Seconds of frame time a leg may take before it counts as stuck.
inline constexpr double kLegSeconds = 60;

// Through the privacy gate (accepted when it asks) and the start-up bar to the menu's Play
// button, tapped. Done once the tap is taken.
std::unique_ptr<PlayTask> pass_main_menu(Autoplayer& player);

// In the shop: browses to the character after `chosen` (the one played so far; 0 is the first)
// and plays it when it can be played, buying it first when its price is within the coins shown;
// otherwise browses back to `chosen` and plays that. `chosen` receives the index played.
std::unique_ptr<PlayTask> visit_shop(Autoplayer& player, int& chosen);

// On the level selection: taps level `level`'s icon and is done once the house it starts has
// come (the game manager shows). Fails when no house comes (a locked level starts nothing).
std::unique_ptr<PlayTask> open_level(Autoplayer& player, int level);

// From the success panel to the level selection: closes the notes over it (the rating prompt,
// the doubled reward's note), first asks for the doubled reward when `double_reward` (a video
// that does not come is let go after a while), then taps Next level. With `to_shop`, goes on from
// the level selection back to the shop. Done once that screen has come.
std::unique_ptr<PlayTask> leave_success(Autoplayer& player, bool double_reward, bool to_shop);

// A level lost (a failure panel shows) or stuck, started again as a player would: Try again on
// the failure panel (on the skip offer No thanks first, which leads there), or with no failure
// panel showing, Restart on the pause panel. Done once the house has come again.
std::unique_ptr<PlayTask> restart_level(Autoplayer& player);

// Digits of a shown number ("1,200" is 1200); -1 when it holds none.
long shown_number(const std::string& text);

}  // namespace app
