#pragma once
// Drawing in the phone screen's own units, 1280 x 720 with y down, into the game area: for what
// the platform lays over the game (the local ad network's advertisements, the emulated Android
// device's notice and share screen), which is placed on the phone's screen, not among the
// game's widgets. Needs a current ImGui frame.

#include <string>

#include <imgui.h>

#include "app/viewport.h"

namespace app::pen {

inline constexpr float kScreenWidth = 1280, kScreenHeight = 720;

ImU32 col(float r, float g, float b, float a = 1);
// Screen units to drawable pixels, and the pixels of one unit.
ImVec2 px(const Viewport& vp, float x, float y);
float unit_px(const Viewport& vp);
// The size `text` takes at `size_units`, in screen units.
ImVec2 text_extent(const Viewport& vp, const std::string& text, float size_units);
// `text` centred on (cx, cy); set smaller when it would be wider than `max_width_units` (0: any
// width), so a longer translation stays inside what it labels.
void centred_text(ImDrawList& dl, const Viewport& vp, const std::string& text, float cx, float cy,
                  float size_units, ImU32 colour, float max_width_units = 0);
// A filled box with an edge, corners rounded by `rounding_units` (`corners`: which ones, as
// ImDrawFlags; 0 for all).
void box(ImDrawList& dl, const Viewport& vp, float x, float y, float w, float h, ImU32 fill,
         ImU32 edge, float rounding_units, ImDrawFlags corners = 0);
// A phone's toast: `text` in white on a dark rounded box centred near the bottom, set smaller
// rather than run off the screen, at opacity `alpha` (0 to 1).
void toast(ImDrawList& dl, const Viewport& vp, const std::string& text, float alpha);

}  // namespace app::pen
