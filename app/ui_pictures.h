#pragma once
// The front end's named pictures (content/pictures.h), drawn from shapes with ImGui draw lists:
// the quest icons of the level selection and the lock, the loading screen's two full pictures,
// the game's own icon (kAppIcon), and a few button icons. Quest icons and full pictures keep their
// own colours (the image's colour only fades them); button icons are drawn in the image's colour,
// like the panels' icons.

#include <string>

#include <imgui.h>

#include "engine/ui.h"

namespace app {

// The game's icon, a full picture that fills a square: the browser page's icons are made from it.
inline constexpr const char* kAppIcon = "app_icon";

// Draws picture `name` into the box from `min` to `max` (pixels). False, drawing nothing, for a
// name this set does not have.
bool paint_picture(ImDrawList& dl, const std::string& name, ImVec2 min, ImVec2 max,
                   const engine::Color& color);

}  // namespace app
