#include "engine/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The defaults differ from what a zeroed member would hold (-1, 0.5, "none"), so a member the
// reader left alone can be told from one it cleared.
struct Game {
  std::string name = "none";
  std::string link;
  int plays = -1;
  float rating = 0.5f;
  bool featured = false;
  std::vector<std::string> tags;
  void fields(engine::JsonFields& f) {
    f.field("name", name);
    f.field("link", link);
    f.field("plays", plays);
    f.field("rating", rating);
    f.field("featured", featured);
    f.field("tags", tags);
  }
};

struct Feed {
  std::vector<Game> Items;
  void fields(engine::JsonFields& f) { f.records("Items", Items); }
};

TEST(Json, RecordsRoundTripInFieldOrder) {
  Feed feed;
  feed.Items.resize(2);
  feed.Items[0].name = "Kite \"Day\"";
  feed.Items[0].tags = {"sky", "wind"};
  feed.Items[1].name = "Café";
  feed.Items[1].plays = 42;
  feed.Items[1].featured = true;
  const std::string text = engine::to_json(feed);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("{\"Items\":[{\"name\":\"Kite \\\"Day\\\"\",\"link\":\"\",\"plays\":-1", 0),
            0u)
      << text;
  Feed back;
  ASSERT_TRUE(engine::from_json(text, back));
  ASSERT_EQ(back.Items.size(), 2u);
  EXPECT_EQ(back.Items[0].name, "Kite \"Day\"");
  EXPECT_EQ(back.Items[0].tags, (std::vector<std::string>{"sky", "wind"}));
  EXPECT_EQ(back.Items[1].name, "Café");
  EXPECT_EQ(back.Items[1].plays, 42);
  EXPECT_TRUE(back.Items[1].featured);
  EXPECT_NE(engine::to_json(feed, true).find("\n    \"Items\""), std::string::npos);
}

TEST(Json, MissingOrMistypedMembersKeepTheirValues) {
  struct Case {
    const char* text;
    std::string name;
    int plays;
    float rating;
  };
  // An int takes only whole numbers in range: 3.0 reads as 3, while 2.5 and 1e12 (above
  // 2147483647) leave -1.
  const Case cases[] = {
      {R"({})", "none", -1, 0.5f},
      {R"({"name": 7, "plays": "many", "rating": null})", "none", -1, 0.5f},
      {R"({"plays": 2.5})", "none", -1, 0.5f},
      {R"({"plays": 1e12})", "none", -1, 0.5f},
      {R"({"plays": 3.0, "rating": 4})", "none", 3, 4.0f},
      {R"({"name": "\u00e9t\u00e9", "other": [1, 2]})", "été", -1, 0.5f},
  };
  for (const Case& c : cases) {
    Game g;
    ASSERT_TRUE(engine::from_json(c.text, g)) << c.text;
    EXPECT_EQ(g.name, c.name) << c.text;
    EXPECT_EQ(g.plays, c.plays) << c.text;
    EXPECT_FLOAT_EQ(g.rating, c.rating) << c.text;
  }
}

TEST(Json, TextThatIsNotARecordIsAnErrorAndChangesNothing) {
  using namespace std::string_literals;
  const std::string bad[] = {
      "",
      "not json",
      "{\"name\": \"cut",
      "[1, 2]",
      "\"text\"",
      "{} trailing",
      // A record, then a NUL and anything: the NUL is no end of the text.
      "{\"name\": \"a\"}\0junk"s,
      "{\"name\": \"a\"}\0"s,
      "{\"name\": \"a\0b\"}"s,
  };
  for (const std::string& text : bad) {
    Game g;
    g.name = "kept";
    std::string error;
    EXPECT_FALSE(engine::from_json(text, g, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(g.name, "kept") << text;
  }
}

TEST(Json, ArraysOfOddElementsReadAsDefaults) {
  Feed feed;
  // Odd elements still take a place, so "a" stays at index 1.
  ASSERT_TRUE(engine::from_json(R"({"Items": [1, {"name": "a"}, null]})", feed));
  ASSERT_EQ(feed.Items.size(), 3u);
  EXPECT_EQ(feed.Items[0].name, "none");
  EXPECT_EQ(feed.Items[1].name, "a");
  Feed untouched;
  // A mistyped list is left as it was, not emptied.
  untouched.Items.resize(1);
  ASSERT_TRUE(engine::from_json(R"({"Items": "nope"})", untouched));
  EXPECT_EQ(untouched.Items.size(), 1u);
}

TEST(Json, TextThatIsNotUtf8IsWrittenReplaced) {
  Game g;
  // The byte 0xFF occurs in no valid UTF-8; it comes back as U+FFFD, the bytes EF BF BD.
  g.name = std::string("bad \xff byte");
  const std::string text = engine::to_json(g);
  Game back;
  ASSERT_TRUE(engine::from_json(text, back)) << text;
  EXPECT_EQ(back.name, "bad \xEF\xBF\xBD byte");
}

}  // namespace
