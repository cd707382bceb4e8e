#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "app/object_lookup.h"
#include "app/script.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/web_service.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/analytics/file_analytics.h"
#include "platform/automation.h"
#include "progress/process_state.h"
#include "support/loopback.h"
#include "support/world_fixture.h"

namespace fs = std::filesystem;

namespace {

// Brackets every word so that a failed comparison shows where words begin and end: {"a b"} gives
// [a b], {"a", "b"} gives [a][b], and an empty word still shows as [].
std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += "[" + w + "]";
  return s;
}

// Runs split_script over a table of texts. Blank and comment lines yield no entry but still count,
// so in the second case the words after the comment carry line number 4, which is what later error
// messages point at.
TEST(DriverScript, SplitsLinesWordsAndQuotes) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, std::string>> lines;  // number, joined words
    int error_line;                                  // 0: no error
    std::string why;
  };
  // A # starts a comment as the first thing on a line; after a word it is an ordinary word. Quotes
  // may hold spaces, a # or nothing at all, but must open and close at word boundaries, and a
  // backslash may escape just a quote or another backslash. A carriage return before the line feed
  // is dropped along with the trailing blanks.
  const Case cases[] = {
      {"", {}, 0, ""},
      {"frames 3\n\n  # a comment\n\ttap  a/b \r\nstate",
       {{1, "[frames][3]"}, {4, "[tap][a/b]"}, {5, "[state]"}},
       0,
       ""},
      {"expect text title \"Two words\"", {{1, "[expect][text][title][Two words]"}}, 0, ""},
      {"expect log \"say \\\"hi\\\" \\\\ bye\"", {{1, "[expect][log][say \"hi\" \\ bye]"}}, 0, ""},
      {"expect log \"\"", {{1, "[expect][log][]"}}, 0, ""},
      {"a # not a comment here", {{1, "[a][#][not][a][comment][here]"}}, 0, ""},
      {"frames 1\nexpect log \"open", {}, 2, "unterminated quote"},
      {"expect log \"a\"b", {}, 1, "a closing quote must end the word"},
      {"expect log a\"b\"", {}, 1, "a quote in the middle of a word"},
      {"expect log \"a\\n\"", {}, 1, "unknown escape in a quoted word (only \\\" and \\\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<app::ScriptLine> out;
    int line = 0;
    std::string why;
    const bool ok = app::split_script(c.text, out, line, why);
    EXPECT_EQ(ok, c.error_line == 0);
    // After an error just the line and the reason are checked; what `out` holds then is left open.
    if (!ok) {
      EXPECT_EQ(line, c.error_line);
      EXPECT_EQ(why, c.why);
      continue;
    }
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // counter.
    ASSERT_EQ(out.size(), c.lines.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].number, c.lines[i].first);
      EXPECT_EQ(joined(out[i].words), c.lines[i].second);
    }
  }
}

