#include "app/text_fit.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

namespace app {

std::vector<std::pair<std::size_t, std::size_t>> wrap_lines(ImFont& font, const std::string& text,
                                                            float size, float wrap) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  const char* begin = text.c_str();
  const char* p = begin;
  const char* end = p + text.size();
  const float scale = size / font.FontSize;
  auto add = [&](const char* s, const char* e) {
    lines.emplace_back(static_cast<std::size_t>(s - begin), static_cast<std::size_t>(e - begin));
  };
  while (p <= end) {
    const char* nl = std::find(p, end, '\n');
    const char* s = p;
    if (s == nl) add(s, s);
    while (s < nl) {
      const char* e = wrap > 0 ? font.CalcWordWrapPositionA(scale, s, nl, wrap) : nl;
      if (e <= s) e = s + 1;  // a single glyph wider than the box still goes somewhere
      const char* trimmed = e;
      while (trimmed > s && trimmed[-1] == ' ') --trimmed;
      add(s, trimmed);
      s = e;
      while (s < nl && *s == ' ') ++s;
    }
    if (nl == end) break;
    p = nl + 1;
  }
  return lines;
}

namespace {

// `text` laid out at `size`, wrapped to `wrap` (0: not wrapped), measured.
FittedText lay_out(ImFont& font, const std::string& text, float size, float wrap) {
  FittedText f;
  f.size = size;
  f.lines = wrap_lines(font, text, size, wrap);
  for (const auto& [b, e] : f.lines)
    f.width = std::max(f.width,
                       font.CalcTextSizeA(size, FLT_MAX, 0, text.c_str() + b, text.c_str() + e).x);
  const auto n = static_cast<float>(f.lines.size());
  f.height = n > 0 ? (n - 1) * size * kLineSpacing + size : 0;
  return f;
}

// The widest word of `text` at `size`: wrapping never makes a line narrower than that.
float widest_word(ImFont& font, const std::string& text, float size) {
  float widest = 0;
  std::size_t b = 0;
  while (b < text.size()) {
    const std::size_t e = std::min(text.find_first_of(" \n", b), text.size());
    if (e > b)
      widest = std::max(widest,
                        font.CalcTextSizeA(size, FLT_MAX, 0, text.c_str() + b, text.c_str() + e).x);
    b = e + 1;
  }
  return widest;
}

// Whether the box has room for a second line at `size`.
bool may_wrap(float size, float height) {
  return height >= size * (1 + kLineSpacing);
}

}  // namespace

FittedText fit_text(ImFont& font, const std::string& text, float size, float width, float height) {
  const float floor = size * kFloorShare;
  // Steps of 5 % down to the floor, the floor itself last.
  for (float s = size;; s = std::max(floor, s * 0.95f)) {
    FittedText one = lay_out(font, text, s, 0);
    if (one.width <= width && one.height <= height) return one;
    FittedText wrapped;
    // Wrapped only at spaces: a word wider than the box makes the text smaller instead.
    if (may_wrap(s, height) && widest_word(font, text, s) <= width) {
      wrapped = lay_out(font, text, s, width);
      if (wrapped.width <= width && wrapped.height <= height) return wrapped;
    }
    if (s <= floor) {
      // Even the floor does not fit: the text overflows as little as it can.
      FittedText last = may_wrap(s, height) ? lay_out(font, text, s, width) : one;
      last.fits = false;
      return last;
    }
  }
}

}  // namespace app
