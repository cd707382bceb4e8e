#include "app/screenshot.h"

#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace app {

bool write_screenshot(const std::string& path, const Viewport& vp, int drawable_height,
                      std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  const int w = vp.width, h = vp.height;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(vp.x, drawable_height - (vp.y + h), w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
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
