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
  choice.FirstChoice = hs.characters[0];
  choice.SecondChoice = hs.characters[1];
  choice.ThirdChoice = hs.characters[2];
  choice.PlayerCam = hs.player_camera;
  choice.buttonsForFC = hs.controls[0];
  choice.buttonsForSC = hs.controls[1];
  choice.buttonsForTC = hs.controls[2];
}

}  // namespace content::house
