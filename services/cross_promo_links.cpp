#include "services/cross_promo_links.h"

#include "engine/object.h"
#include "engine/world.h"
#include "services/store_links.h"

namespace {

// The store identifiers of the publisher's other games.
constexpr const char* kFarrowdaleId = "com.brindlewick.farrowdale";
constexpr const char* kGlimmerbayId = "com.brindlewick.glimmerbay";
constexpr const char* kTansyfordId = "com.brindlewick.tansyford";

}  // namespace

std::string CrossPromoLinks::link_of(Games game) {
  switch (game) {
    case Games::Farrowdale:
      return store_links::details_page(kFarrowdaleId);
    case Games::Glimmerbay:
      return store_links::details_page(kGlimmerbayId);
    case Games::Tansyford:
      return store_links::details_page(kTansyfordId);
    case Games::Orrinpeak:
      break;
  }
  return {};
}

void CrossPromoLinks::on_enable() {
  btn = object().get_component<engine::Button>();
  const std::string link = link_of(gamename);
  if (!link.empty()) url = link;
  // One click handler at a time: the one an earlier enable bound goes first.
  if (engine::Button* old = bound_.get()) old->remove_listener(handler_);
  bound_ = nullptr;
  engine::Button* b = btn.get();
  if (!b) return;
  engine::Ref<CrossPromoLinks> self(this);
  handler_ = b->add_listener([self] {
    if (CrossPromoLinks* me = self.get()) me->OpenGame();
  });
  bound_ = b;
}

void CrossPromoLinks::OpenGame() {
  // An Orrinpeak button has no page: its click opens nothing (and asks the platform for nothing).
  if (!url.empty()) world().app().open_link(url);
}
