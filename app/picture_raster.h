#pragma once
// The game's named pictures (app/ui_pictures.h) as pixels without GL: the triangles of a draw
// list filled on the CPU, blended as the window blends the UI. For files made at build time
// (the browser page's icons), where there is no window to draw in.

#include <cstdint>
#include <string>
#include <vector>

struct ImDrawList;

namespace app {

// RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y): {r, g, b, a}.
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

// Fills every triangle of `dl` into a transparent width x height picture, each inside its
// command's clip rectangle, with its vertices' colours interpolated and source-alpha blending.
// Solid shapes only: textures are not sampled (text would come out as blocks).
Pixels rasterize(const ImDrawList& dl, int width, int height);

// Picture `name` drawn by paint_picture to fill a size x size square, in its own colours (white
// for the pictures drawn in the image's colour). Empty (0 x 0) for a name it does not know.
// Makes an ImGui context of its own for it; the caller's stays current.
Pixels render_picture(const std::string& name, int size);

}  // namespace app
