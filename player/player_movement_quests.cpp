// PlayerMovement's quest volumes: what the character does when it walks into one (see
// on_trigger_enter in player_movement.h). The quest utility holds the objects of the snowman, the
// decorations, the bowl and the tree; the cake's objects are this character's own fields.

#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/world.h"
#include "player/ikscript.h"
#include "player/player_movement.h"
#include "player/useful_functions.h"
#include "story/next_particles.h"

namespace {

// Carrying pose: layer 1 of the characters' controllers.
constexpr int kCarryLayer = 1;

// Returning false for a missing object lets callers chain these with && and stop at the first gap;
// whatever was switched before the gap stays switched.
bool show(const engine::Ref<engine::Object>& o, bool active = true) {
  engine::Object* p = o.get();
  if (!p) return false;
  p->set_active(active);
  return true;
}

bool hide(const engine::Ref<engine::Object>& o) {
  return show(o, false);
}

// The box collider an object carries as its pick-up volume: its own, or else the one on the
// volume below it, which bears the name the volumes are told apart by.
engine::BoxCollider* carried_box(engine::Object& o) {
  // The object's own collider wins; the search below it runs only when it has none, and the first
  // result is taken.
  if (auto* box = o.get_component<engine::BoxCollider>()) return box;
  std::vector<engine::BoxCollider*> below;
  o.get_components_in_children(below, true);
  return below.empty() ? nullptr : below.front();
}

}  // namespace

// The tags tested are distinct, so at most one branch applies to a volume. Each helper returns
// true when its step is finished, and only then is the volume destroyed, which makes the step a
// one-off. On false the volume stays in the world, so walking in again retries the step. The two
// cake points and "UmbrellaPoint" are not destroyed here.
void PlayerMovement::on_trigger_enter(engine::Collider& other) {
  engine::Object& volume = other.object();
  const std::string& tag = volume.tag();
  auto done_with = [&](engine::Object& v) { world().destroy(v); };

  if (tag == "cakepoint" && !cake_picked()) return;
  if (tag == "cakepoint2" && !cake_set_down()) return;
  if (tag == "UmbrellaPoint") start_routine(Final(), "Final");
  if (tag == "ClimbTree") {
    if (!climb_tree()) return;
    done_with(volume);
  }
  if (tag == "pickSnowMan") {
    if (!pick_snowman(volume)) return;
    done_with(volume);
  }
  if (tag == "PlaceSnowMan") {
    if (!place_snowman(volume)) return;
    done_with(volume);
  }
  if (tag == "Path") {
    if (!next_marker(volume)) return;
    done_with(volume);
  }
  if (tag == "BowlInKitchen") {
    UsefulFunctions* quests = UsefulFunctions::Instance(world());
    // Without the quest utility the gesture cannot start, so the volume is kept for another try.
    if (!quests) return;
    quests->PickMilk();
    done_with(volume);
  }
  if (tag == "bowl") {
    UsefulFunctions* quests = UsefulFunctions::Instance(world());
    if (!quests) return;
    quests->DropkMilk();
    done_with(volume);
  }
  if (tag == "Decos") {
    if (!pick_decoration(volume)) return;
    done_with(volume);
  }
  if (tag == "DecosOnWall") {
    if (!hang_decoration(volume)) return;
    done_with(volume);
  }
  if (tag == "success") {
    UsefulFunctions* quests = UsefulFunctions::Instance(world());
    if (!quests) return;
    quests->SuccessLevel();
    done_with(volume);
    return;
  }
}

// Swaps kake1 for the three carried objects, with the Ikscript switched on first. The && chain
// stops at the first missing object and undoes nothing.
bool PlayerMovement::cake_picked() {
  auto* ik = object().get_component<Ikscript>();
  if (!ik) return false;
  ik->set_enabled(true);
  return hide(kake1) && show(kake3) && show(cake3) && show(cake4);
}

// The reverse of cake_picked, except that kake2 appears instead of kake1. The Ikscript goes off
// last, so a missing object leaves it enabled.
bool PlayerMovement::cake_set_down() {
  if (!hide(kake3) || !hide(cake3) || !hide(cake4) || !show(kake2)) return false;
  auto* ik = object().get_component<Ikscript>();
  if (!ik) return false;
  ik->set_enabled(false);
  return true;
}

// Succeeds as soon as the utility exists, because ActiveLadderPlayer does not report whether the
// rig was there to show.
bool PlayerMovement::climb_tree() {
  log("tree Detected");
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  if (!quests) return false;
  quests->ActiveLadderPlayer();
  return true;
}

