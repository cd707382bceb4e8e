// The PO reader takes what translators' tools write and refuses, with the line, what msgfmt
// would refuse; a fuzzy or empty translation gives none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/catalogue.h"

namespace {

constexpr const char* kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: de\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

TEST(PoCatalogue, ReadsWhatTheToolsWrite) {
  const std::string po = std::string(kHeader) +
                         "# a translator's note\n"
                         "#. an extracted comment\n"
                         "#: content/frontend/main_menu.cpp:57\n"
                         "msgid \"Play\"\n"
                         "msgstr \"Spielen\"\n"
                         "\n"
                         "msgid \"\"\n"
                         "\"Every level \"\n"
                         "\"you win\"\n"
                         "msgstr \"\"\n"
                         "\"Jedes \"\n"
                         "\"Level\"\n"
                         "\n"
                         "msgid \"Say \\\"hi\\\"\\\\\\n\\t\\101\\x42\"\n"
                         "msgstr \"Sag \\\"hallo\\\"\"\n"
                         "\n"
                         "#, fuzzy, c-format\n"
                         "msgid \"Quit\"\n"
                         "msgstr \"Beenden\"\n"
                         "\n"
                         "msgid \"Reset\"\n"
                         "msgstr \"\"\n"
                         "\n"
                         "msgctxt \"button\"\n"
                         "msgid \"Back\"\n"
                         "msgstr \"Zurück\"\n"
                         "\n"
                         "msgid \"{n} coin\"\n"
                         "msgid_plural \"{n} coins\"\n"
                         "msgstr[0] \"{n} Münze\"\n"
                         "msgstr[1] \"{n} Münzen\"\n"
                         "\n"
                         "#~ msgid \"Gone\"\n"
                         "#~ msgstr \"Weg\"\n";
  engine::Catalogue c;
  std::string why;
  ASSERT_TRUE(engine::Catalogue::parse(po, c, why)) << why;
  struct Case {
    const char* id;
    const char* context;
    const char* want;  // null: no translation to use
  };
  const std::vector<Case> cases = {
      {"Play", "", "Spielen"},
      {"Every level you win", "", "Jedes Level"},
      {"Say \"hi\"\\\n\tAB", "", "Sag \"hallo\""},
      {"Quit", "", nullptr},   // fuzzy
      {"Reset", "", nullptr},  // not translated yet
      {"Back", "button", "Zurück"},
      {"Back", "", nullptr},
      {"{n} coin", "", "{n} Münze"},
      {"Gone", "", nullptr},  // obsolete
      {"Nowhere", "", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    const std::string* got = c.find(k.id, k.context);
    if (k.want) {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(*got, k.want);
    } else {
      EXPECT_EQ(got, nullptr);
    }
  }
  EXPECT_EQ(c.header_field("language"), "de");
  ASSERT_EQ(c.entries().size(), 7u);
  EXPECT_TRUE(c.entries()[3].fuzzy);
  EXPECT_EQ(c.entries()[6].str.size(), 2u);
  EXPECT_EQ(c.entries()[0].line, 9);
}

TEST(PoCatalogue, RefusesWhatMsgfmtRefusesAndSaysWhere) {
  struct Case {
    std::string po;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"msgid \"a\"\n", "line 1: msgid without msgstr"},
      {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", "line 1: msgid without msgstr"},
      {"msgstr \"a\"\n", "line 1: msgstr without msgid"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "line 3: a second msgstr"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
       "line 4: msgid \"a\" again (first on line 1)"},
      {"msgid \"a\nmsgstr \"b\"\n", "line 1: msgid: the string has no closing quote"},
      {"msgid \"a\" x\nmsgstr \"b\"\n", "line 1: msgid: text after the closing quote"},
      {"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: msgid: unknown escape \\q"},
      {"msgid a\nmsgstr \"b\"\n", "line 1: msgid: a quoted string was expected"},
      {"\"loose\"\n", "line 1: a string that continues nothing"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgtext \"c\"\n", "line 3: unknown keyword \"msgtext\""},
      {"msgctxt \"x\"\n\nmsgstr \"b\"\n", "line 3: msgstr without msgid"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n",
       "line 3: msgstr without [N] after msgid_plural"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", "line 3: msgstr[1] out of order"},
      {"msgid \"a\"\nmsgstr \"\\xff\"\n", "line 1: the text is not UTF-8"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "line 1: the charset is ISO-8859-1, not UTF-8"},
      {"msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n", "line 4: a second header entry"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.po);
    engine::Catalogue c;
    std::string why;
    EXPECT_FALSE(engine::Catalogue::parse(k.po, c, why));
    EXPECT_EQ(why, k.why);
    EXPECT_TRUE(c.entries().empty());
  }
}

TEST(PoCatalogue, AFileThatCannotBeReadSaysWhy) {
  // Its own folder: suites of several checkouts may run at once.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("bw_catalogue_test_" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Catalogue c;
  std::string why;
  EXPECT_FALSE(engine::Catalogue::read(dir / "none.po", c, why));
  EXPECT_EQ(why, "no such file");
  EXPECT_FALSE(engine::Catalogue::read(dir, c, why));
  EXPECT_EQ(why, "not a plain file");
  {
    std::ofstream big(dir / "big.po");
    big << std::string(engine::Catalogue::kMaxFileBytes + 1, '#');
  }
  EXPECT_FALSE(engine::Catalogue::read(dir / "big.po", c, why));
  EXPECT_EQ(why, "longer than 4194304 bytes");
  {
    std::ofstream ok(dir / "de.po");
    ok << kHeader << "msgid \"Play\"\nmsgstr \"Spielen\"\n";
  }
  ASSERT_TRUE(engine::Catalogue::read(dir / "de.po", c, why)) << why;
  EXPECT_EQ(*c.find("Play"), "Spielen");
  std::filesystem::remove_all(dir);
}

TEST(PoCatalogue, Utf8IsCheckedAndDecoded) {
  EXPECT_TRUE(engine::valid_utf8("Müde, Ж, ✓"));
  for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"})
    EXPECT_FALSE(engine::valid_utf8(bad)) << bad;
  EXPECT_EQ(engine::decode_utf8("aЖ✓"), std::u32string(U"aЖ✓"));
  EXPECT_EQ(engine::decode_utf8("a\xffz"), std::u32string(U"a\uFFFDz"));
}

}  // namespace
