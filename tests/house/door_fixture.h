#pragma once
// A small house for the door tests: two room groups, "Hall" (the outside of the door) and "Room"
// (its inside), each with its "DoubleCheck" volume, and between them a door: a root "Door" with a
// controller carrying "openDoor" and "inside", the inside volume "In" as its child 0 and the
// "Outside" volume, as a door to the outside or as a door between the two rooms. Bodies are
// small balls without gravity that the tests teleport into the volumes and out again.
//
//   z:  -6 Hall's check   -2 Outside   0 door   +2 In   +6 Room's check      (x = 0)

#include <string>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/rigid_body.h"
#include "engine/world.h"
#include "house/bodies.h"
#include "house/door_open_inside.h"
#include "house/door_open_outside.h"
#include "house/double_check.h"
#include "house/inner_door_open_inside.h"
#include "house/inner_door_open_outside.h"
#include "house/room_area.h"
#include "support/world_fixture.h"

namespace door_testing {

using engine::Object;

enum class DoorKind { ToTheOutside, BetweenRooms };

class DoorFixture : public testing_support::WorldFixture {
 protected:
  static constexpr glm::vec3 kAway{20.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 kOutside{0.0f, 0.0f, -2.0f};
  static constexpr glm::vec3 kInside{0.0f, 0.0f, 2.0f};
  static constexpr glm::vec3 kHallCheck{0.0f, 0.0f, -6.0f};
  static constexpr glm::vec3 kRoomCheck{0.0f, 0.0f, 6.0f};

  // The scene; `with_areas` gives both rooms their floor: the hall z < 0, the room z > 0.
  void build_house(DoorKind kind, bool with_areas = false) {
    build([&](engine::Scene& s) {
      hall = &room(s, "Hall", kHallCheck);
      room_ = &room(s, "Room", kRoomCheck);
      if (with_areas) {
        hall->add_component<RoomArea>().rects = {{-10, -10, 10, 0}};
        room_->add_component<RoomArea>().rects = {{-10, 0, 10, 10}};
        for (Object* r : {hall, room_}) r->get_component<RoomArea>()->margin = 0.2f;
      }
      door = &s.create_object("Door");
      door->add_component<engine::Animator>(controller());
      inside = &volume(*door, "In", kInside);
      outside = &volume(*door, "Outside", kOutside);
      if (kind == DoorKind::ToTheOutside) {
        outside->add_component<DoorOpenOutside>().RoomItems = room_;
        inside->add_component<DoorOpenInside>().RoomItems = room_;
      } else {
        auto& out = outside->add_component<InnerDoorOpenOutside>();
        out.previousRoomItems = hall;
        out.nextRoomItems = room_;
        out.dCheck = room_->find("DoubleCheck");
        out.innerDCheck = hall->find("DoubleCheck");
        auto& in = inside->add_component<InnerDoorOpenInside>();
        in.previousRoomItems = room_;
        in.nextRoomItems = hall;
        in.dCheck = room_->find("DoubleCheck");
        in.innerDCheck = hall->find("DoubleCheck");
      }
      player = &ball(s, "Player", "Player", kAway);
      stranger = &ball(s, "Ball", "ball", kAway);
    });
    frames(1);
    log_mark = world.log().size();
  }

  // Puts `b` at `at` and lets the physics tell everyone.
  void put(Object& b, glm::vec3 at) {
    b.set_position(at);
    frames(2);
  }

  engine::Animator& animator() { return *door->get_component<engine::Animator>(); }
  bool param(const char* name) { return animator().get_bool(name); }
  engine::BoxCollider& box(Object& o) { return *o.get_component<engine::BoxCollider>(); }
  DoubleCheck& check_of(Object& group) {
    return *group.find("DoubleCheck")->get_component<DoubleCheck>();
  }
  // How often `line` was logged since the house was built.
  int log_count(const std::string& line) {
    int n = 0;
    for (const auto& l : world.log().since(log_mark)) n += l == line;
    return n;
  }

  Object* hall = nullptr;
  Object* room_ = nullptr;
  Object* door = nullptr;
  Object* inside = nullptr;
  Object* outside = nullptr;
  Object* player = nullptr;
  Object* stranger = nullptr;
  std::size_t log_mark = 0;

 private:
  static std::shared_ptr<const engine::ControllerDef> controller() {
    return engine::ControllerBuilder("Door")
        .bool_param("openDoor")
        .bool_param("inside")
        .layer("Base")
        .state("Closed", 0)
        .build()
        .controller;
  }
  // A 2 m trigger box at `at` under `parent`.
  static Object& volume(Object& parent, const std::string& name, glm::vec3 at) {
    Object& v = parent.create_child(name);
    v.set_position(at);
    v.add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
    return v;
  }
  static Object& room(engine::Scene& s, const std::string& name, glm::vec3 check_at) {
    Object& g = s.create_object(name);
    DoubleCheck::add_to(volume(g, "DoubleCheck", check_at)).RoomItems = &g;
    g.create_child("Sofa");
    return g;
  }
};

}  // namespace door_testing
