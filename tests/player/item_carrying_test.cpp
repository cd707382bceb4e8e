// Item carrying: pick-up zones telling the character what they offer, the action and make
// buttons, the swap between scene items and held copies, the completion watch on the base layer,
// the timed ends of the cooking, washing and fire levels, and what the level catalogue hears.
// A small scene: the catalogue with one level's specifics, a character with a test controller
// whose idle is long (so the thresholds are reached by the gestures, unless a test says not),
// items, zones, and the action and make buttons.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/pick_item.h"
#include "player/player_movement.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kIdleLength = 10.0;  // normalized 0.4 only after 4 s
// With one-second gestures the thresholds are easy to time: 0.4 is reached 0.4 s into a gesture
// and 0.8 after 0.8 s.
constexpr double kGestureLength = 1.0;

// Each trigger leads from any state to its gesture, which falls back to Idle when it ends, while
// "craft" holds a looping state for as long as it is true. "carry" starts out true, so the tests
// can see who lets go of it.
std::shared_ptr<const engine::ControllerDef> test_controller() {
  auto build = engine::ControllerBuilder("Hands")
                   .trigger("pick")
                   .trigger("knock")
                   .trigger("make")
                   .bool_param("carry", true)
                   .bool_param("craft")
                   .layer("Base")
                   .state("Idle", kIdleLength, true)
                   .state("Pick", kGestureLength)
                   .state("Knock", kGestureLength)
                   .state("Make", kGestureLength)
                   .state("Craft", 1.0, true)
                   .any_transition("Pick")
                   .when_trigger("pick")
                   .any_transition("Knock")
                   .when_trigger("knock")
                   .any_transition("Make")
                   .when_trigger("make")
                   .transition("Pick", "Idle")
                   .at_end()
                   .transition("Knock", "Idle")
                   .at_end()
                   .transition("Make", "Idle")
                   .at_end()
                   .transition("Idle", "Craft")
                   .when_true("craft")
                   .transition("Craft", "Idle")
                   .when_false("craft")
                   .build();
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that has to return one.
  EXPECT_TRUE(build.ok()) << build.error;
  return build.controller;
}

// The catalogue, recording what the character tells it before doing it.
class RecordingCatalogue : public LevelManager {
 public:
  std::vector<std::string> calls;
  void Triggered() override {
    // Recorded before the base class runs, so the list keeps the order in which calls arrive even
    // if the base call leads to another. Forwarding keeps the level's real progress going, which
    // the delivery and fire tests rely on.
    calls.push_back("Triggered");
    LevelManager::Triggered();
  }
  void TriggerSuccess() override {
    calls.push_back("TriggerSuccess");
    LevelManager::TriggerSuccess();
  }
};

// Which of the three jobs a zone does; zone() copies the flags onto the pickItem. More than one
// may be set, and the first test checks which wins.
struct ZoneKind {
  bool pickup = false, place = false, spray = false;
};
constexpr ZoneKind kPickUp{true, false, false};
constexpr ZoneKind kPutDown{false, true, false};
constexpr ZoneKind kSpray{false, false, true};

