#include "app/ui_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "app/ad_overlay.h"
#include "app/android_overlay.h"
#include "app/debug_overlay.h"
#include "app/frame_times.h"
#include "app/gl_api.h"
#include "app/text_fit.h"
#include "app/ui_pictures.h"
#include "app/window_notice.h"
#include "engine/locale.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/web.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/joystick/joystick.h"

namespace app {

struct UiPainter::PictureTexture {
  std::weak_ptr<char> token;  // tells a freed widget from a new one at the same address
  std::uint64_t version = ~std::uint64_t{0};
  GLuint texture = 0;
  bool seen = false;
};

namespace {

constexpr float kPi = 3.14159265f;

struct Box {
  ImVec2 min, max;
  float w() const { return max.x - min.x; }
  float h() const { return max.y - min.y; }
  ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

Box to_box(const engine::UiRect& r, const Viewport& vp) {
  const glm::vec2 a = vp.to_pixel({r.x, r.y});
  const glm::vec2 b = vp.to_pixel({r.x + r.w, r.y + r.h});
  return {{a.x, a.y}, {b.x, b.y}};
}

ImU32 col(float r, float g, float b, float a) {
  auto u = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(u(r), u(g), u(b), u(a));
}
ImU32 col(const engine::Color& c, float alpha_scale = 1.0f) {
  return col(c.r, c.g, c.b, c.a * alpha_scale);
}
engine::Color mix(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
engine::Color shade(const engine::Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
float luminance(const engine::Color& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

}  // namespace

// A widget where the layouts show it: its box in pixels and how much bigger than built it is.
struct UiPainter::Placed {
  Box box;
  float scale = 1;
};

namespace {

float rounding_px(const engine::Widget& w, const UiPainter::Placed& at, const Viewport& vp) {
  return std::min(w.corner_radius * at.scale * vp.scale(), std::min(at.box.w(), at.box.h()) * 0.5f);
}

// Whether the point lies inside the rounded box, at least `margin` pixels clear of its edge.
bool well_inside(ImVec2 p, const Box& b, float rounding, float margin) {
  const float r = std::clamp(rounding, 0.0f, std::min(b.w(), b.h()) * 0.5f);
  const float dx = std::max({b.min.x + r - p.x, p.x - (b.max.x - r), 0.0f});
  const float dy = std::max({b.min.y + r - p.y, p.y - (b.max.y - r), 0.0f});
  if (r <= 0)
    return p.x >= b.min.x + margin && p.x <= b.max.x - margin && p.y >= b.min.y + margin &&
           p.y <= b.max.y - margin;
  return std::sqrt(dx * dx + dy * dy) <= r - margin;
}

// A soft drop shadow: a blurred box from a small texture, drawn in nine slices so its
// corners stay round and soft at any size. `spread` is how far the blur reaches out. `cover`,
// when given, is an opaque body drawn over the shadow next: the middle slice is left out when
// that body hides it (its pixels are a software rasteriser's dearest, sampled and blended).
void soft_shadow(ImDrawList& dl, ImTextureID tex, const Box& b, float spread, float drop,
                 float alpha, const Box* cover = nullptr, float cover_rounding = 0) {
  if (!tex || alpha <= 0) return;
  const float s = std::min({spread, b.w() * 0.5f, b.h() * 0.5f});
  if (s <= 0.5f) return;
  const ImU32 c = col(0.1f, 0.06f, 0.02f, alpha);
  const float xs[4] = {b.min.x - s, b.min.x + s, b.max.x - s, b.max.x + s};
  const float ys[4] = {b.min.y - s + drop, b.min.y + s + drop, b.max.y - s + drop,
                       b.max.y + s + drop};
  const float us[4] = {0, 0.5f, 0.5f, 1};
  // The body's anti-aliased rim, about a pixel wide, lets what lies under it show.
  constexpr float kRim = 1.5f;
  const bool middle_hidden = cover && well_inside({xs[1], ys[1]}, *cover, cover_rounding, kRim) &&
                             well_inside({xs[2], ys[1]}, *cover, cover_rounding, kRim) &&
                             well_inside({xs[1], ys[2]}, *cover, cover_rounding, kRim) &&
                             well_inside({xs[2], ys[2]}, *cover, cover_rounding, kRim);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j] && !(i == 1 && j == 1 && middle_hidden))
        dl.AddImage(tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], us[j]},
                    {us[i + 1], us[j + 1]}, c);
}

// The game's button: shadow, a darker lip below, the body, and a lighter top half.
void button_body(ImDrawList& dl, ImTextureID shadow, Box b, engine::Color c, float rounding,
                 bool pressed, bool enabled) {
  const float h = b.h();
  if (h <= 1 || b.w() <= 1) return;
  if (rounding <= 0) rounding = std::min(h * 0.32f, b.w() * 0.5f);
  if (!enabled) c = mix(c, {0.66f, 0.64f, 0.62f, c.a}, 0.7f);
  float lip = std::clamp(h * 0.08f, 2.0f, 7.0f);
  if (pressed) {
    c = shade(c, 0.9f);
    b.min.y += lip * 0.6f;
    b.max.y += lip * 0.6f;
    lip *= 0.4f;
  }
  const float a = c.a;
  const Box lip_box{{b.min.x, b.min.y + lip}, {b.max.x, b.max.y + lip}};
  soft_shadow(dl, shadow, lip_box, h * 0.22f, h * 0.07f, 0.6f * a, a >= 1 ? &lip_box : nullptr,
              rounding);
  dl.AddRectFilled(lip_box.min, lip_box.max, col(shade(c, 0.7f)), rounding);
  dl.AddRectFilled(b.min, b.max, col(c), rounding);
  const float inset = std::max(1.5f, h * 0.04f);
  const engine::Color top = mix(c, {1, 1, 1, a}, 0.3f);
  dl.AddRectFilled({b.min.x + inset, b.min.y + inset}, {b.max.x - inset, b.min.y + h * 0.5f},
                   col(top, 0.85f), std::max(0.0f, rounding - inset), ImDrawFlags_RoundCornersTop);
}

void panel(ImDrawList& dl, ImTextureID shadow, const Box& b, const engine::Color& c,
           float rounding) {
  // Solid rounded panels float a little over the game; see-through ones (dimmers) do not.
  if (c.a >= 0.9f && rounding > 0 && b.h() > 8)
    soft_shadow(dl, shadow, b, std::min(b.h(), b.w()) * 0.08f + 4, b.h() * 0.02f + 2, 0.5f,
                c.a >= 1 ? &b : nullptr, rounding);
  dl.AddRectFilled(b.min, b.max, col(c), rounding);
}

void star_path(ImDrawList& dl, ImVec2 c, float r, float angle0 = -kPi / 2) {
  for (int i = 0; i < 10; ++i) {
    const float rr = (i % 2 == 0) ? r : r * 0.45f;
    const float a = angle0 + static_cast<float>(i) * kPi / 5;
    dl.PathLineTo({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
  }
}

// Rays of light from the middle out to `r`, bright inside and fading to nothing at their tips,
// over a soft glow.
void shine(ImDrawList& dl, ImVec2 m, float r, const engine::Color& c) {
  constexpr int kRays = 12;
  constexpr int kGlow = 32;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const ImU32 inner = col(c), clear = col(c, 0.0f);
  dl.PrimReserve(kRays * 3 + kGlow * 3, kRays * 3 + kGlow * 3);
  const float half = kPi / kRays * 0.42f;
  for (int i = 0; i < kRays; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / kRays;
    dl.PrimVtx(m, uv, inner);
    dl.PrimVtx({m.x + std::cos(a - half) * r, m.y + std::sin(a - half) * r}, uv, clear);
    dl.PrimVtx({m.x + std::cos(a + half) * r, m.y + std::sin(a + half) * r}, uv, clear);
  }
  const float g = r * 0.5f;
  for (int i = 0; i < kGlow; ++i) {
    const float a0 = static_cast<float>(i) * 2 * kPi / kGlow;
    const float a1 = static_cast<float>(i + 1) * 2 * kPi / kGlow;
    dl.PrimVtx(m, uv, inner);
    dl.PrimVtx({m.x + std::cos(a0) * g, m.y + std::sin(a0) * g}, uv, clear);
    dl.PrimVtx({m.x + std::cos(a1) * g, m.y + std::sin(a1) * g}, uv, clear);
  }
}

// Turns what was drawn since vertex `from` about `centre` by `radians`, anticlockwise as the
// player sees it (the screen's y grows downwards).
void turn_vertices(ImDrawList& dl, int from, ImVec2 centre, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  for (int i = from; i < dl.VtxBuffer.Size; ++i) {
    ImVec2& p = dl.VtxBuffer[i].pos;
    const float x = p.x - centre.x, y = p.y - centre.y;
    p = {centre.x + x * c + y * s, centre.y - x * s + y * c};
  }
}

// How far a widget's object is turned in the plane of the screen (about z), in radians.
float screen_turn(const engine::Object& o) {
  const glm::quat q = o.rotation();
  if (std::fabs(q.w) > 0.99999f) return 0;
  return glm::radians(o.euler_angles().z);
}

// The few named pictures the game's panels use, drawn as shapes in the image's colour. False
// for a name this set does not have.
bool paint_icon(ImDrawList& dl, const std::string& name, const Box& b, const engine::Color& c) {
  const ImVec2 m = b.centre();
  const float r = std::min(b.w(), b.h()) * 0.5f;
  const ImU32 fg = col(c);
  if (name == "circle") {
    dl.AddCircleFilled(m, r, fg, 32);
  } else if (name == "shine") {
    shine(dl, m, r, c);
  } else if (name == "ring") {
    dl.AddCircle(m, r * 0.9f, fg, 32, r * 0.14f);
  } else if (name == "coin") {
    dl.AddCircleFilled({m.x, m.y + r * 0.08f}, r, col(shade(c, 0.7f)), 32);
    dl.AddCircleFilled(m, r * 0.94f, fg, 32);
    dl.AddCircle(m, r * 0.68f, col(shade(c, 0.82f)), 32, r * 0.1f);
    star_path(dl, m, r * 0.36f);
    dl.PathFillConvex(col(mix(c, {1, 1, 1, c.a}, 0.45f)));
  } else if (name == "star") {
    // Concave: fill as five triangles around a pentagon.
    for (int i = 0; i < 5; ++i) {
      const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
      const float a0 = a - kPi / 5, a1 = a + kPi / 5;
      dl.AddTriangleFilled({m.x + std::cos(a) * r, m.y + std::sin(a) * r},
                           {m.x + std::cos(a1) * r * 0.45f, m.y + std::sin(a1) * r * 0.45f},
                           {m.x + std::cos(a0) * r * 0.45f, m.y + std::sin(a0) * r * 0.45f}, fg);
    }
    dl.AddCircleFilled(m, r * 0.45f, fg, 5);
  } else if (name == "check") {
    const float t = r * 0.26f;
    dl.AddLine({m.x - r * 0.6f, m.y}, {m.x - r * 0.15f, m.y + r * 0.5f}, fg, t);
    dl.AddLine({m.x - r * 0.2f, m.y + r * 0.5f}, {m.x + r * 0.65f, m.y - r * 0.55f}, fg, t);
  } else if (name == "cross") {
    const float t = r * 0.26f, k = r * 0.55f;
    dl.AddLine({m.x - k, m.y - k}, {m.x + k, m.y + k}, fg, t);
    dl.AddLine({m.x - k, m.y + k}, {m.x + k, m.y - k}, fg, t);
  } else if (name == "pause") {
    const float w = r * 0.28f;
    dl.AddRectFilled({m.x - r * 0.55f, m.y - r * 0.6f}, {m.x - r * 0.55f + w, m.y + r * 0.6f}, fg,
                     w * 0.3f);
    dl.AddRectFilled({m.x + r * 0.55f - w, m.y - r * 0.6f}, {m.x + r * 0.55f, m.y + r * 0.6f}, fg,
                     w * 0.3f);
  } else if (name == "play" || name == "arrow" || name == "arrow_right" || name == "arrow_left" ||
             name == "arrow_up" || name == "arrow_down") {
    float angle = 0;
    if (name == "arrow_left") angle = kPi;
    if (name == "arrow_up") angle = -kPi / 2;
    if (name == "arrow_down") angle = kPi / 2;
    auto at = [&](float x, float y) {
      return ImVec2{m.x + (x * std::cos(angle) - y * std::sin(angle)) * r,
                    m.y + (x * std::sin(angle) + y * std::cos(angle)) * r};
    };
    dl.AddTriangleFilled(at(0.7f, 0), at(-0.45f, -0.65f), at(-0.45f, 0.65f), fg);
  } else {
    return paint_picture(dl, name, b.min, b.max, c);
  }
  return true;
}

}  // namespace

UiPainter::UiPainter(engine::Log& log, std::string font_path)
    : log_(log), font_path_(std::move(font_path)) {}

UiPainter::~UiPainter() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  forget_textures(true);
  if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
  if (backend_) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

bool UiPainter::init() {
  if (context_) return backend_;
  IMGUI_CHECKVERSION();
  // The atlas built while the window opened, if prepare_font() started one; else an empty one
  // that the first frame fills.
  if (pending_font_.valid()) {
    PreparedFont prepared = pending_font_.get();
    atlas_ = std::move(prepared.atlas);
    take_font(prepared.build);
  } else {
    atlas_ = std::make_unique<ImFontAtlas>();
  }
  context_ = ImGui::CreateContext(atlas_.get());
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::GetStyle().AntiAliasedFill = true;
  ImGui::GetStyle().AntiAliasedLines = true;
  const char* glsl = gl_is_desktop() ? "#version 330 core" : "#version 300 es";
  backend_ = ImGui_ImplOpenGL3_Init(glsl);
  if (!backend_) {
    log_.write("ui: the drawing backend could not start, widgets are not drawn");
    return false;
  }
  // The blurred box that every soft shadow is cut from: white, alpha falling off smoothly
  // towards each edge.
  constexpr int kSize = 32;
  std::vector<unsigned char> texels(kSize * kSize * 4);
  auto ramp = [](int i) {
    const float u = std::min(i + 0.5f, kSize - i - 0.5f) / (kSize * 0.5f);
    return u * u * (3 - 2 * u);
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      unsigned char* t = &texels[(y * kSize + x) * 4];
      t[0] = t[1] = t[2] = 255;
      t[3] = static_cast<unsigned char>(std::lround(ramp(x) * ramp(y) * 255));
    }
  glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void* UiPainter::shadow_id() const {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(shadow_texture_));
}

// Built big enough that the usual text sizes (a few percent of the screen height) are drawn
// scaled down.
float font_pixels_for(const Viewport& vp) {
  return std::clamp(std::round(vp.scale() * 0.085f), 16.0f, 128.0f);
}

std::vector<unsigned short> glyph_ranges(const std::u32string& extra) {
  static_assert(sizeof(ImWchar) == sizeof(unsigned short), "ImGui's glyphs are 16-bit here");
  // Every language's texts are drawn with these; a language's letters beyond them are added one
  // by one, so only the glyphs it shows are built.
  std::vector<unsigned short> r = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC,
                                   0x2190, 0x2193, 0x2605, 0x2606, 0x2713, 0x2717, 0x2764, 0x2764};
  const std::vector<unsigned short> own = r;
  auto covered = [&](char32_t c) {
    for (std::size_t i = 0; i < own.size(); i += 2)
      if (c >= own[i] && c <= own[i + 1]) return true;
    return false;
  };
  for (const char32_t c : extra) {
    if (c < 0x20 || c > 0xFFFF || covered(c)) continue;
    const auto u = static_cast<unsigned short>(c);
    // Runs of code points in a row make one range.
    if (r.size() > own.size() && r.back() + 1 == u)
      r.back() = u;
    else
      r.insert(r.end(), {u, u});
  }
  r.push_back(0);
  return r;
}

// Fills `atlas` with the game's face at `pixels` (ImGui's own font when the file is missing)
// and makes its picture. Needs no ImGui context and no GL, so it may run on a worker.
UiPainter::FontBuild UiPainter::build_font(ImFontAtlas& atlas, const std::string& path,
                                           float pixels, const std::u32string& extra) {
  FontBuild out;
  out.pixels = pixels;
  out.extra = extra;
  out.ranges = std::make_shared<const std::vector<unsigned short>>(glyph_ranges(extra));
  atlas.Clear();
  // The picture is only as tall as its glyphs: 512 x 1125 at the usual size, not 512 x 2048,
  // which is 1.9 MB less to clear, build and upload at every start.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    out.font = atlas.AddFontFromFileTTF(path.c_str(), pixels, &cfg, out.ranges->data());
  }
  out.fallback = out.font == nullptr;
  if (!out.font) {
    ImFontConfig cfg;
    cfg.SizePixels = 13.0f;
    out.font = atlas.AddFontDefault(&cfg);
  }
  atlas.Build();
  // The backend uploads this form; made here, the upload is all that is left for the frame.
  unsigned char* texels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&texels, &w, &h);
  return out;
}

