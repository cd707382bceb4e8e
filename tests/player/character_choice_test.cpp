// The chosen index (ProcessState::of(world).gameplay.count) turned into the scene's state: which
// character and controls are on, where the follow camera looks, which material and which
// per-character entry is used.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/render.h"
#include "player/active_object.h"
#include "player/in_app_purchase_controller.h"
#include "player/in_app_single_player_controller.h"
#include "player/vehicle_camera.h"
#include "progress/process_state.h"
#include "support/world_fixture.h"

namespace {

std::shared_ptr<engine::Material> material(const char* name) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  return m;
}

// Reads the published choice when it starts, as the level catalogue does.
class ChoiceReader : public engine::Component {
 public:
  engine::Ref<inAppPurchaseController> choice;
  std::string seen = "(not started)";

 protected:
  void on_start() override {
    engine::Object* o = choice ? choice->getCurrentChoice() : nullptr;
    seen = o ? o->name() : "(none)";
  }
};

struct ChoiceCase {
  int index;
  const char* character;   // the one active character
  const char* current;     // CurrentChoice, "" for none
  const char* cam_target;  // the follow camera's target
  const char* controls;    // the one active control set
  const char* badge;       // the badge's material
  int entry;               // the active entry of the per-character list, -1 for none
};

class CharacterChoice : public testing_support::WorldFixture,
                        public testing::WithParamInterface<ChoiceCase> {
 protected:
  std::vector<engine::Object*> characters, controls, entries;
  engine::Object* cam = nullptr;
  engine::MeshRenderer* badge = nullptr;
  ChoiceReader* reader = nullptr;

  void make() {
    build([&](engine::Scene& s) {
      const char* names[3] = {"Ava", "Ben", "Cleo"};
      for (const char* n : names) characters.push_back(&s.create_object(n));
      const char* sets[3] = {"buttonsForFC", "buttonsForSC", "buttonsForTC"};
      for (const char* n : sets) {
        controls.push_back(&s.create_object(n));
        controls.back()->set_active(false);
      }
      cam = &s.create_object("PlayerCam");
      auto& follow = cam->add_component<VehicleCamera>();
      follow.target = &s.create_object("Elsewhere");

      auto& manager = s.create_object("GameManager");
      auto& choice = manager.add_component<inAppPurchaseController>();
      choice.FirstChoice = characters[0];
      choice.SecondChoice = characters[1];
      choice.ThirdChoice = characters[2];
      choice.PlayerCam = cam;
      choice.buttonsForFC = controls[0];
      choice.buttonsForSC = controls[1];
      choice.buttonsForTC = controls[2];

      // Built before the game manager's objects would be in a real scene: it still sees the
      // choice, because choosing happens at creation and reading at start.
      reader = &s.create_object("Reader").add_component<ChoiceReader>();
      reader->choice = &choice;

      auto& b = s.create_object("Badge");
      badge = &b.add_component<engine::MeshRenderer>();
      badge->material = material("Default");
      auto& tint = b.add_component<InAppSinglePlayerController>();
      tint.firstChoice = material("Red");
      tint.SecondChoice = material("Green");
      tint.ThirdChoice = material("Blue");

      auto& list = s.create_object("PerCharacter");
      auto& pick = list.add_component<ActiveObject>();
      for (int i = 0; i < 3; ++i) {
        entries.push_back(&list.create_child("Entry" + std::to_string(i)));
        pick.players.push_back(entries.back());
      }
    });
  }
};

TEST_P(CharacterChoice, SwitchesOnTheChosenCharacterItsControlsAndTheCamera) {
  const ChoiceCase c = GetParam();
  ProcessState::of(world).gameplay.count = c.index;
  make();
  frames(1);
  auto& choice = *world.find("GameManager")->get_component<inAppPurchaseController>();

  for (engine::Object* o : characters)
    EXPECT_EQ(o->active_self(), o->name() == c.character) << o->name();
  for (engine::Object* o : controls)
    EXPECT_EQ(o->active_self(), o->name() == c.controls) << o->name();
  const engine::Object* current = choice.getCurrentChoice();
  EXPECT_EQ(current ? current->name() : "", c.current);
  EXPECT_EQ(reader->seen, *c.current ? c.current : "(none)");
  EXPECT_EQ(cam->get_component<VehicleCamera>()->target->name(), c.cam_target);
  EXPECT_EQ(badge->material->name, c.badge);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i]->active_self(), i == c.entry) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharacterChoice,
    testing::Values(ChoiceCase{0, "Ava", "Ava", "Ava", "buttonsForFC", "Red", 0},
                    ChoiceCase{1, "Ben", "Ben", "Ben", "buttonsForSC", "Green", 1},
                    ChoiceCase{2, "Cleo", "Cleo", "Cleo", "buttonsForTC", "Blue", 2},
                    // Outside 0..2: the first character and its controls, nothing recorded,
                    // the camera left alone, no material and no entry.
                    ChoiceCase{3, "Ava", "", "Elsewhere", "buttonsForFC", "Default", -1},
                    ChoiceCase{-1, "Ava", "", "Elsewhere", "buttonsForFC", "Default", -1}),
    [](const auto& info) {
      return "Index" + (info.param.index < 0 ? "Minus" + std::to_string(-info.param.index)
                                             : std::to_string(info.param.index));
    });

TEST(CharacterChoiceMissing, ReferencesThatAreNotThereAreSkipped) {
  engine::World world;
  ProcessState::of(world).gameplay.count = 1;
  engine::Object* second = nullptr;
  world.load_scene_now("Test", [&](engine::Scene& s) {
    second = &s.create_object("Second");
    second->set_active(false);
    auto& choice = s.create_object("GameManager").add_component<inAppPurchaseController>();
    choice.SecondChoice = second;  // no camera, no controls, no other characters
    s.create_object("Empty").add_component<ActiveObject>();
    s.create_object("Bare").add_component<InAppSinglePlayerController>();
  });
  world.frame(1.0 / 60);
  EXPECT_TRUE(second->active_self());
}

}  // namespace
