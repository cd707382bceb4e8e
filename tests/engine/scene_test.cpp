#include <gmock/gmock.h>

#include "engine/ref.h"
#include "support/world_fixture.h"

using testing::ElementsAre;

namespace {

// One per process, like a manager that must exist once: a second copy removes itself.
class Singleton : public engine::Component {
 public:
  static inline Singleton* instance = nullptr;
  std::vector<std::string> loads;
  int value = 0;

 protected:
  void on_created() override {
    // A copy that finds the pointer taken returns before it subscribes, so it neither replaces the
    // first instance nor records loads.
    if (instance) {
      world().destroy(object());
      return;
    }
    instance = this;
    world().keep_across_loads(object());
    world().on_scene_loaded(*this, [this](engine::Scene& s, engine::LoadMode mode) {
      loads.push_back(s.name() + (mode == engine::LoadMode::Additive ? "+" : ""));
    });
  }
  void on_destroy() override {
    // The extra copy is destroyed too, and without this comparison its end would clear the pointer
    // to the survivor.
    if (instance == this) instance = nullptr;
  }
};

class Scenes : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    Singleton::instance = nullptr;
    // The position in this list is the build index: Menu is 0 and House is 3, so the tests' 9 and
    // -1 are out of range.
    world.set_build_list({"Menu", "Shop", "Loading", "House"});
    world.register_scene("Menu", [](engine::Scene& s) {
      s.create_object("Manager").add_component<Singleton>();
      s.create_object("MenuPanel");
    });
    world.register_scene("Shop", [](engine::Scene& s) { s.create_object("ShopPanel"); });
    world.register_scene("Loading", [](engine::Scene& s) { s.create_object("Bar"); });
    world.register_scene("House", [](engine::Scene& s) { s.create_object("Kitchen"); });
  }
  void TearDown() override { Singleton::instance = nullptr; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto* s : world.loaded_scenes()) out.push_back(s->name());
    return out;
  }
};

TEST_F(Scenes, SingleLoadReplacesAllButSurvivorsAndTakesEffectAtEndOfFrame) {
  world.load_scene_now("Menu");
  // A handle, not the address: a freed first one's place may hold the next one.
  const engine::Ref<Singleton> first(Singleton::instance);
  ASSERT_TRUE(first);
  first->value = 7;
  world.load_scene("Shop");
  EXPECT_EQ(world.active_scene()->name(), "Menu");  // not before the end of the frame
  world.update(kFrame);
  EXPECT_NE(world.find("MenuPanel"), nullptr);
  world.end_frame();
  EXPECT_THAT(names(), ElementsAre("Shop"));
  EXPECT_EQ(world.find("MenuPanel"), nullptr);
  EXPECT_NE(world.find("Manager"), nullptr);

  // Back to the menu: its new manager removes itself; the first keeps its state.
  world.load_scene(0);
  frames(1);
  frames(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(Singleton::instance, first.get());
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(world.find_objects_of_type<Singleton>().size(), 1u);
  EXPECT_THAT(first->loads, ElementsAre("Menu", "Shop", "Menu"));
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveScene) {
  world.load_scene_now("Menu");
  world.load_scene("Loading");
  frames(1);
  world.load_scene("House", engine::LoadMode::Additive);
  frames(1);
  EXPECT_THAT(names(), ElementsAre("Loading", "House"));
  EXPECT_EQ(world.active_scene()->name(), "Loading");
  EXPECT_NE(world.find("Kitchen"), nullptr);
  EXPECT_THAT(Singleton::instance->loads, ElementsAre("Menu", "Loading", "House+"));
  // Reloading the active scene by its index drops the additive one too.
  world.load_scene(world.active_scene()->build_index());
  frames(1);
  EXPECT_THAT(names(), ElementsAre("Loading"));
}

TEST_F(Scenes, AsyncLoadProgressRisesToNinetyPercentThenCompletes) {
  world.load_scene_now("Menu");
  auto op = world.load_scene_async("House");
  std::vector<float> seen;
  // The cap of 20 frames turns a load that never completes into a failed assertion instead of an
  // endless loop. Progress is sampled before each frame and only while the load is unfinished, so
  // the last sample is 0.9 and the final 1.0 is read from the operation afterwards.
  for (int i = 0; i < 20 && !op->done; ++i) {
    seen.push_back(op->progress);
    frames(1);
  }
  ASSERT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_FLOAT_EQ(seen.front(), 0.0f);
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 2u);
  EXPECT_EQ(world.active_scene()->name(), "House");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndIgnored) {
  world.load_scene_now("Menu");
  world.load_scene("Nowhere");
  world.load_scene(9);
  auto op = world.load_scene_async(-1);
  frames(3);
  // A bad index still yields an operation object, one that never becomes done.
  EXPECT_FALSE(op->done);
  EXPECT_EQ(world.active_scene()->name(), "Menu");
  EXPECT_TRUE(world.log().contains("Scene 'Nowhere' is not in the build"));
  EXPECT_TRUE(world.log().contains("Scene index 9 is not in the build"));
}

TEST_F(Scenes, UnloadRunsDisableAndDestroyHooks) {
  world.register_scene("Rec", [&](engine::Scene& s) {
    s.create_object("R").add_component<testing_support::Recorder>(journal, "r");
  });
  world.load_scene_now("Rec");
  frames(1);
  engine::Ref<engine::Object> r = world.find("R");
  world.load_scene("Shop");
  frames(1);
  EXPECT_FALSE(r);
  // Two frame entries: one from the explicit frame, one from the frame at whose end Shop replaces
  // the scene.
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled", "r:start", "r:frame", "r:frame",
                                   "r:disabled", "r:destroy"));
}

}  // namespace
