#include "content/frontend/promotions.h"

#include "content/content_options.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "services/cross_promo.h"
#include "services/cross_promo_links.h"
#include "services/crosspromomanager.h"
#include "services/sharetext.h"

namespace content {

using namespace ui_color;

void add_cross_promo(engine::Scene& scene) {
  engine::World& world = scene.world();
  if (!world.service<ContentOptions>().promotion_feed) return;
  auto& promo = scene.create_object("CrossPromo").add_component<CrossPromo>();
  const auto& override_url = world.service<ContentOptions>().feed_url;
  promo.url = override_url ? *override_url : kDefaultFeedUrl;
}

engine::Object& add_promotion_buttons(engine::Object& parent, engine::UiRect rect) {
  engine::Object& holder = ui_object(parent, "crosspromobtns");
  auto& cycler = holder.add_component<crosspromomanager>();
  struct Promoted {
    const char* name;
    CrossPromoLinks::Games game;
    engine::Color color;
  };
  const Promoted games[] = {{"Farrowdale", CrossPromoLinks::Games::Farrowdale, kWarm},
                            {"Glimmerbay", CrossPromoLinks::Games::Glimmerbay, kCool},
                            {"Tansyford", CrossPromoLinks::Games::Tansyford, kGo}};
  for (const Promoted& g : games) {
    engine::Button& b = add_button(holder, g.name, rect, "Try {game}", g.color, kPromoIcon);
    b.object().find("label")->get_component<engine::Text>()->translate(
        "Try {game}", {engine::word_arg("game", g.name)});
    b.object().add_component<CrossPromoLinks>().gamename = g.game;
    cycler.crosspromobtns.emplace_back(&b.object());
  }
  return holder;
}

engine::Button& add_share_button(engine::Object& parent, engine::UiRect rect) {
  engine::Button& b = add_button(parent, "shareText", rect, "Share", kCool, kShareIcon);
  auto& share = b.object().add_component<sharetext>();
  b.add_listener(call(share, &sharetext::shareText));
  return b;
}

void add_feed_icon(engine::Object& parent, const std::string& name, glm::vec2 at,
                   CrossPromotionAd::AdType type) {
  engine::Object& o = ui_object(parent, name);
  // Where the picture goes; CrossPromotionAd swaps this placeholder for the downloaded picture
  // and sizes it to that picture.
  const engine::UiRect spot{at.x, at.y, 0, 0};
  auto& b = o.add_component<engine::Button>();
  // The button shares the image's empty rect, so it covers no area either.
  b.rect = spot;
  add_image(o, spot, kWhite, 0.02f);
  o.add_component<CrossPromotionAd>().adType = type;
}

}  // namespace content
