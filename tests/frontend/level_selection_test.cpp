// The level selection (CLManager) over a container of level buttons, and the sound switch.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/cl_manager.h"
#include "frontend/sound_toggle.h"
#include "progress/levels.h"
#include "support/world_fixture.h"

namespace {

class LevelSelection : public testing_support::WorldFixture {
 protected:
  static constexpr int kButtons = kLevelCount;

  void SetUp() override {
    world.set_build_list({"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading", "MainScene"});
    for (const char* name : {"InAppPurchase", "Loading"})
      world.register_scene(name, [](engine::Scene& s) { s.create_object("Here"); });
    world.register_scene("CrazyLevelScene", [this](engine::Scene& s) {
      engine::Object& canvas = s.create_object("CLManager");
      manager = &canvas.add_component<CLManager>();
      engine::Object& container = canvas.create_child("container");
      manager->container = &container;
      for (int i = 0; i < kButtons; ++i) {
        auto& image =
            container.create_child("Level" + std::to_string(i + 1)).add_component<engine::Image>();
        image.picture = "editor";
        images.push_back(&image);
      }
      // Two levels have no icon of their own: they keep the editor's picture when unlocked.
      for (int i = 0; i < kButtons - 2; ++i)
        manager->levelIcons.push_back("icon" + std::to_string(i));
      manager->lockImage = "lock";
    });
  }
  void open() {
    images.clear();
    world.load_scene_now("CrazyLevelScene");
    frames(1);
  }
  // What each button shows: "i" for its icon, "L" for the lock, "e" for the editor's picture.
  std::string shown() const {
    std::string out;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const std::string& p = images[i]->picture;
      out += p == "lock" ? 'L' : p == "editor" ? 'e' : p == "icon" + std::to_string(i) ? 'i' : '?';
    }
    return out;
  }

  CLManager* manager = nullptr;
  std::vector<engine::Image*> images;
};

