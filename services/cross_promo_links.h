#pragma once
// A promotion button: a click opens the store page of the one promoted game it stands for.
// It sits on the button's own object. Each time the object is enabled it takes the button again
// and (re)binds its click, so a button that the cycler (crosspromomanager) has switched on and off
// many times still opens its page once per click.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

class CrossPromoLinks : public engine::Component {
 public:
  // The promoted games. Orrinpeak has no page: its button opens nothing.
  enum class Games : int32_t { Farrowdale = 0, Glimmerbay = 1, Tansyford = 2, Orrinpeak = 3 };

  // Scene value: the game this button promotes.
  Games gamename = Games::Farrowdale;
  // The button on this object; taken when the object is enabled.
  engine::Ref<engine::Button> btn;
  // The link a click opens; empty until set (and for Orrinpeak for good).
  std::string url;

  // Opens `url` through the platform's open-link call.
  void OpenGame();

  // The store page of `game`, or empty for a game without one.
  static std::string link_of(Games game);

 protected:
  void on_enable() override;

 private:
  // The click bound to `bound_` by the last enable, taken off before binding again.
  engine::Ref<engine::Button> bound_;
  engine::Button::HandlerId handler_ = 0;
};
