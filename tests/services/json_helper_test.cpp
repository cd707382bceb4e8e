// The feed's JSON: arrays of records in the "Items" wrapper, read back as the feed gives them.

#include "services/json_helper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/game.h"

namespace {

// The id goes into all five fields, so a quote in it tests escaping in each of them.
Game game(const std::string& id) {
  return {id, "https://example.org/" + id, id + "-i.png", id + "-b.png", id + "-n.png"};
}

TEST(JsonHelper, TwoRecordsGoOutAsTheOnlyMemberItemsAndComeBackTheSame) {
  const std::vector<Game> games = {game("first"), game("se\"cond")};
  const std::string text = JsonHelper::ToJson(games);
  // The compact form has no spaces and keeps the members in this fixed order, since the whole text
  // is compared.
  EXPECT_EQ(text, R"({"Items":[{"GameId":"first","GameLink":"https://example.org/first",)"
                  R"("Interstitial":"first-i.png","Banner":"first-b.png","Native":"first-n.png"},)"
                  R"({"GameId":"se\"cond","GameLink":"https://example.org/se\"cond",)"
                  R"("Interstitial":"se\"cond-i.png","Banner":"se\"cond-b.png",)"
                  R"("Native":"se\"cond-n.png"}]})");
  EXPECT_EQ(JsonHelper::FromJson<Game>(text), games);

  const std::string pretty = JsonHelper::ToJson(games, true);
  // Only the indentation of four spaces is checked in the text; reading it back proves that the
  // content is unchanged.
  EXPECT_NE(pretty.find("\n    \"Items\": [\n"), std::string::npos) << pretty;
  EXPECT_EQ(JsonHelper::FromJson<Game>(pretty), games);
  EXPECT_EQ(JsonHelper::ToJson(std::vector<Game>{}), R"({"Items":[]})");
}

TEST(JsonHelper, MembersMissingOrOfAnotherTypeStayEmptyAndUnknownOnesAreIgnored) {
  const std::string text = R"({"Items": [
      {"GameId": "a", "GameLink": 7, "Banner": ["x"], "Native": null, "Stars": 5},
      {"GameLink": "https://example.org/b"},
      "not a record", 12, [],
      {"GameId": "c", "GameLink": "https://example.org/c", "Interstitial": "i", "Banner": "b",
       "Native": "n", "GameId2": "ignored"}
    ], "Other": true})";
  // Elements that are not objects keep their place as empty records, so six elements give six
  // records and later ones do not shift. A member of the wrong type empties only itself: "a" keeps
  // its GameId although its GameLink is a number.
  const std::vector<Game> expected = {
      {"a", "", "", "", ""},
      {"", "https://example.org/b", "", "", ""},
      {},
      {},
      {},
      {"c", "https://example.org/c", "i", "b", "n"},
  };
  // A successful read must not write to the error, which this marker value shows.
  std::string error = "untouched";
  EXPECT_EQ(JsonHelper::FromJson<Game>(text, &error), expected);
  EXPECT_EQ(error, "untouched");
}

TEST(JsonHelper, TextThatIsNotTheWrapperGivesNoRecordsAndSaysWhy) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Three kinds of failure are told apart: text that does not parse as a whole, including a
  // complete wrapper with something after it; valid JSON whose top level is an array or a string;
  // and an object without an array under exactly "Items", where "items" does not count.
  const Case cases[] = {
      {"", "not JSON text"},
      {"<html>Service unavailable</html>", "not JSON text"},
      {R"({"Items": [{"GameId": "cut)", "not JSON text"},
      {R"({"Items": []} trailing)", "not JSON text"},
      {R"([{"GameId": "a"}])", "the top level is not an object"},
      {R"("Items")", "the top level is not an object"},
      {R"({})", "no \"Items\" array"},
      {R"({"items": [{"GameId": "a"}]})", "no \"Items\" array"},
      {R"({"Items": {"GameId": "a"}})", "no \"Items\" array"},
      {R"({"Items": "a"})", "no \"Items\" array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh for each case, so a message left from the one before cannot pass.
    std::string error;
    EXPECT_TRUE(JsonHelper::FromJson<Game>(c.text, &error).empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(JsonHelper, DeepNestingIsReadWithoutRunningOutOfStack) {
  // A feed-sized body (under the 1 MiB the feed may be) that is nothing but nesting.
  const std::size_t depth = 400000;
  std::string inside_items =
      R"({"Items": [)" + std::string(depth, '[') + std::string(depth, ']') + "]}";
  std::string error;
  const auto records = JsonHelper::FromJson<Game>(inside_items, &error);
  ASSERT_EQ(records.size(), 1u);  // one element, an array: an empty record
  EXPECT_EQ(records[0], Game{});
  EXPECT_EQ(error, "");

  // The same nesting as a member's value: GameId is not a string here, yet its record still
  // counts. The error argument may be left out.
  std::string in_a_member =
      R"({"Items": [{"GameId": )" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
  ASSERT_EQ(JsonHelper::FromJson<Game>(in_a_member).size(), 1u);

  // Deep text that is also broken has to end in the ordinary error, replacing the empty one left
  // by the first read.
  std::string unclosed = R"({"Items": [)" + std::string(depth, '{');
  EXPECT_TRUE(JsonHelper::FromJson<Game>(unclosed, &error).empty());
  EXPECT_EQ(error, "not JSON text");
}

}  // namespace