TEST_F(LevelSelection, UnlockedLevelsShowTheirIconsAndLockedOnesTheLock) {
  struct Case {
    std::optional<int> saved;  // nullopt: a fresh install
    std::string shown;
  };
  // The first `open` buttons unlocked: each shows its icon, but the last two show the editor's.
  const auto shows = [](int open) {
    std::string s(static_cast<std::size_t>(kButtons), 'L');
    for (int i = 0; i < open; ++i) s[static_cast<std::size_t>(i)] = i < kButtons - 2 ? 'i' : 'e';
    return s;
  };
  const Case cases[] = {
      {std::nullopt, shows(1)},        {0, shows(1)},         {5, shows(6)},
      {kButtons - 1, shows(kButtons)}, {40, shows(kButtons)}, {-3, shows(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    world.settings().delete_all();
    world.settings().set_int("Level", 4);
    if (c.saved) world.settings().set_int("SavedQuest", *c.saved);
    open();
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(manager->level, 4);
  }
}

// Stored values are never validated; one that the screen cannot use is said in one line, and a
// "SavedQuest" below 0 (every level locked) is no longer a silent dead end.
TEST_F(LevelSelection, ProgressOutsideWhatItCanOpenIsSaidInOneLine) {
  struct Case {
    int level, saved;
    std::string line;  // empty: none
  };
  const std::string range = "(0 to " + std::to_string(kLevelCount) + ")";
  const Case cases[] = {
      {kLevelCount, kLevelCount, ""},
      {0, -1,
       "level selection: stored \"SavedQuest\" -1 " + range + " is outside what it can set up"},
      {2147483647, 3,
       "level selection: stored \"Level\" 2147483647 " + range + " is outside what it can set up"},
      {-2147483647 - 1, 2147483647,
       "level selection: stored \"Level\" -2147483648 " + range +
           " and \"SavedQuest\" 2147483647 " + range + " are outside what it can set up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    world.settings().set_int("Level", c.level);
    world.settings().set_int("SavedQuest", c.saved);
    const std::size_t from = world.log().size();
    open();
    std::vector<std::string> said;
    for (const auto& l : world.log().since(from))
      if (l.rfind("level selection:", 0) == 0) said.push_back(l);
    if (!c.line.empty()) {
      EXPECT_EQ(said, std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(said.empty());
    }
  }
}

// Both tests are inclusive: "SavedQuest" >= the level and totalLevels >= the level.
TEST_F(LevelSelection, SetLevelStartsOnlyAnUnlockedLevelWithinTheTotal) {
  struct Case {
    int saved, selected;
    bool starts;
  };
  const Case cases[] = {{0, 0, true},
                        {0, 1, false},
                        {5, 5, true},
                        {5, 6, false},
                        {40, kLevelCount, true},
                        {40, kLevelCount + 1, false},
                        {16, 16, true},
                        {3, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.selected));
    world.settings().delete_all();
    world.settings().set_int("SavedQuest", c.saved);
    open();
    manager->setLevel(c.selected);
    frames(1);
    EXPECT_EQ(world.find_loaded_scene("Loading") != nullptr, c.starts);
    EXPECT_EQ(world.settings().has_key("Level"), c.starts);
    if (c.starts) {
      EXPECT_EQ(world.settings().get_int("Level"), c.selected);
    }
  }
}

TEST_F(LevelSelection, BackAndMainMenuBothLeadToTheShop) {
  open();
  manager->Back();
  frames(1);
  EXPECT_NE(world.find_loaded_scene("InAppPurchase"), nullptr) << "Back loads at the frame's end";
  open();
  manager->MainMenu();
  frames(1);
  EXPECT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr) << "MainMenu loads over frames";
  run_for(0.5);
  EXPECT_NE(world.find_loaded_scene("InAppPurchase"), nullptr);
}

class Sound : public testing_support::WorldFixture {
 protected:
  void open() {
    build([this](engine::Scene& s) {
      engine::Object& o = s.create_object("Canvas");
      toggle = &o.add_component<SoundToggle>();
      label = &o.create_child("label").add_component<engine::Text>();
      icon = &o.create_child("icon").add_component<engine::Image>();
      toggle->label = label;
      toggle->icon = icon;
    });
  }
  float master() { return world.service<engine::Audio>().mixer().master_volume(); }

  SoundToggle* toggle = nullptr;
  engine::Text* label = nullptr;
  engine::Image* icon = nullptr;
};

TEST_F(Sound, TheStoredChoiceSilencesTheMixerFromTheSceneStart) {
  open();
  EXPECT_EQ(master(), 1.0f) << "on by default";
  EXPECT_EQ(label->text, "Sound on");
  EXPECT_EQ(icon->picture, "sound_on");

  toggle->ToggleSound();
  EXPECT_EQ(world.settings().get_int("Sound", 1), 0);
  EXPECT_EQ(master(), 0.0f);
  EXPECT_EQ(label->text, "Sound off");
  EXPECT_EQ(icon->picture, "sound_off");
  // What the game plays is still played, only not heard.
  auto& mixer = world.service<engine::Audio>().mixer();
  mixer.clear_plays();
  mixer.play(world.service<engine::Audio>().clip("Click"));
  EXPECT_EQ(mixer.plays().size(), 1u);

  // The next scene (the house, the menu again) starts silent too.
  mixer.set_master_volume(1.0f);
  open();
  EXPECT_EQ(master(), 0.0f);
  EXPECT_EQ(label->text, "Sound off");

  toggle->ToggleSound();
  EXPECT_EQ(world.settings().get_int("Sound", 1), 1);
  EXPECT_EQ(master(), 1.0f);

  // A reset clears the key: sound is on again.
  toggle->ToggleSound();
  world.settings().delete_all();
  open();
  EXPECT_EQ(master(), 1.0f);
}

}  // namespace