void UiPainter::prepare_font(int drawable_width, int drawable_height, const std::u32string& extra) {
#ifndef __EMSCRIPTEN__
  if (context_ || pending_font_.valid()) return;
  const float pixels = font_pixels_for(Viewport::fit(drawable_width, drawable_height));
  pending_font_ = std::async(std::launch::async, [path = font_path_, pixels, extra] {
    PreparedFont p;
    p.atlas = std::make_unique<ImFontAtlas>();
    p.build = build_font(*p.atlas, path, pixels, extra);
    return p;
  });
#else
  // The browser build has no threads to spare: the first frame builds the font.
  (void)drawable_width;
  (void)drawable_height;
  (void)extra;
#endif
}

void UiPainter::take_font(const FontBuild& build) {
  font_ = build.font;
  font_pixels_ = build.pixels;
  font_extra_ = build.extra;
  font_ranges_ = build.ranges;
  fallback_font_ = build.fallback;
  if (fallback_font_ && !font_failure_logged_) {
    log_.write("ui: font " + font_path_ + " not found, using the built-in font");
    font_failure_logged_ = true;
  }
}

void UiPainter::ensure_font(const Viewport& vp, const std::u32string& extra) {
  // Rebuilt only when the window changes size a lot, or the language shows other letters.
  const float want = font_pixels_for(vp);
  if (font_ && std::abs(want - font_pixels_) < font_pixels_ * 0.2f && extra == font_extra_) return;
  ImGuiIO& io = ImGui::GetIO();
  font_ = nullptr;
  take_font(build_font(*io.Fonts, font_path_, want, extra));
  // Before the backend's first frame it uploads the font itself: doing it here too uploaded the
  // atlas twice on the first frame and lost the first texture.
  if (backend_ && backend_started_) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    clamped_font_texture_ = 0;  // the new texture may reuse the old one's name
  }
}

