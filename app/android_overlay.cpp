#include "app/android_overlay.h"

#include <algorithm>
#include <chrono>

#include <imgui.h>

#include "app/overlay_pen.h"
#include "engine/locale.h"
#include "engine/world.h"
#include "platform/android/android_bridge.h"
#include "platform/platform_services.h"

namespace app {

namespace {

using pen::col;
using pen::px;

// The notice eases in and out, as a phone's does.
constexpr double kNoticeFadeIn = 0.15, kNoticeFadeOut = 0.3;

bool inside(float x, float y, float rx, float ry, float rw, float rh) {
  return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
}

double seconds(AndroidOverlay::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void share_sheet(ImDrawList& dl, const Viewport& vp, const std::string& text,
                 const engine::Locale& locale) {
  dl.AddRectFilled(px(vp, 0, 0), px(vp, pen::kScreenWidth, pen::kScreenHeight),
                   col(0, 0, 0, 0.45f));
  pen::box(dl, vp, kShareSheetX, kShareSheetY, kShareSheetW, kShareSheetH, col(0.97f, 0.97f, 0.98f),
           col(0.97f, 0.97f, 0.98f), 28, ImDrawFlags_RoundCornersTop);
  // The grab handle a phone's sheet carries.
  const float cx = kShareSheetX + kShareSheetW / 2;
  pen::box(dl, vp, cx - 36, kShareSheetY + 14, 72, 8, col(0.78f, 0.78f, 0.80f),
           col(0.78f, 0.78f, 0.80f), 4);
  const float inside = kShareSheetW - 2 * 40;
  pen::centred_text(dl, vp, std::string(locale.text(engine::msg("Share"))), cx, kShareSheetY + 72,
                    44, col(0.13f, 0.13f, 0.16f), inside);
  pen::centred_text(dl, vp,
                    text.empty() ? std::string(locale.text(engine::msg("Nothing to share"))) : text,
                    cx, kShareSheetY + 140, 28, col(0.40f, 0.40f, 0.45f), inside);
  pen::box(dl, vp, kShareCloseX, kShareCloseY, kShareCloseW, kShareCloseH, col(0.98f, 0.76f, 0.28f),
           col(1, 1, 1), 22);
  pen::centred_text(dl, vp, std::string(locale.text(engine::msg("Close"))),
                    kShareCloseX + kShareCloseW / 2, kShareCloseY + kShareCloseH / 2, 36,
                    col(0.25f, 0.16f, 0.08f), kShareCloseW - 2 * 20);
}

void notice_toast(ImDrawList& dl, const Viewport& vp, const AndroidOverlay::ShownNotice& n) {
  const double age = seconds(n.age);
  const double left = seconds(platform::kNoticeDuration) - age;
  const float alpha = static_cast<float>(
      std::clamp(std::min(age / kNoticeFadeIn, left / kNoticeFadeOut), 0.0, 1.0));
  pen::toast(dl, vp, n.text, alpha);
}

}  // namespace

platform::AndroidBridge* AndroidOverlay::android() const {
  auto* services = world().find_service<platform::PlatformServices>();
  platform::AndroidBridge* bridge = services ? services->android : nullptr;
  return bridge && bridge->is_android() ? bridge : nullptr;
}

std::optional<AndroidOverlay::ShownNotice> AndroidOverlay::notice(Clock::time_point now) const {
  platform::AndroidBridge* bridge = android();
  if (!bridge) return std::nullopt;
  const std::vector<platform::Notice> notices = bridge->journal().notice_records();
  for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
    // Records stamped later than now are passed over; the newest one left decides, and if it has
    // expired no older one is tried. This counts on the journal being in time order.
    if (it->shown_at > now) continue;
    const Clock::duration age = now - it->shown_at;
    if (age >= platform::kNoticeDuration) return std::nullopt;
    return ShownNotice{it->text, age};
  }
  return std::nullopt;
}

bool AndroidOverlay::share_open() {
  platform::AndroidBridge* bridge = android();
  if (!bridge) return open_ = false;
  const std::vector<platform::ShareRequest> shares = bridge->journal().shares();
  // Counting relies on the journal only growing. With 2 seen and 5 recorded, the sheet opens once
  // with the fifth text, and once closed stays closed until a sixth arrives.
  if (shares.size() > shares_seen_) {
    shares_seen_ = shares.size();
    share_text_ = shares.back().text;
    open_ = true;
  }
  return open_;
}

bool AndroidOverlay::tap(glm::vec2 game) {
  if (!share_open()) return false;
  const float x = game.x * pen::kScreenWidth, y = game.y * pen::kScreenHeight;
  const bool on_close = inside(x, y, kShareCloseX, kShareCloseY, kShareCloseW, kShareCloseH);
  const bool on_sheet = inside(x, y, kShareSheetX, kShareSheetY, kShareSheetW, kShareSheetH);
  // The close button lies inside the sheet, so a tap on it sets both flags and needs its own test.
  if (on_close || !on_sheet) open_ = false;
  return true;
}

bool AndroidOverlay::back() {
  if (!share_open()) return false;
  open_ = false;
  return true;
}

void draw_android_overlays(ImDrawList* draw_list, AndroidOverlay& overlay, const Viewport& vp,
                           AndroidOverlay::Clock::time_point now) {
  if (!draw_list) return;
  if (overlay.share_open())
    share_sheet(*draw_list, vp, overlay.share_text(), overlay.world().service<engine::Locale>());
  if (auto shown = overlay.notice(now)) notice_toast(*draw_list, vp, *shown);
}

}  // namespace app
