#pragma once
// The story's levels: the level catalogue's row for each (story/level_manager.h), in play order,
// and kLevelCount, the only count of them. A row is
//   X(number, id, start, routine, two_stages, fire, start_text, instruction_text)
// number: 1 on; id: the same with two digits, naming the level's entry in the house's content
// (content/house/levels/level_<id>.cpp: where it plays, what stands there, its route); start:
// how the catalogue's field for its start point is spelt after "m_l<number>" (its capitals
// vary); routine: the catalogue's routine that sets it up; two_stages: its specifics group holds
// two stages that Triggered switches between; fire: child 1 of the second stage is the fire;
// then the texts of its start panel and its instructions.
//
// The catalogue's fields and routines, its table and the house's list of entries are all
// written out from these rows, so a new level is one row here and its entry in content.

#include <cstdint>

// The texts are marked for the catalogues with engine::msg (engine/locale.h), which whoever
// writes them out includes.

// clang-format off
#define BW_STORY_LEVELS(X) \
  X(1, 01, playerPosition, LevelOne, false, false, \
    engine::msg("Find and get a book from book shelf!"), \
    engine::msg("book shelf is in lounge, look for book there!")) \
  X(2, 02, playerPosition, LevelTwo, true, false, \
    engine::msg("Help your sister with cooking something!"), \
    engine::msg("Take pan from shelf, put it on Oven and Cook something great!")) \
  X(3, 03, PlayerPosition, LevelThree, true, false, \
    engine::msg("Your Pet is hungry, bring him some food from kitchen!"), \
    engine::msg("Go to Kitchen, there will a bowl with dog food, bring it to dog!")) \
  X(4, 04, PlayerPosition, LevelFour, true, false, \
    engine::msg("Your neighbour needs a knife, take it from kitchen and give it to her at door!"), \
    engine::msg("Your neighbour needs a knife, take it from kitchen and give it to her at house door!")) \
  X(5, 05, PlayerPosition, LevelFive, true, true, \
    engine::msg("Your oven is on fire, find Fire Extinguisher and put out fire!"), \
    engine::msg("Find a Fire Extinguisher from corridor to lawn, take it and put out fire!")) \
  X(6, 06, PlayerPosition, LevelSix, true, false, \
    engine::msg("Outdoor clothes are getting dirty, take them to washer and wash them!"), \
    engine::msg("Get cover cloth of table in lawn, bring it to washer and wash it!")) \
  X(7, 07, playerPosition, LevelSeven, true, false, \
    engine::msg("Cook pasta for your nephew and niece!"), \
    engine::msg("Go to kitchen, take pan from shelf, put it on Oven and Cook something great!")) \
  X(8, 08, playerPosition, LevelEight, true, false, \
    engine::msg("Your nephew and niece are hungry, bring them some food from kitchen!"), \
    engine::msg("Go to Kitchen, find food there and bring it to kids!")) \
  X(9, 09, playerPosition, LevelNine, true, false, \
    engine::msg("Your neighbour needs some cheese, take it from kitchen and give it to her!"), \
    engine::msg("Your neighbour needs some cheese, take it from kitchen and give it to her!")) \
  X(10, 10, playerPosition, LevelTen, true, true, \
    engine::msg("Go and Play Football"), \
    engine::msg("Go and Play Football!")) \
  X(11, 11, playerPosition, LevelEleven, false, false, \
    engine::msg("Your Cat is on the Tree go and bring her Back!"), \
    engine::msg("Your Cat is on the Tree go and bring her back!")) \
  X(12, 12, playerPosition, LevelTwelve, false, false, \
    engine::msg("help your niece and nephew in making snowman!"), \
    engine::msg("help your niece and nephew in making snowman!")) \
  X(13, 13, playerPosition, LevelThirteen, false, false, \
    engine::msg("Your Pet is hungry, bring him some food from kitchen!"), \
    engine::msg("Your Pet is hungry, bring him some food from kitchen!!")) \
  X(14, 14, playerPosition, LevelFourteen, false, false, \
    engine::msg("Bring Cake and Decorate Your Room for Christmas!"), \
    engine::msg("Bring Cake and Decorate Your Room for Christmas!")) \
  X(15, 15, playerPosition, LevelFifteen, false, false, \
    engine::msg("Your Niece got locked in room, Bring key from outside and Unlock Her!"), \
    engine::msg("Your Niece got locked in room, Bring key from outside and Unlock Her!")) \
  X(16, 16, playerPosition, LevelSixteen, false, false, \
    engine::msg("Your friend have lost her Diamond, take it from kitchen and give it to her!"), \
    engine::msg("Your friend have lost her Diamond, take it from kitchen and give it to her!")) \
  X(17, 17, playerPosition, LevelSeventeen, false, false, \
    engine::msg("Snowman is melting Go and Bring Umbrella on Him!"), \
    engine::msg("Snowman is melting Go and Bring Umbrella on Him!")) \
  BW_MORE_STORY_LEVELS(X)
// clang-format on

#ifdef BW_TABLE_PROBE
// The table probe's build (tests/tables): one level more, whose entry the probe brings.
#define BW_MORE_STORY_LEVELS(X)                                                  \
  X(18, 18, playerPosition, LevelEighteen, false, false, "Find the book again!", \
    "It is on the shelf.")
#else
#define BW_MORE_STORY_LEVELS(X)
#endif

#define BW_COUNT_STORY_LEVEL(...) +1
// The story's levels are numbered 1 to kLevelCount; their stored indexes run from 0 to
// kLevelCount - 1.
inline constexpr int32_t kLevelCount = 0 BW_STORY_LEVELS(BW_COUNT_STORY_LEVEL);
#undef BW_COUNT_STORY_LEVEL
