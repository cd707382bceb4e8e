// Writes the game's icon (app::kAppIcon), drawn by the game's own picture code, at each SIZE:
// DIR/icon-SIZE.png. Both builds run it at build time, so no icon is a picture the game did not
// draw: the browser build with node for the page's icons, the desktop build for the menu entry's
// (cmake/install.cmake).
//
//   game_icons DIR SIZE...

#include <stb_image_write.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/picture_raster.h"
#include "app/ui_pictures.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: game_icons DIR SIZE..." << std::endl;
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
      std::cerr << "game_icons: a size is a whole number of pixels from 16 to 1024, not '"
                << argv[i] << "'" << std::endl;
      return 2;
    }
    const app::Pixels icon = app::render_picture(app::kAppIcon, static_cast<int>(size));
    // The icon fills its square: its colours alone.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(icon.width) * icon.height * 3);
    for (std::size_t p = 0, n = rgb.size() / 3; p < n; ++p)
      for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = icon.rgba[p * 4 + c];
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), icon.width, icon.height, 3, rgb.data(), icon.width * 3)) {
      std::cerr << "game_icons: cannot write " << path << std::endl;
      return 1;
    }
  }
  return 0;
}
