#include "player/pick_item.h"

#include "engine/collider.h"
#include "player/player_movement.h"
#include "progress/process_state.h"

void pickItem::on_trigger_enter(engine::Collider& other) {
  engine::Object& body = other.object();
  if (body.tag() != "Player") return;
  if (!pickupItem && !placeItem && !throwParticles) return;

  auto* movement = body.get_component<PlayerMovement>();
  if (!movement) {
    log("pickItem: " + body.name() + " has no PlayerMovement");
    return;
  }
  // The Ref tells whether the component still exists and the raw pointer gives its interface;
  // listener_now reads the second only when the first holds.
  listener = {engine::Ref<engine::Component>(movement), movement};

  glm::vec3 at(0.0f);
  if (pickupItem) {
    // Handed over before the marker is looked up, so a zone that needs a marker but lacks it still
    // registers its item, though it shows no button.
    movement->ItemToPickUp(item.get(), m_Animation);
    if (requirePosition) {
      if (!target(at)) return;
      movement->PlayerPosition(at);
    }
    if (ProcessState::of(world()).LevelState.CurrentLevel == 13) return;
  } else if (placeItem) {
    if (!target(at)) return;
    movement->PlaceItem(at, m_Animation);
  } else {
    if (!target(at)) return;
    // Passes the zone's own object, which replaces the item the character had recorded.
    movement->ThrowParticles(&object(), at, m_Animation);
  }
  if (engine::Button* b = chosen_button()) b->object().set_active(true);
}

void pickItem::on_trigger_exit(engine::Collider& other) {
  (void)other;
  if (engine::Button* b = chosen_button()) b->object().set_active(false);
}

engine::Button* pickItem::chosen_button() const {
  const int32_t index = ProcessState::of(world()).gameplay.count;
  // With three buttons, indices 0 to 2 give an entry; -1 or 3 gives null, and both callers then
  // change nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= pickup.size()) return nullptr;
  return pickup[static_cast<std::size_t>(index)].get();
}

bool pickItem::target(glm::vec3& out) const {
  engine::Object* marker = object().child(0);
  if (!marker) {
    log("pickItem: " + object().path() + " has no target marker");
    return false;
  }
  out = marker->position();
  return true;
}

void pickItem::debug_targets(std::vector<const engine::Object*>& out) const {
  if (pickupItem && item) out.push_back(item.get());
  const bool uses_target = pickupItem ? requirePosition : (placeItem || throwParticles);
  if (uses_target && object().child(0)) out.push_back(object().child(0));
}

std::string pickItem::debug_label() const {
  if (pickupItem) return "pick up: tag Player";
  if (placeItem) return "put down: tag Player";
  if (throwParticles) return "spray: tag Player";
  return {};
}
