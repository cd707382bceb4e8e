#pragma once
// Gives the renderer on its own object the material of the character chosen in the shop.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/render.h"

class InAppSinglePlayerController : public engine::Component {
 public:
  // Materials for indices 0, 1 and 2.
  std::shared_ptr<engine::Material> firstChoice;
  std::shared_ptr<engine::Material> SecondChoice;
  std::shared_ptr<engine::Material> ThirdChoice;
  // Materials for indices 3 on, where the character table has characters past the third.
  std::vector<std::shared_ptr<engine::Material>> OtherChoices;

  // Fills the field of character `index`, as the scene builder does from the table.
  void set_choice(int index, std::shared_ptr<engine::Material> material);

 protected:
  // Once, when the object starts: the mesh renderer's material := the one for gameplay.count.
  // An index with no material, or no renderer on the object, changes nothing.
  void on_start() override;

 private:
  std::shared_ptr<engine::Material>* field(int index);
};
