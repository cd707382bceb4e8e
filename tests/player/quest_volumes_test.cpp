// The character walking into quest volumes: each row of PlayerMovement's handling by the tag and
// name of the volume, what it shows and hides, which volumes go and which stay, and the order in
// which the snowman and the decorations come together. A small scene: the game manager's object
// with the character choice and the quest utility, the catalogue, one character with its
// holders, and the quest objects. Volumes are entered by handing the character the entry.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "player/ikscript.h"
#include "player/in_app_purchase_controller.h"
#include "player/player_movement.h"
#include "player/player_process_state.h"
#include "player/useful_functions.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "story/next_particles.h"
#include "support/world_fixture.h"

namespace {

// Layer 1, "Carry", starts at weight 0 and is the one that carry() reads. The static local is
// built once and shared by every scene the tests make.
std::shared_ptr<const engine::ControllerDef> controller() {
  static const auto def = engine::ControllerBuilder("Quest")
                              .trigger("pick")
                              .layer("Base")
                              .state("Idle", 1.0, true)
                              .layer("Carry", 0)
                              .state("Carry", 1.0, true)
                              .build()
                              .controller;
  return def;
}

// Tests hand volumes to the character's PlayerMovement and then check which objects are shown,
// which volumes are gone, the carry pose, the log and the success count. The member pointers
// belong to the scene of the latest make().
class QuestVolumes : public testing_support::WorldFixture {
 protected:
  void SetUp() override { make(true); }

  // The scene; `holders`: the character carries the holders tagged "snowMan" and "DecosOnHand".
  void make(bool holders) {
    successes = 0;
    build([&](engine::Scene& s) {
      engine::Object& gm = s.create_object("m_GameManager");
      auto& choice = gm.add_component<inAppPurchaseController>();
      engine::Object& c = s.create_object("Character");
      c.set_tag("Player");
      c.set_layer(10);
      auto& animator = c.add_component<engine::Animator>(controller());
      movement = &c.add_component<PlayerMovement>();
      auto& ik = c.add_component<Ikscript>();
      ik.animator = &animator;
      // The IK switch itself is on while the component is disabled, so enabling the component is
      // enough to make the hands hold something. That enabled state is what ik_on() reports.
      ik.ikActive = true;
      ik.set_enabled(false);
      choice.FirstChoice = &c;
      if (holders) {
        holder(c, "snowMan", "capInHand", "headInHand");
        holder(c, "DecosOnHand", "deco1InHand", "deco2InHand");
      }
      // At the start this one is visible and the other cake objects are hidden, which is the state
      // before the cake is picked up.
      movement->kake1 = &s.create_object("kake1");
      movement->kake2 = &hidden(s, "kake2");
      movement->kake3 = &hidden(s, "kake3");
      movement->cake3 = &hidden(s, "cake3");
      movement->cake4 = &hidden(s, "cake4");

      quests = &gm.add_component<UsefulFunctions>();
      engine::Object& lm = s.create_object("LevelManager");
      auto& catalogue = lm.add_component<LevelManager>();
      catalogue.m_GameManager = &gm;
      catalogue.SuccessParticles = [this](engine::Object&) { ++successes; };
      quests->levelManager = &catalogue;

      engine::Object& cap = s.create_object("snowCap_OnGround");
      // The volume is a child of the cap's object and its collider starts off. Placing the head
      // switches it on, which enforces the order head, then cap. The second decoration below is
      // set up the same way.
      volume(cap, "cap", "pickSnowMan").get_component<engine::BoxCollider>()->set_enabled(false);
      quests->snowCap_OnGround = &cap;
      quests->head_OnSnowMan = &hidden(s, "head_OnSnowMan");
      quests->cap_OnSnowMan = &hidden(s, "cap_OnSnowMan");
      quests->placeHeadParticle = &hidden(s, "placeHeadParticle");
      quests->placeCapParticle = &hidden(s, "placeCapParticle");
      engine::Object& second = s.create_object("decorationOnGround2");
      volume(second, "Deco2", "Decos").get_component<engine::BoxCollider>()->set_enabled(false);
      quests->decorationOnGround2 = &second;
      quests->decorationOnWall1 = &hidden(s, "decorationOnWall1");
      quests->decorationOnWall2 = &hidden(s, "decorationOnWall2");
      quests->decos1Prtlcl = &hidden(s, "decos1Prtlcl");
      quests->decos2Prtcl = &hidden(s, "decos2Prtcl");
      quests->ladderPlayer = &hidden(s, "ladderPlayer");
      quests->bowlInKitchen = &s.create_object("bowlInKitchen");
      quests->bowlParticles = &hidden(s, "bowlParticles");
      quests->bowlNearObject = &hidden(s, "bowlNearObject");
      // A single entry is enough, because the count is set to 0 further down and the entry's index
      // is matched with it.
      quests->bowlInHand.emplace_back(hidden(s, "bowlInHand"));

      engine::Object& trail = s.create_object("Trail");
      engine::Object& first = volume(trail, "Path1", "Path");
      engine::Object& next = hidden(s, "Path2");
      first.add_component<NextParticles>().nextParticles = &next;
      // The last marker has the component but names no successor, to cover the end of a trail.
      volume(trail, "PathEnd", "Path").add_component<NextParticles>();
    });
    // The choice must be in place before the first frame runs, so that character 0, the one stored
    // in FirstChoice, is in use from then on.
    ProcessState::of(world).gameplay.count = 0;
    frames(1);
  }
  static engine::Object& hidden(engine::Scene& s, const std::string& name) {
    engine::Object& o = s.create_object(name);
    o.set_active(false);
    return o;
  }
  // The tag doubles as the object's name, which gives paths such as "Character/snowMan/capInHand".
  // The children start hidden, as nothing is carried yet.
  static void holder(engine::Object& c, const char* tag, const char* first, const char* second) {
    engine::Object& h = c.create_child(tag);
    h.set_tag(tag);
    h.create_child(first).set_active(false);
    h.create_child(second).set_active(false);
  }
  static engine::Object& volume(engine::Object& parent, const std::string& name, const char* tag) {
    engine::Object& v = parent.create_child(name);
    v.set_tag(tag);
    v.add_component<engine::BoxCollider>(glm::vec3(1)).set_trigger(true);
    return v;
  }

