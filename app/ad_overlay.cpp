#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/overlay_pen.h"

namespace app {

namespace {

using platform::AdRect;
using platform::LocalAdNetwork;
using Showing = LocalAdNetwork::Showing;
using pen::centred_text;
using pen::col;
using pen::px;
using pen::unit_px;

void box(ImDrawList& dl, const Viewport& vp, const AdRect& r, ImU32 fill, ImU32 edge,
         float rounding_units) {
  pen::box(dl, vp, r.x, r.y, r.w, r.h, fill, edge, rounding_units);
}

void close_button(ImDrawList& dl, const Viewport& vp) {
  const AdRect& r = kAdCloseButton;
  const ImVec2 c = px(vp, r.x + r.w / 2, r.y + r.h / 2);
  // Half the width serves as the radius both ways, so the circle fills its rectangle only while
  // that is square. Taps are tested against the rectangle, corners included.
  const float radius = r.w / 2 * unit_px(vp);
  dl.AddCircleFilled(c, radius, col(1, 1, 1, 0.92f), 32);
  const float arm = radius * 0.42f;
  // Arms and thickness are in pixels and follow the radius: 36 px gives arms of about 15 and a
  // line of 5. The floor of 2 keeps the cross visible in a small window.
  const float thick = std::max(2.0f, radius * 0.14f);
  dl.AddLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, col(0.15f, 0.15f, 0.18f), thick);
  dl.AddLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, col(0.15f, 0.15f, 0.18f), thick);
}

// The player's language: `locale`'s, or English without one.
struct Words {
  const engine::Locale* locale;
  std::string operator()(const char* english, const std::vector<engine::TextArg>& args = {}) const {
    if (locale) return locale->format(english, args);
    return engine::fill_in(english, args, engine::kEnglish);
  }
};

std::string countdown_text(const LocalAdNetwork& ads, const Words& say) {
  if (ads.rewarded_paid()) return say(engine::msg("Reward earned - close to collect it"));
  const int left = static_cast<int>(std::ceil(ads.rewarded_seconds_left()));
  return say(engine::msg("Reward in {seconds} s"), {engine::amount_arg("seconds", left)});
}

void full_screen(ImDrawList& dl, const Viewport& vp, const LocalAdNetwork& ads, const Words& say) {
  const float w = LocalAdNetwork::kScreenWidth, h = LocalAdNetwork::kScreenHeight;
  dl.AddRectFilled(px(vp, 0, 0), px(vp, w, h), col(0.10f, 0.22f, 0.30f, 0.97f));
  box(dl, vp, {160, 150, 960, 420}, col(0.98f, 0.94f, 0.84f), col(1, 1, 1), 24);
  const char* title = ads.showing_ad() == Showing::Rewarded ? engine::msg("Rewarded video")
                      : ads.showing_ad() == Showing::AppOpen
                          ? engine::msg("Welcome back - advertisement")
                          : engine::msg("Advertisement");
  // Inside the panel, clear of the close button in the corner.
  const float inside = 960 - 2 * 48;
  centred_text(dl, vp, say(title), w / 2, 290, 56, col(0.25f, 0.16f, 0.08f), inside);
  centred_text(dl, vp, say(engine::msg("The local ad network's sample advertisement")), w / 2, 370,
               28, col(0.35f, 0.28f, 0.20f), inside);
  if (ads.showing_ad() == Showing::Rewarded)
    centred_text(dl, vp, countdown_text(ads, say), w / 2, 460, 36, col(0.70f, 0.35f, 0.05f),
                 inside);
  close_button(dl, vp);
}

void advertiser_page(ImDrawList& dl, const Viewport& vp, const Words& say) {
  const float w = LocalAdNetwork::kScreenWidth, h = LocalAdNetwork::kScreenHeight;
  dl.AddRectFilled(px(vp, 0, 0), px(vp, w, h), col(0.93f, 0.95f, 0.97f));
  centred_text(dl, vp, say(engine::msg("The advertiser's page")), w / 2, 260, 56,
               col(0.15f, 0.20f, 0.30f), w - 2 * 80);
  box(dl, vp, kAdBackButton, col(0.98f, 0.76f, 0.28f), col(1, 1, 1), 20);
  centred_text(dl, vp, say(engine::msg("Back to the game")), kAdBackButton.x + kAdBackButton.w / 2,
               kAdBackButton.y + kAdBackButton.h / 2, 36, col(0.25f, 0.16f, 0.08f),
               kAdBackButton.w - 2 * 24);
}

void view(ImDrawList& dl, const Viewport& vp, const AdRect& r, const std::string& label) {
  box(dl, vp, r, col(0.20f, 0.45f, 0.62f, 0.95f), col(1, 1, 1, 0.9f), 6);
  centred_text(dl, vp, label, r.x + r.w / 2, r.y + r.h / 2, 22, col(1, 1, 1), r.w - 2 * 8);
}

}  // namespace

void draw_ad_overlays(ImDrawList* draw_list, const LocalAdNetwork& ads, const Viewport& vp,
                      const engine::Locale* locale) {
  if (!draw_list) return;
  ImDrawList& dl = *draw_list;
  const Words say{locale};
  if (ads.banner_visible()) view(dl, vp, ads.banner_rect(), say(engine::msg("Advertisement")));
  if (ads.mrec_visible()) view(dl, vp, ads.mrec_rect(), say(engine::msg("Advertisement")));
  if (ads.away())
    advertiser_page(dl, vp, say);
  else if (ads.showing())
    full_screen(dl, vp, ads, say);
}

bool tap_ad_overlays(LocalAdNetwork& ads, glm::vec2 game) {
  // A tap at (0.95, 0.07) becomes (1216, 50.4), inside the close button's 1192 to 1264 by 16 to
  // 88.
  const float x = game.x * LocalAdNetwork::kScreenWidth;
  const float y = game.y * LocalAdNetwork::kScreenHeight;
  if (ads.away()) {
    // A miss still counts as taken, or it would go on to the widgets under the page.
    if (kAdBackButton.contains(x, y)) ads.come_back();
    return true;
  }
  if (ads.showing()) {
    if (kAdCloseButton.contains(x, y))
      ads.close();
    else
      ads.click();
    return true;
  }
  if (ads.banner_visible() && ads.banner_rect().contains(x, y)) {
    ads.click_banner();
    return true;
  }
  if (ads.mrec_visible() && ads.mrec_rect().contains(x, y)) {
    ads.click_mrec();
    return true;
  }
  return false;
}

}  // namespace app
