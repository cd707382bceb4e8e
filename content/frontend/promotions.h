#pragma once
// The game's promotions as the front end's scenes carry them: the promotion feed (CrossPromo)
// on its own root of "MainMenu", the promotion buttons with their cycler and the share button on
// the menu, and the feed's icons (a banner-shaped one on the menu, a native-shaped one on the
// level selection).

#include <string>

#include "engine/ui.h"
#include "services/cross_promotion_ad.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content {

// The feed's address when the command line names none (--feed-url).
inline constexpr const char* kDefaultFeedUrl = "https://promo.brindlewick.example/feed.json";

// The root "CrossPromo", with the address from ContentOptions or the default; none when
// ContentOptions says the run has no promotion feed.
void add_cross_promo(engine::Scene& scene);

// "crosspromobtns" under `parent`: the cycler, and one promotion button per promoted game with a
// page (Farrowdale, Glimmerbay, Tansyford), each in `rect`, one showing at a time.
engine::Object& add_promotion_buttons(engine::Object& parent, engine::UiRect rect);

// "shareText" under `parent`: the share button.
engine::Button& add_share_button(engine::Object& parent, engine::UiRect rect);

// A feed icon `name` under `parent`: invisible until its picture arrives, then drawn at the
// picture's own size with its top left corner at `at`.
void add_feed_icon(engine::Object& parent, const std::string& name, glm::vec2 at,
                   CrossPromotionAd::AdType type);

}  // namespace content
