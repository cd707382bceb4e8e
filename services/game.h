#pragma once
// One entry of the promotion feed: another game, the link its icon opens and the addresses of
// its icon pictures in three shapes. Empty texts until read from a feed record; a member the
// record lacks, or holds as something other than text, stays empty.

#include <string>

#include "engine/json.h"

struct Game {
  std::string GameId;        // carried, not used by the game
  std::string GameLink;      // opened when the icon is pressed
  std::string Interstitial;  // the full-screen-shaped picture
  std::string Banner;        // the banner-shaped picture
  std::string Native;        // the native-shaped picture

  void fields(engine::JsonFields& f) {
    f.field("GameId", GameId);
    f.field("GameLink", GameLink);
    f.field("Interstitial", Interstitial);
    f.field("Banner", Banner);
    f.field("Native", Native);
  }
  bool operator==(const Game&) const = default;
};
