// The game's font holds every letter each language shows, and no more than it needs: the atlas
// of a language is the game's own glyphs and that language's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/ui_painter.h"
#include "engine/locale.h"
#include "engine/world.h"

namespace {

const std::filesystem::path kDir = std::filesystem::path(BW_SOURCE_DIR) / "content" / "locale";

class FontGlyphs : public ::testing::TestWithParam<const char*> {};

TEST_P(FontGlyphs, EveryLetterTheLanguageShowsIsInTheFont) {
  ASSERT_TRUE(std::filesystem::is_regular_file(app::UiPainter::kDefaultFont));
  engine::World world;
  auto& locale = world.service<engine::Locale>();
  locale.set_catalogue_dir(kDir);
  locale.set_language(*engine::match_language(GetParam()));
  ASSERT_STREQ(locale.language().code, GetParam());
  const std::vector<unsigned short> ranges = app::glyph_ranges(locale.glyphs());
  ImFontAtlas atlas;
  ImFontConfig cfg;
  cfg.OversampleH = cfg.OversampleV = 1;
  ImFont* font = atlas.AddFontFromFileTTF(app::UiPainter::kDefaultFont, 20, &cfg, ranges.data());
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(atlas.Build());
  for (const char32_t c : locale.glyphs()) {
    if (c < 0x20) continue;  // line breaks are not drawn
    EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

std::vector<const char*> every_language() {
  std::vector<const char*> out;
  for (const engine::Language& l : engine::kLanguages) out.push_back(l.code);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, FontGlyphs, ::testing::ValuesIn(every_language()),
                         [](const auto& info) { return std::string(info.param); });

TEST(FontGlyphs, OnlyTheLettersBeyondTheGamesOwnAreAdded) {
  // The game's own ranges cover Latin, so a language in Latin letters adds nothing; Cyrillic
  // adds its letters one range per run.
  const std::vector<unsigned short> own = app::glyph_ranges({});
  EXPECT_EQ(app::glyph_ranges(U"Grüße, Straße"), own);
  std::vector<unsigned short> want = own;
  want.pop_back();
  want.insert(want.end(), {0x0410, 0x0412, 0x0416, 0x0416, 0});
  EXPECT_EQ(app::glyph_ranges(U"\u0410\u0411\u0412\u0416"), want);
  EXPECT_EQ(own.back(), 0);
}

}  // namespace
