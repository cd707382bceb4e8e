#pragma once
// Paints the game's widgets over the 3D scene with Dear ImGui draw lists (no ImGui windows: the
// widgets, their order and their hit tests are the engine's). The look is the game's: big
// rounded buttons with a soft shadow and a lighter top, rounded panels, a bold TTF face sized to
// the window, the on-screen stick as a ring and a knob. A button without a corner radius gets
// the game's own rounding; a button's Image or RawPicture on its object is its face (an Image
// with a picture is drawn on the button's own body).
// Every call but the constructor needs the GL context current.

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/text_fit.h"
#include "app/viewport.h"
#include "engine/ui_system.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace engine {
struct UiRect;
class Log;
class World;
class Widget;
class Text;
class Image;
class RawPicture;
class Slider;
class Button;
}  // namespace engine

namespace app {

struct DebugOverlay;
struct FrameReadout;

// The glyph ranges of the game's font, as ImGui takes them (pairs of first and last code point,
// ending in 0): the game's own (Latin with its accented letters, the dashes, quotes, arrows,
// stars and checks its texts use), and each of `extra` outside them (a language's letters).
std::vector<unsigned short> glyph_ranges(const std::u32string& extra);

// The pixel size the game's font is built at for the game area `vp`.
float font_pixels_for(const Viewport& vp);

class UiPainter {
 public:
  static constexpr const char* kDefaultFont =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit UiPainter(engine::Log& log, std::string font_path = kDefaultFont);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Makes the ImGui context and its GL backend. False (and a log line) if the backend cannot.
  // A missing font file is not a failure: ImGui's own font stands in, with one log line.
  bool init();
  // Starts building the font for a drawable of about that size on a worker thread (no GL
  // needed), so that it is ready by the first frame instead of being built during it, with the
  // game's own glyphs and `extra` ones (the language's: engine::Locale::glyphs). Called before
  // init(); a window that turns out another size, or a game in another language by then, rebuilds
  // it on its first frame.
  void prepare_font(int drawable_width, int drawable_height, const std::u32string& extra = {});

  // Draws every widget engine::UiSystem shows, back to front, into the game area `viewport` of
  // a drawable of that size. Textures of raw pictures are uploaded when their version changes.
  void draw(engine::World& world, const Viewport& viewport, int drawable_width, int drawable_height,
            float dt);

  // The debug view's lines and labels, drawn under the widgets by every draw while set (null:
  // none). The painter does not own it.
  void set_overlay(const DebugOverlay* overlay) { overlay_ = overlay; }
  // The frame-time readout, drawn over everything in the game area's top left corner by every
  // draw while set (null: none). The painter does not own it.
  void set_readout(const FrameReadout* readout) { readout_ = readout; }

  // The pixel size the font atlas was last built at (0 before the first draw).
  float font_pixels() const { return font_pixels_; }
  // The font the widgets are drawn with (null before the first draw).
  ImFont* font() const { return font_; }
  bool using_fallback_font() const { return fallback_font_; }

  // A widget where the UI's layouts show it (defined in the .cpp).
  struct Placed;

 private:
  struct PictureTexture;
  struct FontBuild {
    ImFont* font = nullptr;
    float pixels = 0;
    bool fallback = false;
    std::u32string extra;  // the glyphs it holds beyond the game's own
    // The ranges the atlas was built with: it keeps pointing at them.
    std::shared_ptr<const std::vector<unsigned short>> ranges;
  };
  struct PreparedFont {
    std::unique_ptr<ImFontAtlas> atlas;
    FontBuild build;
  };
  static FontBuild build_font(ImFontAtlas& atlas, const std::string& path, float pixels,
                              const std::u32string& extra);
  void take_font(const FontBuild& build);

  void ensure_font(const Viewport& vp, const std::u32string& extra);
  void paint_overlay(ImDrawList& dl, const Viewport& vp);
  void paint_readout(ImDrawList& dl, const FrameReadout& r, const Viewport& vp);
  void paint(engine::World& world, ImDrawList& dl, const Viewport& vp);
  // `at` is the text's box on the screen: the text is fitted to it (app/text_fit.h).
  void paint_text(ImDrawList& dl, const engine::Text& t, const Placed& at, const Viewport& vp);
  const FittedText& fitted(const engine::Text& t, float size, float w, float h);
  void paint_image(ImDrawList& dl, const engine::Image& img, const Placed& at, const Viewport& vp,
                   bool pressed);
  void paint_raw(ImDrawList& dl, const engine::RawPicture& pic, const Placed& at,
                 const Viewport& vp, bool pressed);
  void paint_slider(ImDrawList& dl, const engine::Slider& s, const Placed& at);
  unsigned texture_for(const engine::RawPicture& pic);
  void* shadow_id() const;
  void forget_textures(bool all);

  engine::Log& log_;
  std::string font_path_;
  // The fonts' atlas: the context uses it and does not own it, so it may be built before the
  // context exists. Declared before the context's users, destroyed after the context.
  std::unique_ptr<ImFontAtlas> atlas_;
  std::future<PreparedFont> pending_font_;
  ImGuiContext* context_ = nullptr;
  bool backend_ = false;
  // The backend makes its programs and the font's texture on its first frame; a font built
  // after that is uploaded by ensure_font().
  bool backend_started_ = false;
  ImFont* font_ = nullptr;
  float font_pixels_ = 0;
  std::u32string font_extra_;
  std::shared_ptr<const std::vector<unsigned short>> font_ranges_;
  bool fallback_font_ = false;
  bool font_failure_logged_ = false;
  std::map<const engine::RawPicture*, std::unique_ptr<PictureTexture>> textures_;
  unsigned shadow_texture_ = 0;        // the blurred box soft shadows are cut from
  unsigned clamped_font_texture_ = 0;  // the font texture whose edges were set to clamp
  // The last layout of each text drawn (app/text_fit.h), by widget: a widget freed and another
  // made at its address is told apart by what it says and where.
  struct FitCache {
    std::string text;
    float size = 0, w = 0, h = 0;
    const ImFont* font = nullptr;
    FittedText fit;
  };
  std::unordered_map<const engine::Text*, FitCache> fits_;
  const DebugOverlay* overlay_ = nullptr;
  const FrameReadout* readout_ = nullptr;
};

// The parts of the game screen that the widgets in `widgets` (shown, back to front, where the
// layouts place them) paint over completely: plain solid panels, their rounded corners left out,
// in normalized screen coordinates. Nothing of the 3D view beneath them shows.
void opaque_covers(const std::vector<engine::UiSystem::Shown>& widgets,
                   std::vector<engine::UiRect>& out);

}  // namespace app