  // A volume with that tag and name, made for the occasion and walked into.
  engine::Object& enter_new(const char* tag, const char* name) {
    engine::Object& v = world.create_object(name);
    v.set_tag(tag);
    v.add_component<engine::BoxCollider>(glm::vec3(1)).set_trigger(true);
    enter(v);
    return v;
  }
  void enter(engine::Object& v) {
    movement->notify_trigger_enter(*v.get_component<engine::Collider>());
    frames(1);  // removals happen at the end of the frame
  }
  void enter(const std::string& path) { enter(obj(path)); }

  // Returns null for a missing path, which is how tests check that a volume was removed. Use obj()
  // where the object has to exist.
  engine::Object* find(const std::string& path) {
    return world.active_scene() ? world.active_scene()->find(path) : nullptr;
  }
  engine::Object& obj(const std::string& path) {
    engine::Object* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool active(const std::string& path) { return obj(path).active_in_hierarchy(); }
  // Reads the collider's own switch, whether or not the object around it is visible.
  bool box_on(const std::string& path) {
    return obj(path).get_component<engine::BoxCollider>()->enabled();
  }
  // The weight of the "Carry" layer tells whether the arms are raised: 1 while something is held,
  // 0 otherwise.
  float carry() { return obj("Character").get_component<engine::Animator>()->get_layer_weight(1); }
  bool ik_on() { return obj("Character").get_component<Ikscript>()->enabled(); }
  int logged(const std::string& line) {
    const auto lines = world.log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  PlayerMovement* movement = nullptr;
  UsefulFunctions* quests = nullptr;
  int successes = 0;
};

// ---------------------------------------------------------------------------------------------
// The cake

TEST_F(QuestVolumes, TheCakeGoesIntoTheHandsAndOntoTheTableAndBothVolumesStay) {
  engine::Object& pick = enter_new("cakepoint", "CakePickup");
  EXPECT_TRUE(ik_on());
  EXPECT_FALSE(active("kake1"));
  EXPECT_TRUE(active("kake3"));
  EXPECT_TRUE(active("cake3"));
  EXPECT_TRUE(active("cake4"));
  EXPECT_FALSE(pick.destroying());
  // Entering again repeats the same switches.
  enter(pick);
  EXPECT_TRUE(active("kake3"));
  EXPECT_TRUE(ik_on());

  engine::Object& down = enter_new("cakepoint2", "CakeTable");
  EXPECT_FALSE(ik_on());
  EXPECT_FALSE(active("kake3"));
  EXPECT_FALSE(active("cake3"));
  EXPECT_FALSE(active("cake4"));
  EXPECT_TRUE(active("kake2"));
  EXPECT_FALSE(down.destroying());
  EXPECT_NE(find("CakeTable"), nullptr);
}

TEST_F(QuestVolumes, SettingTheCakeDownBeforeTakingItStillShowsItAndLetsGoOfTheHands) {
  // The hands are set to holding by hand, because the pickup that would normally do it is left
  // out.
  obj("Character").get_component<Ikscript>()->set_enabled(true);
  enter_new("cakepoint2", "CakeTable");
  EXPECT_TRUE(active("kake2"));
  // Setting down does not check that the cake was taken, and hiding the first cake belongs to the
  // pickup alone, so both cakes are visible here.
  EXPECT_TRUE(active("kake1"));
  EXPECT_FALSE(ik_on());
}

// ---------------------------------------------------------------------------------------------
// The umbrella, the tree, the bowl, the trail and the success spot

TEST_F(QuestVolumes, EveryEntryUnderTheUmbrellaReportsSuccessTwoSecondsLater) {
  engine::Object& point = enter_new("UmbrellaPoint", "UmbrellaPoint");
  // Each entry starts its own 2 s wait. With entries at about 0 s and 1 s, the reports are due at
  // about 2 s and 3 s. The checks fall shortly after 1, 2 and 3 s and find 0, 1 and 2 successes,
  // so a second entry neither restarts nor replaces the first wait.
  run_for(1);
  enter(point);
  EXPECT_EQ(successes, 0);
  run_for(1.05);
  EXPECT_EQ(successes, 1);
  run_for(1);
  EXPECT_EQ(successes, 2);
  EXPECT_NE(find("UmbrellaPoint"), nullptr);
}

TEST_F(QuestVolumes, TheTreeSwapsTheCharacterForTheLadderRigAndGoes) {
  // The volume hides the very character whose movement component is handling the entry, and it
  // must still be removed afterwards.
  enter_new("ClimbTree", "ClimbTree");
  EXPECT_EQ(logged("tree Detected"), 1);
  EXPECT_FALSE(obj("Character").active_self());
  EXPECT_TRUE(active("ladderPlayer"));
  EXPECT_EQ(find("ClimbTree"), nullptr);
}

TEST_F(QuestVolumes, TheBowlIsTakenInTheKitchenAndSetDownByThePet) {
  enter_new("BowlInKitchen", "BowlPickup");
  EXPECT_EQ(find("BowlPickup"), nullptr);
  // The bowl changes place one second after the entry, so 1.1 s is enough for the pickup to finish
  // before the character moves on to the drop.
  run_for(1.1);
  EXPECT_TRUE(active("bowlInHand"));
  EXPECT_FALSE(active("bowlInKitchen"));
  enter_new("bowl", "BowlDrop");
  EXPECT_EQ(find("BowlDrop"), nullptr);
  run_for(1.1);
  EXPECT_TRUE(active("bowlNearObject"));
  // The total over both steps is one, so the pickup reported nothing.
  EXPECT_EQ(successes, 1);
}

TEST_F(QuestVolumes, ATrailMarkerShowsTheNextOneIfItNamesOneAndGoes) {
  enter("Trail/Path1");
  EXPECT_TRUE(active("Path2"));
  EXPECT_EQ(find("Trail/Path1"), nullptr);
  // With no next marker named, the entry has nothing to show but still removes its volume.
  enter("Trail/PathEnd");
  EXPECT_EQ(find("Trail/PathEnd"), nullptr);
}

TEST_F(QuestVolumes, TheSuccessSpotReportsOnceAndGoes) {
  enter_new("success", "Finish");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(logged("SuccessLevel()"), 1);
  EXPECT_EQ(find("Finish"), nullptr);
}

TEST_F(QuestVolumes, AVolumeWithAnotherTagChangesNothing) {
  enter_new("Untagged", "Zone");
  enter_new("Cakepoint", "Zone2");  // tags are compared exactly
  EXPECT_TRUE(active("kake1"));
  EXPECT_NE(find("Zone"), nullptr);
  EXPECT_NE(find("Zone2"), nullptr);
  EXPECT_FLOAT_EQ(carry(), 0);
  EXPECT_EQ(successes, 0);
}

// ---------------------------------------------------------------------------------------------
// The snowman and the decorations, in their order

TEST_F(QuestVolumes, TheSnowmanIsBuiltHeadFirstThenCap) {
  // The cap cannot be taken yet: its volume is off until the head is on.
  EXPECT_FALSE(box_on("snowCap_OnGround/cap"));
  // The tag selects the action and the name selects the part: the head and the cap share
  // "pickSnowMan", and the two places share "PlaceSnowMan".
  enter_new("pickSnowMan", "Head_snow");
  EXPECT_EQ(logged("head snow detected"), 1);
  EXPECT_FLOAT_EQ(carry(), 1);
  EXPECT_TRUE(active("Character/snowMan/headInHand"));
  EXPECT_FALSE(active("Character/snowMan/capInHand"));
  EXPECT_TRUE(active("placeHeadParticle"));
  EXPECT_EQ(find("Head_snow"), nullptr);

  enter_new("PlaceSnowMan", "placeHead");
  EXPECT_FLOAT_EQ(carry(), 0);
  EXPECT_FALSE(active("Character/snowMan/headInHand"));
  EXPECT_TRUE(active("head_OnSnowMan"));
  // Placing the head is what makes the cap available, by switching its collider on.
  EXPECT_TRUE(box_on("snowCap_OnGround/cap"));
  // The unfinished snowman reports nothing; success comes with the cap, the last part.
  EXPECT_EQ(successes, 0);

  enter("snowCap_OnGround/cap");
  EXPECT_EQ(logged("Cap Detected"), 1);
  EXPECT_TRUE(active("Character/snowMan/capInHand"));
  EXPECT_TRUE(active("placeCapParticle"));
  EXPECT_EQ(find("snowCap_OnGround/cap"), nullptr);

  enter_new("PlaceSnowMan", "placeCap");
  EXPECT_FALSE(active("Character/snowMan/capInHand"));
  EXPECT_TRUE(active("cap_OnSnowMan"));
  EXPECT_EQ(successes, 1);
}

TEST_F(QuestVolumes, TheDecorationsAreHungFirstThenSecond) {
  EXPECT_FALSE(box_on("decorationOnGround2/Deco2"));
  enter_new("Decos", "Deco1");
  EXPECT_FLOAT_EQ(carry(), 1);
  EXPECT_TRUE(active("Character/DecosOnHand/deco1InHand"));
  EXPECT_TRUE(active("decos1Prtlcl"));

  enter_new("DecosOnWall", "decos1OnWallParticle");
  // One entry writes two lines, and the first text is contained in the second. Both counts are 1
  // because logged() compares whole lines.
  EXPECT_EQ(logged("decos1OnWallParticle"), 1);
  EXPECT_EQ(logged("enter to decos1OnWallParticles"), 1);
  EXPECT_FLOAT_EQ(carry(), 0);
  EXPECT_FALSE(active("Character/DecosOnHand/deco1InHand"));
  EXPECT_TRUE(active("decorationOnWall1"));
  // As with the snowman, hanging the first piece opens the volume of the second, and success waits
  // until the second one hangs.
  EXPECT_TRUE(box_on("decorationOnGround2/Deco2"));

  enter("decorationOnGround2/Deco2");
  EXPECT_TRUE(active("Character/DecosOnHand/deco2InHand"));
  EXPECT_TRUE(active("decos2Prtcl"));
  enter_new("DecosOnWall", "decos2OnWallParticle");
  EXPECT_EQ(logged("enter to decos2OnWallParticles"), 1);
  EXPECT_TRUE(active("decorationOnWall2"));
  EXPECT_EQ(successes, 1);
}

// One row: a known quest tag with a name that its handling does not recognise, and whether the
// carry pose is expected to end.
struct OddCase {
  const char* tag;
  const char* name;
  bool lowers;  // the hands come down
};

class QuestOddNames : public QuestVolumes, public testing::WithParamInterface<OddCase> {};

TEST_P(QuestOddNames, AnUnexpectedNameGoesWithNoOtherEffectThanLoweringTheHands) {
  const OddCase& c = GetParam();
  // Something in the hands first.
  obj("Character").get_component<engine::Animator>()->set_layer_weight(1, 1);
  obj("Character/snowMan/headInHand").set_active(true);
  obj("Character/DecosOnHand/deco1InHand").set_active(true);
  enter_new(c.tag, c.name);

  EXPECT_EQ(find(c.name), nullptr);
  EXPECT_FLOAT_EQ(carry(), c.lowers ? 0 : 1);
  // Both snowman tags contain "SnowMan", so this tells which of the two holders the row concerns.
  const bool snow = std::string(c.tag).find("SnowMan") != std::string::npos;
  // Lowering clears the holder of its own quest. For "PlaceSnowMan" the head must vanish while the
  // decoration stays, and for "DecosOnWall" it is the other way round. The two pickup rows leave
  // both visible and the weight at 1.
  EXPECT_EQ(active("Character/snowMan/headInHand"), !(c.lowers && snow));
  EXPECT_EQ(active("Character/DecosOnHand/deco1InHand"), !(c.lowers && !snow));
  for (const char* quiet :
       {"placeHeadParticle", "placeCapParticle", "head_OnSnowMan", "cap_OnSnowMan", "decos1Prtlcl",
        "decos2Prtcl", "decorationOnWall1", "decorationOnWall2"})
    EXPECT_FALSE(active(quiet)) << quiet;
  // An unknown name must not open the next step either, so the volumes of the cap and the second
  // decoration remain off.
  EXPECT_FALSE(box_on("snowCap_OnGround/cap"));
  EXPECT_FALSE(box_on("decorationOnGround2/Deco2"));
  EXPECT_EQ(successes, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, QuestOddNames,
                         testing::Values(OddCase{"pickSnowMan", "Twig", false},
                                         OddCase{"Decos", "Tinsel", false},
                                         OddCase{"PlaceSnowMan", "Elsewhere", true},
                                         OddCase{"DecosOnWall", "Window", true}));

TEST_F(QuestVolumes, WithNoHoldersThePoseStillGoesUpAndDownButNothingShows) {
  // The scene from SetUp() has the holders, so it is built again without them.
  make(false);
  enter_new("pickSnowMan", "Head_snow");
  EXPECT_FLOAT_EQ(carry(), 1);
  EXPECT_TRUE(active("placeHeadParticle"));
  enter_new("PlaceSnowMan", "placeHead");
  EXPECT_FLOAT_EQ(carry(), 0);
  EXPECT_TRUE(active("head_OnSnowMan"));
  enter_new("Decos", "Deco1");
  EXPECT_FLOAT_EQ(carry(), 1);
  enter_new("DecosOnWall", "decos1OnWallParticle");
  EXPECT_FLOAT_EQ(carry(), 0);
  EXPECT_TRUE(active("decorationOnWall1"));
}

TEST_F(QuestVolumes, WithoutTheQuestUtilityAQuestVolumeStaysAndNothingHappens) {
  obj("m_GameManager").set_active(false);
  PlayerProcessState::of(world).UsefulFunctions._instance = nullptr;
  enter_new("pickSnowMan", "Head_snow");
  EXPECT_NE(find("Head_snow"), nullptr);
  EXPECT_FLOAT_EQ(carry(), 0);
  enter_new("ClimbTree", "ClimbTree");
  EXPECT_TRUE(obj("Character").active_self());
  EXPECT_NE(find("ClimbTree"), nullptr);
}

}  // namespace
