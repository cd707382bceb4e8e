#pragma once
// The things the fetch-and-deliver levels carry, as the scene shows them and as the copies in
// the characters' hands show them: one look each, so the copy in the hands is the thing that was
// on the shelf. Each look stands on its object's origin (the bottom middle of the thing) with
// its front along +z.

#include "content/house/house_scene.h"
#include "engine/object.h"

class PlayerMovement;

namespace content::house {

void book_look(HouseScene& hs, engine::Object& o);
void pan_look(HouseScene& hs, engine::Object& o);
void bowl_look(HouseScene& hs, engine::Object& o);
void knife_look(HouseScene& hs, engine::Object& o);
void extinguisher_look(HouseScene& hs, engine::Object& o);
// The cloth folded up, as it is carried.
void cloth_look(HouseScene& hs, engine::Object& o);
void cheese_look(HouseScene& hs, engine::Object& o);

// The dishes the cooking levels make in the pan: a stew and a plate of pasta, steaming.
enum class Dish { Stew, Pasta };
void dish_look(HouseScene& hs, engine::Object& o, Dish dish);

// The jet of the extinguisher, along the object's forward axis.
void spray_look(engine::Object& o);

// ---- The things as the levels place them. Each has its marker first, a twinkle that goes when
// it is picked up, then its look; the item actions swap it by its object's name (the level's
// entry names it "Book1", "Pan", "Bowl", "knife", "fireex", "dirtycloth" or "cheese").
void book_item(HouseScene& hs, engine::Object& o);
// The pan's second child holds its dish, hidden until the cooking is done.
void pan_with_stew(HouseScene& hs, engine::Object& o);
void pan_with_pasta(HouseScene& hs, engine::Object& o);
void bowl_item(HouseScene& hs, engine::Object& o);
void knife_item(HouseScene& hs, engine::Object& o);
void extinguisher_item(HouseScene& hs, engine::Object& o);
// The dirty cloth spread over the lawn table, where the clean cover lies in other levels.
void dirty_cloth_item(HouseScene& hs, engine::Object& o);
void cheese_item(HouseScene& hs, engine::Object& o);

// The held copies on a character's model: the holder "Hands" between the hands of the holding
// pose with one copy below it per thing, each named after its PlayerMovement field and hidden,
// wired into `pm`. The extinguisher's first child is its spray.
void build_held_copies(HouseScene& hs, engine::Object& model, PlayerMovement& pm);

}  // namespace content::house
