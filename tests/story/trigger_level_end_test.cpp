/*
 * Checks the zones that end a level or move it to its second stage when a body enters. The kind of
 * zone and its detection setting decide which bodies count; a zone that fires hides its marker and
 * clears the arrow flag. A level-end zone then tries to freeze the body and starts the success
 * sequence on the level catalogue, which clears the level about three seconds later. A stage zone
 * logs "Triggered" and tells the catalogue it found when it was created. Each test builds a scene,
 * moves bodies in, and reads the results from the scene, the log and LevelState.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "story/enter_into_trigger.h"
#include "story/trigger_level_end.h"
#include "story/zone_fixture.h"

namespace {

using DetectionBase = TriggerLevelEnd::DetectionBase;
using CallType = TriggerLevelEnd::CallType;
using engine::RigidBody;

// A stand-in catalogue that counts what it hears.
class RecordingCatalogue : public engine::Component, public EnterIntoTrigger {
 public:
  int triggered = 0;
  int successes = 0;
  void Triggered() override { ++triggered; }
  void TriggerSuccess() override { ++successes; }
};

class LevelEndZone : public zone_testing::ZoneFixture {
 protected:
  // A zone at `at` below `parent`, its marker as `particles`.
  static TriggerLevelEnd& add_zone(engine::Object& parent, const std::string& name, glm::vec3 at,
                                   CallType call = CallType::LEVEL_END,
                                   DetectionBase detection = DetectionBase::TAG) {
    engine::Object& z = zone_box(parent, name, at);
    auto& zone = z.add_component<TriggerLevelEnd>();
    zone.callType = call;
    zone.detectionBase = detection;
    // The marker is the child that zone_box makes under this name; marker_on looks it up by the
    // same name.
    zone.particles = z.find("particles");
    return zone;
  }
  static bool marker_on(const TriggerLevelEnd& zone) {
    return zone.object().find("particles")->active_self();
  }
  static std::uint32_t freeze_of(const engine::Object& o) {
    // Needs a rigid body on this very object, since the result is used directly. For a rider made
    // of several objects, pass the one that carries the body.
    return o.get_component<RigidBody>()->constraints();
  }
};

TEST_F(LevelEndZone, DefaultZoneIgnoresABallAndEndsTheLevelForThePlayer) {
  TriggerLevelEnd* zone = nullptr;
  engine::Object *ball = nullptr, *player = nullptr;
  build_scene([&](engine::Scene& s, engine::Object& zones) {
    // Built by hand instead of with add_zone, so that the call type, the detection and the tag
    // keep their defaults, which are what this test is about.
    zone = &zones.create_child("End").add_component<TriggerLevelEnd>();
    zone->object().add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
    zone->particles = &zone->object().create_child("particles");
    zone->particles->add_component<engine::ParticleEffect>();
    ball = &body(s, "Ball", "ball", 0);
    player = &body(s, "Player", "Player", TriggerLevelEnd::PLAYER);
  });

  move_into(*ball, zone->object());
  EXPECT_TRUE(marker_on(*zone));
  EXPECT_EQ(freeze_of(*ball), RigidBody::FreezeNone);
  EXPECT_TRUE(ProcessState::of(world).LevelState.isArrowNeeded());
  EXPECT_FALSE(catalogue().success_started());
  // Longer than the three seconds of the success sequence, so one wrongly started by the ball
  // would have cleared the level by now.
  run_for(4);
  EXPECT_FALSE(ProcessState::of(world).LevelState.levelCleared());

  // The player runs in and stops dead where the zone caught it.
  player->get_component<RigidBody>()->set_velocity({2, 0, 0});
  // The player arrives with a velocity, so the position check further down shows that the freeze
  // really stops it.
  move_into(*player, zone->object());
  EXPECT_FALSE(marker_on(*zone));
  EXPECT_EQ(freeze_of(*player), RigidBody::FreezeAll);
  // 3 s after it was caught, not before, the level counts as cleared.
  const glm::vec3 caught = player->position();
  frames(30);
  EXPECT_LT(glm::distance(player->position(), caught), 1e-4f);
  EXPECT_FALSE(ProcessState::of(world).LevelState.isArrowNeeded());
  EXPECT_TRUE(catalogue().success_started());
  EXPECT_EQ(log_count("Triggered"), 0);

  // Subtracts the thirty frames already run, which puts this check 2.8 s after the catch and the
  // next one at 3.2 s, either side of the three seconds.
  run_for(2.8 - 30 * kFrame);
  EXPECT_FALSE(ProcessState::of(world).LevelState.levelCleared());
  run_for(0.4);
  EXPECT_TRUE(ProcessState::of(world).LevelState.levelCleared());
}

// Who sets a zone off, by how it is set up. A level-end zone goes by tag or by layer as told; a
// stage zone takes the player's layer or the tag, whatever its detection says.
TEST_F(LevelEndZone, DetectionDecidesWhichBodiesSetTheZoneOff) {
  struct Case {
    const char* what;
    CallType call;
    DetectionBase detection;
    const char* zone_tag;  // null: the default
    const char* tag;
    int layer;
    bool fires;
  };
  // Rows come in pairs that differ in one respect. For example, a ball on layer 10 does not fire a
  // level-end zone that goes by tag, but does fire one that goes by layer, and a stage zone as
  // well.
  const std::vector<Case> cases = {
      {"tag zone, the player", CallType::LEVEL_END, DetectionBase::TAG, nullptr, "Player", 0, true},
      {"tag zone, a ball on the player's layer", CallType::LEVEL_END, DetectionBase::TAG, nullptr,
       "ball", 10, false},
      {"tag zone with its own tag", CallType::LEVEL_END, DetectionBase::TAG, "Friend", "Friend", 0,
       true},
      {"tag zone with its own tag, the player", CallType::LEVEL_END, DetectionBase::TAG, "Friend",
       "Player", 10, false},
      {"layer zone, anything on layer 10", CallType::LEVEL_END, DetectionBase::LAYER, nullptr,
       "ball", 10, true},
      {"layer zone, the tag off the layer", CallType::LEVEL_END, DetectionBase::LAYER, nullptr,
       "Player", 0, false},
      {"stage zone, the tag", CallType::LEVEL_MANAGER, DetectionBase::TAG, nullptr, "Player", 0,
       true},
      {"stage zone, layer 10", CallType::LEVEL_MANAGER, DetectionBase::TAG, nullptr, "ball", 10,
       true},
      {"stage zone set to layers, the tag off the layer", CallType::LEVEL_MANAGER,
       DetectionBase::LAYER, nullptr, "Player", 3, true},
      {"stage zone set to layers, its own tag", CallType::LEVEL_MANAGER, DetectionBase::LAYER,
       "Friend", "Friend", 0, true},
      {"stage zone, neither", CallType::LEVEL_MANAGER, DetectionBase::LAYER, nullptr, "ball", 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is a level start, as the game manager makes it.
    ProcessState::of(world).LevelState.makeArrowNeeded();
    // LevelState belongs to the world and outlives each rebuilt scene, so what one case changed
    // would leak into the next. Level 3 is one of those with a second stage to move to.
    ProcessState::of(world).LevelState.CurrentLevel = 3;
    const std::size_t log_from = world.log().size();
    TriggerLevelEnd* zone = nullptr;
    engine::Object* b = nullptr;
    build_scene([&](engine::Scene& s, engine::Object& zones) {
      zone = &add_zone(zones, "Zone", glm::vec3(0.0f), c.call, c.detection);
      // A row without a tag leaves the zone's default in place, so the default is tested too.
      if (c.zone_tag) zone->m_Tag = c.zone_tag;
      b = &body(s, "Body", c.tag, c.layer);
    });
    move_into(*b, zone->object());

    EXPECT_EQ(marker_on(*zone), !c.fires);
    EXPECT_EQ(ProcessState::of(world).LevelState.isArrowNeeded(), !c.fires);
    // The two outcomes exclude each other. For "stage zone, layer 10" ends is false and stages is
    // true: no freeze and no success, Stage2 on, Stage1 off and one "Triggered" line.
    const bool ends = c.fires && c.call == CallType::LEVEL_END;
    const bool stages = c.fires && c.call == CallType::LEVEL_MANAGER;
    EXPECT_EQ(catalogue().success_started(), ends);
    EXPECT_EQ(freeze_of(*b), ends ? RigidBody::FreezeAll : RigidBody::FreezeNone);
    EXPECT_EQ(stage_active("Stage2"), stages);
    EXPECT_EQ(stage_active("Stage1"), !stages);
    const auto lines = world.log().since(log_from);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Triggered"), stages ? 1 : 0);
  }
}

TEST_F(LevelEndZone, StageZoneEnteredTwiceReportsTwiceAndTheSecondChangesNothing) {
  ProcessState::of(world).LevelState.CurrentLevel = 3;
  TriggerLevelEnd* zone = nullptr;
  engine::Object* player = nullptr;
  build_scene([&](engine::Scene& s, engine::Object& zones) {
    zone = &add_zone(zones, "Stage", glm::vec3(0.0f), CallType::LEVEL_MANAGER);
    player = &body(s, "Player", "Player", TriggerLevelEnd::PLAYER);
  });
  move_into(*player, zone->object());
  move_away(*player);
  // Raises the arrow flag again, so that finding it down afterwards proves the second entry was
  // handled although the stages no longer change.
  ProcessState::of(world).LevelState.makeArrowNeeded();
  move_into(*player, zone->object());

  EXPECT_EQ(log_count("Triggered"), 2);
  EXPECT_FALSE(ProcessState::of(world).LevelState.isArrowNeeded());
  EXPECT_FALSE(stage_active("Stage1"));
  EXPECT_TRUE(stage_active("Stage2"));
  EXPECT_FALSE(marker_on(*zone));
  // A stage zone neither ends the level nor stops the player.
  EXPECT_FALSE(catalogue().success_started());
  EXPECT_EQ(freeze_of(*player), RigidBody::FreezeNone);
}

// The stage path reports to the nearest catalogue on or above the zone, as found when the zone
// was created; the level-end path asks for the level catalogue itself, found when it fires.
TEST_F(LevelEndZone, StageZonesReportToTheNearestCatalogueAndLevelEndZonesToTheLevelCatalogue) {
  ProcessState::of(world).LevelState.CurrentLevel = 3;
  RecordingCatalogue* nearest = nullptr;
  TriggerLevelEnd *stage = nullptr, *end = nullptr;
  engine::Object* player = nullptr;
  build_scene([&](engine::Scene& s, engine::Object& zones) {
    // Sits on the parent of both zones and is added before them, so it is what the stage zone
    // finds on its way up when it is created.
    nearest = &zones.add_component<RecordingCatalogue>();
    stage = &add_zone(zones, "Stage", {0, 0, 0}, CallType::LEVEL_MANAGER);
    // Ten units away from the stage zone, so that entering one does not set off the other.
    end = &add_zone(zones, "End", {10, 0, 0});
    player = &body(s, "Player", "Player", TriggerLevelEnd::PLAYER);
  });
  EXPECT_EQ(stage->entered_into_trigger(), nearest);

  move_into(*player, stage->object());
  move_away(*player);
  move_into(*player, stage->object());
  EXPECT_EQ(nearest->triggered, 2);
  // Only the recorder was told, so the real catalogue has not moved the level on.
  EXPECT_TRUE(stage_active("Stage1"));

  move_into(*player, end->object());
  EXPECT_TRUE(catalogue().success_started());
  // The end zone passes over the recorder, though it is nearer, and goes to the LevelManager.
  EXPECT_EQ(nearest->successes, 0);
}

TEST_F(LevelEndZone, LevelEndZoneFindsACatalogueThatCameAfterIt) {
  TriggerLevelEnd *stage = nullptr, *end = nullptr;
  engine::Object *group = nullptr, *player = nullptr;
  // Uses build rather than build_scene because this scene must start without a catalogue; the
  // message checked below depends on that.
  build([&](engine::Scene& s) {
    group = &s.create_object("Group");
    stage = &add_zone(*group, "Stage", {0, 0, 0}, CallType::LEVEL_MANAGER);
    end = &add_zone(*group, "End", {10, 0, 0});
    player = &body(s, "Player", "Player", TriggerLevelEnd::PLAYER);
  });
  EXPECT_TRUE(world.log().contains("TriggerLevelEnd: no level catalogue on or above Group/Stage"));
  auto& late = group->add_component<LevelManager>();
  // Lets the new catalogue run for a frame before a zone asks for it.
  frames(1);

  // Resolved once, at creation: the stage zone still has nobody to tell.
  move_into(*player, stage->object());
  EXPECT_EQ(stage->entered_into_trigger(), nullptr);
  // The line comes from the zone itself, so it appears even when there is no catalogue to tell.
  EXPECT_EQ(log_count("Triggered"), 1);

  move_into(*player, end->object());
  // The level-end path searches when it fires, so it finds the catalogue that was added later.
  EXPECT_TRUE(late.success_started());
}

TEST_F(LevelEndZone, TagZoneStopsTheRigidBodyOnTheParentOfTheColliderThatEntered) {
  TriggerLevelEnd* zone = nullptr;
  engine::Object* rider = nullptr;
  build_scene([&](engine::Scene& s, engine::Object& zones) {
    zone = &add_zone(zones, "End", glm::vec3(0.0f));
    rider = &s.create_object("Rider");
    rider->set_position(kAway);
    rider->add_component<RigidBody>().set_use_gravity(false);
    // The collider and the tag are on the child, while the rigid body is on the parent. The zone
    // has to match the tag of what entered and then look further up for the body to freeze.
    engine::Object& feet = rider->create_child("Feet");
    feet.set_tag("Player");
    feet.add_component<engine::SphereCollider>(0.25f);
  });
  // Gives the rider some speed, so there is motion for the zone to stop.
  rider->get_component<RigidBody>()->set_velocity({0, 0, 1});
  move_into(*rider, zone->object());

  EXPECT_EQ(freeze_of(*rider), RigidBody::FreezeAll);
  EXPECT_FALSE(marker_on(*zone));
  EXPECT_TRUE(catalogue().success_started());
}

// A layer zone stops only a rigid body on the collider's own object. Without one there is
// nothing to stop, but the body did reach the place, so the level still ends.
TEST_F(LevelEndZone, LayerZoneWithNoRigidBodyToStopStillEndsTheLevel) {
  TriggerLevelEnd* zone = nullptr;
  engine::Object* rider = nullptr;
  build_scene([&](engine::Scene& s, engine::Object& zones) {
    zone = &add_zone(zones, "End", glm::vec3(0.0f), CallType::LEVEL_END, DetectionBase::LAYER);
    rider = &s.create_object("Rider");
    rider->set_position(kAway);
    rider->add_component<RigidBody>().set_use_gravity(false);
    engine::Object& feet = rider->create_child("Feet");
    // Only the child is on the player's layer; it has a collider but no rigid body of its own.
    feet.set_layer(TriggerLevelEnd::PLAYER);
    feet.add_component<engine::SphereCollider>(0.25f);
  });
  move_into(*rider, zone->object());

  // Unlike the tag zone above, this one does not go up to the parent: the rider keeps its freedom,
  // the miss is logged, and the rest of the ending goes ahead.
  EXPECT_EQ(freeze_of(*rider), RigidBody::FreezeNone);
  EXPECT_TRUE(world.log().contains("TriggerLevelEnd: Feet has no rigid body to stop"));
  EXPECT_FALSE(marker_on(*zone));
  EXPECT_FALSE(ProcessState::of(world).LevelState.isArrowNeeded());
  EXPECT_TRUE(catalogue().success_started());
  // Just past the three seconds, so the sequence has run to its end without anything having been
  // frozen.
  run_for(3.1);
  EXPECT_TRUE(ProcessState::of(world).LevelState.levelCleared());
}

}  // namespace