void UiPainter::draw(engine::World& world, const Viewport& vp, int drawable_width,
                     int drawable_height, float dt) {
  if (!context_ || !backend_) return;
  ImGui::SetCurrentContext(context_);
  ensure_font(vp, world.service<engine::Locale>().glyphs());
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(drawable_width), static_cast<float>(drawable_height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  backend_started_ = true;
  // The backend's font texture repeats at its edges, every other picture here is clamped: one
  // sampling mode for all of them lets a software rasteriser build one program for the UI
  // instead of two. Glyphs sit inside a padded atlas, so the edges never show.
  if (const auto font_texture =
          static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID));
      font_texture != 0 && font_texture != clamped_font_texture_) {
    glBindTexture(GL_TEXTURE_2D, font_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    clamped_font_texture_ = font_texture;
  }
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  dl.PushClipRect({static_cast<float>(vp.x), static_cast<float>(vp.y)},
                  {static_cast<float>(vp.x + vp.width), static_cast<float>(vp.y + vp.height)});
  paint_overlay(dl, vp);
  paint(world, dl, vp);
  // Advertisements lie over everything the game draws.
  if (auto* ads = world.find_service<platform::LocalAdNetwork>())
    draw_ad_overlays(&dl, *ads, vp, &world.service<engine::Locale>());
  // The emulated Android device's notice and share screen lie over those.
  if (auto* android = world.find_service<AndroidOverlay>())
    draw_android_overlays(&dl, *android, vp, AndroidOverlay::Clock::now());
  if (auto* notice = world.find_service<WindowNotice>())
    draw_window_notice(&dl, *notice, vp, WindowNotice::Clock::now());
  if (readout_) paint_readout(dl, *readout_, vp);
  dl.PopClipRect();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UiPainter::paint_overlay(ImDrawList& dl, const Viewport& vp) {
  if (!overlay_) return;
  const float thickness = std::max(1.0f, vp.scale() / 360.0f);
  for (const OverlayLine& l : overlay_->lines)
    dl.AddLine({l.a.x, l.a.y}, {l.b.x, l.b.y}, col(l.color), thickness);
  const float size = vp.scale() * 0.022f;
  for (const OverlayLabel& l : overlay_->labels) {
    const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0, l.text.c_str());
    const ImVec2 at{l.at.x - extent.x * 0.5f, l.at.y - extent.y * 0.5f};
    dl.AddRectFilled({at.x - 3, at.y - 1}, {at.x + extent.x + 3, at.y + extent.y + 1},
                     col(0, 0, 0, 0.55f), 3.0f);
    dl.AddText(font_, size, at, col(1, 1, 1, 1), l.text.c_str());
  }
}

