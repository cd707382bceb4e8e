/*
 * Checks two kinds of trigger zone by moving bodies into them. A switch zone reacts to the
 * "Player" tag and works through three lists, switching objects on, then off, then destroying
 * them. A trail marker reacts to any body and switches only itself off, leaving the next marker
 * alone. Each test builds its scene first and then moves a visitor in; a repeated entry needs the
 * visitor moved away in between.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "story/next_particles.h"
#include "story/objectonoff.h"
#include "story/zone_fixture.h"

namespace {

using engine::Object;

// Counts the trigger entries its object hears.
class EntryCounter : public engine::Component {
 public:
  int entries = 0;

 protected:
  void on_trigger_enter(engine::Collider& other) override {
    (void)other;
    ++entries;
  }
};

class SwitchZone : public zone_testing::ZoneFixture {
 protected:
  // Three bystanders: A starts off, B and C on. The lists name them by letter, in order.
  void build_switch(const std::string& on, const std::string& off, const std::string& destroy,
                    const char* tag = "Player", int layer = 10) {
    build_scene([&](engine::Scene& s, Object& zones) {
      // The bystanders must exist before the lists are filled, because refs looks them up by
      // position in this vector.
      for (const char* name : {"A", "B", "C"}) bystanders.push_back(&s.create_object(name));
      bystanders[0]->set_active(false);
      zone = &zone_box(zones, "Switch", glm::vec3(0.0f)).add_component<objectonoff>();
      zone->objecton = refs(on);
      zone->objectoff = refs(off);
      zone->objectdestroy = refs(destroy);
      visitor = &body(s, "Visitor", tag, layer);
    });
  }
  // The bystanders that are on and still in the scene, as letters.
  std::string on_now() {
    std::string out;
    for (const char* name : {"A", "B", "C"}) {
      Object* o = world.find_loaded_scene("Test")->find(name);
      // A destroyed object may still be found for a while, so one that is on its way out is not
      // counted.
      if (o && !o->destroying() && o->active_self()) out += name;
    }
    return out;
  }

  std::vector<Object*> bystanders;
  objectonoff* zone = nullptr;
  Object* visitor = nullptr;

 private:
  std::vector<engine::Ref<Object>> refs(const std::string& letters) {
    std::vector<engine::Ref<Object>> out;
    // 'A' is index 0, so "B" picks bystanders[1]. Only the letters A to C are valid here.
    for (char l : letters) out.emplace_back(bystanders[static_cast<std::size_t>(l - 'A')]);
    return out;
  }
};

TEST_F(SwitchZone, TheCharacterSwitchesTheListsInOrder) {
  struct Case {
    const char* what;
    const char *on, *off, *destroy;
    const char* tag;
    int layer;
    const char* on_after;
  };
  // With "AB" in the on list and "BA" in the off list, both end up off because the off list is
  // worked through second, which leaves only C.
  const Case cases[] = {
      {"three empty lists", "", "", "", "Player", 10, "BC"},
      {"on, off and away", "A", "B", "C", "Player", 10, "A"},
      {"in both lists ends up off", "AB", "BA", "", "Player", 10, "C"},
      {"another body is ignored", "A", "B", "C", "ball", 0, "BC"},
      {"the player's layer without the tag is ignored", "A", "B", "C", "Untagged", 10, "BC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // build_switch appends to this vector and refs counts from its front, so without clearing, the
    // letters would name objects of the previous case.
    bystanders.clear();
    build_switch(k.on, k.off, k.destroy, k.tag, k.layer);
    move_into(*visitor, zone->object());
    EXPECT_EQ(on_now(), k.on_after);
    EXPECT_TRUE(zone->object().active_self());
  }
}

TEST_F(SwitchZone, EnteringAgainRepeatsTheSwitchAndSkipsWhatIsGone) {
  build_switch("A", "B", "C");
  move_into(*visitor, zone->object());
  EXPECT_EQ(on_now(), "A");
  // Puts A and B back to how they started, so the second entry has real work to do. C is already
  // destroyed and must be skipped.
  bystanders[0]->set_active(false);
  bystanders[1]->set_active(true);
  move_away(*visitor);
  move_into(*visitor, zone->object());
  EXPECT_EQ(on_now(), "A");
  // The reference to the destroyed C now tests as empty, which is how an entry that has gone can
  // be recognised.
  EXPECT_FALSE(zone->objectdestroy[0]);
}

class TrailMarker : public zone_testing::ZoneFixture {
 protected:
  void build_trail(const char* tag, int layer) {
    build_scene([&](engine::Scene& s, Object& zones) {
      Object& m = zones.create_child("Path1");
      m.add_component<engine::SphereCollider>(0.8f).set_trigger(true);
      m.add_component<engine::ParticleEffect>();
      marker = &m.add_component<NextParticles>();
      next = &zones.create_child("Path2");
      next->set_position({0, 0, 5});
      // Starts off, so a marker that switched its successor on would be noticed.
      next->set_active(false);
      marker->nextParticles = next;
      visitor = &body(s, "Visitor", tag, layer);
      counter = &visitor->add_component<EntryCounter>();
    });
  }

  NextParticles* marker = nullptr;
  Object *next = nullptr, *visitor = nullptr;
  EntryCounter* counter = nullptr;
};

TEST_F(TrailMarker, AnyBodySwitchesItOffAndStillHearsTheEntry) {
  struct Case {
    const char* what;
    const char* tag;
    int layer;
  };
  const Case cases[] = {
      {"the character", "Player", 10}, {"the ball", "ball", 0}, {"a thrown cup", "Untagged", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build_trail(c.tag, c.layer);
    // Thrown through it, not placed in it.
    visitor->set_position({-3, 0, 0});
    // From x -3 at 8 units a second the body reaches the centre after 0.375 s, and the sixty
    // frames let it pass right through.
    visitor->get_component<engine::RigidBody>()->set_velocity({8, 0, 0});
    frames(60);
    EXPECT_FALSE(marker->object().active_self());
    // Whoever went through was told it reached the marker, as the character's own handling needs.
    EXPECT_EQ(counter->entries, 1);
    // Showing the next marker is not the marker's business.
    EXPECT_FALSE(next->active_self());
  }
}

TEST_F(TrailMarker, GoesOffInTheFrameOfTheEntryAndStaysOff) {
  build_trail("Player", 10);
  visitor->set_position(marker->object().position());
  int frames_on = 0;
  // Counts how many frames the marker lasts with a body inside it; the limit of ten ends the loop
  // if it never goes off.
  while (marker->object().active_self() && frames_on < 10) {
    frames(1);
    ++frames_on;
  }
  EXPECT_LE(frames_on, 2);
  EXPECT_EQ(counter->entries, 1);
  move_away(*visitor);
  // A second visit to the switched-off marker must not bring it back.
  move_into(*visitor, marker->object());
  EXPECT_FALSE(marker->object().active_self());
}

}  // namespace
