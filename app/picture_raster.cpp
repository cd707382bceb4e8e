#include "app/picture_raster.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui_pictures.h"

namespace app {

namespace {

struct Corner {
  float x, y;
  float c[4];  // straight alpha, 0 to 1
};

Corner corner(const ImDrawVert& v) {
  Corner k{v.pos.x, v.pos.y, {}};
  for (int i = 0; i < 4; ++i) k.c[i] = static_cast<float>((v.col >> (8 * i)) & 0xff) / 255.0f;
  return k;
}

// Twice the signed area of (a, b, p): positive with p on the inner side of a triangle whose
// corners run a, b, c with positive area.
float edge(const Corner& a, const Corner& b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel centre exactly on an edge belongs to one of the two triangles sharing it: to the one
// that runs the edge in these directions (its neighbour runs it the other way). Shapes are
// meshes of triangles meeting at such edges, so this keeps their seams from blending twice.
bool owns(const Corner& a, const Corner& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dy > 0 || (dy == 0 && dx < 0);
}

bool inside(float w, const Corner& a, const Corner& b) {
  return w > 0 || (w == 0 && owns(a, b));
}

void fill(std::vector<float>& px, int width, const ImVec4& clip, Corner v0, Corner v1, Corner v2) {
  float area = edge(v0, v1, v2.x, v2.y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v1, v2);
    area = -area;
  }
  const int height = static_cast<int>(px.size() / 4 / static_cast<std::size_t>(width));
  const float lo_x = std::max({std::min({v0.x, v1.x, v2.x}), clip.x, 0.0f});
  const float lo_y = std::max({std::min({v0.y, v1.y, v2.y}), clip.y, 0.0f});
  const float hi_x = std::min({std::max({v0.x, v1.x, v2.x}), clip.z, static_cast<float>(width)});
  const float hi_y = std::min({std::max({v0.y, v1.y, v2.y}), clip.w, static_cast<float>(height)});
  for (int y = static_cast<int>(std::floor(lo_y)); y < static_cast<int>(std::ceil(hi_y)); ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    if (py < clip.y || py >= clip.w) continue;
    for (int x = static_cast<int>(std::floor(lo_x)); x < static_cast<int>(std::ceil(hi_x)); ++x) {
      const float px_x = static_cast<float>(x) + 0.5f;
      if (px_x < clip.x || px_x >= clip.z) continue;
      const float w0 = edge(v1, v2, px_x, py);
      const float w1 = edge(v2, v0, px_x, py);
      const float w2 = edge(v0, v1, px_x, py);
      if (!inside(w0, v1, v2) || !inside(w1, v2, v0) || !inside(w2, v0, v1)) continue;
      float c[4];
      for (int i = 0; i < 4; ++i) c[i] = (w0 * v0.c[i] + w1 * v1.c[i] + w2 * v2.c[i]) / area;
      // Source-alpha over, as the window blends the UI, kept premultiplied here.
      float* d = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      const float a = std::clamp(c[3], 0.0f, 1.0f);
      for (int i = 0; i < 3; ++i) d[i] = std::clamp(c[i], 0.0f, 1.0f) * a + d[i] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

}  // namespace

Pixels rasterize(const ImDrawList& dl, int width, int height) {
  Pixels out;
  if (width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  std::vector<float> px(static_cast<std::size_t>(width) * height * 4, 0.0f);
  for (const ImDrawCmd& cmd : dl.CmdBuffer) {
    if (cmd.UserCallback) continue;
    for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
      const ImDrawIdx* idx = dl.IdxBuffer.Data + cmd.IdxOffset + i;
      const ImDrawVert* v = dl.VtxBuffer.Data + cmd.VtxOffset;
      fill(px, width, cmd.ClipRect, corner(v[idx[0]]), corner(v[idx[1]]), corner(v[idx[2]]));
    }
  }
  out.rgba.resize(px.size());
  for (std::size_t p = 0; p < px.size(); p += 4) {
    const float a = px[p + 3];
    for (int i = 0; i < 3; ++i)
      out.rgba[p + i] = static_cast<std::uint8_t>(
          a > 0 ? std::lround(std::clamp(px[p + i] / a, 0.0f, 1.0f) * 255) : 0);
    out.rgba[p + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
  }
  return out;
}

Pixels render_picture(const std::string& name, int size) {
  if (size <= 0) return {};
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(size), static_cast<float>(size));
  // A frame needs a font atlas, though no picture writes text.
  unsigned char* atlas = nullptr;
  int atlas_w = 0, atlas_h = 0;
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlas_w, &atlas_h);
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const float side = static_cast<float>(size);
  const bool known = paint_picture(dl, name, {0, 0}, {side, side}, engine::Color{1, 1, 1, 1});
  Pixels out = known ? rasterize(dl, size, size) : Pixels{};
  ImGui::EndFrame();
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
  return out;
}

}  // namespace app
