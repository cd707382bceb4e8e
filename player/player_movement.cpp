#include "player/player_movement.h"

#include <string>

#include "engine/world.h"
#include "progress/process_state.h"

namespace {

using engine::Object;

// Where an item lands when it is put down.
enum class Placement {
  None,      // never put back (the book, the extinguisher)
  AtTarget,  // on the zone's marker
  HandedOn,  // given to someone: 50 units off the marker on every axis, out of the way
};

// Ties a scene item's name to the member that refers to its copy in the hands; a pointer to member
// lets one constant table serve every character.
struct ItemName {
  const char* name;
  engine::Ref<Object> PlayerMovement::*copy;
  Placement placement;
};

// The names are the keys, so renaming a scene object loses its row: held_copy then gives null and
// the scene item stays visible where it stands.
constexpr ItemName kItems[] = {
    {"Book1", &PlayerMovement::m_Book, Placement::None},
    {"book", &PlayerMovement::m_Book, Placement::None},
    {"Pan", &PlayerMovement::m_Pan, Placement::AtTarget},
    {"Bowl", &PlayerMovement::m_Bowl, Placement::AtTarget},
    {"knife", &PlayerMovement::m_Knife, Placement::HandedOn},
    {"fireex", &PlayerMovement::m_FireEx, Placement::None},
    {"dirtycloth", &PlayerMovement::m_Cloth, Placement::AtTarget},
    {"cheese", &PlayerMovement::m_Cheese, Placement::HandedOn},
};

constexpr glm::vec3 kHandedOn{50.0f, 50.0f, 50.0f};

// Exact, case-sensitive.
const ItemName* item_named(const std::string& name) {
  for (const ItemName& e : kItems)
    if (name == e.name) return &e;
  return nullptr;
}

void set_active(const engine::Ref<Object>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

void PlayerMovement::on_created() {
  m_Animator = object().get_component<engine::Animator>();
  // The Ref notices when the catalogue is gone, and the interface pointer makes the calls. Without
  // a levelManager, trigger stays empty and progress reports are dropped.
  if (LevelManager* lm = levelManager.get())
    trigger = {engine::Ref<engine::Component>(lm), static_cast<EnterIntoTrigger*>(lm)};
}

void PlayerMovement::ItemToPickUp(engine::Object* item, int32_t Animation) {
  m_Animation = Animation;
  m_Item = item;
}

void PlayerMovement::PlayerPosition(const glm::vec3& position) {
  m_Position = position;
}

void PlayerMovement::PlaceItem(const glm::vec3& position, int32_t Animation) {
  m_Animation = Animation;
  // m_Item is left alone here, because put_down still needs the item recorded at pick-up.
  m_Position = position;
  placeItem = true;
}

void PlayerMovement::ThrowParticles(engine::Object* parent, const glm::vec3& position,
                                    int32_t Animation) {
  // Replaces the recorded item with the zone's object; spray does not read it, as it takes the jet
  // from m_FireEx.
  m_Item = parent;
  m_Position = position;
  throwParticles = true;
  m_Animation = Animation;
}

void PlayerMovement::PickUpItem() {
  set_active(m_PickUpButton, false);
  if (placeItem) {
    put_down();
  } else if (throwParticles) {
    spray();
  } else if (m_Item) {
    pick_up();
  }
}

void PlayerMovement::put_down() {
  normalizeTime = 0.8f;
  play_put_down_gesture();
  Object* item = m_Item.get();
  if (!item) {
    // The zones hand the item over before any put-down place can be reached; without one there
    // is nothing to put down and nothing to report.
    log("PlayerMovement: nothing to put down");
    return;
  }
  const ItemName* entry = item_named(item->name());
  // An item that has no row, or is never put back, skips the swap but still reaches the level
  // switch below.
  if (entry && entry->placement != Placement::None) {
    item->set_active(true);
    set_active(this->*entry->copy, false);
    // With the marker at (2, 0, 3), a pan lands there and a knife at (52, 50, 53).
    item->set_position(entry->placement == Placement::HandedOn ? m_Position + kHandedOn
                                                               : m_Position);
    // The identity rotation, w first, drops whatever turn the item had before.
    item->set_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }

  switch (level()) {
    case 2:
    case 7:
      if (item->name() == "Pan") {
        // required_child accepts a null parent, so one test at the end covers the whole chain.
        // Returning there also skips the routine, and the make button is not offered without a
        // dish.
        Object* inside = required_child(item, 1, "the pan's inside");
        Object* dish = required_child(inside, 0, "the pan's dish");
        if (!dish) return;
        // Kept for finish_making, which shows it.
        m_Noddles = dish;
      }
      start_routine(showMakeItemButton(), "showMakeItemButton");
      break;
    case 3:
    case 4:
    case 8:
    case 9:
      trigger_success();
      break;
    case 6:
      log(item->name());
      if (item->name() == "dirtycloth") {
        // The swap above has just made the cloth visible at the marker; both it and the held copy
        // are hidden before the washer changes its look.
        set_active(m_Cloth, false);
        item->set_active(false);
        if (Object* s = levelManager ? levelManager->getLevelSpecifics() : nullptr) {
          Object* washer = required_child(s, 1, "the washing stage");
          Object* waiting = required_child(washer, 0, "the washer's waiting look");
          Object* marker = required_child(waiting, 0, "the washer's marker");
          Object* running = required_child(washer, 1, "the washer's running look");
          // Both parts are found before either is changed, so a gap in the scene leaves the washer
          // as it was. Washing is then not started and this press reports no success.
          if (!marker || !running) return;
          marker->set_active(false);
          running->set_active(true);
        }
      }
      start_routine(Washing(), "Washing");
      break;
    default:
      break;
  }
}

void PlayerMovement::spray() {
  normalizeTime = 0.8f;
  if (m_Animation == 1)
    if (engine::Animator* a = m_Animator.get()) a->set_bool("craft", true);
  Object* jet = required_child(m_FireEx.get(), 0, "the extinguisher's spray");
  if (!jet) return;
  // Aimed before it is switched on, so the jet does not appear pointing its old way.
  jet->look_at(m_Position);
  jet->set_active(true);
  const int n = level();
  if (n == 5 || n == 10) start_routine(PutOutFire(), "PutOutFire");
}

void PlayerMovement::pick_up() {
  normalizeTime = 0.4f;
  play_pick_up_gesture();
  if (level() == 6) {
    if (Object* s = levelManager ? levelManager->getLevelSpecifics() : nullptr) {
      Object* fifth = required_child(s, 4, "the washing level's fifth part");
      // Leaving here skips raising pickingUp, so this press starts no swap and leads to no report.
      if (!fifth) return;
      fifth->set_active(false);
      log(fifth->name());
      Object* fourth = required_child(s, 3, "the washing level's fourth part");
      if (!fourth) return;
      fourth->set_active(true);
    }
  }
  pickingUp = true;
}

void PlayerMovement::MakeItem() {
  set_active(m_MakeItemButton, false);
  if (engine::Animator* a = m_Animator.get()) a->set_trigger("make");
  const int n = level();
  if (n == 2 || n == 7) makingItem = true;
}

void PlayerMovement::on_physics_step() {
  if (pickingUp) {
    // Returning leaves the flag up, and the test repeats in the next step. A state already at 0.9
    // passes a threshold of 0.4 at once. A pending make waits while a pick-up is pending.
    if (!read_base_layer() || m_AnimatorState.normalized_time < normalizeTime) return;
    finish_pick_up();
  } else if (makingItem) {
    if (!read_base_layer() || m_AnimatorState.normalized_time < 0.8f) return;
    finish_making();
  }
}

void PlayerMovement::finish_pick_up() {
  Object* item = m_Item.get();
  if (item) {
    // Without a held copy the scene item stays visible, yet the level switch below still runs.
    if (engine::Object* copy = held_copy(*item)) {
      copy->set_active(true);
      item->set_active(false);
    }
  }
  // Lowered before the switch, whose early return would otherwise leave the pick-up to run again
  // in every step.
  pickingUp = false;

  switch (level()) {
    case 1:
      // Fetching the book is the whole quest.
      trigger_success();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10: {
      // The item may be gone by now; required_child takes the null, logs it, and nothing is
      // reported.
      Object* marker = required_child(item, 0, "the item's marker");
      if (!marker) return;
      marker->set_active(false);
      triggered();
      break;
    }
    case 6:
      triggered();
      break;
    default:
      break;
  }
}

void PlayerMovement::finish_making() {
  makingItem = false;
  trigger_success();
  // Set by put_down when a pan is put down in a cooking level; while it is empty this does
  // nothing.
  set_active(m_Noddles, true);
}

bool PlayerMovement::read_base_layer() {
  engine::Animator* a = m_Animator.get();
  // A pending pick-up or make then stays pending, since the caller returns without lowering its
  // flag.
  if (!a) return false;
  m_AnimatorState = a->current_state(0);
  return true;
}

void PlayerMovement::play_pick_up_gesture() {
  engine::Animator* a = m_Animator.get();
  if (!a) return;
  if (m_Animation == 2) {
    a->set_trigger("pick");
  } else if (m_Animation == 1) {
    a->set_trigger("knock");
  }
}

void PlayerMovement::play_put_down_gesture() {
  engine::Animator* a = m_Animator.get();
  if (!a || (m_Animation != 1 && m_Animation != 2)) return;
  a->set_bool("carry", false);
  a->set_trigger(m_Animation == 2 ? "pick" : "knock");
}

engine::Object* PlayerMovement::held_copy(const engine::Object& item) const {
  const ItemName* entry = item_named(item.name());
  if (!entry) return nullptr;
  engine::Object* copy = (this->*entry->copy).get();
  // A known item without its copy on the character is carried as an unknown one would be.
  if (!copy) log("PlayerMovement: no held copy for " + item.name());
  return copy;
}

engine::Object* PlayerMovement::required_child(engine::Object* parent, std::size_t index,
                                               const char* what) {
  engine::Object* child = parent ? parent->child(index) : nullptr;
  if (!child) log(std::string("PlayerMovement: the scene lacks ") + what);
  return child;
}

void PlayerMovement::triggered() {
  if (EnterIntoTrigger* t = trigger.get()) t->Triggered();
}

void PlayerMovement::trigger_success() {
  if (EnterIntoTrigger* t = trigger.get()) t->TriggerSuccess();
}

int PlayerMovement::level() const {
  return ProcessState::of(world()).LevelState.CurrentLevel;
}

engine::Routine PlayerMovement::showMakeItemButton() {
  co_await engine::wait_seconds(2.0);
  set_active(m_MakeItemButton, true);
}

engine::Routine PlayerMovement::Washing() {
  co_await engine::wait_seconds(2.0);
  trigger_success();
}

engine::Routine PlayerMovement::PutOutFire() {
  co_await engine::wait_seconds(3.0);
  if (Object* fire = levelManager ? levelManager->getFire() : nullptr) fire->set_active(false);
  if (engine::Animator* a = m_Animator.get()) a->set_bool("craft", false);
  // Looked up afresh after the wait, because a pointer taken before it could be stale. If the jet
  // is missing, the fire is already out and the craft pose cleared, but no success is reported.
  Object* jet = required_child(m_FireEx.get(), 0, "the extinguisher's spray");
  if (!jet) co_return;
  jet->set_active(false);
  trigger_success();
}
