// The doors between the rooms and to the outside, and the room streaming around them.
//
// Every doorway of the house has a real door under "House/doors", which stays on: a root with the
// door's controller, its two leaves and the solid box they make when shut, the inside volume as
// its child 0 and the "Outside" volume. The outside volume stands on the side the door is opened
// from into its room: the porch for the front door, the corridor for the rooms off it, the kitchen
// for the laundry. Each room group the doors switch has its "DoubleCheck" volume just inside its
// door, across the way in, so walking in crosses it, and knows its own floor (RoomArea), so no rule
// switches the room off around the player. A door's dCheck is the DoubleCheck of the room it leads
// into and its innerDCheck that of the room it leads out of: a room's check volume is live while
// the player is on its side. Door volumes are shallow, so walking down the corridor opens nothing.
//
// The back door does not open: its leaves stay shut, and the "EnterLawn" / "EnterHouse" volumes in
// front of it carry the player between the kitchen and the lawn behind the black screen. The
// front gate is the one way out of an area without a door; its OutterDoubleCheck switches the
// front yard back on for whoever comes in through it.
//
// Which groups switch: "lounge", "childrenRoom", "corridor", "kitchen", "nieceRoom" and "laundry"
// by their doors, "kitchen" and "lawn" by the crossing. Walls, floors, fences, the doors, the
// crossing and the level catalogue (every level's zones and props) stay on.

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "content/house/rooms/door_swing.h"
#include "content/ui_kit.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "house/door_open_inside.h"
#include "house/door_open_outside.h"
#include "house/double_check.h"
#include "house/enter_lawn.h"
#include "house/inner_door_open_inside.h"
#include "house/inner_door_open_outside.h"
#include "house/outter_double_check.h"
#include "house/room_area.h"