TEST(DriverScript, ReadsAScriptFileAndRefusesWhatIsNoScript) {
  // The process id keeps two test programs running at once out of each other's files, and the
  // clearing below removes what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("bw_script_read_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "a dir");
  // Writes a file and returns its path, so the case table below creates its files while it is
  // being initialised. The temporary stream closes at the end of its statement, which puts the
  // bytes on disk before anything reads them. Binary mode keeps the sizes exact.
  const auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string script = "frames 1\ntap sayHello\n";
  // Exactly 1048576 bytes: the largest script that is still accepted. The next case adds one
  // newline to it and must be refused.
  const std::string full(kMiB, '\n');
  struct Case {
    std::string file;
    std::string text;  // what is read, when it can be
    std::string why;   // else why not
  };
  // Entries are evaluated in order, and the last one relies on that: ok.bwscript has to exist as a
  // plain file for a path below it to fail with "Not a directory" and not with "No such file or
  // directory".
  const Case cases[] = {
      {write("ok.bwscript", script), script, ""},
      {write("full.bwscript", full), full, ""},
      {write("over.bwscript", full + "\n"), "",
       "script " + (dir / "over.bwscript").string() + " is larger than 1 MiB"},
      // A device that never ends stops at the limit instead of filling the memory.
      {"/dev/zero", "", "script /dev/zero is larger than 1 MiB"},
      {(dir / "a dir").string(), "",
       "cannot read script " + (dir / "a dir").string() + ": Is a directory"},
      {(dir / "none").string(), "",
       "cannot read script " + (dir / "none").string() + ": No such file or directory"},
      {(dir / "ok.bwscript" / "x").string(), "",
       "cannot read script " + (dir / "ok.bwscript" / "x").string() + ": Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Starts with old content to prove that read_script replaces it in every case; on failure the
    // text must come back empty.
    std::string text = "stale";
    std::string why;
    EXPECT_EQ(app::read_script(c.file, text, why, 1), c.why.empty());
    EXPECT_EQ(why, c.why);
    // Compares with == inside EXPECT_TRUE so that a mismatch prints a byte count and not a
    // megabyte of newlines.
    EXPECT_TRUE(text == c.text) << text.size() << " bytes read";
  }
  fs::remove_all(dir);
}

TEST(DriverScript, ChecksEveryCommandForm) {
  using Op = app::Command::Op;
  struct Good {
    std::vector<std::string> words;
    Op op;
  };
  const Good good[] = {
      {{"frames", "0"}, Op::Frames},
      {{"frames", "5184000"}, Op::Frames},  // 24 h at 60 frames a second
      {{"wait", "0.5"}, Op::Wait},
      {{"wait", "86400"}, Op::Wait},
      {{"until", "a/b", "inactive", "3"}, Op::Until},
      {{"until", "a/b", "active", "86400"}, Op::Until},
      {{"tap", "x"}, Op::Tap},
      {{"stick", "-1", ".5"}, Op::Stick},
      {{"screen", "568", "320"}, Op::Screen},
      {{"controls"}, Op::Controls},
      {{"key", "space"}, Op::Key},
      {{"background"}, Op::Background},
      {{"foreground"}, Op::Foreground},
      {{"online"}, Op::Online},
      {{"offline"}, Op::Offline},
      {{"setting", "Level", "-2147483648"}, Op::Setting},
      {{"ads", "fill", "off"}, Op::AdsFill},
      {{"ad", "watch"}, Op::AdWatch},
      {{"ad", "close"}, Op::AdClose},
      {{"ad", "click"}, Op::AdClick},
      {{"walkto", "goal"}, Op::WalkTo},
      {{"solve"}, Op::Solve},
      {{"query", "x"}, Op::Query},
      {{"state"}, Op::State},
      {{"log"}, Op::Log},
      {{"events"}, Op::Events},
      {{"expect", "active", "x"}, Op::ExpectActive},
      {{"expect", "inactive", "x"}, Op::ExpectInactive},
      {{"expect", "text", "x", "Hello there"}, Op::ExpectText},
      {{"expect", "setting", "Level", "3"}, Op::ExpectSetting},
      {{"expect", "scene", "MainMenu"}, Op::ExpectScene},
      {{"expect", "log", "Loading complete"}, Op::ExpectLog},
      {{"expect", "event", "Level Success"}, Op::ExpectEvent},
      {{"expect", "event", "Story_Mode_Level", "Start", "3"}, Op::ExpectEvent},
      {{"screenshot", "a.png"}, Op::Screenshot},
      {{"downloads", "5"}, Op::Downloads},
      {{"expect", "link", "https://example.org/a b"}, Op::ExpectLink},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(joined(g.words));
    app::Command c;
    std::string why;
    EXPECT_TRUE(app::compile_command({7, g.words}, c, why)) << why;
    EXPECT_EQ(c.op, g.op);
    EXPECT_EQ(c.line, 7);
  }

  struct Bad {
    std::vector<std::string> words;
    std::string why;
  };
  const Bad bad[] = {
      {{"jump"}, "unknown command 'jump'"},
      {{"Frames", "1"}, "unknown command 'Frames'"},
      {{"frames"}, "usage: frames N"},
      {{"frames", "1", "2"}, "usage: frames N"},
      {{"frames", "-1"}, "frames needs a whole number of frames, not '-1' (usage: frames N)"},
      {{"frames", "1.5"}, "frames needs a whole number of frames, not '1.5' (usage: frames N)"},
      {{"wait", "1e3"}, "wait needs seconds, not '1e3' (usage: wait S)"},
      {{"wait", "nan"}, "wait needs seconds, not 'nan' (usage: wait S)"},
      {{"wait", "-1"}, "wait needs seconds, not '-1' (usage: wait S)"},
      {{"until", "x", "on", "3"},
       "until needs active or inactive, not 'on' (usage: until NAME active|inactive S)"},
      {{"until", "x", "active"}, "usage: until NAME active|inactive S"},
      {{"stick", "1.5", "0"}, "stick needs X and Y from -1 to 1, not '1.5 0' (usage: stick X Y)"},
      {{"screen", "100", "320"},
       "screen needs a width and a height from 200 to 10000 points, not '100 320' (usage: screen "
       "W H)"},
      {{"screen", "568"}, "usage: screen W H"},
      {{"controls", "all"}, "usage: controls"},
      // No command runs for more than a day of game time.
      {{"frames", "5184001"},
       "frames 5184001 is more than 24 h of game time (at most 5184000 frames) (usage: frames N)"},
      {{"frames", "99999999999999999999"},
       "frames needs a whole number of frames, not '99999999999999999999' (usage: frames N)"},
      {{"wait", "86400.5"},
       "wait 86400.5 s is more than 24 h of game time (at most 86400 s) (usage: wait S)"},
      {{"until", "x", "active", "1000000"},
       "until 1000000 s is more than 24 h of game time (at most 86400 s) (usage: until NAME "
       "active|inactive S)"},
      // Every byte must belong to the number.
      {{"setting", "Level", std::string("5\0junk", 6)},
       std::string(
           "a setting is a signed 32-bit whole number, not '5\0junk' (usage: setting KEY V)", 78)},
      {{"frames", std::string("3\0", 2)},
       std::string("frames needs a whole number of frames, not '3\0' (usage: frames N)", 65)},
      {{"wait", std::string("1\0.5", 4)},
       std::string("wait needs seconds, not '1\0.5' (usage: wait S)", 46)},
      {{"setting", "Level", " 5"},
       "a setting is a signed 32-bit whole number, not ' 5' (usage: setting KEY V)"},
      {{"setting", "Level", "+5"},
       "a setting is a signed 32-bit whole number, not '+5' (usage: setting KEY V)"},
      {{"setting", "Level", "2147483648"},
       "a setting is a signed 32-bit whole number, not '2147483648' (usage: setting KEY V)"},
      {{"expect", "setting", "Level", "x"},
       "a setting is a signed 32-bit whole number, not 'x' (usage: expect setting KEY V)"},
      {{"ads", "fill", "maybe"}, "unknown ads command 'fill maybe' (usage: ads fill on|off)"},
      {{"ad", "skip"}, "unknown ad command 'skip' (usage: ad watch|close|click)"},
      {{"expect"}, "expect what? (active, inactive, text, setting, scene, log, event, link, no)"},
      {{"expect", "visible", "x"},
       "unknown expectation 'visible' (active, inactive, text, setting, scene, log, event, link, "
       "no)"},
      {{"expect", "no", "log", "a", "b"},
       "usage: expect no log \"L\" | expect no event NAME [PARAM V]"},
      {{"expect", "no", "event", "E", "param"},
       "usage: expect no log \"L\" | expect no event NAME [PARAM V]"},
      {{"expect", "no", "link", "x"},
       "usage: expect no log \"L\" | expect no event NAME [PARAM V]"},
      {{"expect", "text", "x"}, "usage: expect text NAME \"T\""},
      {{"expect", "event", "E", "param"}, "usage: expect event NAME [PARAM V]"},
      {{"state", "now"}, "usage: state"},
      {{"downloads"}, "usage: downloads S"},
      {{"downloads", "soon"},
       "downloads needs a time-out in seconds, not 'soon' (usage: downloads S)"},
      {{"expect", "link"}, "usage: expect link \"URL\""},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(joined(b.words));
    app::Command c;
    std::string why;
    EXPECT_FALSE(app::compile_command({1, b.words}, c, why));
    EXPECT_EQ(why, b.why);
  }

  app::Command c;
  std::string why;
  ASSERT_FALSE(app::compile_command({1, {"key", "Q"}}, c, why));
  EXPECT_EQ(why.rfind("unknown key 'Q' (keys: W, A, S, D, Up,", 0), 0u) << why;
}

// Adds nothing to the shared fixture except a suite name; world, build() and frames() come from
// the base class.
class ObjectLookup : public testing_support::WorldFixture {};

// A name is matched as the tail of an object's path, component by component, so an empty
// component, as in a leading, trailing or doubled slash, matches nothing.
TEST_F(ObjectLookup, PathSuffixesOfWholeNamesAndActiveFirst) {
  engine::Object* inactive_button = nullptr;
  engine::Object* active_button = nullptr;
  engine::Object* doomed = nullptr;
  build([&](engine::Scene& s) {
    // Builds two buttons called MainMenu, one under `fail` and one under `success`. The one under
    // `fail` is made first, so a look-up that simply took the first match would fail the first
    // case.
    engine::Object& canvas = s.create_object("Canvas");
    engine::Object& fail = canvas.create_child("fail");
    inactive_button = &fail.create_child("MainMenu");
    // Just the parent is switched off. The button below it counts as inactive through its parent,
    // which is the state the look-up has to judge by.
    fail.set_active(false);
    engine::Object& success = canvas.create_child("success");
    active_button = &success.create_child("MainMenu");
    doomed = &s.create_object("doomed");
  });

  struct Case {
    std::string name;
    engine::Object* expected;
  };
  const Case cases[] = {
      {"MainMenu", active_button},  // the first match is inactive: the active one wins
      {"fail/MainMenu", inactive_button},
      {"success/MainMenu", active_button},
      {"Canvas/success/MainMenu", active_button},
      {"Canvas/fail/MainMenu", inactive_button},
      {"ail/MainMenu", nullptr},  // whole names only
      {"Main", nullptr},
      {"Root/Canvas/success/MainMenu", nullptr},
      {"success//MainMenu", nullptr},
      {"/MainMenu", nullptr},
      {"MainMenu/", nullptr},
      {"", nullptr},
      {"doomed", doomed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::find_named(world, c.name), c.expected);
  }
  // The listing form returns every match, active or not, so both buttons are in it.
  EXPECT_EQ(app::find_all_named(world, "MainMenu").size(), 2u);

  // Once nothing active matches, the first inactive match is the one.
  active_button->set_active(false);
  EXPECT_EQ(app::find_named(world, "MainMenu"), inactive_button);
  // An object on its way out matches nothing, even before the end of the frame.
  world.destroy(*doomed);
  EXPECT_EQ(app::find_named(world, "doomed"), nullptr);
}

// The kept look-up answers as the driver's does while objects come, move, change and go: each
// change that can alter the answer is one step, and after each both are asked.
TEST_F(ObjectLookup, AKeptLookupAnswersAsTheDriversDoes) {
  engine::Object* first = nullptr;
  engine::Object* second = nullptr;
  engine::Object* canvas = nullptr;
  build([&](engine::Scene& s) {
    canvas = &s.create_object("Canvas");
    first = &canvas->create_child("panel").create_child("ok");
    second = &s.create_object("other").create_child("ok");
  });
  // Both objects live through all the steps below. An answer remembered from an earlier step and
  // not refreshed would differ from find_named, which searches anew. The second one follows a
  // path, so it also has to notice an object that changes parent.
  app::NamedLookup ok("ok"), panel_ok("panel/ok");
  engine::Object* made = nullptr;
  // The steps build on one another and cannot be reordered. When the first goes off, for instance,
  // other/ok is the one active match for `ok`, while panel/ok has just an inactive match left; the
  // steps after it bring in and move a third object, which takes over once the first is destroyed.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"as built", [] {}},
      {"the first goes off", [&] { first->set_active(false); }},
      {"one made before it in the walk", [&] { made = &canvas->create_child("ok"); }},
      {"the first on again", [&] { first->set_active(true); }},
      {"the made one moved under the panel", [&] { made->set_parent(canvas->find("panel")); }},
      {"the first on its way out", [&] { world.destroy(*first); }},
      {"gone at the end of the frame", [&] { frames(1); }},
      {"the other off", [&] { second->set_active(false); }},
  };
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    EXPECT_EQ(ok.find(world), app::find_named(world, "ok"));
    EXPECT_EQ(panel_ok.find(world), app::find_named(world, "panel/ok"));
  }
}

