#pragma once
// What the house builders hand each other: the scene and the objects that the interface and the
// levels hang their own content on. main_scene.cpp fills it in as it builds, in this order:
// structure and rooms, characters, controls and cameras, the game manager; then the interface
// and level builders of house_parts.h run with everything in place.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "content/house/palette.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "progress/characters.h"

namespace content::house {

struct HouseScene {
  explicit HouseScene(engine::Scene& s) : scene(s), paint(Palette::make()) {}

  engine::Scene& scene;
  // The house's materials, shared by everything built in this visit.
  Palette paint;
  // "House": every room group, and "House/structure" with the ground, floors, walls and fences,
  // which stay on whatever rooms are switched off.
  engine::Object* house = nullptr;
  engine::Object* structure = nullptr;
  // Room groups by name: "lounge", "kitchen", "corridor", "laundry", "childrenRoom",
  // "nieceRoom", "frontYard", "lawn". A group stands at its room's middle, which is kept clear,
  // so `walkto <group>` walks into the room; furniture, props and items hang below it.
  std::map<std::string, engine::Object*> rooms;
  // Named places: furniture that quests happen at ("BookShelf", "Shelf", "Oven", "Counter",
  // "Washer", "LawnTable", "Goal", "Tree") and empty markers where a level puts something
  // ("Bowl", "Dog", "Extinguisher", "SnowmanPlace", "Neighbour", "StartPoint", "Garden", "Beds",
  // "NieceBed") and the middle of each door opening ("LoungeDoor", "ChildrenDoor",
  // "KitchenDoor", "NieceDoor", "LaundryDoor", "FrontDoor", "BackDoor"), each facing into the
  // room or out of the house.
  std::map<std::string, engine::Object*> spots;

  // The characters by gameplay.count ("FirstChoice", "SecondChoice", ... progress/characters.h),
  // inactive until the character choice switches one on.
  std::array<engine::Object*, kCharacterCount> characters{};
  // Their on-screen controls ("buttonsForFC" ..., characters/characters.h), each with a
  // "Joystick" and an action button "m_PickUpButton" (hidden); inactive until chosen.
  std::array<engine::Object*, kCharacterCount> controls{};
  // "m_CFPP": the canvas that holds the control sets.
  engine::Object* touch_controls = nullptr;
  // "PlayerCam": the live camera, carrying VehicleCamera.
  engine::Object* player_camera = nullptr;
  // "m_GameManager" (the catalogue's field names it), carrying GameManagerMaster and
  // inAppPurchaseController.
  engine::Object* game_manager = nullptr;

  // Look-ups; null when there is no such name.
  engine::Object* room(const std::string& name) const;
  engine::Object* spot(const std::string& name) const;
};

}  // namespace content::house
