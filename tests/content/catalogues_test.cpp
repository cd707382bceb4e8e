// The catalogues the game ships (content/locale/*.po): one for every language but English, each
// read by the game's own reader, every entry translated, not fuzzy, with the placeholders of its
// English text; and every scene a player reaches is built in each language with a translation
// for each of its texts. (scripts/catalogues.sh also checks them with gettext's own tools
// against the texts gathered from the code.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/registry.h"
#include "engine/catalogue.h"
#include "engine/locale.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "frontend/language_choice.h"

namespace {

const std::filesystem::path kDir = std::filesystem::path(BW_SOURCE_DIR) / "content" / "locale";

// The {names} of `text`, in order.
std::vector<std::string> placeholders(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t open = text.find('{'); open != std::string::npos;
       open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    out.push_back(text.substr(open, close - open + 1));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Catalogues, OneForEveryLanguageButEnglishAndNoOther) {
  std::set<std::string> want, have;
  for (const engine::Language& l : engine::kLanguages)
    if (&l != &engine::kEnglish) want.insert(std::string(l.code) + ".po");
  for (const auto& e : std::filesystem::directory_iterator(kDir))
    have.insert(e.path().filename().string());
  EXPECT_EQ(have, want);
}

class ShippedCatalogue : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedCatalogue, EveryEntryIsTranslatedWithTheSamePlaceholders) {
  engine::Catalogue c;
  std::string why;
  ASSERT_TRUE(engine::Catalogue::read(kDir / (std::string(GetParam()) + ".po"), c, why)) << why;
  EXPECT_EQ(c.header_field("Language"), GetParam());
  EXPECT_FALSE(c.entries().empty());
  for (const engine::CatalogueEntry& e : c.entries()) {
    SCOPED_TRACE(e.id);
    EXPECT_FALSE(e.fuzzy);
    ASSERT_EQ(e.str.size(), 1u);
    EXPECT_FALSE(e.str.front().empty());
    EXPECT_EQ(placeholders(e.str.front()), placeholders(e.id));
    EXPECT_NE(c.find(e.id), nullptr);
  }
}

TEST_P(ShippedCatalogue, EveryTextOfThePlayersScenesHasItsTranslation) {
  engine::World world;
  content::register_scenes(world);
  auto& locale = world.service<engine::Locale>();
  locale.set_catalogue_dir(kDir);
  locale.set_forced_language(engine::match_language(GetParam()));
  LanguageChoice::apply(world);
  ASSERT_STREQ(locale.language().code, GetParam());
  for (const char* scene : content::kBuildList) {
    SCOPED_TRACE(scene);
    ASSERT_NE(world.load_scene_now(scene), nullptr);
  }
  for (const std::string& line : world.log().lines())
    EXPECT_NE(line.rfind("locale: ", 0), 0u) << line;
}

std::vector<const char*> translated() {
  std::vector<const char*> out;
  for (const engine::Language& l : engine::kLanguages)
    if (&l != &engine::kEnglish) out.push_back(l.code);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedCatalogue, ::testing::ValuesIn(translated()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