// A driver over the real game in a fresh data dir, started in the DriverTest scene.
class DriverRun : public ::testing::Test {
 protected:
  // Builds a game and a driver over an empty data directory named after the process and the
  // running test, so stored settings do not leak from one test to another. One test calls this
  // again for each of its cases and then gets the same directory, emptied.
  void SetUp() override {
    // Process-wide flags that other tests in this program may have moved.
    dir_ = fs::temp_directory_path() /
           ("bw_driver_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    app::Options options;
    options.headless = true;
    options.data_dir = dir_;
    options.scene = "DriverTest";
    std::string error;
    game_ = app::Game::create(options, false, error);
    ASSERT_TRUE(game_) << error;
    // The callback is how the driver makes time pass: it runs one headless frame and returns the
    // frame's length in seconds. It reaches the game through `this` and reads game_ on every call.
    driver_ = std::make_unique<app::Driver>(
        *game_,
        [this]() -> std::optional<double> {
          app::headless_frame(game_->world());
          return app::kHeadlessFrame;
        },
        out_);
  }
  void TearDown() override {
    // The driver refers to the game, so it has to go first; the game goes before the directory it
    // was given for its data.
    driver_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }

  // Runs a script; returns its exit code, with stderr in err_.
  int run(const std::string& script) {
    // A new stream for every call leaves err_ with the messages of the latest script alone. The
    // game and driver stay the same between calls, so frame count, log and settings carry over to
    // the next script.
    std::ostringstream err;
    const int rc = driver_->run_script(script, err);
    err_ = err.str();
    return rc;
  }
  // Compiles and executes one command without going through a script, so `why` comes back without
  // the "line N: " prefix. It may stem from either stage, and a false result alone does not tell
  // which.
  bool command(const std::vector<std::string>& words, std::string& why) {
    app::Command c;
    if (!app::compile_command({1, words}, c, why)) return false;
    return driver_->execute(c, why);
  }

  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<app::Driver> driver_;
  // Gathers what the commands print, over all scripts of a test. SetUp does not empty it, so a
  // test that wants to look at the output of a later script alone has to clear it first.
  std::ostringstream out_;
  std::string err_;
};

TEST_F(DriverRun, EveryFailingCommandSaysWhichLineAndWhy) {
  struct Case {
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"frames 1\ntap nothing", "line 2: no object named nothing\n"},
      {"tap title", "line 1: title has no button\n"},
      {"tap locked", "line 1: Canvas/menu/locked is not interactable\n"},
      {"tap hidden", "line 1: Canvas/menu/hidden is not active in the scene\n"},
      {"tap panel/close", "line 1: Canvas/panel/close is not active in the scene\n"},
      {"background\ntap sayHello", "line 2: the app is in the background\n"},
      {"expect active hidden", "line 1: hidden is not active in the scene (it is switched off)\n"},
      {"expect active panel/message",
       "line 1: panel/message is not active in the scene (a parent is switched off)\n"},
      {"expect inactive sayHello", "line 1: sayHello is active in the scene\n"},
      {"expect inactive ghost", "line 1: no object named ghost\n"},
      {"expect text count \"Presses: 1\"",
       "line 1: text of count is \"Presses: 0\", not \"Presses: 1\"\n"},
      {"expect text sayHello Hi", "line 1: text of sayHello is \"Say hello\", not \"Hi\"\n"},
      {"expect text Walker Hi", "line 1: Walker has no text\n"},
      {"expect setting DriverTestPresses 1",
       "line 1: setting DriverTestPresses is 0 (not stored), not 1\n"},
      {"setting Level 4\nexpect setting Level 5", "line 2: setting Level is 4, not 5\n"},
      {"expect scene MainMenu", "line 1: scene MainMenu is not loaded (loaded: DriverTest)\n"},
      {"expect log \"Hello from the driver test\"",
       "line 1: no log line \"Hello from the driver test\"\n"},
      {"expect event DriverTest_Press", "line 1: no event DriverTest_Press\n"},
      {"tap sayHello\nexpect event DriverTest_Press count 2",
       "line 2: no event DriverTest_Press with count 2 (seen: 1)\n"},
      {"tap sayHello\nexpect event DriverTest_Press size 1",
       "line 2: no event DriverTest_Press with parameter size\n"},
      {"tap sayHello\nexpect no event DriverTest_Press",
       "line 2: event DriverTest_Press was sent\n"},
      {"tap sayHello\nexpect no event DriverTest_Press count 1",
       "line 2: event DriverTest_Press with count 1 was sent\n"},
      {"frames 1\nexpect no log \"DriverTest started, greeting 0\"",
       "line 2: log line \"DriverTest started, greeting 0\" was written\n"},
      {"until late active 1", "line 1: late still inactive after 1 s\n"},
      {"until sayHello inactive 0.5", "line 1: sayHello still active after 0.5 s\n"},
      {"until ghost active 0.1", "line 1: no object named ghost within 0.1 s\n"},
      {"ad watch", "line 1: no advertisement is showing\n"},
      {"ad close", "line 1: no advertisement is showing\n"},
      {"ad click", "line 1: no advertisement is showing\n"},
      {"solve", "line 1: solve: no route for this level\n"},
      {"tap openLink\nexpect link \"https://example.com/brindlewick/\"",
       "line 2: no link \"https://example.com/brindlewick/\" was opened\n"},
      {"screenshot shot.png", "line 1: screenshot needs a window\n"},
      {"walkto ghost", "line 1: no object named ghost\n"},
      // The whole script is checked first: the typo on line 3 fails before line 1 runs.
      {"tap sayHello\nframes 1\nfram 2", "line 3: unknown command 'fram'\n"},
      {"frames 1\nexpect log \"open", "line 2: unterminated quote\n"},
      // What the script said is echoed back with its control bytes escaped: one printable line.
      {"tap \x1b[2Jred\x7f", "line 1: no object named \\x1b[2Jred\\x7f\n"},
      {"\x07"
       "beep",
       "line 1: unknown command '\\x07beep'\n"},
      {std::string("setting Level 5\0\n", 17),
       "line 1: a setting is a signed 32-bit whole number, not '5\\x00' (usage: setting KEY V)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TearDown();
    SetUp();
    EXPECT_EQ(run(c.script), 1);
    EXPECT_EQ(err_, c.err);
  }
  // Nothing of the last script ran: its first line would have pressed sayHello.
  EXPECT_FALSE(game_->world().log().contains("Hello from the driver test"));
}

TEST_F(DriverRun, ASettingTheStoreCannotHoldFailsItsLine) {
  engine::Settings& settings = game_->world().settings();
  // A store whose file is at its limit: one more key would give a file the load refuses.
  const std::string big(engine::Settings::kMaxFileBytes - settings.file_bytes() - 3, 'k');
  // This key must still be accepted; if it were refused, the store would have room and the next
  // command would succeed.
  ASSERT_TRUE(settings.set_int(big, 0));
  EXPECT_EQ(run("setting Level 5\n"), 1);
  EXPECT_EQ(err_, "line 1: setting not stored: the settings file would pass its 16 MiB limit\n");
  // A refused setting must leave nothing behind in memory either, or the game would run with a
  // value that is not stored.
  EXPECT_FALSE(settings.has_key("Level"));
  settings.delete_key(big);
}

TEST_F(DriverRun, SettingsComeBeforeTheStartSceneAndInputsTakeOneFrame) {
  ASSERT_EQ(run("setting DriverTestGreeting 5\n"
                "state\n"
                "expect log \"DriverTest started, greeting 5\"\n"),
            1);
  // Nothing looked at the game yet: the start scene is not built, so `state` saw no scene.
  EXPECT_NE(out_.str().find("\"scenes\":[]"), std::string::npos) << out_.str();
  EXPECT_EQ(err_, "line 3: no log line \"DriverTest started, greeting 5\"\n");

  out_.str("");
  ASSERT_EQ(run("frames 1\n"
                "expect log \"DriverTest started, greeting 5\"\n"
                "tap sayHello\n"
                "expect text count \"Presses: 1\"\n"
                "expect setting DriverTestPresses 1\n"
                "expect event DriverTest_Press count 1\n"
                "expect no event DriverTest_Press count 2\n"
                "expect no log \"DriverTest started, greeting 6\"\n"
                "state\n"),
            0)
      << err_;
  // One frame for `frames 1`, one for the tap.
  EXPECT_NE(out_.str().find("{\"frame\":2,"), std::string::npos) << out_.str();
}

TEST_F(DriverRun, DownloadsWaitsForTheWebAndThenRunsOneFrame) {
  // A port that takes connections and never answers: a request to it stays in flight.
  int port = 0;
  // Opens a listening socket and fills in `port`; the descriptor is kept so that the test decides
  // when the connection dies.
  const int fd = testing_support::loopback_socket(true, port);
  ASSERT_GE(fd, 0);
  engine::World& world = game_->world();

  // The number after `downloads` is a time-out and not a waiting time: with no request in flight
  // the command goes straight on to its one frame.
  ASSERT_EQ(run("frames 1\ndownloads 1\n"), 0) << err_;
  EXPECT_EQ(world.time().frame, 2u);  // nothing to wait for: just the one frame
  // Started from here and not by a script, so that the test keeps a handle on the request and can
  // read its outcome at the end.
  auto silent =
      world.service<engine::Web>().get_text("http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(run("downloads 0.2\n"), 1);
  EXPECT_EQ(err_, "line 1: 1 web request still running after 0.2 s\n");
  // On a time-out the closing frame is not run, so the count is still 2.
  EXPECT_EQ(world.time().frame, 2u);
  // Closing the port resets the waiting connection: the request ends, and the frame after the
  // wait hands the result over.
  ::close(fd);
  // Ten seconds is an upper limit. The command succeeds although the request failed, since it
  // waits for requests to end and not for them to go well.
  ASSERT_EQ(run("downloads 10\n"), 0) << err_;
  EXPECT_TRUE(silent->done);
  EXPECT_TRUE(silent->network_error);
  EXPECT_EQ(world.time().frame, 3u);
}

// `log` and `events` each print what came since their own last use. The first `log` therefore
// includes the start line, with greeting 0 as no greeting is stored, the second just the new
// press, and the last pair prints nothing.
TEST_F(DriverRun, LogAndEventsPrintOnlyWhatIsNew) {
  ASSERT_EQ(run("tap sayHello\nlog\nevents\ntap sayHello\nlog\nevents\nlog\nevents\n"), 0) << err_;
  EXPECT_EQ(out_.str(),
            "log: DriverTest started, greeting 0\n"
            "log: Hello from the driver test\n"
            "{\"name\":\"DriverTest_Press\",\"params\":{\"count\":1}}\n"
            "log: Hello from the driver test\n"
            "{\"name\":\"DriverTest_Press\",\"params\":{\"count\":2}}\n");
}

// Memory keeps the last lines and events of a long run, not all of them: `log` and `events`
// say how many they cannot show any more, and the expectations that look back since the script
// started say where they looked.
TEST_F(DriverRun, ALongRunKeepsItsRecentLogAndEventsAndSaysWhatIsGone) {
  constexpr int kPresses = 4100;
  std::string presses;
  for (int i = 0; i < kPresses; ++i) presses += "tap sayHello\n";
  ASSERT_EQ(run(presses + "log\nevents\nexpect event DriverTest_Press count 4100\n"), 0) << err_;
  const engine::Log& log = game_->world().log();
  EXPECT_EQ(log.lines().size(), engine::Log::kKeptLines);
  EXPECT_EQ(game_->analytics_events().size(), platform::FileAnalytics::kKeptEvents);
  std::istringstream out(out_.str());
  std::vector<std::string> lines;
  for (std::string l; std::getline(out, l);) lines.push_back(l);
  const std::size_t missed_lines = log.size() - engine::Log::kKeptLines;
  const std::size_t missed_events = kPresses - platform::FileAnalytics::kKeptEvents;
  ASSERT_EQ(lines.size(), 2 + engine::Log::kKeptLines + platform::FileAnalytics::kKeptEvents);
  EXPECT_EQ(lines[0],
            "# " + std::to_string(missed_lines) + " log lines are no longer kept in memory");
  EXPECT_EQ(lines[engine::Log::kKeptLines], "log: Hello from the driver test");
  EXPECT_EQ(lines[engine::Log::kKeptLines + 1],
            "# " + std::to_string(missed_events) + " events are no longer kept in memory");
  EXPECT_EQ(lines.back(), "{\"name\":\"DriverTest_Press\",\"params\":{\"count\":4100}}");

  EXPECT_EQ(run("expect log \"DriverTest started, greeting 0\"\n"), 1);
  EXPECT_EQ(err_, "line 1: no log line \"DriverTest started, greeting 0\" among the last 4096 (" +
                      std::to_string(missed_lines) +
                      " earlier lines are no longer kept in memory)\n");
  EXPECT_EQ(run("expect event DriverTest_Press count 1\n"), 1);
  EXPECT_EQ(err_.rfind("line 1: no event DriverTest_Press with count 1 among the last 4096 (4 "
                       "earlier events are no longer kept in memory) (seen: 5, 6, 7, ",
                       0),
            0u)
      << err_;
  // Nothing new since: nothing more to say.
  out_.str("");
  ASSERT_EQ(run("log\nevents\n"), 0) << err_;
  EXPECT_EQ(out_.str(), "");
}

TEST_F(DriverRun, QueryAndStateLines) {
  ASSERT_EQ(run("setting Level 3\n"
                "offline\n"
                "tap checkOnline\n"
                "online\n"
                "tap checkOnline\n"
                "tap openLink\n"
                "tap notice\n"
                "query count\n"
                "query volume\n"
                "query Walker\n"
                "state\n"),
            0)
      << err_;
  std::istringstream lines(out_.str());
  std::string count, volume, walker, state;
  std::getline(lines, count);
  std::getline(lines, volume);
  std::getline(lines, walker);
  std::getline(lines, state);
  EXPECT_EQ(count,
            "{\"name\":\"count\",\"path\":\"Canvas/menu/count\",\"tag\":\"Untagged\",\"layer\":5,"
            "\"active\":true,\"activeInScene\":true,\"position\":[0.0,0.0,0.0],"
            "\"rotation\":[0.0,0.0,0.0],\"widgets\":[{\"type\":\"Text\",\"enabled\":true,"
            "\"text\":\"Presses: 0\",\"opacity\":1.0,\"rect\":[0.04,0.14,0.26,0.06]}]}");
  EXPECT_NE(volume.find("{\"type\":\"Slider\",\"enabled\":true,\"value\":0.25,\"min\":0.0,"
                        "\"max\":1.0,\"rect\":[0.04,0.84,0.26,0.05]}"),
            std::string::npos)
      << volume;
  EXPECT_NE(walker.find("\"tag\":\"Player\",\"layer\":10,"), std::string::npos) << walker;
  EXPECT_EQ(state,
            "{\"frame\":5,\"time\":0.0833,\"timeScale\":1.0,\"scenes\":[\"DriverTest\"],"
            "\"activeScene\":\"DriverTest\",\"settings\":{\"Level\":3},"
            "\"levelState\":{\"level\":false,\"failCounter\":0,\"needarrow\":true,"
            "\"bike\":false,\"vehicle\":false,\"CurrentLevel\":0,\"pointer\":[0.0,0.0,0.0]},"
            "\"gameplayCount\":0,\"links\":[\"https://example.com/brindlewick\"],"
            "\"notices\":[\"Hello from the driver test\"],\"shares\":0}");
  const auto log = game_->world().log().lines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Offline"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Online"), log.end());
}