// A test calls make() with a lambda that adds items and zones, then moves the character into a
// zone with enter(), presses through pm->PickUpItem() and lets time pass. The outcome is read from
// the held copies, the buttons, the log and the catalogue's list of calls. make() may run several
// times in one test, but `buttons` must be cleared before each further run.
class ItemCarrying : public testing_support::WorldFixture {
 protected:
  // Builds the scene for level `level` and sets that level up as the game manager would.
  // `fill` adds items and zones.
  void make(int level, const std::function<void(engine::Scene&)>& fill = {}) {
    // Set before the scene is built, so that anything reading the current level while the scene
    // comes up finds this one.
    ProcessState::of(world).LevelState.CurrentLevel = level;
    build([&](engine::Scene& s) {
      Object& root = s.create_object("LevelManager");
      lm = &root.add_component<RecordingCatalogue>();
      // The specifics every level can read: two stages (the second with a marker holder and a
      // second part, the fire of the fire levels), a third part, a fourth (off) and a fifth.
      Object& specifics = root.create_child("Specifics");
      // The order of creation fixes the child indexes: Stage1 is 0, Stage2 is 1, Third is 2,
      // Fourth is 3 and Fifth is 4. The washing test reads Fourth and Fifth by index, so a new
      // child has to go at the end.
      specifics.create_child("Stage1").create_child("FetchMarker");
      Object& second = specifics.create_child("Stage2");
      second.create_child("Waiting").create_child("DeliverMarker");
      // The fire levels' fire burns; elsewhere (the washer running) it starts off.
      second.create_child("Second").set_active(level == 5 || level == 10);
      second.set_active(false);
      specifics.create_child("Third");
      specifics.create_child("Fourth").set_active(false);
      specifics.create_child("Fifth");
      specifics.set_active(false);
      // The level's record holds pointers to members. `->` binds tighter than `->*`, so the field
      // is looked up in the record first and then applied to lm; the routine is called the same
      // way below.
      lm->*LevelManager::level(level)->Specifics = &specifics;

      Object& canvas = s.create_object("Canvas");
      canvas.add_component<engine::Canvas>();
      // One pick-up button for each character that can be chosen. zone() hands over all three, and
      // they start hidden so that a shown button must come from a zone.
      for (int i = 0; i < 3; ++i) {
        Object& b = canvas.create_child("m_PickUpButton" + std::to_string(i));
        buttons.push_back(&b.add_component<engine::Button>());
        b.set_active(false);
      }
      Object& make_button = canvas.create_child("m_MakeItemButton");
      make_button.add_component<engine::Button>();
      make_button.set_active(false);

      Object& c = s.create_object("Character");
      c.set_tag("Player");
      c.set_layer(10);
      c.set_position(kAway);
      c.add_component<engine::SphereCollider>(0.25f);
      // Tests move the bodies by setting their position, so gravity is off; otherwise they would
      // fall out of the zones while a gesture plays.
      c.add_component<engine::RigidBody>().set_use_gravity(false);
      animator = &c.add_component<engine::Animator>(test_controller());
      pm = &c.add_component<PlayerMovement>();
      pm->levelManager = lm;
      pm->m_PickUpButton = &buttons[0]->object();
      pm->m_MakeItemButton = &make_button;
      Object& hands = c.create_child("Hands");
      // Pairs each held-copy field with a hidden child of the same name, so shown("m_Pan") looks
      // at the very object behind pm->m_Pan.
      for (auto [field, name] : {std::pair{&PlayerMovement::m_Book, "m_Book"},
                                 {&PlayerMovement::m_Pan, "m_Pan"},
                                 {&PlayerMovement::m_Bowl, "m_Bowl"},
                                 {&PlayerMovement::m_Knife, "m_Knife"},
                                 {&PlayerMovement::m_FireEx, "m_FireEx"},
                                 {&PlayerMovement::m_Cloth, "m_Cloth"},
                                 {&PlayerMovement::m_Cheese, "m_Cheese"}}) {
        Object& copy = hands.create_child(name);
        copy.set_active(false);
        pm->*field = &copy;
      }
      // The spray must be the first child, because the tests reach the jet through child(0).
      pm->m_FireEx->create_child("spray").set_active(false);
      character = &c;

      // Has a collider and a body like the character but no Player tag, so it sets off the same
      // triggers without being the player. It waits 5 m to the side, clear of the character.
      bystander = &s.create_object("Bystander");
      bystander->set_position(kAway + glm::vec3(5, 0, 0));
      bystander->add_component<engine::SphereCollider>(0.25f);
      bystander->add_component<engine::RigidBody>().set_use_gravity(false);

      if (fill) fill(s);
    });
    (lm->*LevelManager::level(level)->routine)();
    frames(1);
    // Lines written while the level was set up are left out of log_count.
    log_mark = world.log().lines().size();
  }

  // An item of that name with its marker (child 0); a pan also holds its dish (child 1, 0).
  Object& item(engine::Scene& s, const std::string& name, glm::vec3 at) {
    Object& o = s.create_object(name);
    o.set_position(at);
    // Turned on purpose: a put-down is expected to reset the rotation, and an item that started
    // unturned could not show that.
    o.set_euler_angles({0, 40, 0});
    // The marker has to be created first, since it is looked up as child 0.
    o.create_child("sparkle");
    if (name == "Pan") o.create_child("inside").create_child("dish").set_active(false);
    return o;
  }
  // A 2 m zone at `at`; its target marker stands half a metre off its middle.
  pickItem& zone(engine::Scene& s, const std::string& name, glm::vec3 at, ZoneKind kind,
                 int code = 2, Object* offered = nullptr) {
    Object& o = s.create_object(name);
    o.set_position(at);
    o.add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
    // Off the zone's middle, so that a test can tell the marker's position from the zone's own.
    o.create_child("target").set_position(at + kTargetOffset);
    auto& z = o.add_component<pickItem>();
    // May be null: put-down and spray zones offer nothing themselves.
    z.item = offered;
    z.pickup = {buttons[0], buttons[1], buttons[2]};
    z.m_Animation = code;
    z.pickupItem = kind.pickup;
    z.placeItem = kind.place;
    z.throwParticles = kind.spray;
    return z;
  }

