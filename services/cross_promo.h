#pragma once
// The remote promotion feed: the list of the publisher's other games, downloaded once per run
// from `url` and kept by the one CrossPromo that lives for the whole run of the app. Promotion
// icons (CrossPromotionAd) ask it for a random game when they start.
//
// The first CrossPromo created becomes the process state's `ins` and survives every scene load;
// a later one removes its own object at once. While it is enabled, every scene load (the one it
// was created in included) fetches the list if none has arrived yet and the device is online;
// offline it logs "No Internet Connection". A failed download logs ": Error: " and why, and the
// next scene load tries again, with a second line that names the feed's address.
//
// Feeds that give nothing to promote show no icon and log one line per download:
// - text that is not JSON, whose top level is not an object, or with no "Items" array:
//   "Promotion feed: not a promotion feed (<why>)"; the list stays empty and `isloaded` false;
// - an empty "Items" array, or one whose every entry links to this game's own store page:
//   "Promotion feed: no game to promote (...)"; the list is kept, `isloaded` is true, and
//   LoadGame gives nothing (instead of drawing forever).
//
// Reach the live one as ServicesProcessState::of(world).CrossPromo.ins.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "services/game.h"

class CrossPromo : public engine::Component {
 public:
  // Scene value: the web address of the feed (http or https).
  std::string url;
  // The entries of the last feed parsed, in the feed's order.
  std::vector<Game> loadedGames;
  // A downloaded list has been parsed.
  bool isloaded = false;

  // A random entry whose GameLink is not this game's own store page (the store's web details
  // page of Adsids::PACKAGE_NAME, compared exactly), drawn uniformly until one is found.
  // Nothing when the list holds no such entry.
  std::optional<Game> LoadGame();
  // Parses feed text into `loadedGames` (see above for text that gives nothing).
  void ProcessJson(const std::string& json);

  // Feed text read into games, or why it is no feed. Touches nothing else, so the download reads
  // it on the web worker, away from the frame.
  struct Reading {
    std::vector<Game> games;
    std::string why;  // empty: the text is a feed
  };
  static Reading read_feed(std::string_view json);

 protected:
  void on_created() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void scene_loaded();
  // Fetches the text at `url`, read on the web worker, and takes what it gave as ProcessJson
  // would.
  engine::Routine getData();
  // ProcessJson's second half, on the main thread: keeps the games and logs what gave nothing.
  void take(Reading reading);

  // Between on_enable and on_disable: scene loads reach scene_loaded.
  bool subscribed_ = false;
  bool listening_ = false;  // the world's notification is registered (once)
};