void UiPainter::paint_readout(ImDrawList& dl, const FrameReadout& r, const Viewport& vp) {
  // Frame time, rate, slow share and quality on one line, then a bar per frame (green within
  // the budget, red beyond) with the budget drawn across.
  double sum = 0;
  int slow = 0;
  for (double f : r.frames) {
    sum += f;
    if (f > r.budget) ++slow;
  }
  const double n = static_cast<double>(r.frames.size());
  const double mean = n > 0 ? sum / n : 0;
  char line[160];
  std::snprintf(line, sizeof line, "%.1f ms  %.0f fps  slow %.1f %%  %s", mean * 1000.0,
                mean > 0 ? 1.0 / mean : 0.0, n > 0 ? 100.0 * slow / n : 0.0, r.quality.c_str());
  const float u = vp.scale() / 720.0f;  // pixels per 720p pixel
  const float size = 18.0f * u;
  const ImVec2 at{static_cast<float>(vp.x) + 8 * u, static_cast<float>(vp.y) + 8 * u};
  const float graph_h = 40 * u, bar_w = std::max(1.0f, 1.5f * u);
  const float width = std::max(static_cast<float>(r.frames.size()) * bar_w,
                               font_ ? font_->CalcTextSizeA(size, FLT_MAX, 0, line).x : 300 * u);
  dl.AddRectFilled({at.x - 4 * u, at.y - 4 * u},
                   {at.x + width + 4 * u, at.y + size + graph_h + 10 * u}, col(0, 0, 0, 0.55f),
                   6 * u);
  dl.AddText(font_, size, at, col(1, 1, 1, 1), line);
  const float base = at.y + size + 6 * u + graph_h;
  const double top = r.budget * 2;  // the graph reaches twice the budget
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    const float h = static_cast<float>(std::min(r.frames[i], top) / top) * graph_h;
    const float x = at.x + static_cast<float>(i) * bar_w;
    dl.AddRectFilled({x, base - h}, {x + bar_w, base},
                     r.frames[i] > r.budget ? col(0.95f, 0.3f, 0.2f, 1) : col(0.4f, 0.9f, 0.4f, 1));
  }
  const float budget_y = base - graph_h * 0.5f;
  dl.AddLine({at.x, budget_y}, {at.x + width, budget_y}, col(1, 1, 1, 0.6f), std::max(1.0f, u));
}