  void enter(Object& body, const pickItem& z) {
    // The move happens at once, but the trigger reports the overlap only as frames run, so the
    // three frames are part of entering. The zones are 10 m apart and reach 1 m from their
    // middles, so a body is never in two of them.
    body.set_position(z.object().position());
    frames(3);
  }
  void leave(Object& body) {
    body.set_position(body.name() == "Character" ? kAway : kAway + glm::vec3(5, 0, 0));
    frames(3);
  }
  // Walk in, press, let the gesture play out.
  void use(const pickItem& z) {
    // The 1.5 s cover the whole one-second gesture, and with it both the 0.4 and the 0.8
    // threshold, but not the two- and three-second timed ends.
    enter(*character, z);
    pm->PickUpItem();
    run_for(1.5);
  }

  bool shown(const std::string& name) {
    // Looks in the scene by name first and then below the character, which is how scene items and
    // held copies share one helper. An object under a switched-off parent counts as hidden. An
    // unknown name fails the test and gives false, so no null is followed.
    Object* o = world.active_scene()->find(name);
    if (!o) o = character->find_descendant(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->active_in_hierarchy();
  }
  bool button_shown(int i) { return buttons[static_cast<std::size_t>(i)]->object().active_self(); }
  // Lines since the level was set up.
  int log_count(const std::string& line) {
    const auto& lines = world.log().lines();
    int n = 0;
    for (std::size_t i = log_mark; i < lines.size(); ++i) n += lines[i] == line;
    return n;
  }
  bool make_button_shown() { return pm->m_MakeItemButton->active_self(); }

  static constexpr glm::vec3 kAway{0, 0, -50};
  static constexpr glm::vec3 kTargetOffset{0.5f, 0, 0.5f};
  static constexpr glm::vec3 kShelf{0, 0, 0};
  static constexpr glm::vec3 kPlace{10, 0, 0};
  static constexpr glm::vec3 kElsewhere{20, 0, 0};

  RecordingCatalogue* lm = nullptr;
  PlayerMovement* pm = nullptr;
  engine::Animator* animator = nullptr;
  Object* character = nullptr;
  Object* bystander = nullptr;
  std::vector<engine::Button*> buttons;
  std::size_t log_mark = 0;
};

TEST_F(ItemCarrying, AZoneHandsOverWhatItIsAndShowsTheChosenCharactersButton) {
  struct Case {
    const char* what;
    ZoneKind kind;
    bool require_position;
    int level;
    bool by_player;
    bool button;
    bool item_is_book, item_is_zone, put_down, spray;
    bool position_is_target;
  };
  // Flag combinations that settle the order: pick-up before put-down before spray.
  const ZoneKind all{true, true, true};
  const ZoneKind place_and_spray{false, true, true};
  const Case cases[] = {
      {"pick-up", kPickUp, false, 2, true, true, true, false, false, false, false},
      {"pick-up with its position", kPickUp, true, 2, true, true, true, false, false, false, true},
      {"put-down", kPutDown, false, 2, true, true, false, false, true, false, true},
      {"spray", kSpray, false, 2, true, true, false, true, false, true, true},
      {"all three flags: pick-up wins", all, false, 2, true, true, true, false, false, false,
       false},
      {"put-down wins over spray", place_and_spray, false, 2, true, true, false, false, true, false,
       true},
      {"no flag", ZoneKind{}, true, 2, true, false, false, false, false, false, false},
      {"a body not tagged Player", all, true, 2, false, false, false, false, false, false, false},
      {"level 13 registers without a button", kPickUp, true, 13, true, false, true, false, false,
       false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // make() appends three new buttons, so without this index 0 would still be a button of the
    // previous scene.
    buttons.clear();
    pickItem* z = nullptr;
    Object* book = nullptr;
    make(k.level, [&](engine::Scene& s) {
      book = &item(s, "book", kShelf + glm::vec3(0, 1, 0));
      z = &zone(s, "Zone", kShelf, k.kind, 1, book);
      // Matters for pick-up zones only: the put-down and spray cases leave it off and still expect
      // the marker's position to be handed over.
      z->requirePosition = k.require_position;
    });
    enter(k.by_player ? *character : *bystander, *z);
    EXPECT_EQ(button_shown(0), k.button);
    EXPECT_FALSE(button_shown(1));
    EXPECT_EQ(pm->item() == book, k.item_is_book);
    EXPECT_EQ(pm->item() == &z->object(), k.item_is_zone);
    EXPECT_EQ(pm->put_down_entered(), k.put_down);
    EXPECT_EQ(pm->spray_entered(), k.spray);
    EXPECT_EQ(pm->target_position() == kShelf + kTargetOffset, k.position_is_target);
    // Whenever the character was told anything, it also got the gesture code and became the zone's
    // listener. The zone uses code 1 so that it differs from the 0 of a character that was told
    // nothing.
    const bool heard = k.item_is_book || k.put_down || k.spray;
    EXPECT_EQ(pm->gesture_code(), heard ? 1 : 0);
    EXPECT_EQ(z->listener_now() == pm, heard);
  }
}

TEST_F(ItemCarrying, TheButtonIsTheChosenCharacters) {
  ProcessState::of(world).gameplay.count = 2;
  pickItem* z = nullptr;
  make(2, [&](engine::Scene& s) { z = &zone(s, "Zone", kShelf, kPutDown); });
  enter(*character, *z);
  EXPECT_FALSE(button_shown(0));
  EXPECT_FALSE(button_shown(1));
  EXPECT_TRUE(button_shown(2));
}

TEST_F(ItemCarrying, AnyBodyLeavingHidesTheButtonAndTheCharacterKeepsWhatItWasTold) {
  pickItem* z = nullptr;
  Object* book = nullptr;
  make(1, [&](engine::Scene& s) {
    book = &item(s, "book", kShelf);
    z = &zone(s, "Zone", kShelf, kPickUp, 2, book);
  });
  enter(*character, *z);
  ASSERT_TRUE(button_shown(0));
  enter(*bystander, *z);
  // The zone does not keep count of who is inside: one body going out hides the button, even
  // though the character has not moved.
  leave(*bystander);
  EXPECT_FALSE(button_shown(0)) << "the character is still inside";
  leave(*character);
  // Leaving does not withdraw the offer, so the last item named stays with the character until a
  // zone names another.
  EXPECT_EQ(pm->item(), book);
  // Pressing after leaving still takes the book: the button is the only gate.
  pm->PickUpItem();
  run_for(1.0);
  EXPECT_TRUE(shown("m_Book"));
  EXPECT_THAT(lm->calls, ElementsAre("TriggerSuccess"));
}

TEST_F(ItemCarrying, PressingWithNothingOfferedOnlyHidesTheButton) {
  make(3);
  pm->m_PickUpButton->set_active(true);
  pm->PickUpItem();
  run_for(1.0);
  // With nothing registered no branch is taken: the press leaves the animator in Idle, starts no
  // completion watch and tells the catalogue nothing.
  EXPECT_FALSE(pm->m_PickUpButton->active_self());
  EXPECT_EQ(animator->current_state().name, "Idle");
  EXPECT_FALSE(pm->picking_up());
  EXPECT_THAT(lm->calls, IsEmpty());
}

TEST_F(ItemCarrying, APickUpCompletesByLevel) {
  struct Case {
    int level;
    std::vector<std::string> calls;
    bool marker_hidden;
  };
  const std::vector<std::string> none, triggered{"Triggered"}, success{"TriggerSuccess"};
  std::vector<Case> cases = {{1, success, false}, {6, triggered, false}};
  for (int n : {2, 3, 4, 5, 7, 8, 9, 10}) cases.push_back({n, triggered, true});
  for (int n = 11; n <= kLevelCount; ++n) cases.push_back({n, none, false});
  for (const Case& k : cases) {
    SCOPED_TRACE("level " + std::to_string(k.level));
    buttons.clear();
    pickItem* z = nullptr;
    Object* bowl = nullptr;
    make(k.level, [&](engine::Scene& s) {
      bowl = &item(s, "Bowl", kShelf);
      z = &zone(s, "Zone", kShelf, kPickUp, 2, bowl);
    });
    use(*z);
    EXPECT_FALSE(pm->picking_up());
    EXPECT_TRUE(shown("m_Bowl"));
    EXPECT_FALSE(bowl->active_self());
    EXPECT_EQ(!bowl->child(0)->active_self(), k.marker_hidden);
    EXPECT_EQ(lm->calls, k.calls);
  }
}

TEST_F(ItemCarrying, APickUpWaitsForTheBaseLayerToReachFortyPercent) {
  struct Case {
    const char* what;
    int code;
    float idle_before;     // where the idle stands when the button is pressed
    double not_yet, done;  // seconds after the press
  };
  // Times on either side of the 0.4 threshold: a one-second gesture gets there after 0.4 s, so 0.3
  // is too early and 0.5 is enough. The ten-second idle needs 4 s, hence 3.9 and 4.1.
  const Case cases[] = {
      {"the pick gesture", 2, 0.0f, 0.3, 0.5},
      {"the knock gesture", 1, 0.0f, 0.3, 0.5},
      // No gesture: the idle itself has to get to 40 %.
      {"no gesture", 7, 0.0f, 3.9, 4.1},
      // The state playing before the gesture already counts: done in the press's own frame.
      {"an idle already past 40 %", 2, 0.5f, 0.0, 0.05},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    buttons.clear();
    pickItem* z = nullptr;
    make(4, [&](engine::Scene& s) {
      z = &zone(s, "Zone", kShelf, kPickUp, k.code, &item(s, "knife", kShelf));
    });
    enter(*character, *z);
    // Starts the idle at a known point, since the frames run while entering the zone have already
    // moved it on.
    animator->play("Idle", 0, k.idle_before);
    pm->PickUpItem();
    EXPECT_FLOAT_EQ(pm->threshold(), 0.4f);
    // The idle that starts at 0.5 is past the threshold from the beginning, so there is no moment
    // of waiting to check.
    if (k.not_yet > 0) {
      run_for(k.not_yet);
      EXPECT_TRUE(pm->picking_up());
      EXPECT_FALSE(shown("m_Knife"));
    }
    run_for(k.done - k.not_yet);
    EXPECT_FALSE(pm->picking_up());
    EXPECT_TRUE(shown("m_Knife"));
    EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
  }
}

TEST_F(ItemCarrying, AnItemWithAnUnknownNameIsCarriedWithoutASwap) {
  pickItem* z = nullptr;
  Object* food = nullptr;
  make(8, [&](engine::Scene& s) {
    food = &item(s, "Food", kShelf);
    z = &zone(s, "Zone", kShelf, kPickUp, 2, food);
  });
  use(*z);
  // No held copy goes with this name, so the item stays visible in the scene. The marker and the
  // report to the catalogue do not depend on the swap and come all the same.
  EXPECT_TRUE(food->active_self());
  for (const char* copy :
       {"m_Book", "m_Pan", "m_Bowl", "m_Knife", "m_FireEx", "m_Cloth", "m_Cheese"})
    EXPECT_FALSE(shown(copy)) << copy;
  EXPECT_FALSE(food->child(0)->active_self());
  EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
}

TEST_F(ItemCarrying, APutDownPlacesTheItemByItsName) {
  struct Case {
    const char* name;
    const char* copy;
    bool swapped;
    glm::vec3 offset;  // from the put-down zone's marker
  };
  // Pan, bowl and cloth land on the zone's marker, while knife and cheese go 50 m further along
  // each axis, out of sight. The knife, for one, ends at (10.5, 0, 0.5) + (50, 50, 50) = (60.5,
  // 50, 50.5). The last two are not swapped back: the copy stays in hand.
  const Case cases[] = {
      {"Pan", "m_Pan", true, {0, 0, 0}},          {"Bowl", "m_Bowl", true, {0, 0, 0}},
      {"dirtycloth", "m_Cloth", true, {0, 0, 0}}, {"knife", "m_Knife", true, {50, 50, 50}},
      {"cheese", "m_Cheese", true, {50, 50, 50}}, {"Book1", "m_Book", false, {}},
      {"fireex", "m_FireEx", false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    buttons.clear();
    pickItem *from = nullptr, *to = nullptr;
    Object* thing = nullptr;
    // At this level neither the pick-up nor the put-down reports anything, so the list of calls
    // has to stay empty.
    make(11, [&](engine::Scene& s) {
      thing = &item(s, k.name, kShelf);
      from = &zone(s, "From", kShelf, kPickUp, 2, thing);
      to = &zone(s, "To", kPlace, kPutDown, 2);
    });
    use(*from);
    ASSERT_TRUE(shown(k.copy));
    use(*to);
    EXPECT_FLOAT_EQ(pm->threshold(), 0.8f);
    EXPECT_EQ(shown(k.copy), !k.swapped);
    EXPECT_EQ(thing->active_self(), k.swapped);
    if (k.swapped) {
      const glm::vec3 want = kPlace + kTargetOffset + k.offset;
      EXPECT_NEAR(glm::length(thing->position() - want), 0.0f, 1e-4f);
      // The item began at a yaw of 40 degrees; an angle of 0 means the put-down reset it.
      EXPECT_NEAR(glm::angle(thing->rotation()), 0.0f, 1e-4f);
    } else {
      EXPECT_NEAR(glm::length(thing->position() - kShelf), 0.0f, 1e-4f);
    }
    EXPECT_THAT(lm->calls, IsEmpty());
  }
}

TEST_F(ItemCarrying, APutDownPlaysTheZonesGestureAfterLettingGoOfTheCarry) {
  struct Case {
    int code;
    const char* state;
  };
  for (const Case& k : {Case{2, "Pick"}, Case{1, "Knock"}, Case{0, "Idle"}}) {
    SCOPED_TRACE(k.code);
    buttons.clear();
    pickItem* to = nullptr;
    make(11, [&](engine::Scene& s) { to = &zone(s, "To", kPlace, kPutDown, k.code); });
    enter(*character, *to);
    pm->PickUpItem();
    frames(2);
    EXPECT_EQ(animator->current_state().name, k.state);
    // "carry" starts as true and is dropped only when a gesture is about to play. Code 0 has none,
    // so the character stays in Idle and goes on carrying.
    EXPECT_EQ(animator->get_bool("carry"), k.code == 0);
  }
}

TEST_F(ItemCarrying, PuttingDownTheLevelsItemWinsTheDeliveryLevels) {
  for (int level : {3, 4, 8, 9}) {
    SCOPED_TRACE(level);
    buttons.clear();
    pickItem *from = nullptr, *to = nullptr;
    make(level, [&](engine::Scene& s) {
      from = &zone(s, "From", kShelf, kPickUp, 2, &item(s, "Bowl", kShelf));
      to = &zone(s, "To", kPlace, kPutDown, 1);
    });
    use(*from);
    enter(*character, *to);
    pm->PickUpItem();
    // No time has passed since the press, so success is reported by the press itself and does not
    // wait for the 0.8 threshold.
    EXPECT_THAT(lm->calls, ElementsAre("Triggered", "TriggerSuccess"));
    // The level counts as cleared only some time after success was reported, so the catalogue is
    // given 3.1 s.
    run_for(3.1);
    EXPECT_TRUE(ProcessState::of(world).LevelState.levelCleared());
  }
}

TEST_F(ItemCarrying, APutDownWithNothingTakenReportsNothing) {
  pickItem* to = nullptr;
  make(3, [&](engine::Scene& s) { to = &zone(s, "To", kPlace, kPutDown, 2); });
  use(*to);
  EXPECT_THAT(lm->calls, IsEmpty());
  // Nothing was ever taken, so there is no item to place: the press leaves one line in the log,
  // and the catalogue hears nothing even at a delivery level.
  EXPECT_EQ(log_count("PlayerMovement: nothing to put down"), 1);
}

TEST_F(ItemCarrying, CookingShowsTheMakeButtonThenTheDishAtEightyPercentOfMake) {
  for (int level : {2, 7}) {
    SCOPED_TRACE(level);
    buttons.clear();
    pickItem *from = nullptr, *to = nullptr;
    Object* pan = nullptr;
    make(level, [&](engine::Scene& s) {
      pan = &item(s, "Pan", kShelf);
      from = &zone(s, "Shelf", kShelf, kPickUp, 2, pan);
      to = &zone(s, "Oven", kPlace, kPutDown, 2);
    });
    Object* dish = pan->find("inside/dish");
    use(*from);
    enter(*character, *to);
    pm->PickUpItem();
    // The dish is found at the moment of the press, while the pan is being put down, so that the
    // make button has something to switch on later.
    EXPECT_EQ(pm->dish(), dish);
    // The make button comes two seconds after the press, and the checks at 1.9 s and 2.1 s enclose
    // that moment.
    run_for(1.9);
    EXPECT_FALSE(make_button_shown());
    run_for(0.2);
    ASSERT_TRUE(make_button_shown());

    // The idle after the put-down is short of 80 %: the make gesture has to get there.
    pm->MakeItem();
    EXPECT_FALSE(make_button_shown());
    EXPECT_TRUE(pm->making_item());
    // The gesture lasts one second, so 0.8 is reached between this check at 0.7 s and the next at
    // 0.9 s. The idle before it has run for only about 1.1 of its 10 seconds.
    run_for(0.7);
    EXPECT_EQ(animator->current_state().name, "Make");
    EXPECT_FALSE(dish->active_self());
    EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
    run_for(0.2);
    EXPECT_FALSE(pm->making_item());
    EXPECT_TRUE(dish->active_in_hierarchy());
    EXPECT_THAT(lm->calls, ElementsAre("Triggered", "TriggerSuccess"));
  }
}

TEST_F(ItemCarrying, EveryPressAfterAPutDownZonePutsDownAgain) {
  pickItem *from = nullptr, *to = nullptr, *other = nullptr;
  Object* pan = nullptr;
  make(2, [&](engine::Scene& s) {
    pan = &item(s, "Pan", kShelf);
    from = &zone(s, "Shelf", kShelf, kPickUp, 2, pan);
    to = &zone(s, "Oven", kPlace, kPutDown, 2);
    other = &zone(s, "Another", kElsewhere, kPickUp, 2, &item(s, "Bowl", kElsewhere));
  });
  use(*from);
  use(*to);
  leave(*character);
  // A pick-up zone later on changes the offered item, but the press still puts down.
  enter(*character, *other);
  pm->PickUpItem();
  // By now more than three seconds have passed since the first press but only 1.5 since the
  // second. The first two-second wait is therefore over and the other is not.
  run_for(1.5);
  EXPECT_FALSE(shown("m_Bowl"));
  // The first press's button is out, and the second press's routine is still on its way.
  EXPECT_TRUE(make_button_shown());
  EXPECT_TRUE(pm->routine_running("showMakeItemButton"));
  EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
}

TEST_F(ItemCarrying, MakeOutsideTheCookingLevelsOnlyPlaysTheGesture) {
  make(3);
  // Shown by hand, because no put-down brings it out at this level.
  pm->m_MakeItemButton->set_active(true);
  pm->MakeItem();
  frames(2);
  EXPECT_FALSE(pm->m_MakeItemButton->active_self());
  EXPECT_EQ(animator->current_state().name, "Make");
  EXPECT_FALSE(pm->making_item());
  run_for(2.0);
  EXPECT_THAT(lm->calls, IsEmpty());
}

TEST_F(ItemCarrying, WashingSwitchesTheWasherAndSucceedsTwoSecondsLater) {
  struct Case {
    const char* name;
    bool cloth;
  };
  // Only the dirty cloth starts the washer. The bowl goes through the same zones to show that the
  // timed success comes whatever was put down.
  for (const Case& k : {Case{"dirtycloth", true}, Case{"Bowl", false}}) {
    SCOPED_TRACE(k.name);
    buttons.clear();
    pickItem *from = nullptr, *to = nullptr;
    Object* thing = nullptr;
    make(6, [&](engine::Scene& s) {
      thing = &item(s, k.name, kShelf);
      from = &zone(s, "Table", kShelf, kPickUp, 2, thing);
      to = &zone(s, "Washer", kPlace, kPutDown, 2);
    });
    Object& specifics = *lm->getLevelSpecifics();

    enter(*character, *from);
    pm->PickUpItem();
    // The press itself turns the fifth child off and the fourth on and logs the change; this does
    // not wait for the pick gesture to finish.
    EXPECT_FALSE(specifics.child(4)->active_self());
    EXPECT_TRUE(specifics.child(3)->active_self());
    EXPECT_EQ(log_count("Fifth"), 1);
    run_for(1.5);
    ASSERT_THAT(lm->calls, ElementsAre("Triggered"));

    enter(*character, *to);
    pm->PickUpItem();
    EXPECT_EQ(log_count(k.name), 1);
    EXPECT_FALSE(shown("m_Cloth"));
    // The cloth vanishes into the washer, while the bowl is placed in the scene as usual. Only
    // with the cloth does the delivery marker go out and the stage's second part come on.
    EXPECT_EQ(thing->active_self(), !k.cloth);
    EXPECT_EQ(specifics.find("Stage2/Waiting/DeliverMarker")->active_self(), !k.cloth);
    EXPECT_EQ(specifics.find("Stage2/Second")->active_self(), k.cloth);
    // Success is due two seconds after the press: not yet at 1.9 s, and reported by 2.1 s.
    run_for(1.9);
    EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
    run_for(0.2);
    EXPECT_THAT(lm->calls, ElementsAre("Triggered", "TriggerSuccess"));
  }
}

TEST_F(ItemCarrying, TheSprayAimsAtTheMarkerAndPutsTheFireOutInTheFireLevels) {
  struct Case {
    int level;
    int code;
    bool puts_out;
  };
  // Two fire levels, one for each gesture code, and level 1, which has no fire: there the jet
  // stays on and nothing is reported.
  for (const Case& k : {Case{5, 1, true}, Case{10, 2, true}, Case{1, 1, false}}) {
    SCOPED_TRACE(k.level);
    buttons.clear();
    pickItem *from = nullptr, *at = nullptr;
    make(k.level, [&](engine::Scene& s) {
      from = &zone(s, "Corridor", kShelf, kPickUp, 2, &item(s, "fireex", kShelf));
      at = &zone(s, "Oven", kPlace, kSpray, k.code);
    });
    use(*from);
    Object* fire = lm->getFire();
    ASSERT_EQ(fire != nullptr, k.level != 1);
    if (fire) {
      ASSERT_TRUE(fire->active_in_hierarchy());
    }
    // Drops what the pick-up reported, so that the checks below see only what the spray causes.
    lm->calls.clear();

    enter(*character, *at);
    pm->PickUpItem();
    Object& jet = *pm->m_FireEx->child(0);
    EXPECT_TRUE(jet.active_in_hierarchy());
    const glm::vec3 aim = glm::normalize(kPlace + kTargetOffset - jet.position());
    // Both vectors have length 1, so the product is the cosine of the angle between them; above
    // 0.999 the jet points within about 2.6 degrees of the marker.
    EXPECT_GT(glm::dot(jet.forward(), aim), 0.999f);
    EXPECT_EQ(animator->get_bool("craft"), k.code == 1);
    // The fire goes out three seconds after the press, between this point at 2.9 s and the next at
    // 3.1 s.
    run_for(2.9);
    EXPECT_THAT(lm->calls, IsEmpty());

    run_for(0.2);
    EXPECT_EQ(jet.active_self(), !k.puts_out);
    if (fire) {
      EXPECT_FALSE(fire->active_self());
    }
    // Where the fire was put out, the looping craft state must have been let go as well; level 1
    // makes no demand here.
    EXPECT_FALSE(animator->get_bool("craft") && k.puts_out);
    EXPECT_EQ(lm->calls.size(), k.puts_out ? 1u : 0u);
  }
}

TEST_F(ItemCarrying, EveryPressAfterASprayZoneSpraysUntilAPutDownZone) {
  pickItem *spray = nullptr, *other = nullptr, *to = nullptr;
  Object* cheese = nullptr;
  make(11, [&](engine::Scene& s) {
    spray = &zone(s, "Spray", kShelf, kSpray, 1);
    cheese = &item(s, "cheese", kPlace);
    other = &zone(s, "Pick", kPlace, kPickUp, 2, cheese);
    to = &zone(s, "Put", kElsewhere, kPutDown, 2);
  });
  enter(*character, *spray);
  enter(*character, *other);
  pm->PickUpItem();
  run_for(1.5);
  // The pick-up zone replaced the offered item but did not clear the spray flag, so this press
  // sprayed and the cheese was left where it was.
  EXPECT_FALSE(shown("m_Cheese"));
  // Asks for the jet's own switch, not whether it can be seen, since nobody has picked up the
  // extinguisher in this test.
  EXPECT_TRUE(pm->m_FireEx->child(0)->active_self());

  // The put-down branch now, with the item last offered: the cheese goes over to the zone.
  enter(*character, *to);
  pm->PickUpItem();
  // The cheese is one of the items moved 50 m further on each axis: (20.5, 0, 0.5) becomes (70.5,
  // 50, 50.5).
  const glm::vec3 handed = kElsewhere + kTargetOffset + glm::vec3(50.0f);
  EXPECT_NEAR(glm::length(cheese->position() - handed), 0.0f, 1e-4f);
  // The flag is still set, so the put-down went ahead because it is checked before the spray, not
  // because the spray was forgotten.
  EXPECT_TRUE(pm->spray_entered());
}

TEST_F(ItemCarrying, TheTimedEndsStandStillWhileTimeIsStopped) {
  pickItem *from = nullptr, *to = nullptr;
  make(6, [&](engine::Scene& s) {
    from = &zone(s, "Table", kShelf, kPickUp, 2, &item(s, "dirtycloth", kShelf));
    to = &zone(s, "Washer", kPlace, kPutDown, 2);
  });
  use(*from);
  enter(*character, *to);
  pm->PickUpItem();
  world.set_time_scale(0);
  // Longer than the two-second wait, so a timer that ran on unscaled time would have reported
  // success by now.
  run_for(5.0);
  EXPECT_THAT(lm->calls, ElementsAre("Triggered"));
  world.set_time_scale(1);
  // The wait had hardly begun when time stopped, so nearly all of its two seconds still have to
  // pass.
  run_for(2.1);
  EXPECT_THAT(lm->calls, ElementsAre("Triggered", "TriggerSuccess"));
}

}  // namespace
