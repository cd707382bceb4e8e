#pragma once
// What the quest levels (10 to 17) build their props from: trigger volumes that the character
// walks into, tagged for its quest handling; the floor sparks that mark where to go next; a
// scene event for the moment an object is shown; the looks the levels share; and the quest
// utility that the levels wire their objects into.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "content/house/house_scene.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class UsefulFunctions;

namespace engine {
class BoxCollider;
}

namespace content::house {

inline constexpr engine::Color kQuestSparks{1.0f, 0.84f, 0.2f, 1};
inline constexpr engine::Color kPlaceSparks{0.35f, 0.9f, 0.45f, 1};

// Makes `o` a trigger box tagged `tag` standing on the floor at its origin, `size` wide (x),
// high (y) and deep (z).
engine::BoxCollider& make_quest_volume(engine::Object& o, const char* tag, glm::vec3 size);
// The same on a new child of `parent` at `at` (world).
engine::Object& quest_volume(engine::Object& parent, const std::string& name, const char* tag,
                             glm::vec3 at, glm::vec3 size);
// Where a carried thing goes: `holder`, switched off until its turn, whose child `volume_name`
// is a volume tagged `tag` with sparks round it, which goes, sparks and all, once used.
void place_marker(engine::Object& holder, const char* volume_name, const char* tag, glm::vec3 size);

// The quest utility on the game manager's object; null, and said in the log, when there is none.
UsefulFunctions* quest_utility(HouseScene& hs);

// Runs `event` each time its object is shown: a scene event, the kind the editor binds.
class OnShown : public engine::Component {
 public:
  std::function<void()> event;

 protected:
  void on_enable() override;
};

// ---- Looks the levels share, each standing on its object's origin.
// The snowman's body, head (with its face, looking along +z) and cap.
void snowman_body_look(HouseScene& hs, engine::Object& o);
void snowman_head_look(HouseScene& hs, engine::Object& o);
void snowman_cap_look(HouseScene& hs, engine::Object& o);
// A whole snowman, head and cap on.
void snowman_look(HouseScene& hs, engine::Object& o);
// A round cake on its plate, with candles.
void cake_look(HouseScene& hs, engine::Object& o);
// The two decorations: a wreath and a star, each hung by its back (+z is its front).
void wreath_look(HouseScene& hs, engine::Object& o);
void star_look(HouseScene& hs, engine::Object& o);
// An open umbrella: its handle at the origin, the pole up, the canopy on top.
void umbrella_look(HouseScene& hs, engine::Object& o);
// A ginger cat sitting, facing +z.
void cat_look(HouseScene& hs, engine::Object& o);

// The quest utility on the game manager's object and what each character carries for the
// quests, hidden: in front of its chest ("Model/InFront") the holders tagged "snowMan" (the cap,
// the head) and "DecosOnHand" (the two decorations) and its cake ("kake3", with the Ikscript
// that puts the hands on it); in its carrying hand ("Model/Hands") its bowl and the umbrella.
void build_quest_hands(HouseScene& hs);

}  // namespace content::house
