#pragma once
// How a widget's text fits its box, in every language: at its own size on one line when it
// fits; else wrapped at spaces where the box is tall enough for more than one line; else smaller,
// down to a floor share of its size, wrapped if the box allows. A word is never broken unless it
// alone is wider than the box at the floor size. Needs only the font's measurements (no ImGui
// frame, no GL), so tests lay out every text headless.

#include <string>
#include <utility>
#include <vector>

struct ImFont;

namespace app {

struct FittedText {
  float size = 0;  // pixels
  // Each line as [begin, end) byte offsets into the text.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  // The widest line and the height of the whole, in pixels.
  float width = 0, height = 0;
  // Whether it fits the box; false only when even the floor size does not.
  bool fits = true;
};

// Lines are this many glyph heights apart.
inline constexpr float kLineSpacing = 1.15f;
// A text is set no smaller than this share of its own size.
inline constexpr float kFloorShare = 0.6f;

// `text` at `size` pixels in a box `width` x `height` pixels, by the rules above.
FittedText fit_text(ImFont& font, const std::string& text, float size, float width, float height);

// The lines of `text` at `size` wrapped to `wrap` pixels (0: only at its own line breaks).
std::vector<std::pair<std::size_t, std::size_t>> wrap_lines(ImFont& font, const std::string& text,
                                                            float size, float wrap);

}  // namespace app