TEST_F(DriverRun, ControlsAreListedAsAPhoneShowsThemOnceTheScreenIsOne) {
  ASSERT_EQ(run("controls\nscreen 568 320\ncontrols\n"), 0) << err_;
  std::istringstream lines(out_.str());
  std::string window, phone;
  std::getline(lines, window);
  std::getline(lines, phone);
  const auto w = nlohmann::json::parse(window), p = nlohmann::json::parse(phone);
  EXPECT_EQ(w["screen"], nlohmann::json::parse("[1280.0, 720.0]"));
  EXPECT_EQ(w["scale"], 1.0);
  EXPECT_EQ(p["screen"], nlohmann::json::parse("[568.0, 319.5]"));
  EXPECT_EQ(p["scale"], 1.3772);
  std::vector<std::string> paths;
  for (const auto& c : p["controls"]) {
    paths.push_back(c["path"]);
    // Where it is pressed holds where it is drawn and is at least 44 points each way.
    const auto& r = c["rect"];
    const auto& q = c["pressable"];
    EXPECT_GE(q[2].get<double>() * 568, 44 - 0.01) << c;
    EXPECT_GE(q[3].get<double>() * 319.5, 44 - 0.01) << c;
    EXPECT_LE(q[0].get<double>(), r[0].get<double>()) << c;
    EXPECT_GE(q[0].get<double>() + q[2].get<double>(), r[0].get<double>() + r[2].get<double>())
        << c;
  }
  // The scene lays nothing out for phones: a small button is pressed over more than its drawing.
  // Not listed: the button that is not interactable, the hidden one, the closed panel's.
  EXPECT_THAT(paths, testing::ElementsAre("Canvas/menu/sayHello", "Canvas/menu/togglePanel",
                                          "Canvas/menu/checkOnline", "Canvas/menu/openLink",
                                          "Canvas/menu/notice", "Canvas/menu/loadAd",
                                          "Canvas/menu/showAd", "Canvas/Joystick"));
  EXPECT_EQ(p["covered"], nlohmann::json::array());
}

