#include "app/overlay_pen.h"

#include <algorithm>
#include <cfloat>

namespace app::pen {

ImU32 col(float r, float g, float b, float a) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

ImVec2 px(const Viewport& vp, float x, float y) {
  const glm::vec2 p = vp.to_pixel({x / kScreenWidth, y / kScreenHeight});
  return {p.x, p.y};
}

float unit_px(const Viewport& vp) {
  // Height alone sets the scale: a viewport 1080 pixels high gives 1.5 pixels per unit.
  return static_cast<float>(vp.height) / kScreenHeight;
}

ImVec2 text_extent(const Viewport& vp, const std::string& text, float size_units) {
  const float unit = unit_px(vp);
  const ImVec2 e = ImGui::GetFont()->CalcTextSizeA(size_units * unit, FLT_MAX, 0, text.c_str());
  // Measured at the pixel size the text is drawn with, then divided back, so the viewport height
  // must not be zero.
  return {e.x / unit, e.y / unit};
}

void centred_text(ImDrawList& dl, const Viewport& vp, const std::string& text, float cx, float cy,
                  float size_units, ImU32 colour, float max_width_units) {
  ImFont* font = ImGui::GetFont();
  float size = size_units * unit_px(vp);
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  const float widest = max_width_units * unit_px(vp);
  if (widest > 0 && extent.x > widest) {
    size *= widest / extent.x;
    extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  }
  const ImVec2 c = px(vp, cx, cy);
  dl.AddText(font, size, {c.x - extent.x / 2, c.y - extent.y / 2}, colour, text.c_str());
}

void box(ImDrawList& dl, const Viewport& vp, float x, float y, float w, float h, ImU32 fill,
         ImU32 edge, float rounding_units, ImDrawFlags corners) {
  const ImVec2 a = px(vp, x, y);
  const ImVec2 b = px(vp, x + w, y + h);
  const float rounding = rounding_units * unit_px(vp);
  dl.AddRectFilled(a, b, fill, rounding, corners);
  // Two units wide but at least one pixel: 3 pixels at height 1080, and 1 at height 240, where two
  // units come to 0.67.
  dl.AddRect(a, b, edge, rounding, corners, std::max(1.0f, 2 * unit_px(vp)));
}

void toast(ImDrawList& dl, const Viewport& vp, const std::string& text, float alpha) {
  constexpr float kTextSize = 26;
  constexpr float kBottom = kScreenHeight - 72;
  float size = kTextSize;
  ImVec2 extent = text_extent(vp, text, size);
  const float widest = kScreenWidth - 160;
  if (extent.x > widest) {
    size *= widest / extent.x;
    extent = text_extent(vp, text, size);
  }
  const float w = extent.x + 56, h = extent.y + 30;
  const float x = (kScreenWidth - w) / 2, y = kBottom - h;
  const ImU32 fill = col(0.20f, 0.20f, 0.22f, 0.92f * alpha);
  box(dl, vp, x, y, w, h, fill, fill, h / 2);
  centred_text(dl, vp, text, kScreenWidth / 2, y + h / 2, size, col(1, 1, 1, alpha));
}

}  // namespace app::pen
