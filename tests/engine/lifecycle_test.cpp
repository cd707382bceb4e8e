/*
 * Pins down when component hooks run as objects are built, switched on and off, made at run time
 * and destroyed, and how objects are found and placed. Recorder and Configured components append a
 * line per hook to the fixture's journal, and the tests compare that journal with an exact
 * sequence. Scenes are filled in by build(), then frames() moves time on; created and enabled come
 * without a frame, while start waits for one. Clearing the journal between phases keeps each
 * comparison to its own phase.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/world_fixture.h"

using testing::ElementsAre;
using testing_support::Recorder;

namespace {

using Lifecycle = testing_support::WorldFixture;

TEST_F(Lifecycle, CreatedHooksOfTheWholeSceneRunBeforeAnyStart) {
  Recorder* b = nullptr;
  build([&](engine::Scene& s) {
    auto& a = s.create_object("A");
    a.add_component<Recorder>(journal, "a1");
    // Disabled before the scene is in play: it still gets created, but no enabled, start or frame
    // line.
    a.add_component<Recorder>(journal, "a2").set_enabled(false);
    auto& child = a.create_child("B");
    // Switched off before the component is added, so b gets neither created nor enabled during the
    // build.
    child.set_active(false);
    b = &child.add_component<Recorder>(journal, "b");
    s.create_object("C").add_component<Recorder>(journal, "c");
  });
  // Nothing starts while the scene loads; the disabled one is still created; the inactive one
  // waits.
  EXPECT_THAT(journal,
              ElementsAre("a1:created", "a1:enabled", "a2:created", "c:created", "c:enabled"));
  journal.clear();
  // Two frames show that start comes once, and that both components have started before either
  // gets its first frame call.
  frames(2);
  EXPECT_THAT(journal,
              ElementsAre("a1:start", "c:start", "a1:frame", "c:frame", "a1:frame", "c:frame"));

  journal.clear();
  // Created and enabled run inside this call; only start is left for the next frame. From then on
  // b's frame line stands between a1 and c, although b started last.
  b->object().set_active(true);
  EXPECT_THAT(journal, ElementsAre("b:created", "b:enabled"));
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("b:start", "a1:frame", "b:frame", "c:frame"));

  // Enabling again later gives another enable, never another start or created.
  journal.clear();
  b->object().set_active(false);
  b->object().set_active(true);
  frames(1);
  EXPECT_THAT(journal, ElementsAre("b:disabled", "b:enabled", "a1:frame", "b:frame", "c:frame"));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndBackOnlyForActiveOnes) {
  Recorder* kid = nullptr;
  Recorder* off = nullptr;
  build([&](engine::Scene& s) {
    auto& p = s.create_object("P");
    kid = &p.create_child("Kid").add_component<Recorder>(journal, "kid");
    auto& o = p.create_child("Off");
    // Off by its own switch, so turning the parent off and on must not bring it into play.
    o.set_active(false);
    off = &o.add_component<Recorder>(journal, "off");
  });
  journal.clear();
  engine::Object& p = kid->object().root();
  p.set_active(false);
  // The kid's own switches are untouched; it is out of play only because its parent is.
  EXPECT_FALSE(kid->is_active_and_enabled());
  p.set_active(true);
  EXPECT_THAT(journal, ElementsAre("kid:disabled", "kid:enabled"));
  EXPECT_FALSE(off->object().active_in_hierarchy());
}

TEST_F(Lifecycle, RuntimeComponentIsCreatedAtOnceAndStartsNextStep) {
  build([&](engine::Scene& s) { s.create_object("A"); });
  frames(1);
  auto* a = world.find("A");
  ASSERT_NE(a, nullptr);
  // The object is already in play, so both first hooks run before add_component returns, with no
  // frame in between.
  a->add_component<Recorder>(journal, "late");
  EXPECT_THAT(journal, ElementsAre("late:created", "late:enabled"));
  frames(1);
  EXPECT_THAT(journal, ElementsAre("late:created", "late:enabled", "late:start", "late:frame"));
}

// Writes what its recipe set, as its created and started hooks see it.
class Configured : public engine::Component {
 public:
  // Keeps a pointer to the caller's journal, which has to outlive the component.
  explicit Configured(std::vector<std::string>& journal) : journal_(&journal) {}
  std::string colour = "unset";

 protected:
  void on_created() override { note("created"); }
  void on_start() override { note("start"); }

 private:
  // Builds lines such as "Burst:created:gold:1 kids", so one string shows the hook together with
  // the colour and the child count it saw.
  void note(const char* what) {
    journal_->push_back(object().name() + ":" + what + ":" + colour + ":" +
                        std::to_string(object().child_count()) + " kids");
  }
  std::vector<std::string>* journal_;
};

// An object made at run time is filled in before any of its hooks runs, whereas a component
// added to an object that is already in play is created before the caller can set anything.
TEST_F(Lifecycle, ARunTimeObjectIsFilledInBeforeAnyOfItsHooksRuns) {
  build([&](engine::Scene& s) { s.create_object("Player"); });
  frames(1);
  // The colour is assigned after add_component has returned and the child is made later still. A
  // hook that runs inside add_component can therefore see neither, which is what tells the two
  // ways of making an object apart.
  auto recipe = [&](engine::Object& burst) {
    burst.set_position({1, 2, 3});
    burst.add_component<Configured>(journal).colour = "gold";
    burst.create_child("Spark").add_component<Configured>(journal).colour = "white";
  };

  // The recipe runs to its end before the hooks, so created already sees "gold" and the one child;
  // the parent's hook comes before the child's.
  engine::Object& burst = world.instantiate(*world.active_scene(), "Burst", recipe);
  EXPECT_THAT(journal, ElementsAre("Burst:created:gold:1 kids", "Spark:created:white:0 kids"));
  EXPECT_TRUE(burst.active_in_hierarchy());
  EXPECT_EQ(burst.position(), glm::vec3(1, 2, 3));
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("Burst:start:gold:1 kids", "Spark:start:white:0 kids"));

  // The same by hand, on an object already in play: the hook sees nothing of the recipe.
  journal.clear();
  // Here created runs inside each add_component: the colour is still "unset" and Spark does not
  // exist yet, hence 0 kids.
  recipe(world.create_object("ByHand"));
  EXPECT_THAT(journal, ElementsAre("ByHand:created:unset:0 kids", "Spark:created:unset:0 kids"));
}

TEST_F(Lifecycle, ARunTimeObjectJoinsAsItsRecipeAndItsParentSay) {
  engine::Object* shelf_object = nullptr;
  build([&](engine::Scene& s) {
    shelf_object = &s.create_object("Shelf");
    shelf_object->set_active(false);
  });
  engine::Object& shelf = *shelf_object;
  // Under an inactive parent it waits for the parent.
  engine::Object& book = world.instantiate(shelf, "Book", [&](engine::Object& o) {
    o.add_component<Configured>(journal).colour = "red";
  });
  // Switched off by its recipe, it waits until it is switched on.
  engine::Object& icon = world.instantiate(*world.active_scene(), "Icon", [&](engine::Object& o) {
    o.add_component<Configured>(journal).colour = "blue";
    o.set_active(false);
  });
  frames(1);
  // A frame has passed and still neither object has run a hook; waiting is not bound to a number
  // of frames.
  EXPECT_THAT(journal, ElementsAre());
  EXPECT_EQ(book.parent(), &shelf);
  EXPECT_EQ(shelf.child(0), &book);

  shelf.set_active(true);
  icon.set_active(true);
  // The colours set by the recipes are still there when the delayed created hooks run.
  EXPECT_THAT(journal, ElementsAre("Book:created:red:0 kids", "Icon:created:blue:0 kids"));
}

TEST_F(Lifecycle, DestroyIsDeferredAndRefsReadEmptyAfterwards) {
  engine::Ref<engine::Object> ref;
  engine::Ref<Recorder> comp;
  build([&](engine::Scene& s) {
    auto& o = s.create_object("Doomed");
    comp = &o.add_component<Recorder>(journal, "d");
    o.create_child("Kid");
    ref = &o;
  });
  frames(1);
  journal.clear();
  // The object leaves play within this call: it reports disabled and can no longer be found by
  // name, yet the memory behind ref lives until the frame ends.
  world.destroy(*ref);
  // Still there until the end of the frame, but out of play at once.
  EXPECT_TRUE(ref);
  EXPECT_EQ(world.find("Doomed"), nullptr);
  EXPECT_THAT(journal, ElementsAre("d:disabled"));
  world.frame(kFrame);
  EXPECT_FALSE(ref);
  // The component goes with its object, so a Ref to either reads empty.
  EXPECT_FALSE(comp);
  EXPECT_THAT(journal, ElementsAre("d:disabled", "d:destroy"));
  EXPECT_TRUE(world.active_scene()->roots().empty());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  engine::Ref<Recorder> comp;
  build([&](engine::Scene& s) {
    comp = &s.create_object("A").add_component<Recorder>(journal, "x");
  });
  frames(1);
  // Taken before the destroy, since comp is empty afterwards and could not lead to the object.
  engine::Object& o = comp->object();
  world.destroy(*comp);
  frames(1);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(o.components().empty());
  EXPECT_NE(world.find("A"), nullptr);
}

TEST_F(Lifecycle, LookUps) {
  build([&](engine::Scene& s) {
    auto& house = s.create_object("House");
    auto& kitchen = house.create_child("Kitchen");
    kitchen.create_child("Oven").set_tag("Hot");
    auto& off = house.create_child("Attic");
    off.set_active(false);
    off.create_child("Oven").set_tag("Hot");
    off.add_component<Recorder>(journal, "attic");
  });
  EXPECT_EQ(world.find("House/Kitchen/Oven")->path(), "House/Kitchen/Oven");
  EXPECT_EQ(world.find("House/Attic/Oven")->path(), "House/Attic/Oven");  // paths see inactive ones
  EXPECT_EQ(world.find("Oven")->path(), "House/Kitchen/Oven");            // names see active ones
  EXPECT_EQ(world.find("House/Nowhere"), nullptr);
  // Two objects carry the tag, but the one under the inactive Attic is not counted.
  EXPECT_EQ(world.find_all_with_tag("Hot").size(), 1u);
  EXPECT_EQ(world.find_object_of_type<Recorder>(), nullptr);
  EXPECT_NE(world.find_object_of_type<Recorder>(true), nullptr);
  engine::Object* oven = world.find("House/Attic/Oven");
  // The search upwards finds a component on an inactive parent without being asked, whereas the
  // search through children needs the true flag for it.
  EXPECT_NE(oven->get_component_in_parent<Recorder>(), nullptr);
  EXPECT_EQ(world.find("House")->get_component_in_children<Recorder>(), nullptr);
  EXPECT_NE(world.find("House")->get_component_in_children<Recorder>(true), nullptr);
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
  build([&](engine::Scene& s) {
    auto& p = s.create_object("P");
    // The child's local (0, 0, 1) is turned by the parent's yaw to (1, 0, 0) and added to (10, 0,
    // 0), which gives x = 11 and z = 0.
    p.set_local_position({10, 0, 0});
    p.set_local_euler({0, 90, 0});
    p.create_child("C").set_local_position({0, 0, 1});
  });
  engine::Object* c = world.find("C");
  // Yaw 90 turns the parent's forward to +x.
  EXPECT_NEAR(c->position().x, 11.0f, 1e-5f);
  EXPECT_NEAR(c->position().z, 0.0f, 1e-5f);
  EXPECT_NEAR(c->euler_angles().y, 90.0f, 1e-3f);
  // Sets the world position, so the local one has to be worked out back through the parent's
  // offset and yaw.
  c->set_position({0, 0, 0});
  EXPECT_NEAR(c->position().x, 0.0f, 1e-5f);
  // Leaving the parent keeps the world pose: position and yaw read the same as before. C becomes a
  // root after P, hence sibling index 1.
  c->set_parent(nullptr);
  EXPECT_NEAR(c->position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(c->euler_angles().y, 90.0f, 1e-3f);
  EXPECT_EQ(c->sibling_index(), 1);
}

}  // namespace
