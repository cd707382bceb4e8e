// The player's language: which one a locale names, numbers as each language writes them, texts
// by their English key, shown again in a new language at once, and what happens when a
// catalogue is missing a text or cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/locale.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "support/world_fixture.h"

namespace {

TEST(Language, ALocaleOrTagNamesOneOfTheGamesLanguagesOrNone) {
  struct Case {
    const char* tag;
    const char* code;  // null: none of them
  };
  const std::vector<Case> cases = {
      {"de", "de"},         {"de_DE.UTF-8", "de"}, {"de_AT@euro", "de"},     {"DE-ch", "de"},
      {"pt_BR", "pt_BR"},   {"pt-br", "pt_BR"},    {"pt_PT.UTF-8", "pt_BR"}, {"pt", "pt_BR"},
      {"es-419", "es"},     {"en_GB.UTF-8", "en"}, {"ru_RU.KOI8-R", "ru"},   {"tr_TR", "tr"},
      {"id_ID", "id"},      {"pl", "pl"},          {"C", nullptr},           {"POSIX", nullptr},
      {"C.UTF-8", nullptr}, {"", nullptr},         {"zh_CN", nullptr},       {"ja", nullptr},
      {"_DE", nullptr},     {".UTF-8", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const engine::Language* l = engine::match_language(c.tag);
    if (c.code) {
      ASSERT_NE(l, nullptr);
      EXPECT_STREQ(l->code, c.code);
    } else {
      EXPECT_EQ(l, nullptr);
    }
  }
  // The stored index of each language is its place in the table, which never changes.
  EXPECT_EQ(engine::language_index(*engine::match_language("en")), 0);
  EXPECT_EQ(engine::language_index(*engine::match_language("pl")), 9);
}

TEST(Language, NumbersAsEachLanguageWritesThem) {
  struct Case {
    const char* code;
    engine::TextArg arg;
    const char* want;
  };
  const std::vector<Case> cases = {
      // English keeps the coin balance in bare digits, as the game always showed it.
      {"en", engine::amount_arg("n", 1200), "1,200"},
      {"en", engine::count_arg("n", 12000), "12000"},
      {"en", engine::amount_arg("n", 999), "999"},
      {"en", engine::amount_arg("n", -1234567), "-1,234,567"},
      {"de", engine::amount_arg("n", 1200), "1.200"},
      {"de", engine::count_arg("n", 2147483647), "2.147.483.647"},
      {"fr", engine::amount_arg("n", 1200), "1\u202f200"},
      {"ru", engine::count_arg("n", 12000), "12\u00a0000"},
      // Spanish and Polish leave four digits together.
      {"es", engine::amount_arg("n", 1200), "1200"},
      {"es", engine::amount_arg("n", 12000), "12.000"},
      {"pl", engine::count_arg("n", 2000), "2000"},
      {"pl", engine::count_arg("n", 20000), "20\u00a0000"},
      {"en", engine::decimal_arg("n", 16.666666), "16.66667"},
      {"de", engine::decimal_arg("n", 16.666666), "16,66667"},
      {"tr", engine::decimal_arg("n", 40), "40"},
      {"id", engine::word_arg("n", "Glimmerbay"), "Glimmerbay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.want);
    EXPECT_EQ(engine::write_arg(c.arg, *engine::match_language(c.code)), c.want);
  }
}

TEST(Language, PlaceholdersAreFilledByName) {
  const engine::Language& de = *engine::match_language("de");
  const std::vector<engine::TextArg> args = {engine::word_arg("game", "Tansyford"),
                                             engine::amount_arg("coins", 1500)};
  EXPECT_EQ(engine::fill_in("{game} kostet {coins}", args, de), "Tansyford kostet 1.500");
  EXPECT_EQ(engine::fill_in("{coins} für {game}, {coins}", args, de), "1.500 für Tansyford, 1.500");
  // A placeholder with no value, or a brace alone, stays as written.
  EXPECT_EQ(engine::fill_in("{level} {", args, de), "{level} {");
  EXPECT_EQ(engine::fill_in("{", {}, de), "{");
}

class Texts : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    engine::Catalogue de;
    std::string why;
    ASSERT_TRUE(
        engine::Catalogue::parse("msgid \"Play\"\nmsgstr \"Spielen\"\n\n"
                                 "msgid \"Level {number}\"\nmsgstr \"Stufe {number}\"\n",
                                 de, why))
        << why;
    locale().add_catalogue("de", std::move(de));
    build([this](engine::Scene& s) {
      engine::Object& o = s.create_object("label");
      text = &o.add_component<engine::Text>();
    });
  }
  engine::Locale& locale() { return world.service<engine::Locale>(); }
  bool logged(const std::string& line) { return world.log().contains(line); }
  long logged_count(const std::string& line) {
    const auto lines = world.log().lines();
    return std::count(lines.begin(), lines.end(), line);
  }
  engine::Text* text = nullptr;
};

TEST_F(Texts, EnglishIsTheKeyItselfAndAChangeOfLanguageWritesEveryTextAgain) {
  text->translate("Level {number}", {engine::amount_arg("number", 1234)});
  EXPECT_EQ(text->text, "Level 1,234");
  EXPECT_EQ(text->key(), "Level {number}");
  const std::uint64_t serial = locale().serial();

  EXPECT_TRUE(locale().set_language(*engine::match_language("de")));
  EXPECT_EQ(text->text, "Stufe 1.234");
  EXPECT_GT(locale().serial(), serial);
  EXPECT_FALSE(locale().set_language(*engine::match_language("de")));

  // Written directly, the text is left as written from then on.
  text->text = "Hello";
  EXPECT_EQ(text->key(), "");
  locale().set_language(engine::kEnglish);
  EXPECT_EQ(text->text, "Hello");
}

TEST_F(Texts, ATextTheCatalogueLacksShowsInEnglishAndIsLoggedOnce) {
  locale().set_language(*engine::match_language("de"));
  text->translate("Quit");
  EXPECT_EQ(text->text, "Quit");
  text->translate("Quit");
  EXPECT_EQ(logged_count("locale: no de text for \"Quit\""), 1);
  // Nothing to translate in a number or a placeholder alone.
  text->show_count(2000);
  EXPECT_EQ(text->text, "2.000");
  text->translate("+100");
  EXPECT_FALSE(logged("locale: no de text for \"{n}\""));
  EXPECT_FALSE(logged("locale: no de text for \"+100\""));
}

TEST_F(Texts, ACatalogueThatCannotBeReadLeavesTheGameInEnglishWithOneLine) {
  locale().set_catalogue_dir("/nonexistent/locale");
  locale().set_language(*engine::match_language("fr"));
  text->translate("Play");
  EXPECT_EQ(text->text, "Play");
  EXPECT_TRUE(
      logged("locale: the fr texts cannot be read from /nonexistent/locale/fr.po (no such "
             "file), so they are shown in English"));
  locale().set_language(engine::kEnglish);
  locale().set_language(*engine::match_language("fr"));
  EXPECT_EQ(world.log().size(), 1u);
}

TEST_F(Texts, TheFontIsToldEveryLetterTheLanguageShows) {
  const auto has = [&](char32_t c) { return locale().glyphs().find(c) != std::u32string::npos; };
  // Every language's own name, in every language: the list shows them all.
  EXPECT_TRUE(has(U'Р'));
  EXPECT_TRUE(has(U'ç'));
  EXPECT_FALSE(has(U'ß'));
  locale().set_language(*engine::match_language("de"));
  EXPECT_TRUE(has(U'p'));  // Spielen
  EXPECT_TRUE(has(U'S'));  // Stufe
}

}  // namespace
