// Which language the game speaks (the command line's, the player's stored choice, the device's)
// and the list that changes it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/locale.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/language_choice.h"
#include "progress/progress_store.h"
#include "support/world_fixture.h"

namespace {

const engine::Language& lang(const char* code) {
  return *engine::match_language(code);
}

class Languages : public testing_support::WorldFixture {
 protected:
  engine::Locale& locale() { return world.service<engine::Locale>(); }
  void SetUp() override {
    // No catalogue files here: each language has an empty one, so none is read from disk.
    for (const engine::Language& l : engine::kLanguages)
      if (&l != &engine::kEnglish) locale().add_catalogue(l.code, {});
  }
  // A scene with the choice on its root, its list, one label and a mark per language.
  void open() {
    build([this](engine::Scene& s) {
      engine::Object& root = s.create_object("Canvas");
      choice = &root.add_component<LanguageChoice>();
      engine::Object& list = root.create_child("languagePanel");
      list.set_active(false);
      choice->languagePanel = &list;
      label = &root.create_child("label").add_component<engine::Text>();
      choice->labels.emplace_back(label);
      for (const engine::Language& l : engine::kLanguages) {
        engine::Object& mark = list.create_child(std::string(l.code) + "Mark");
        choice->marks.emplace_back(&mark);
      }
    });
  }
  bool marked(const char* code) {
    return choice->marks[static_cast<std::size_t>(engine::language_index(lang(code)))]
        ->active_self();
  }
  LanguageChoice* choice = nullptr;
  engine::Text* label = nullptr;
};

TEST_F(Languages, TheCommandLineThenTheStoredChoiceThenTheDevice) {
  struct Case {
    const char* device;
    const char* forced;             // null: no --language
    std::optional<int32_t> stored;  // nullopt: absent
    const char* want;
  };
  const std::vector<Case> cases = {
      {"en", nullptr, std::nullopt, "en"},
      {"de", nullptr, std::nullopt, "de"},
      {"de", nullptr, 6, "ru"},
      {"de", "it", 6, "it"},
      {"en", "it", std::nullopt, "it"},
      // A stored index the game has no language for is no choice.
      {"de", nullptr, 10, "de"},
      {"de", nullptr, -1, "de"},
      {"de", nullptr, 0, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + (c.forced ? c.forced : "-") + " " +
                 (c.stored ? std::to_string(*c.stored) : "absent"));
    world.settings().delete_all();
    if (c.stored) world.settings().set_int("Language", *c.stored);
    locale().set_device_language(lang(c.device));
    locale().set_forced_language(c.forced ? &lang(c.forced) : nullptr);
    EXPECT_STREQ(LanguageChoice::chosen(world).code, c.want);
  }
}

TEST_F(Languages, TheListStoresTheChoiceAndTheGameSpeaksItAtOnce) {
  locale().set_device_language(lang("de"));
  locale().set_forced_language(&lang("it"));
  open();
  EXPECT_STREQ(locale().language().code, "it");
  EXPECT_EQ(label->text, "Italiano");
  EXPECT_TRUE(marked("it"));

  choice->ChangeLanguage();
  EXPECT_TRUE(choice->languagePanel->active_self());
  choice->SetLanguage(engine::language_index(lang("pl")));
  EXPECT_EQ(ProgressStore::read(world.settings(), kLanguageKey), 9);
  EXPECT_STREQ(locale().language().code, "pl");
  EXPECT_EQ(locale().forced_language(), nullptr);
  EXPECT_EQ(label->text, "Polski");
  EXPECT_TRUE(marked("pl"));
  EXPECT_FALSE(marked("it"));
  EXPECT_FALSE(choice->languagePanel->active_self());

  // An index the game has no language for changes nothing.
  choice->ChangeLanguage();
  choice->SetLanguage(10);
  choice->SetLanguage(-1);
  EXPECT_EQ(ProgressStore::read(world.settings(), kLanguageKey), 9);
  EXPECT_TRUE(choice->languagePanel->active_self());
  choice->CloseLanguages();
  EXPECT_FALSE(choice->languagePanel->active_self());

  // The reset forgets the choice: the next scene speaks the device's language.
  ProgressStore::reset(world.settings());
  open();
  EXPECT_STREQ(locale().language().code, "de");
  EXPECT_EQ(label->text, "Deutsch");
}

}  // namespace