TEST_F(DriverRun, StateShowsWhatGameCodePublishes) {
  auto& automation = game_->world().service<platform::Automation>();
  // Registers a function that supplies the level state. `state` prints its fields in the order
  // given here and adds none of its own, so the expected text has three plain values and the
  // pointer as a list.
  automation.provide_state(platform::Automation::kLevelState, [] {
    return platform::StateFields{{"level", false},
                                 {"failCounter", 1},
                                 {"CurrentLevel", 3},
                                 {"pointer", glm::vec3(1.5f, 0.0f, -2.0f)}};
  });
  // A state with the single field `count` is printed as the bare number: "gameplayCount":2.
  automation.provide_state(platform::Automation::kGameplayCount, [] {
    return platform::StateFields{{"count", 2}};
  });
  ASSERT_EQ(run("state"), 0) << err_;
  EXPECT_NE(out_.str().find("\"levelState\":{\"level\":false,\"failCounter\":1,"
                            "\"CurrentLevel\":3,\"pointer\":[1.5,0.0,-2.0]},\"gameplayCount\":2,"),
            std::string::npos)
      << out_.str();
  // A level is being played now, but the content has no route for it (a number past the story,
  // so no level's route ever covers it).
  automation.provide_state(platform::Automation::kLevelState, [] {
    return platform::StateFields{{"CurrentLevel", 99}};
  });
  // The second provider has taken the place of the first, so `solve` sees level 99. The message is
  // the same as when no level is being played.
  ASSERT_EQ(run("solve"), 1);
  EXPECT_EQ(err_, "line 1: solve: no route for this level\n");
}

