// The on-screen controls: one canvas, "m_CFPP", holding a set per character, each with its own
// stick, its own action button (shown by the pick-up zones, pressed to pick up, put down or
// spray) and its own "Cook" button for the cooking levels, both calling that character's
// PlayerMovement. Only the chosen character's set is switched on, so only its stick is heard.

#include <string>

#include "content/house/characters/characters.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "content/ui_kit.h"
#include "engine/ui.h"
#include "platform/joystick/joystick.h"
#include "player/player_movement.h"

namespace content::house {

namespace {

void control_set(HouseScene& hs, engine::Object& canvas, int index) {
  engine::Object& set = ui_object(canvas, character_looks(index).controls);
  const engine::Color tint = character_look(index).shirt->color;

  // The stick: a ring to drag in, bottom left, and a knob the kit keeps under the finger.
  const float h = 0.32f, w = h * kHeightInWidths;
  const engine::UiRect area{0.04f, 0.63f, w, h};
  engine::Object& stick = ui_object(set, "Joystick");
  add_image(stick, area, {1, 1, 1, 0.30f}, 0, "circle").touch_target = true;
  engine::Object& knob = ui_object(stick, "handle");
  auto& k = add_image(knob, {area.x + w * 0.3f, area.y + h * 0.3f, w * 0.4f, h * 0.4f},
                      {tint.r, tint.g, tint.b, 0.95f}, 0, "circle");
  auto& joystick = stick.add_component<platform::Joystick>();
  joystick.range = h * 0.5f;
  joystick.handle = engine::Ref<engine::Widget>(&k);

  // The action button, bottom right; hidden until a zone offers something.
  engine::Object& action = ui_object(set, "m_PickUpButton");
  const float bh = 0.2f, bw = bh * kHeightInWidths;
  auto& button = action.add_component<engine::Button>();
  button.rect = {0.94f - bw, 0.72f, bw, bh};
  button.corner_radius = bh * 0.5f;
  button.color = {tint.r, tint.g, tint.b, 1};
  engine::Object& icon = ui_object(action, "icon");
  add_image(icon, {button.rect.x + bw * 0.25f, button.rect.y + bh * 0.25f, bw * 0.5f, bh * 0.5f},
            {1, 1, 1, 1}, 0, "star");
  action.set_active(false);

  // The "make" button, above the action button; shown by the cooking levels.
  const float mh = 0.11f, mw = 0.17f;
  engine::Button& make =
      add_button(set, "m_MakeItemButton", {0.94f - mw, 0.72f - mh - 0.04f, mw, mh}, "Cook",
                 ui_color::kWarm, "star");
  make.object().set_active(false);

  engine::Object* character = hs.characters[static_cast<std::size_t>(index)];
  if (auto* movement = character ? character->get_component<PlayerMovement>() : nullptr) {
    movement->m_PickUpButton = &action;
    movement->m_MakeItemButton = &make.object();
    button.add_listener(call(*movement, &PlayerMovement::PickUpItem));
    make.add_listener(call(*movement, &PlayerMovement::MakeItem));
  }

  // On a small screen the stick stays in the corner where the left thumb rests and grows a
  // little, the action button likewise for the right thumb; the make button, a finger's size,
  // sits above it.
  engine::Ref<engine::Object> stick_ref(&stick), action_ref(&action), make_ref(&make.object());
  add_layout(set, [stick_ref, action_ref, make_ref](const engine::UiScale& u) {
    if (!stick_ref || !action_ref || !make_ref) return;
    const float t = u.partly(0.6f);
    pin(*stick_ref, t, {0, 1});
    pin(*action_ref, t, {1, 1});
    const float action_top = 1 - (1 - 0.72f) * t;
    place(*make_ref, u.scale, {0.94f, 0.72f - 0.04f},
          {1 - 0.06f * t, action_top - 0.04f * u.scale});
  });

  set.set_active(false);
  hs.controls[static_cast<std::size_t>(index)] = &set;
}

}  // namespace

void build_touch_controls(HouseScene& hs) {
  engine::Object& canvas = ui_canvas(hs.scene, "m_CFPP", 10);
  hs.touch_controls = &canvas;
  for (int i = 0; i < kCharacterCount; ++i) control_set(hs, canvas, i);
}

}  // namespace content::house