namespace content::house {

namespace {

// The door volumes reach this far into each room from the middle of the wall, and 2 m up.
constexpr float kVolumeDepth = 0.6f;
constexpr float kVolumeHeight = 2.0f;
// A room's check volume, from this far in the room to half a metre further.
constexpr float kCheckFrom = 0.15f;
constexpr float kCheckDepth = 0.5f;
// Two leaves to a door, each hinged at a jamb: an open leaf stands out of the wall by no more
// than its width, which leaves the corridor's middle clear.
constexpr float kLeafWidth = kDoorWidth * 0.5f - 0.02f;
constexpr float kLeafHeight = 2.1f;
constexpr float kLeafThickness = 0.06f;

struct Door {
  engine::Object* root = nullptr;
  engine::Object* inside = nullptr;
  engine::Object* outside = nullptr;
};

// A child of `root` at `local` in the root's frame, facing as the root does.
engine::Object& local_child(engine::Object& root, const std::string& name, glm::vec3 local) {
  engine::Object& o = root.create_child(name);
  o.set_local_position(local);
  return o;
}

// A trigger box on `o`, `depth` deep along the door's axis and as wide as `width`, standing on
// the floor.
void trigger_box(engine::Object& o, float width, float depth) {
  o.add_component<engine::BoxCollider>(glm::vec3(width, kVolumeHeight, depth),
                                       glm::vec3(0, kVolumeHeight * 0.5f, 0))
      .set_trigger(true);
}

// Two leaves and a lintel in the doorway of `root`, and the box that closes the doorway while
// they are shut (the root's own: what the character bumps into); `swing` turns the leaves with
// the door and lifts the box while they are open.
void leaves(HouseScene& hs, engine::Object& root, DoorSwing* swing) {
  const MaterialRef leaf_paint = make_material("door_leaf", {0.66f, 0.44f, 0.28f, 1});
  const MaterialRef panel = make_material("door_panel", {0.82f, 0.64f, 0.44f, 1});
  const MaterialRef& frame = hs.paint.door_frame;
  for (float side : {-1.0f, 1.0f}) {
    engine::Object& hinge =
        local_child(root, side < 0 ? "HingeL" : "HingeR", {side * kDoorWidth * 0.5f, 0, 0});
    engine::Object& leaf = local_child(hinge, "Leaf", {-side * kLeafWidth * 0.5f, 0, 0});
    look(leaf, engine::Shape::Box, {kLeafWidth, kLeafHeight, kLeafThickness}, leaf_paint,
         {0, kLeafHeight * 0.5f, 0});
    for (float y : {0.55f, 1.5f})
      look(leaf, engine::Shape::Box, {kLeafWidth - 0.18f, 0.6f, kLeafThickness + 0.01f}, panel,
           {0, y, 0});
    look(leaf, engine::Shape::Sphere, glm::vec3(0.07f), hs.paint.metal,
         {-side * (kLeafWidth * 0.5f - 0.08f), 1.0f, 0});
    if (swing) swing->leaves.push_back({&hinge, side});
  }
  look(root, engine::Shape::Box,
       {kDoorWidth + 0.1f, kWallHeight - kLeafHeight, kWallThickness + 0.04f}, frame,
       {0, (kWallHeight + kLeafHeight) * 0.5f, 0});
  root.set_layer(kWallLayer);
  auto& shut = root.add_component<engine::BoxCollider>(
      glm::vec3(kDoorWidth, kLeafHeight, kLeafThickness), glm::vec3(0, kLeafHeight * 0.5f, 0));
  if (swing) swing->shut = &shut;
}

// A door at the middle of its gap, its +z axis turned `yaw` degrees from north into its room.
Door door(HouseScene& hs, engine::Object& doors, const char* name, glm::vec3 at, float yaw) {
  Door d;
  d.root = &place(doors, name, at, yaw);
  d.root->add_component<engine::Animator>(door_controller());
  auto& swing = d.root->add_component<DoorSwing>();
  const float middle = (kWallThickness * 0.5f + kVolumeDepth) * 0.5f;
  d.inside = &local_child(*d.root, "Inside", {0, 0, middle});
  trigger_box(*d.inside, kDoorWidth, kVolumeDepth - kWallThickness * 0.5f);
  d.outside = &local_child(*d.root, "Outside", {0, 0, -middle});
  trigger_box(*d.outside, kDoorWidth, kVolumeDepth - kWallThickness * 0.5f);
  leaves(hs, *d.root, &swing);
  return d;
}

// `room`'s check volume just inside `d`, and its floor.
engine::Object& check_volume(engine::Object& room, const Door& d) {
  engine::Object& v = room.create_child("DoubleCheck");
  v.set_position(d.root->transform_point({0, 0, kCheckFrom + kCheckDepth * 0.5f}));
  v.set_rotation(d.root->rotation());
  trigger_box(v, kDoorWidth, kCheckDepth);
  DoubleCheck::add_to(v).RoomItems = &room;
  return v;
}

void room_area(engine::Object& room, std::initializer_list<Rect> rects) {
  auto& area = room.add_component<RoomArea>();
  for (const Rect& r : rects) area.rects.push_back({r.x0, r.z0, r.x1, r.z1});
}

// What the two volumes of a door between `outer` (its outside) and `inner` (its inside) switch.
void wire_inner_door(const Door& d, engine::Object& outer, engine::Object& inner,
                     engine::Object& outer_check, engine::Object& inner_check) {
  auto& out = d.outside->add_component<InnerDoorOpenOutside>();
  out.previousRoomItems = &outer;
  out.nextRoomItems = &inner;
  out.dCheck = &inner_check;
  out.innerDCheck = &outer_check;
  auto& in = d.inside->add_component<InnerDoorOpenInside>();
  in.previousRoomItems = &inner;
  in.nextRoomItems = &outer;
  in.dCheck = &inner_check;
  in.innerDCheck = &outer_check;
}

// The black overlay of the crossing, over the game and under the controls and the HUD.
engine::Image& black_screen(HouseScene& hs) {
  engine::Object& canvas = ui_canvas(hs.scene, "Crossing", 5);
  engine::Object& screen = ui_object(canvas, "blackScreen");
  engine::Image& image = add_image(screen, {0, 0, 1, 1}, {0, 0, 0, 1});
  screen.set_active(false);
  return image;
}

// The shut back door and the volumes on its two sides, each with the point it carries the player
// to just clear of the other.
void back_door(HouseScene& hs, engine::Object& doors, engine::Object& kitchen,
               engine::Object& lawn) {
  engine::Object& root = place(doors, "DoorBack", kBackDoor, 180);
  leaves(hs, root, nullptr);
  engine::Image& screen = black_screen(hs);
  // Each side's volume, from the middle of the wall (+ into the kitchen), and where it leads.
  struct Side {
    const char* name;
    float from_wall;
    glm::vec3 arrival;
  };
  const float width = 2.0f, depth = 0.6f, middle = kWallThickness * 0.5f + depth * 0.5f;
  for (const Side& s :
       {Side{"EnterLawn", middle, kLawnArrival}, Side{"EnterHouse", -middle, kKitchenArrival}}) {
    engine::Object& v = local_child(root, s.name, {0, 0, s.from_wall});
    trigger_box(v, width, depth);
    v.create_child("arrival").set_position(s.arrival);
    auto& crossing = v.add_component<EnterLawn>();
    crossing.blackScreen = &screen;
    crossing.kitchen = &kitchen;
    crossing.lawn = &lawn;
  }
}

}  // namespace

void build_house_doors(HouseScene& hs) {
  engine::Object* lounge = hs.room("lounge");
  engine::Object* children = hs.room("childrenRoom");
  engine::Object* corridor = hs.room("corridor");
  engine::Object* kitchen = hs.room("kitchen");
  engine::Object* niece = hs.room("nieceRoom");
  engine::Object* laundry = hs.room("laundry");
  engine::Object* yard = hs.room("frontYard");
  engine::Object* lawn = hs.room("lawn");
  if (!hs.house || !lounge || !children || !corridor || !kitchen || !niece || !laundry || !yard ||
      !lawn) {
    hs.scene.world().log().write("house: a room is missing, so the house has no doors");
    return;
  }
  engine::Object& doors = hs.house->create_child("doors");

  // The front door first: the corridor's check volume stands inside it.
  Door front = door(hs, doors, "DoorFront", kFrontDoor, 0);
  front.outside->add_component<DoorOpenOutside>().RoomItems = corridor;
  front.inside->add_component<DoorOpenInside>().RoomItems = corridor;
  engine::Object& corridor_check = check_volume(*corridor, front);

  struct Plan {
    const char* name;
    glm::vec3 at;
    float yaw;
    engine::Object* outer;
    engine::Object* inner;
  };
  // The rooms off the corridor open from it; the laundry opens from the kitchen.
  const Plan plans[] = {
      {"DoorLounge", kLoungeDoor, -90, corridor, lounge},
      {"DoorChildren", kChildrenDoor, -90, corridor, children},
      {"DoorKitchen", kKitchenDoor, 90, corridor, kitchen},
      {"DoorNiece", kNieceDoor, 90, corridor, niece},
      {"DoorLaundry", kLaundryDoor, 180, kitchen, laundry},
  };
  // The doors, then each room's check volume behind the door into it, then what the doors'
  // volumes switch, which names the check volumes on both sides.
  std::vector<Door> built;
  for (const Plan& p : plans) built.push_back(door(hs, doors, p.name, p.at, p.yaw));
  std::map<engine::Object*, engine::Object*> check = {{corridor, &corridor_check}};
  for (std::size_t i = 0; i < built.size(); ++i)
    check[plans[i].inner] = &check_volume(*plans[i].inner, built[i]);
  for (std::size_t i = 0; i < built.size(); ++i)
    wire_inner_door(built[i], *plans[i].outer, *plans[i].inner, *check[plans[i].outer],
                    *check[plans[i].inner]);

  room_area(*lounge, {kLounge});
  room_area(*children, {kChildrenRoom});
  room_area(*corridor, {kCorridor});
  room_area(*kitchen, {kKitchen});
  room_area(*niece, {kNieceRoom});
  room_area(*laundry, {kLaundry});
  room_area(*lawn, {kLawn});
  room_area(*yard, {{kFrontYard.x0, kFrontYard.z0, kFrontYard.x1, kLounge.z0},
                    {kFrontYard.x0, kLounge.z0, kLounge.x0, kKitchen.z1},
                    {kKitchen.x1, kLounge.z0, kFrontYard.x1, kKitchen.z1}});

  back_door(hs, doors, *kitchen, *lawn);

  // The front gate, on the yard's side.
  engine::Object& gate = place(*hs.structure, "FrontGate", {0, 0, kFrontYard.z0 + 0.6f});
  trigger_box(gate, 2.4f, 0.8f);
  gate.add_component<OutterDoubleCheck>().RoomItems = yard;
}

}  // namespace content::house
