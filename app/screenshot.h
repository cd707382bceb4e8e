#pragma once
// A PNG of what the GL has drawn so far into the back buffer, read before the swap.

#include <string>

#include "app/viewport.h"

namespace app {

// Reads the game area `viewport` of the current drawable (`drawable_height` pixels tall) and
// writes it to `path` as an 8-bit RGB PNG, top row first. False, with the reason in `error`,
// when the file cannot be written.
bool write_screenshot(const std::string& path, const Viewport& viewport, int drawable_height,
                      std::string& error);

}  // namespace app