// Two frames give 2 / 60 = 0.0333 s. The second spent in the background adds neither frames nor
// game time, yet `wait` comes to its end because the driver counts the lengths its frame callback
// returns. One more frame after the return gives frame 3 and 3 / 60 = 0.05 s.
TEST_F(DriverRun, BackgroundStopsGameFramesButTimeStillCountsForWait) {
  ASSERT_EQ(run("frames 2\nbackground\nwait 1\nstate\nforeground\nframes 1\nstate\n"), 0) << err_;
  std::istringstream lines(out_.str());
  std::string paused, resumed;
  std::getline(lines, paused);
  std::getline(lines, resumed);
  EXPECT_EQ(paused.rfind("{\"frame\":2,\"time\":0.0333,", 0), 0u) << paused;
  EXPECT_EQ(resumed.rfind("{\"frame\":3,\"time\":0.05,", 0), 0u) << resumed;
  EXPECT_TRUE(game_->world().log().contains("DriverTest paused"));
  EXPECT_TRUE(game_->world().log().contains("DriverTest resumed"));
}

// The driver tells an object that is gone from a name that was never there, so a misspelt name
// cannot pass as inactive.
TEST_F(DriverRun, AGoneObjectCountsAsInactiveButANeverSeenOneIsAnError) {
  std::string why;
  // This makes the driver find sayHello while it exists; it also guarantees that the look-up in
  // the next line does not return null.
  ASSERT_TRUE(command({"expect", "active", "sayHello"}, why)) << why;
  game_->world().destroy(*app::find_named(game_->world(), "sayHello"));
  ASSERT_TRUE(command({"frames", "1"}, why)) << why;
  EXPECT_TRUE(command({"expect", "inactive", "sayHello"}, why)) << why;
  // With a limit of 0 seconds this can succeed only if the condition is checked before any time
  // has to pass.
  EXPECT_TRUE(command({"until", "sayHello", "inactive", "0"}, why)) << why;
  EXPECT_FALSE(command({"expect", "inactive", "sayGoodbye"}, why));
  EXPECT_EQ(why, "no object named sayGoodbye");
}

