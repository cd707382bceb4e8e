#pragma once
// A small scene for the trigger-zone tests: the level catalogue's object at the root with the
// stage group of level 3 (Stage1 on, Stage2 off) and a "Zones" group below it, where the tests
// put their zones, and bodies that are teleported into and out of them. Gravity is off for the
// bodies so they stay where they are put, or keep the velocity they are given.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/world.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

namespace zone_testing {

class ZoneFixture : public testing_support::WorldFixture {
 protected:
  // Builds the scene; `fill` adds zones below `zones` and bodies anywhere.
  void build_scene(const std::function<void(engine::Scene&, engine::Object& zones)>& fill) {
    build([&](engine::Scene& s) {
      engine::Object& root = s.create_object("LevelManager");
      auto& lm = root.add_component<LevelManager>();
      engine::Object& specifics = root.create_child("m_l3Specifics");
      specifics.create_child("Stage1");
      specifics.create_child("Stage2").set_active(false);
      lm.m_l3Specifics = &specifics;
      catalogue_object = &root;
      engine::Object& zones = root.create_child("Zones");
      fill(s, zones);
    });
  }

  // A 2 m trigger box at `at` with a marker effect child "particles".
  static engine::Object& zone_box(engine::Object& parent, const std::string& name, glm::vec3 at) {
    engine::Object& z = parent.create_child(name);
    z.set_position(at);
    z.add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
    z.create_child("particles").add_component<engine::ParticleEffect>();
    return z;
  }
  // A small ball with a rigid body, far from every zone.
  static engine::Object& body(engine::Scene& s, const std::string& name, const std::string& tag,
                              int layer) {
    engine::Object& b = s.create_object(name);
    b.set_tag(tag);
    b.set_layer(layer);
    b.set_position(kAway);
    b.add_component<engine::SphereCollider>(0.25f);
    b.add_component<engine::RigidBody>().set_use_gravity(false);
    return b;
  }

  // Teleports `b` to the middle of `zone` and lets the physics tell everyone.
  void move_into(engine::Object& b, const engine::Object& zone) {
    b.set_position(zone.position());
    frames(3);
  }
  void move_away(engine::Object& b) {
    b.set_position(kAway);
    frames(3);
  }

  LevelManager& catalogue() { return *catalogue_object->get_component<LevelManager>(); }
  bool stage_active(const char* name) {
    return catalogue_object->find(std::string("m_l3Specifics/") + name)->active_self();
  }
  int log_count(const std::string& line) {
    int n = 0;
    for (const auto& l : world.log().lines()) n += l == line;
    return n;
  }

  static constexpr glm::vec3 kAway{0.0f, 0.0f, -50.0f};
  engine::Object* catalogue_object = nullptr;
};

}  // namespace zone_testing
