// The doors in the real house: a door in every doorway with its volumes and its rooms, no level
// starting inside a door's volume, doors that swing open as the character walks into them and
// rooms that go off behind it on the way from the lounge to the lawn, and the room the character
// stands in on after every walk through the house.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "content/house/catalogue/level_table.h"
#include "content/house/layout.h"
#include "content/house/main_scene.h"
#include "content/house/rooms/door_swing.h"
#include "content/registry.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "house/door_open_inside.h"
#include "house/door_open_outside.h"
#include "house/double_check.h"
#include "house/enter_lawn.h"
#include "house/inner_door_open_inside.h"
#include "house/inner_door_open_outside.h"
#include "house/outter_double_check.h"
#include "house/room_area.h"
#include "platform/joystick/cross_platform_input.h"
#include "player/pick_item.h"
#include "story/level_timer.h"
#include "story/objectonoff.h"
#include "support/stick_walker.h"
#include "support/world_fixture.h"

namespace {

namespace house = content::house;
using engine::Object;

class HouseDoorsPlay : public testing_support::WorldFixture {
 protected:
  void SetUp() override { content::register_scenes(world); }
  void TearDown() override { world.service<platform::CrossPlatformInput>().set_stick(0, 0); }

  // The house with level `number` set up and started; `untimed` takes its time limit away.
  void play(int number, bool untimed = false) {
    world.settings().set_int("Level", number - 1);
    world.load_scene_now(content::kMainScene);
    if (untimed) obj("HouseUI/UpBtn/Countdown").get_component<LevelTimer>()->limits.fill(0);
    run_opening();
    auto* start = obj("HouseUI/start/startok").get_component<engine::Button>();
    ASSERT_TRUE(start && world.service<engine::UiSystem>().press(*start));
    frames(2);
  }
  Object& obj(const std::string& path) {
    engine::Scene* scene = world.find_loaded_scene(content::kMainScene);
    Object* o = scene ? scene->find(path) : nullptr;
    if (!o && scene)
      for (auto& root : scene->roots())
        if (!o) o = root->name() == path ? root.get() : root->find_descendant(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Object& me() { return *world.find_with_tag("Player"); }
  // Walks the character to `target` as the driver's walkto does, calling `each` every frame.
  bool walk_to(const std::string& target, std::string& why,
               const std::function<void()>& each = {}) {
    app::Autoplayer player(world);
    auto task = player.walk_to(obj(target));
    const auto state = testing_support::run_task(world, *task, 90, why, each);
    if (state == app::PlayTask::State::Running) why = "time out";
    return state == app::PlayTask::State::Done;
  }
  // The room groups whose floor holds `p`.
  std::vector<std::string> rooms_at(glm::vec3 p) {
    std::vector<std::string> out;
    for (const char* r : kRooms) {
      auto* area = obj(r).get_component<RoomArea>();
      for (const RoomArea::Rect& rect : area ? area->rects : std::vector<RoomArea::Rect>{})
        if (p.x > rect.x0 && p.x < rect.x1 && p.z > rect.z0 && p.z < rect.z1) out.push_back(r);
    }
    return out;
  }

  static constexpr const char* kRooms[] = {"lounge",    "childrenRoom", "corridor", "kitchen",
                                           "nieceRoom", "laundry",      "lawn",     "frontYard"};
};

TEST_F(HouseDoorsPlay, EveryDoorwayHasADoorWithItsVolumesAndItsRooms) {
  play(1);
  struct Case {
    const char* door;
    const char* outer;  // the room its outside volume stands in; null: outdoors
    const char* inner;
  };
  const Case cases[] = {
      {"DoorFront", nullptr, "corridor"},           {"DoorLounge", "corridor", "lounge"},
      {"DoorChildren", "corridor", "childrenRoom"}, {"DoorKitchen", "corridor", "kitchen"},
      {"DoorNiece", "corridor", "nieceRoom"},       {"DoorLaundry", "kitchen", "laundry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door);
    Object& root = obj(std::string("House/doors/") + c.door);
    auto* animator = root.get_component<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    std::vector<std::string> params;
    for (const auto& p : animator->controller()->parameters) params.push_back(p.name);
    EXPECT_EQ(params, (std::vector<std::string>{"openDoor", "inside"}));
    Object* in = root.child(0);
    Object* out = root.find("Outside");
    ASSERT_TRUE(in && out);
    for (Object* v : {in, out}) {
      auto* box = v->get_component<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->is_trigger());
    }
    // Shut, it closes the gap for the character and the cameras.
    auto* shut = root.get_component<engine::BoxCollider>();
    ASSERT_NE(shut, nullptr);
    EXPECT_FALSE(shut->is_trigger());
    EXPECT_TRUE(shut->enabled());
    EXPECT_EQ(root.layer(), house::kWallLayer);
    EXPECT_NE(root.find("HingeL/Leaf"), nullptr);
    EXPECT_NE(root.find("HingeR/Leaf"), nullptr);

    Object& inner = obj(c.inner);
    ASSERT_NE(inner.find("DoubleCheck"), nullptr);
    auto* check = inner.find("DoubleCheck")->get_component<DoubleCheck>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->RoomItems.get(), &inner);
    EXPECT_FALSE(check->enabled()) << "idle";
    EXPECT_NE(inner.get_component<RoomArea>(), nullptr);
    if (!c.outer) {
      auto* o = out->get_component<DoorOpenOutside>();
      auto* i = in->get_component<DoorOpenInside>();
      ASSERT_TRUE(o && i);
      EXPECT_EQ(o->RoomItems.get(), &inner);
      EXPECT_EQ(i->RoomItems.get(), &inner);
      EXPECT_EQ(o->m_Animator.get(), animator);
      EXPECT_EQ(o->insideObject.get(), in);
      EXPECT_EQ(i->outsideObject.get(), out);
      continue;
    }
    Object& outer = obj(c.outer);
    auto* o = out->get_component<InnerDoorOpenOutside>();
    auto* i = in->get_component<InnerDoorOpenInside>();
    ASSERT_TRUE(o && i);
    EXPECT_EQ(o->previousRoomItems.get(), &outer);
    EXPECT_EQ(o->nextRoomItems.get(), &inner);
    EXPECT_EQ(i->previousRoomItems.get(), &inner);
    EXPECT_EQ(i->nextRoomItems.get(), &outer);
    EXPECT_EQ(o->dCheck.get(), inner.find("DoubleCheck"));
    EXPECT_EQ(o->innerDCheck.get(), outer.find("DoubleCheck"));
    EXPECT_EQ(i->dCheck.get(), o->dCheck.get());
    EXPECT_EQ(i->innerDCheck.get(), o->innerDCheck.get());
    EXPECT_EQ(i->m_Animator.get(), animator);
    EXPECT_EQ(o->insideObject.get(), in);
    EXPECT_EQ(i->outsideObject.get(), out);
    // The outside volume stands in the outer room, the inside volume and the check in the inner.
    EXPECT_EQ(rooms_at(out->position()), std::vector<std::string>{c.outer});
    EXPECT_EQ(rooms_at(in->position()), std::vector<std::string>{c.inner});
    EXPECT_EQ(rooms_at(inner.find("DoubleCheck")->position()), std::vector<std::string>{c.inner});
  }

  // The back door stays shut; its two volumes carry the player across and back.
  Object& back = obj("House/doors/DoorBack");
  EXPECT_EQ(back.get_component<engine::Animator>(), nullptr);
  ASSERT_NE(back.get_component<engine::BoxCollider>(), nullptr);
  EXPECT_FALSE(back.get_component<engine::BoxCollider>()->is_trigger());
  for (const char* name : {"EnterLawn", "EnterHouse"}) {
    SCOPED_TRACE(name);
    Object& v = obj(name);
    auto* crossing = v.get_component<EnterLawn>();
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->kitchen.get(), &obj("kitchen"));
    EXPECT_EQ(crossing->lawn.get(), &obj("lawn"));
    EXPECT_EQ(crossing->blackScreen.get(),
              obj("Crossing/blackScreen").get_component<engine::Image>());
    ASSERT_GE(v.child_count(), 1u);
  }
  EXPECT_EQ(rooms_at(obj("EnterLawn").position()), std::vector<std::string>{"kitchen"});
  EXPECT_EQ(rooms_at(obj("EnterLawn").child(0)->position()), std::vector<std::string>{"lawn"});
  EXPECT_EQ(rooms_at(obj("EnterHouse").child(0)->position()), std::vector<std::string>{"kitchen"});
  EXPECT_FALSE(obj("Crossing/blackScreen").active_self());
  EXPECT_EQ(obj("FrontGate").get_component<OutterDoubleCheck>()->RoomItems.get(),
            &obj("frontYard"));
  // The doors and the crossing are outside every room group: switching rooms never stops them.
  for (const char* r : kRooms) EXPECT_FALSE(obj(r).is_ancestor_of(obj("House/doors")));
}

// A level's props that belong to a room stand in its group, so they go off and on with it, and
// its switch zones still find them; other visits do not build them.
TEST_F(HouseDoorsPlay, ALevelsPropsInARoomAreSwitchedWithTheRoom) {
  struct Case {
    int level;
    const char* prop;
    const char* room;
    const char* zone;  // removes the prop when the player takes it, or offers it
  };
  const Case cases[] = {{1, "Book1", "lounge", "BookZone"},
                        {5, "fireex", "corridor", "ExtinguisherZone"},
                        {15, "Key", "lawn", "KeyPickup"},
                        {15, "Niece", "nieceRoom", nullptr},
                        {16, "Diamond", "kitchen", "DiamondPickup"},
                        {16, "Friend", "frontYard", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    play(c.level);
    Object& prop = obj(c.prop);
    EXPECT_EQ(prop.parent(), &obj(c.room));
    if (c.zone) {
      Object& zone = obj(c.zone);
      if (auto* offer = zone.get_component<pickItem>()) {
        EXPECT_EQ(offer->item.get(), &prop);
      } else {
        const auto& removes = zone.get_component<objectonoff>()->objectdestroy;
        ASSERT_EQ(removes.size(), 1u);
        EXPECT_EQ(removes[0].get(), &prop);
      }
    }
    obj(c.room).set_active(false);
    EXPECT_FALSE(prop.active_in_hierarchy());
  }
  play(15);
  engine::Scene* scene = world.find_loaded_scene(content::kMainScene);
  for (auto& root : scene->roots()) EXPECT_EQ(root->find_descendant("Diamond"), nullptr);
  for (const std::string& line : world.log().lines())
    EXPECT_EQ(line.find("to switch"), std::string::npos) << line;
}

// A level starting inside a door's volume would open it, or cross to the lawn, before the player
// has moved; every arrival point is clear of the volume that leads back.
TEST_F(HouseDoorsPlay, NoLevelStartsOrArrivesInsideADoorsVolume) {
  play(1);
  auto& physics = world.service<engine::PhysicsWorld>();
  auto doorish = [](const Object& o) {
    return o.get_component<DoorOpenOutside>() || o.get_component<DoorOpenInside>() ||
           o.get_component<InnerDoorOpenOutside>() || o.get_component<InnerDoorOpenInside>() ||
           o.get_component<DoubleCheck>() || o.get_component<EnterLawn>() ||
           o.get_component<OutterDoubleCheck>();
  };
  std::vector<std::pair<std::string, glm::vec3>> spots;
  for (int n = 1; n <= static_cast<int>(house::level_table().size()); ++n)
    spots.push_back({"level " + std::to_string(n), house::level_table()[n - 1].start});
  for (const char* v : {"EnterLawn", "EnterHouse"})
    spots.push_back({std::string(v) + "'s arrival", obj(v).child(0)->position()});
  for (const auto& [what, at] : spots)
    for (float h : {0.35f, 1.3f})
      for (engine::Collider* c :
           physics.overlap_sphere(at + glm::vec3(0, h, 0), 0.32f, engine::kAllLayers, true))
        EXPECT_FALSE(doorish(c->object())) << what << " stands in " << c->object().path();
}

TEST_F(HouseDoorsPlay, FromTheLoungeToTheLawnTheDoorsOpenAndTheRoomsGoOffBehind) {
  play(2);  // starts in the lounge
  // How wide each door swung, and whether it was ever open and solid at once.
  std::map<std::string, float> widest;
  bool solid_while_open = false;
  auto watch = [&] {
    for (const char* d : {"DoorLounge", "DoorKitchen"}) {
      Object& door = obj(std::string("House/doors/") + d);
      const float a = std::fabs(door.get_component<house::DoorSwing>()->angle());
      widest[d] = std::max(widest[d], a);
      if (a > 0 && door.get_component<engine::BoxCollider>()->enabled()) solid_while_open = true;
    }
  };

  std::string why;
  ASSERT_TRUE(walk_to("corridor", why, watch)) << why;
  EXPECT_GT(widest["DoorLounge"], 80.0f) << "swung open for the character";
  run_for(5.5);
  watch();
  EXPECT_FALSE(obj("lounge").active_self());
  EXPECT_EQ(obj("House/doors/DoorLounge").get_component<house::DoorSwing>()->angle(), 0.0f);
  EXPECT_TRUE(obj("House/doors/DoorLounge").get_component<engine::BoxCollider>()->enabled())
      << "shut again, and solid";

  ASSERT_TRUE(walk_to("kitchen", why, watch)) << why;
  EXPECT_GT(widest["DoorKitchen"], 80.0f);
  run_for(5.5);
  EXPECT_FALSE(obj("corridor").active_self());
  EXPECT_TRUE(obj("kitchen").active_self());

  bool crossed = false;
  ASSERT_TRUE(walk_to("lawn", why, [&] {
    if (!crossed && obj("Crossing/blackScreen").active_self()) {
      crossed = true;
      EXPECT_EQ(obj("Crossing/blackScreen").get_component<engine::Image>()->color.a, 1.0f);
      EXPECT_FALSE(obj("kitchen").active_self());
      EXPECT_TRUE(obj("lawn").active_self());
      EXPECT_GT(me().position().z, house::kBackDoor.z) << "carried out at once";
    }
  })) << why;
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(solid_while_open);
  EXPECT_FALSE(world.log().contains("Parent = DoorLounge"))
      << "the lounge was left from the inside, which names no door";
  EXPECT_TRUE(world.log().contains("Parent = DoorKitchen"));
}

// Around the whole house, then 11 s on each time, past every door's shutting and every
// countdown: the room the character stands in is on. Twice the character walks into a door from
// the corridor and turns back, which the rules as they stand would answer by switching off the
// corridor once the door shuts, and later the lounge as the character walks in.
TEST_F(HouseDoorsPlay, TheRoomTheCharacterStandsInIsAlwaysOn) {
  play(2, /*untimed=*/true);
  const char* tour[] = {"kitchen",      "lawn",
                        "laundry",      "nieceRoom",
                        "childrenRoom", "lounge",
                        "corridor",     "House/doors/DoorKitchen/Inside",
                        "corridor",     "House/doors/DoorLounge/Inside",
                        "corridor",     "lounge",
                        "frontYard"};
  for (const char* leg : tour) {
    std::string why;
    ASSERT_TRUE(walk_to(leg, why)) << leg << ": " << why;
    for (int t = 0; t < 11; ++t) {
      run_for(1.0);
      for (const std::string& r : rooms_at(me().position()))
        EXPECT_TRUE(obj(r).active_in_hierarchy()) << "standing in " << r << " after " << leg;
    }
  }
  EXPECT_TRUE(world.log().contains("Parent = DoorKitchen"));
  EXPECT_FALSE(world.log().contains("Items Off."));
}

}  // namespace