void UiPainter::paint(engine::World& world, ImDrawList& dl, const Viewport& vp) {
  for (auto& [pic, tex] : textures_) tex->seen = false;
  auto& ui = world.service<engine::UiSystem>();

  // The on-screen sticks: their areas are drawn as rings and their knobs as knobs.
  struct Stick {
    const platform::Joystick* stick;
    const engine::Widget* area;
    const engine::Widget* handle;
  };
  std::vector<Stick> sticks;
  for (platform::Joystick* j : world.find_objects_of_type<platform::Joystick>())
    if (j->is_active_and_enabled()) sticks.push_back({j, j->area(), j->handle.get()});

  auto pressed_on = [&](const engine::Button& b) {
    const auto p = ui.held_pointer_on(b.object());
    return p && ui.pressable(b.touched()).contains(*p);
  };

  for (const engine::UiSystem::Shown& shown : ui.shown()) {
    engine::Widget* w = shown.widget;
    // Where the layouts put the widget, and how much bigger than built they draw it.
    const Placed at{to_box(shown.placement.apply(w->rect), vp), shown.placement.scale};
    const Box& b = at.box;
    const engine::Object& o = w->object();
    if (auto* t = dynamic_cast<engine::Text*>(w)) {
      paint_text(dl, *t, at, vp);
      continue;
    }
    auto stick = std::find_if(sticks.begin(), sticks.end(),
                              [&](const Stick& s) { return s.area == w || s.handle == w; });
    if (stick != sticks.end()) {
      const float r = std::min(b.w(), b.h()) * 0.5f;
      if (stick->area == w) {
        dl.AddCircleFilled(b.centre(), r, col(0.08f, 0.05f, 0.02f, 0.22f), 48);
        dl.AddCircle(b.centre(), r * 0.97f, col(1, 1, 1, 0.75f), 48, std::max(2.0f, r * 0.05f));
        dl.AddCircle(b.centre(), r * 0.62f, col(1, 1, 1, 0.25f), 48, std::max(1.0f, r * 0.025f));
        if (!stick->handle) {
          // No knob widget: put one where the stick points.
          const glm::vec2 v = stick->stick->value();
          const float reach = stick->stick->range * vp.scale() * at.scale;
          const ImVec2 c{b.centre().x + v.x * reach, b.centre().y - v.y * reach};
          const float kr = r * 0.42f;
          dl.AddCircleFilled({c.x, c.y + kr * 0.12f}, kr * 1.05f, col(0.1f, 0.06f, 0.02f, 0.3f),
                             32);
          dl.AddCircleFilled(c, kr, col(0.98f, 0.96f, 0.92f, 0.95f), 32);
          dl.AddCircleFilled({c.x, c.y - kr * 0.25f}, kr * 0.6f, col(1, 1, 1, 0.5f), 32);
        }
      } else {
        dl.AddCircleFilled({b.centre().x, b.centre().y + r * 0.12f}, r * 1.04f,
                           col(0.1f, 0.06f, 0.02f, 0.3f), 32);
        dl.AddCircleFilled(b.centre(), r, col(0.98f, 0.96f, 0.92f, 0.95f), 32);
        dl.AddCircleFilled({b.centre().x, b.centre().y - r * 0.25f}, r * 0.6f, col(1, 1, 1, 0.5f),
                           32);
      }
      continue;
    }
    if (auto* btn = dynamic_cast<engine::Button*>(w)) {
      // A button with its own image or picture on its object is drawn through that face.
      if (o.get_component<engine::Image>() || btn->face()) continue;
      button_body(dl, shadow_id(), b, btn->color, rounding_px(*btn, at, vp), pressed_on(*btn),
                  btn->interactable);
    } else if (auto* img = dynamic_cast<engine::Image*>(w)) {
      const engine::Button* owner = o.get_component<engine::Button>();
      // A picture turned in the plane of the screen (a shine that spins) is drawn upright,
      // then turned about its middle.
      const int from = dl.VtxBuffer.Size;
      paint_image(dl, *img, at, vp, owner && pressed_on(*owner));
      if (const float turn = screen_turn(o); turn != 0) turn_vertices(dl, from, b.centre(), turn);
    } else if (auto* pic = dynamic_cast<engine::RawPicture*>(w)) {
      const engine::Button* owner = o.get_component<engine::Button>();
      paint_raw(dl, *pic, at, vp, owner && pressed_on(*owner));
    } else if (auto* s = dynamic_cast<engine::Slider*>(w)) {
      paint_slider(dl, *s, at);
    }
  }
  forget_textures(false);
  // Layouts of texts long gone go too, now and then.
  if (fits_.size() > 4096) fits_.clear();
}