TEST_F(DriverRun, WalksTheCharacterAroundTheWallToTheGoal) {
  std::string why;
  ASSERT_TRUE(command({"walkto", "goal"}, why)) << why;
  engine::World& world = game_->world();
  const glm::vec3 at = app::find_named(world, "Walker")->position();
  const glm::vec3 goal = app::find_named(world, "goal")->position();
  // Measures on the ground, in x and z; the heights of the walker and the goal do not matter.
  EXPECT_LT(glm::length(glm::vec2(at.x - goal.x, at.z - goal.z)), 0.95f);
  // It let go of the stick when it arrived.
  ASSERT_TRUE(command({"frames", "30"}, why)) << why;
  // Exact equality is meant: half a second with the stick still held would have moved the walker.
  EXPECT_EQ(app::find_named(world, "Walker")->position(), at);
}

TEST_F(DriverRun, WalkToGivesUpAfterItsTimeLimit) {
  // The limit is in seconds of game time. One second is too short for the way around the wall,
  // which the test above completes with the default limit.
  driver_->walk_timeout = 1;
  std::string why;
  EXPECT_FALSE(command({"walkto", "goal"}, why));
  EXPECT_EQ(why, "walkto goal: not done after 1 s");
}

// Once the game has quit, a command that needs a frame fails, while one that merely looks at the
// world still works.
TEST_F(DriverRun, FrameCommandsFailOnceTheGameHasQuit) {
  game_->world().app().quit();
  std::string why;
  EXPECT_FALSE(command({"frames", "1"}, why));
  EXPECT_EQ(why, "the game has quit");
  EXPECT_TRUE(command({"expect", "active", "sayHello"}, why)) << why;
}

