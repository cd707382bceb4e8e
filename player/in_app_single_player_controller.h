#pragma once
// Gives the renderer on its own object the material of the character chosen in the shop.

#include <memory>

#include "engine/component.h"
#include "engine/render.h"

class InAppSinglePlayerController : public engine::Component {
 public:
  // Materials for indices 0, 1 and 2.
  std::shared_ptr<engine::Material> firstChoice;
  std::shared_ptr<engine::Material> SecondChoice;
  std::shared_ptr<engine::Material> ThirdChoice;

 protected:
  // Once, when the object starts: the mesh renderer's material := the one for gameplay.count.
  // Another index, or no renderer on the object, changes nothing.
  void on_start() override;
};