void UiPainter::paint_text(ImDrawList& dl, const engine::Text& t, const Placed& at,
                           const Viewport& vp) {
  if (t.text.empty() || t.color.a <= 0 || !font_) return;
  // The text's box on the screen, and its glyph height in pixels: what the text must fit.
  const Box& b = at.box;
  const float size = std::max(1.0f, t.size * at.scale * vp.scale());
  const FittedText& fit = fitted(t, size, std::max(0.0f, b.w()), std::max(0.0f, b.h()));
  const float line_h = fit.size * kLineSpacing;
  float y = b.centre().y - fit.height * 0.5f;
  // Light letters get a soft dark edge below them so they read over the scene.
  const bool light = luminance(t.color) > 0.6f;
  for (const auto& [from, to] : fit.lines) {
    const char* s = t.text.c_str() + from;
    const char* e = t.text.c_str() + to;
    const float w = font_->CalcTextSizeA(fit.size, FLT_MAX, 0, s, e).x;
    float x = b.min.x;
    if (t.align == engine::TextAlign::Center) x = b.centre().x - w * 0.5f;
    if (t.align == engine::TextAlign::Right) x = b.max.x - w;
    if (light)
      dl.AddText(font_, fit.size, {x, y + fit.size * 0.07f},
                 col(0.15f, 0.08f, 0.02f, 0.45f * t.color.a), s, e);
    dl.AddText(font_, fit.size, {x, y}, col(t.color), s, e);
    y += line_h;
  }
}

