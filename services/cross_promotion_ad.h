#pragma once
// A promotion icon on a button: when it starts it asks the live CrossPromo for a random game,
// downloads that game's picture of its shape, shows it on the button at the picture's own size
// and opens the game's link when pressed.
//
// It starts invisible and cannot be pressed (its picture ignores touches, at opacity 0), and
// stays so for good unless all of this holds when it starts: the feed's list has arrived and
// holds a game to promote, that game's link is one the game opens (http, https or the store's
// scheme, and reads as where it goes: see LinkOpener::desktop_target), it has a picture address
// for this shape, and the picture downloads and decodes. Each failure is said once: "Promotion
// icon: ..." for a missing picture or a link the game does not open; for a failed download or a
// body that is not a picture the request's error text, then "Promotion icon: "ID" <shape> picture
// request for <address>".
//
// The object carries a Button; an Image on it (its placeholder in the scene) is swapped for the
// RawPicture that shows the download, in the same place.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "services/game.h"

class CrossPromotionAd : public engine::Component {
 public:
  enum class AdType : int32_t { Banner = 0, Intersitital = 1, Native = 2 };

  // Scene value: which of the game's pictures this button shows.
  AdType adType = AdType::Banner;
  // The raw picture on this object that shows the download.
  engine::Ref<engine::RawPicture> Icon;
  // The button on this object.
  engine::Ref<engine::Button> button;
  // The game shown; empty until one is picked.
  std::optional<Game> currentGame;

  // Opens currentGame's GameLink through the platform's open-link call; nothing while there is
  // no game. The button's click handler while this is enabled.
  void GameLink();
  // currentGame's picture address for adType: "Banner", "Interstitial" for Intersitital, and
  // "Native" for Native and any value outside the enumeration. Empty without a game.
  std::string CurrentGameAdType() const;

 protected:
  void on_created() override;
  void on_start() override;
  void on_enable() override;
  void on_disable() override;

 private:
  engine::Routine LoadTexture();

  engine::Ref<engine::Button> bound_;
  engine::Button::HandlerId handler_ = 0;
};
