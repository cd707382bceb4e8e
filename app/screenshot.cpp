#include "app/screenshot.h"

#include <vector>

#include <stb_image_write.h>

#include "app/gl_api.h"

namespace app {

bool write_screenshot(const std::string& path, const Viewport& vp, int drawable_height,
                      std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  const int w = vp.width, h = vp.height;
  // RGBA is the one read format every GL (ES and the browser's included) must support.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(vp.x, drawable_height - (vp.y + h), w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // The back buffer's alpha means nothing on screen: keep the colour only.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    pixels[i * 3] = rgba[i * 4];
    pixels[i * 3 + 1] = rgba[i * 4 + 1];
    pixels[i * 3 + 2] = rgba[i * 4 + 2];
  }
  // GL's rows run bottom-up; PNG's top-down. The flag is process-wide: put it back.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace app