const FittedText& UiPainter::fitted(const engine::Text& t, float size, float w, float h) {
  // Laid out again only when the text, its box or the font changes.
  FitCache& c = fits_[&t];
  if (c.text != t.text || c.size != size || c.w != w || c.h != h || c.font != font_) {
    c = {t.text, size, w, h, font_, fit_text(*font_, t.text, size, w, h)};
  }
  return c.fit;
}

void UiPainter::paint_image(ImDrawList& dl, const engine::Image& img, const Placed& at,
                            const Viewport& vp, bool pressed) {
  if (img.color.a <= 0) return;
  const Box& b = at.box;
  const float rounding = rounding_px(img, at, vp);
  const float fill = std::clamp(img.fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  const bool clipped = fill < 1.0f;
  if (clipped) dl.PushClipRect(b.min, {b.min.x + b.w() * fill, b.max.y}, true);
  if (const engine::Button* owner = img.object().get_component<engine::Button>()) {
    if (img.picture.empty()) {
      button_body(dl, shadow_id(), b, img.color, rounding, pressed, owner->interactable);
    } else {
      // A picture on a button: the button's own body, the picture on it.
      button_body(dl, shadow_id(), b, owner->color, rounding, pressed, owner->interactable);
      const float pad = std::min(b.w(), b.h()) * 0.16f, sink = pressed ? b.h() * 0.05f : 0.0f;
      paint_icon(dl, img.picture,
                 {{b.min.x + pad, b.min.y + pad + sink}, {b.max.x - pad, b.max.y - pad + sink}},
                 img.color);
    }
  } else if (img.picture.empty() || !paint_icon(dl, img.picture, b, img.color)) {
    panel(dl, shadow_id(), b, img.color, rounding);
  }
  if (clipped) dl.PopClipRect();
}

void UiPainter::paint_raw(ImDrawList& dl, const engine::RawPicture& pic, const Placed& at,
                          const Viewport& vp, bool pressed) {
  if (pic.color.a <= 0) return;
  const Box& b = at.box;
  const float rounding = rounding_px(pic, at, vp);
  engine::Color tint = pic.color;
  if (pressed) tint = shade(tint, 0.8f);
  const unsigned tex = texture_for(pic);
  if (!tex) {
    panel(dl, shadow_id(), b, tint, rounding);
    return;
  }
  dl.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), b.min, b.max,
                     {0, 0}, {1, 1}, col(tint), rounding);
}