TEST(HeadlessFrame, InTheBackgroundOnlyTheMainQueueAndTheAdClockRun) {
  engine::World world;
  auto& ads = world.service<platform::LocalAdNetwork>();
  // One ordinary frame first, so that the counters below have a value other than zero to stay at.
  // It does not move the ad clock, which the check below finds at a single frame's length.
  world.frame(app::kHeadlessFrame);
  world.send_app_pause(true);
  int ran = 0;
  world.main_queue().post([&] { ++ran; });
  app::headless_frame(world);
  EXPECT_EQ(ran, 1);
  EXPECT_DOUBLE_EQ(ads.clock(), app::kHeadlessFrame);  // a rewarded video counts down
  // Frame count and unscaled time are unchanged by the background frame; just the queued task and
  // the ad clock have moved.
  EXPECT_EQ(world.time().frame, 1u);
  EXPECT_DOUBLE_EQ(world.time().unscaled_time, app::kHeadlessFrame);
  world.send_app_pause(false);
  app::headless_frame(world);
  EXPECT_EQ(world.time().frame, 2u);
  // The first frame after the return is a normal 1/60 s long, so time spent in the background is
  // not made up for in one large step.
  EXPECT_DOUBLE_EQ(world.time().dt, 1.0 / 60.0);
}

}  // namespace