// Puts the named piece in the hands, then shows the marker for where it goes. A volume with
// another name returns true, so it is destroyed with nothing shown.
bool PlayerMovement::pick_snowman(engine::Object& volume) {
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  if (!quests) return false;
  if (volume.name() == "Head_snow") {
    log("head snow detected");
    // The index is the child under the "snowMan" holder: 1 for the head, 0 for the cap.
    return hands_up("snowMan", 1) && show(quests->placeHeadParticle);
  }
  if (volume.name() == "cap") {
    log("Cap Detected");
    return hands_up("snowMan", 0) && show(quests->placeCapParticle);
  }
  return true;
}

// The hands are emptied before the name is looked at, so any volume with this tag ends the
// carrying pose.
bool PlayerMovement::place_snowman(engine::Object& volume) {
  if (!hands_down("snowMan")) return false;
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  if (!quests) return false;
  if (volume.name() == "placeHead") {
    if (!show(quests->head_OnSnowMan)) return false;
    // Setting the head enables the cap's pick-up volume, which keeps the order head first, cap
    // second.
    engine::Object* cap = quests->snowCap_OnGround.get();
    engine::BoxCollider* box = cap ? carried_box(*cap) : nullptr;
    if (!box) return false;
    box->set_enabled(true);
  } else if (volume.name() == "placeCap") {
    if (!show(quests->cap_OnSnowMan)) return false;
    // The cap is the last piece, so placing it reports the level's success.
    quests->SuccessLevel();
  }
  return true;
}

// A volume without a NextParticles component, or with no marker set in it, still counts as done
// and is removed.
bool PlayerMovement::next_marker(engine::Object& volume) {
  if (auto* marker = volume.get_component<NextParticles>()) show(marker->nextParticles);
  return true;
}

bool PlayerMovement::pick_decoration(engine::Object& volume) {
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  if (!quests) return false;
  // The children follow the decoration numbers here: "Deco1" is child 0 and "Deco2" is child 1.
  if (volume.name() == "Deco1") return hands_up("DecosOnHand", 0) && show(quests->decos1Prtlcl);
  if (volume.name() == "Deco2") return hands_up("DecosOnHand", 1) && show(quests->decos2Prtcl);
  return true;
}

// Works like place_snowman: the first decoration opens the pick-up volume of the second, and the
// second reports success.
bool PlayerMovement::hang_decoration(engine::Object& volume) {
  log(volume.name());
  if (!hands_down("DecosOnHand")) return false;
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  if (!quests) return false;
  if (volume.name() == "decos1OnWallParticle") {
    log("enter to decos1OnWallParticles");
    if (!show(quests->decorationOnWall1)) return false;
    engine::Object* second = quests->decorationOnGround2.get();
    engine::BoxCollider* box = second ? carried_box(*second) : nullptr;
    if (!box) return false;
    box->set_enabled(true);
  } else if (volume.name() == "decos2OnWallParticle") {
    log("enter to decos2OnWallParticles");
    if (!show(quests->decorationOnWall2)) return false;
    quests->SuccessLevel();
  }
  return true;
}

// The animator belongs to the active player, not to the object this component sits on. The pose is
// set before the held item is looked up, so a missing child returns false with the pose already
// on.
bool PlayerMovement::hands_up(const char* holder, std::size_t index) {
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  engine::Object* player = quests ? quests->GetActivePlayer() : nullptr;
  auto* animator = player ? player->get_component<engine::Animator>() : nullptr;
  if (!animator) return false;
  animator->set_layer_weight(kCarryLayer, 1);
  engine::Object* h = world().find_with_tag(holder);
  if (!h) return true;  // nothing to show in the hands, the pose goes on all the same
  engine::Object* held = h->child(index);
  if (!held) return false;
  held->set_active(true);
  return true;
}

// Hides both children, so the caller need not say which one was held. Both must exist before
// either is hidden; without a holder, only the pose is reset.
bool PlayerMovement::hands_down(const char* holder) {
  if (engine::Object* h = world().find_with_tag(holder)) {
    engine::Object* first = h->child(0);
    engine::Object* second = h->child(1);
    if (!first || !second) return false;
    first->set_active(false);
    second->set_active(false);
  }
  UsefulFunctions* quests = UsefulFunctions::Instance(world());
  engine::Object* player = quests ? quests->GetActivePlayer() : nullptr;
  auto* animator = player ? player->get_component<engine::Animator>() : nullptr;
  if (!animator) return false;
  animator->set_layer_weight(kCarryLayer, 0);
  return true;
}

engine::Routine PlayerMovement::Final() {
  co_await engine::wait_seconds(2);
  // The utility is looked up after the wait, not held across it, because it may be gone two
  // seconds later.
  if (UsefulFunctions* quests = UsefulFunctions::Instance(world())) quests->SuccessLevel();
}