void UiPainter::paint_slider(ImDrawList& dl, const engine::Slider& s, const Placed& at) {
  const Box& b = at.box;
  if (b.w() <= 1 || b.h() <= 1) return;
  const float r = b.h() * 0.5f;
  soft_shadow(dl, shadow_id(), b, b.h() * 0.3f, b.h() * 0.1f, 0.3f);
  dl.AddRectFilled(b.min, b.max, col(0.22f, 0.16f, 0.12f, 0.55f), r);
  const float inset = std::max(1.5f, b.h() * 0.12f);
  const float inner_w = b.w() - 2 * inset;
  const float fw = inner_w * s.normalized();
  if (fw > 0.5f) {
    const Box f{{b.min.x + inset, b.min.y + inset}, {b.min.x + inset + fw, b.max.y - inset}};
    const float fr = std::min(f.h() * 0.5f, fw * 0.5f);
    dl.AddRectFilled(f.min, f.max, col(0.99f, 0.70f, 0.22f, 1), fr);
    dl.AddRectFilled({f.min.x + 1, f.min.y + 1}, {f.max.x - 1, f.min.y + f.h() * 0.45f},
                     col(1, 0.86f, 0.5f, 0.8f), std::max(0.0f, fr - 1),
                     ImDrawFlags_RoundCornersTop);
  }
  if (s.touch_target) {
    const ImVec2 k{b.min.x + inset + fw, b.centre().y};
    dl.AddCircleFilled({k.x, k.y + r * 0.15f}, r * 1.15f, col(0.1f, 0.06f, 0.02f, 0.3f), 24);
    dl.AddCircleFilled(k, r * 1.1f, col(0.99f, 0.98f, 0.95f, 1), 24);
  }
}

unsigned UiPainter::texture_for(const engine::RawPicture& pic) {
  const engine::Picture* p = pic.texture.get();
  auto& slot = textures_[&pic];
  if (slot && slot->token.expired()) {
    glDeleteTextures(1, &slot->texture);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<PictureTexture>();
    slot->token = pic.token();
  }
  slot->seen = true;
  if (slot->version != pic.texture_version) {
    slot->version = pic.texture_version;
    const bool usable = p && p->width > 0 && p->height > 0 && p->width <= 4096 &&
                        p->height <= 4096 &&
                        p->rgba.size() >= static_cast<std::size_t>(p->width) * p->height * 4;
    if (!usable) {
      if (slot->texture) glDeleteTextures(1, &slot->texture);
      slot->texture = 0;
    } else {
      if (!slot->texture) glGenTextures(1, &slot->texture);
      glBindTexture(GL_TEXTURE_2D, slot->texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   p->rgba.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
  }
  return slot->texture;
}

void UiPainter::forget_textures(bool all) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (all || !it->second || !it->second->seen) {
      if (it->second && it->second->texture) glDeleteTextures(1, &it->second->texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void opaque_covers(const std::vector<engine::UiSystem::Shown>& widgets,
                   std::vector<engine::UiRect>& out) {
  out.clear();
  for (const auto& [w, placement] : widgets) {
    // As paint_image draws them: an Image with no picture and no button is a plain panel, solid
    // when its colour is, over as much of its rect as it fills. A turned one is left out.
    const auto* img = dynamic_cast<const engine::Image*>(w);
    if (!img || !img->picture.empty() || img->color.a < 1.0f || img->fill <= 0 ||
        img->object().get_component<engine::Button>() || screen_turn(img->object()) != 0)
      continue;
    const float ry = std::max(0.0f, img->corner_radius) * placement.scale;
    const float rx = ry / engine::kUiAspect;
    engine::UiRect r = placement.apply(img->rect);
    r.w *= std::min(1.0f, img->fill);
    r.x += rx;
    r.y += ry;
    r.w -= 2 * rx;
    r.h -= 2 * ry;
    if (r.w > 0 && r.h > 0) out.push_back(r);
  }
}

}  // namespace app
