#include "services/cross_promotion_ad.h"

#include <memory>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/web.h"
#include "engine/web_service.h"
#include "engine/world.h"
#include "platform/net/link_opener.h"
#include "services/cross_promo.h"
#include "services/services_process_state.h"

namespace {

const char* member_of(CrossPromotionAd::AdType type) {
  switch (type) {
    case CrossPromotionAd::AdType::Banner:
      return "Banner";
    case CrossPromotionAd::AdType::Intersitital:
      return "Interstitial";
    case CrossPromotionAd::AdType::Native:
      break;
  }
  return "Native";
}

}  // namespace

void CrossPromotionAd::on_created() {
  engine::Object& o = object();
  // A picture and a raw picture cannot share an object: the scene's placeholder makes way, and
  // the raw picture takes its place.
  if (engine::Image* image = o.get_component<engine::Image>()) {
    const engine::UiRect rect = image->rect;
    const float radius = image->corner_radius;
    world().destroy(*image);
    auto& raw = o.add_component<engine::RawPicture>();
    raw.rect = rect;
    raw.corner_radius = radius;
  }
  engine::RawPicture* icon = o.get_component<engine::RawPicture>();
  if (!icon) icon = &o.add_component<engine::RawPicture>();
  Icon = icon;
  button = o.get_component<engine::Button>();
  icon->touch_target = false;
  icon->color.a = 0;
  register_routine("LoadTexture", [this] { return LoadTexture(); });
}

void CrossPromotionAd::on_start() {
  CrossPromo* feed = ServicesProcessState::of(world()).CrossPromo.ins.get();
  if (!feed || !feed->isloaded) return;
  currentGame = feed->LoadGame();
  // No game to promote: the feed has said so in the log once already.
  if (!currentGame) return;
  start_routine("LoadTexture");
}

void CrossPromotionAd::on_enable() {
  engine::Button* b = button.get();
  if (!b) return;
  engine::Ref<CrossPromotionAd> self(this);
  handler_ = b->add_listener([self] {
    if (CrossPromotionAd* me = self.get()) me->GameLink();
  });
  bound_ = b;
}

void CrossPromotionAd::on_disable() {
  if (engine::Button* b = bound_.get()) b->remove_listener(handler_);
  bound_ = nullptr;
}

void CrossPromotionAd::GameLink() {
  if (currentGame) world().app().open_link(currentGame->GameLink);
}

std::string CrossPromotionAd::CurrentGameAdType() const {
  if (!currentGame) return {};
  switch (adType) {
    case AdType::Banner:
      return currentGame->Banner;
    case AdType::Intersitital:
      return currentGame->Interstitial;
    case AdType::Native:
      break;
  }
  return currentGame->Native;
}

engine::Routine CrossPromotionAd::LoadTexture() {
  if (!currentGame) co_return;
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "literal" + string&& here.
  std::string who = "\"";
  who += engine::printable(currentGame->GameId);
  who += '"';
  // An icon whose press could open nothing is no icon: the feed's link must be one the
  // platform opens (http, https or the store's scheme).
  if (currentGame->GameLink.empty()) {
    log("Promotion icon: " + who + " has no GameLink");
    co_return;
  }
  if (!platform::LinkOpener::desktop_target(currentGame->GameLink)) {
    log("Promotion icon: " + who + " links to \"" +
        engine::printable_address(currentGame->GameLink) + "\", which the game does not open");
    co_return;
  }
  const std::string address = CurrentGameAdType();
  if (address.empty()) {
    log(std::string("Promotion icon: ") + who + " has no " + member_of(adType) + " picture");
    co_return;
  }
  std::shared_ptr<engine::WebRequest> request = world().service<engine::Web>().get_picture(address);
  co_await engine::wait_for(request);
  // A body that is not a picture (or is too big a one) sets no flag, only the error text.
  if (request->network_error || request->protocol_error || !request->error.empty()) {
    log(request->error);
    log("Promotion icon: " + who + " " + member_of(adType) + " picture request for " +
        engine::printable_address(request->url));
    co_return;
  }
  engine::RawPicture* icon = Icon.get();
  if (!icon) co_return;
  icon->set_texture(std::make_shared<engine::Picture>(std::move(request->picture)));
  icon->set_native_size();
  icon->touch_target = true;
  icon->color.a = 1;
}
