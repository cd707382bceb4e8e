// The game manager's object with the character choice, which runs when the scene's objects are
// created. The interface builder (ui.cpp) adds the game manager itself, its progress and its
// music, and wires its panels.

#include "content/house/house_parts.h"
#include "player/in_app_purchase_controller.h"

namespace content::house {

void build_game_manager(HouseScene& hs) {
  engine::Object& manager = hs.scene.create_object("m_GameManager");
  hs.game_manager = &manager;
  auto& choice = manager.add_component<inAppPurchaseController>();
  for (std::size_t i = 0; i < hs.characters.size(); ++i)
    choice.set_choice(static_cast<int>(i), hs.characters[i], hs.controls[i]);
  choice.PlayerCam = hs.player_camera;
}

}  // namespace content::house
