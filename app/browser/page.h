#pragma once
// The game's page (index.html) as the C++ side sees it: the address's parameters, the line of
// text over the canvas, and the moments the page reports.

#include <functional>
#include <string>
#include <vector>

namespace app {

// The page address's parameters as command-line arguments for parse_command_line: "autoplay"
// and "offline" are flags, "seed", "feed-url", "scene" and "language" take a value ("?seed=3" is
// "--seed 3").
// Any other parameter, the desktop's own options among them, comes back as an argument the parser
// refuses, so the page says what it does not know.
std::vector<std::string> page_arguments();

// The browser's languages (navigator.languages), most wanted first.
std::vector<std::string> browser_languages();

// Shows `text` over the canvas (a game that cannot start, or has ended).
void show_page_message(const std::string& text);

// The words of the cover that asks for the phone to be held sideways.
void set_turn_text(const std::string& text);

// The first frame is on the canvas: the loading text goes, and the console hears
// "first frame after N ms", counted from the start of the page's load.
void first_frame_shown();

// `handler` runs when the page is being left or put away for good (the browser's pagehide): the
// last moment to hand anything to the browser's storage.
void on_page_hide(std::function<void()> handler);

// `handler` runs when the player goes back (the browser's back button or gesture); the page stays.
void on_back(std::function<void()> handler);

// `handler` hears whether the page covers the game, asking for the phone to be turned sideways
// (true while the cover shows). It runs once at once, when the cover shows from the start.
void on_turned(std::function<void(bool)> handler);

}  // namespace app
