#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <chrono>
#include <future>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_pass.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "app/window_notice.h"
#include "content/content_options.h"
#include "engine/posix_file.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/android/android_bridge.h"
#include "platform/automation.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "progress/levels.h"
#include "support/loopback.h"
#include "support/storage_faults.h"

namespace fs = std::filesystem;

namespace {

// The environment goes in as a function, so the cases never touch the real variables of the
// process, and the test gives the same result on a machine with its own XDG_DATA_HOME.
TEST(DataDir, OptionThenXdgThenHome) {
  struct Case {
    // nullopt means the option was not given; the env map likewise tells an unset variable (no
    // entry) from one set to an empty string.
    std::optional<std::string> option;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {"/d", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/d"},
      {"rel/dir", {}, "rel/dir"},
      {std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/brindlewick"},
      {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      // A relative XDG_DATA_HOME is not valid and is passed over.
      {std::nullopt, {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      {std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/brindlewick"},
      {std::nullopt, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    app::Options o;
    if (c.option) o.data_dir = *c.option;
    // Works like getenv: null for an unset name, otherwise a pointer into the case's own map,
    // which stays valid through the call.
    const auto dir = app::resolve_data_dir(o, [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(dir.string(), c.expected);
  }
}

TEST(DesktopLanguage, TheFirstOfLcAllLcMessagesAndLangThatIsSet) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* want;
  };
  const Case cases[] = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "pl_PL.UTF-8"}}, "pl"},
      // Set but empty is not set.
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, "ru"},
      // The first one set decides, even when the game does not speak it.
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, "en"},
      {{{"LANG", "ja_JP.UTF-8"}}, "en"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    const engine::Language& l = app::desktop_language([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_STREQ(l.code, c.want);
  }
  // A browser's list: the first the game speaks.
  EXPECT_STREQ(app::first_known_language({"ja-JP", "tr", "de"}).code, "tr");
  EXPECT_STREQ(app::first_known_language({"ja-JP"}).code, "en");
  EXPECT_STREQ(app::first_known_language({}).code, "en");
}

// Holds the options a test may change before it calls create(); a game is built from them as they
// stand at that moment. A test may create several games, but two alive at once on this data dir
// conflict.
class GameSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time in separate
    // dirs.
    dir_ = fs::temp_directory_path() /
           ("bw_game_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left. The dir is not made again
    // here, so a test starts with no data dir unless it makes one.
    fs::remove_all(dir_);
    options_.headless = true;
    options_.data_dir = dir_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A failed create is recorded with its reason but does not stop the test, as EXPECT_TRUE only
  // notes it; callers still need their own ASSERT_TRUE before they use the pointer.
  std::unique_ptr<app::Game> create(bool window = false) {
    std::string error;
    auto game = app::Game::create(options_, window, error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  // A file that cannot be opened reads as an empty string, so a missing file fails a search for
  // text instead of throwing.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  app::Options options_;
};

TEST_F(GameSetup, WiresTheRunFromTheOptions) {
  options_.offline = true;
  options_.android_level = 30;
  options_.seed = 42;
  options_.feed_url = "https://example.com/feed.json";
  auto game = create();
  ASSERT_TRUE(game);
  engine::World& world = game->world();

  EXPECT_EQ(world.build_list(),
            (std::vector<std::string>{"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading",
                                      "MainScene"}));
  EXPECT_EQ(game->start_scene(), "MainMenu");
  EXPECT_EQ(world.settings().file(), dir_ / "settings.txt");
  EXPECT_EQ(world.app().reachability(), engine::Reachability::NotReachable);
  EXPECT_EQ(world.service<content::ContentOptions>().feed_url, "https://example.com/feed.json");

  // A second generator with the same seed must give the same first number. This holds only while
  // nothing has drawn from the world's generator before this line, so creating a game must not use
  // it up.
  engine::Random expected(42);
  EXPECT_EQ(world.random().range(0, 1000000), expected.range(0, 1000000));

  auto& services = world.service<platform::PlatformServices>();
  // ASSERT rather than EXPECT, because the next lines go through this pointer.
  ASSERT_EQ(services.android, &game->android());
  EXPECT_TRUE(services.android->is_android());
  EXPECT_EQ(services.android->get_static_int("android.os.Build$VERSION", "SDK_INT"), 30);
  ASSERT_EQ(services.links, &game->links());
  EXPECT_FALSE(game->links().launch_enabled());  // headless opens nothing
  ASSERT_NE(services.network, nullptr);
  ASSERT_NE(services.analytics, nullptr);
  // The local ad network serves the game and takes the driver's ad commands.
  auto& ads = world.service<platform::LocalAdNetwork>();
  EXPECT_EQ(services.ads, &ads);
  EXPECT_EQ(world.service<platform::Automation>().ad_hook(), &ads);

  // Headless launches nothing, yet the link must still be recorded, which is how a test or a
  // script sees that it was asked for.
  world.app().open_link("https://example.com/a");
  ASSERT_EQ(game->links().opened().size(), 1u);
  services.analytics->record_named_event("Level Success");
  ASSERT_EQ(game->analytics_events().size(), 1u);
  // The game is still alive here, so the event must already be in the file when the call returns,
  // not only after a clean exit. The log line below is held to the same rule.
  EXPECT_NE(read(dir_ / "analytics.jsonl").find("\"name\":\"Level Success\""), std::string::npos);

  world.log().write("a line for the file");
  EXPECT_NE(read(dir_ / "brindlewick.log").find("a line for the file\n"), std::string::npos);
}

TEST_F(GameSetup, DesktopDefaultsAndAWindowOpensLinks) {
  // options_.headless is still true from SetUp; it is the window argument alone that turns link
  // launching on.
  auto game = create(true);
  ASSERT_TRUE(game);
  EXPECT_FALSE(game->android().is_android());
  EXPECT_EQ(game->android().get_static_int("android.os.Build$VERSION", "SDK_INT"), std::nullopt);
  EXPECT_TRUE(game->links().launch_enabled());
}

TEST_F(GameSetup, RefusesAnUnknownSceneOrNoDataDir) {
  options_.scene = "Attic";
  std::string error;
  EXPECT_EQ(app::Game::create(options_, false, error), nullptr);
  // rfind from position 0 matches only at the start, so the message may go on after DriverTest
  // without failing the test.
  EXPECT_EQ(error.rfind("no scene named 'Attic' (scenes: MainMenu, InAppPurchase, "
                        "CrazyLevelScene, Loading, MainScene, DriverTest",
                        0),
            0u)
      << error;
  EXPECT_FALSE(fs::exists(dir_));  // nothing was written for a run that cannot start
}

TEST_F(GameSetup, StoredSettingsOutliveTheRun) {
  {
    // The inner block ends the first game before the second is created; both use one data dir,
    // which a second live game would be refused.
    auto game = create();
    ASSERT_TRUE(game);
    game->world().settings().set_int("Level", 6);
  }
  auto game = create();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->world().settings().get_int("Level", 0), 6);
}

// One run per data dir: a second start must not remove the first run's settings save in flight
// (a starting store clears the temp files of a killed writer), nor write anything there.
TEST_F(GameSetup, ASecondRunOnTheSameDataDirIsRefusedAndTouchesNothing) {
  auto first = create();
  ASSERT_TRUE(first);
  // Made after the first game has started, since a starting store would have cleared it, and
  // before the second tries, so that its survival proves the refused run did not get as far as the
  // clearing.
  const fs::path in_flight = dir_ / "settings.txt.tmp-99999";
  std::ofstream(in_flight) << "brindlewick-settings 1\nLev";
  first->world().log().write("the first run");
  const std::string log_before = read(dir_ / "brindlewick.log");

  std::string error;
  app::Game::Failure failure{};
  EXPECT_EQ(app::Game::create(options_, false, error, &failure), nullptr);
  EXPECT_EQ(failure, app::Game::Failure::DataDirInUse);
  EXPECT_EQ(error, "the game is already running with the data dir " + dir_.string() +
                       " (one run at a time may use a data dir)");
  EXPECT_TRUE(fs::exists(in_flight));
  // The log is compared whole: even a single line about the refusal would fail here.
  EXPECT_EQ(read(dir_ / "brindlewick.log"), log_before);

  first.reset();  // lets go of the data dir
  auto next = create();
  ASSERT_TRUE(next);
  EXPECT_FALSE(fs::exists(in_flight));  // now truly a leftover, and cleared
}

// When the lock cannot be had at all (here: a directory in its place that cannot be moved), the
// run plays with what is stored but writes nothing to the dir, so another run there loses
// nothing; it says so once on stderr, and in a window also to the player.
TEST_F(GameSetup, WithoutItsLockARunKeepsItsProgressInMemoryAndWritesNothing) {
  fs::create_directories(dir_ / "brindlewick.lock" / "inside");
  {
    engine::Settings before(dir_ / "settings.txt");
    before.set_int("TotalScore", 700);
    ASSERT_TRUE(before.save());
  }
  if (!testing_support::lock_dir(dir_ / "brindlewick.lock"))
    GTEST_SKIP() << "cannot make a directory unmovable here";
  const std::string stored = read(dir_ / "settings.txt");
  std::string err;
  {
    testing_support::StderrCapture captured;
    auto game = create();
    ASSERT_TRUE(game);
    engine::World& world = game->world();
    EXPECT_EQ(world.settings().get_int("TotalScore"), 700);
    for (int i = 0; i < 3; ++i) {
      world.settings().set_int("TotalScore", 700 + 500 * (i + 1));
      world.log().write("a line");
      world.service<platform::PlatformServices>().analytics->record_named_event("playbutton");
      app::headless_frame(world);
    }
    EXPECT_EQ(world.settings().get_int("TotalScore"), 2200);
    EXPECT_EQ(game->analytics_events().size(), 3u);
    EXPECT_EQ(world.find_service<app::WindowNotice>(), nullptr);
    game.reset();
    err = captured.take();
  }
  bool in_window = false;
  {
    testing_support::StderrCapture quiet;
    auto windowed = create(true);
    ASSERT_TRUE(windowed);
    auto* notice = windowed->world().find_service<app::WindowNotice>();
    ASSERT_NE(notice, nullptr);
    const auto shown = notice->at(app::WindowNotice::Clock::now());
    in_window = shown && shown->text == app::kUnsavedNotice;
  }
  testing_support::unlock_dir(dir_ / "brindlewick.lock");
  EXPECT_TRUE(in_window);
  EXPECT_EQ(read(dir_ / "settings.txt"), stored);
  for (const char* f : {"brindlewick.log", "analytics.jsonl", "brindlewick.lock.corrupt-1"})
    EXPECT_FALSE(fs::exists(dir_ / f)) << f;
  EXPECT_EQ(err.rfind("Data dir " + dir_.string() +
                          " could not be locked (the lock file is a directory and could not be "
                          "moved aside (",
                      0),
            0u)
      << err;
  EXPECT_NE(err.find("): this run keeps its progress in memory and writes nothing there\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Every storage problem is said on stderr once, with its real reason, even without a window, and
// the game goes on with what it has in memory.
TEST_F(GameSetup, StorageProblemsAreToldOnceOnStderrAndTheGameGoesOn) {
  struct Case {
    const char* name;
    // Prepares the data dir (or its parent); false when this machine cannot.
    std::function<bool(const fs::path& dir)> set_up;
    // %D stands for the data dir and %E for the system's text for a denied access; both are filled
    // in before the comparison.
    std::vector<std::string> lines;  // the start of each stderr line, in order
  };
  // The full disk is played by a file size limit, so the failing write reports "file too large"
  // and not "no space left".
  const std::string full = std::strerror(EFBIG);
  const std::vector<Case> cases = {
      {"uncreatable",
       [](const fs::path& dir) {
         // Only the parent is made and locked, so the data dir itself is what cannot be created,
         // and one line covers all three files.
         fs::create_directories(dir.parent_path());
         return testing_support::lock_dir(dir.parent_path());
       },
       {"Data dir %D could not be created (%E): settings, analytics and the log stay in memory "
        "this run"}},
      {"read-only",
       [](const fs::path& dir) {
         // The dir is there but takes no new files. The missing settings file is no problem to
         // read; it fails only when a save creates its temp file, so its line comes last.
         fs::create_directories(dir);
         return testing_support::lock_dir(dir);
       },
       {"Cannot open the log file %D/brindlewick.log: %E",
        "analytics: cannot open %D/analytics.jsonl: %E; events stay in memory",
        "Settings file %D/settings.txt could not be saved (creating %D/settings.txt.tmp-"}},
      {"pipes",
       [](const fs::path& dir) {
         // A pipe exists but is no regular file. Here the settings already fail at reading, which
         // puts their line ahead of the one for analytics.
         fs::create_directories(dir);
         for (const char* f : {"settings.txt", "brindlewick.log", "analytics.jsonl"})
           if (::mkfifo((dir / f).c_str(), 0644) != 0) return false;
         return true;
       },
       {"Cannot open the log file %D/brindlewick.log: not a regular file",
        "Settings file %D/settings.txt could not be read (not a regular file); kept a copy at "
        "%D/settings.txt.corrupt-1",
        "analytics: cannot open %D/analytics.jsonl: not a regular file; events stay in memory"}},
      {"full disk",
       [](const fs::path&) { return true; },
       {"Cannot write the log file %D/brindlewick.log: " + full + "; the log goes on without it",
        "analytics: cannot write %D/analytics.jsonl: " + full + "; events stay in memory",
        "Settings file %D/settings.txt could not be saved (writing %D/settings.txt.tmp-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir_ / c.name;
    const fs::path data = root / "data";
    options_.data_dir = data;
    if (!c.set_up(data)) {
      std::printf("skipped: %s (cannot set up here)\n", c.name);
      continue;
    }
    {
      testing_support::HangGuard guard(60);  // a pipe opened the plain way would wait for good
      std::optional<testing_support::FileSizeLimit> disk;
      // With a limit of 0 the files can still be opened but take no byte, hence "cannot write" in
      // the expected lines where the read-only case has "cannot open".
      if (std::string(c.name) == "full disk") disk.emplace(0);
      testing_support::StderrCapture captured;
      auto game = create();
      ASSERT_TRUE(game);
      // A run that writes to all three, and goes on writing: each problem is told once.
      engine::World& world = game->world();
      // Three rounds write to the log, the analytics and the settings, nine writes in all; the
      // count of stderr lines below shows that the repeats stay silent.
      for (int i = 0; i < 3; ++i) {
        world.log().write("line " + std::to_string(i));
        world.service<platform::PlatformServices>().analytics->record_named_event("playbutton");
        world.settings().set_int("Level", i + 1);
        app::headless_frame(world);
      }
      EXPECT_EQ(world.settings().get_int("Level"), 3);
      EXPECT_EQ(game->analytics_events().size(), 3u);
      // Ends the game before the capture is taken, so that anything said during shutdown counts
      // too.
      game.reset();
      const std::string err = captured.take();
      std::vector<std::string> got;
      std::istringstream in(err);
      for (std::string l; std::getline(in, l);) got.push_back(l);
      // Stops here on a wrong count, because the loop below uses one index for both lists.
      ASSERT_EQ(got.size(), c.lines.size()) << err;
      for (std::size_t i = 0; i < got.size(); ++i) {
        std::string want = c.lines[i];
        // Searches again after each replacement, as a line may name the dir twice, like the
        // settings line of the pipes case with its copy.
        for (std::size_t at; (at = want.find("%D")) != std::string::npos;)
          want.replace(at, 2, data.string());
        // Root meets the immutable flag, anyone else read-only permissions.
        const std::string denied = ::geteuid() == 0 ? std::strerror(EPERM) : std::strerror(EACCES);
        for (std::size_t at; (at = want.find("%E")) != std::string::npos;)
          want.replace(at, 2, denied);
        // Only the start is compared, which leaves out tails that vary, such as what follows
        // "settings.txt.tmp-". A line shorter than the expected text still fails.
        EXPECT_EQ(got[i].substr(0, want.size()), want);
      }
    }
    // Either the data dir or its parent was locked, depending on the case; both are opened again
    // so that TearDown can delete them.
    testing_support::unlock_dir(data);
    testing_support::unlock_dir(root);
  }
}

// The log's file keeps every line; stderr gets only the problems, in a window too, so a start
// is quiet there. Without a file (the browser, whose console is stderr) it gets every line.
TEST_F(GameSetup, StderrHearsOnlyProblemsWhereTheLogHasAFile) {
  struct Case {
    const char* name;
    bool window, log_file;
    std::string stderr_text;
  };
  const std::vector<Case> cases = {
      {"headless", false, true, "disk full\n"},
      {"window", true, true, "disk full\n"},
      {"no log file", true, false, "Loading complete\ndisk full\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options_.data_dir = dir_ / c.name;
    app::Host host;
    host.log_file = c.log_file;
    std::string error;
    testing_support::StderrCapture captured;
    {
      auto game = app::Game::create(options_, c.window, error, nullptr, host);
      ASSERT_TRUE(game) << error;
      game->world().log().write("Loading complete");
      game->world().log().write_problem("disk full");
    }
    EXPECT_EQ(captured.take(), c.stderr_text);
    EXPECT_EQ(read(dir_ / c.name / "brindlewick.log"),
              c.log_file ? "Loading complete\ndisk full\n" : "");
  }
}

// A link in place of the log or the analytics file would have the game append to whatever it
// points at: it is moved aside with one line, the target is left alone, and the run writes a
// file of its own.
TEST_F(GameSetup, ALinkInPlaceOfTheLogOrTheAnalyticsIsMovedAsideNotFollowed) {
  const fs::path outside = dir_ / "outside";
  const fs::path data = dir_ / "data";
  fs::create_directories(outside);
  fs::create_directories(data);
  std::ofstream(outside / "victim") << "keep\n";
  fs::create_symlink(outside / "victim", data / "brindlewick.log");
  fs::create_symlink(outside / "not-yet", data / "analytics.jsonl");
  options_.data_dir = data;
  testing_support::StderrCapture captured;
  {
    auto game = create();
    ASSERT_TRUE(game);
    game->world().log().write("Triggered");
    game->world().service<platform::PlatformServices>().analytics->record_named_event("x");
  }
  const std::string err = captured.take();
  EXPECT_EQ(read(outside / "victim"), "keep\n");
  EXPECT_FALSE(fs::exists(outside / "not-yet"));
  for (const char* f : {"brindlewick.log", "analytics.jsonl"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(fs::symlink_status(data / f).type(), fs::file_type::regular);
    EXPECT_EQ(fs::symlink_status(data / (std::string(f) + ".corrupt-1")).type(),
              fs::file_type::symlink);
  }
  EXPECT_NE(read(data / "brindlewick.log").find("Triggered\n"), std::string::npos);
  EXPECT_NE(read(data / "analytics.jsonl").find("\"name\":\"x\""), std::string::npos);
  const std::string d = data.string();
  EXPECT_EQ(err, "The log file " + d + "/brindlewick.log was a symbolic link; moved it to " + d +
                     "/brindlewick.log.corrupt-1 and started a new file\nanalytics: " + d +
                     "/analytics.jsonl was a symbolic link; moved it to " + d +
                     "/analytics.jsonl.corrupt-1 and started a new file\n");
}

// A small disk that the game's own files fill: a write fails with ENOSPC once the data dir's
// files (in 4 KiB blocks, as tmpfs counts them) would pass the disk's size.
namespace small_disk {
fs::path dir;
std::uint64_t size = 0;

std::uint64_t used() {
  std::uint64_t n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      n += (static_cast<std::uint64_t>(st.st_size) + 4095) / 4096 * 4096;
  }
  return n;
}

int fault(int, std::size_t bytes) {
  return used() + bytes > size ? ENOSPC : 0;
}
}  // namespace small_disk

// Run after run on a small disk, the game's log and analytics fill it; the player's progress
// must still be saved: the save that finds the disk full drops the game's own files, tries
// again, and says so once.
TEST_F(GameSetup, OnADiskTheGameFillsItselfTheProgressOfEveryRunIsKept) {
  fs::create_directories(dir_);
  small_disk::dir = dir_;
  small_disk::size = 160 * 1024;
  engine::posix::set_write_fault(small_disk::fault);
  int made_room = 0;
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    testing_support::StderrCapture captured;
    {
      auto game = create();
      ASSERT_TRUE(game);
      engine::World& world = game->world();
      auto* analytics = world.service<platform::PlatformServices>().analytics;
      // A run plays every level from the first, as the autoplay does: about 5 KB of log and
      // 8.5 KB of analytics, and a save after each win.
      for (int level = 1; level <= kLevelCount; ++level) {
        for (int i = 0; i < 6; ++i)
          world.log().write("level " + std::to_string(level) + ": a line of the log, this long");
        for (int i = 0; i < 6; ++i) analytics->record_event("StoryModeLevel", "Success", level);
        world.settings().set_int("Level", level);
        world.settings().set_int("TotalScore", run * 100000 + level);
        app::headless_frame(world);
      }
    }
    const std::string err = captured.take();
    for (std::size_t at = 0; (at = err.find("to make room and saved it", at)) != std::string::npos;
         ++at)
      ++made_room;
    engine::Settings stored(dir_ / "settings.txt");
    EXPECT_EQ(stored.get_int("Level"), kLevelCount);
    EXPECT_EQ(stored.get_int("TotalScore"), run * 100000 + kLevelCount);
    EXPECT_LE(small_disk::used(), small_disk::size);
  }
  engine::posix::set_write_fault(nullptr);
  // The disk did fill, and each time the game made room it said so once in that run.
  EXPECT_GE(made_room, 1);
  EXPECT_LE(made_room, 20);
}

TEST_F(GameSetup, EachLogLineIsOneLineOfTheFileEvenAfterACutOffOne) {
  fs::create_directories(dir_);
  // The file ends without a newline, as after a killed run. The new run must end that line first,
  // or "Triggered" would be glued to "cut o".
  std::ofstream(dir_ / "brindlewick.log") << "the last run's line, cut o";
  {
    auto game = create();
    ASSERT_TRUE(game);
    game->world().log().write("Triggered");
    // The newline and the escape character must come out as the visible text \x0a and \x1b: one
    // write stays one line and cannot steer a terminal that shows the log.
    game->world().log().write("two\nlines\x1b[2J");
  }
  EXPECT_EQ(read(dir_ / "brindlewick.log"),
            "the last run's line, cut o\nTriggered\ntwo\\x0alines\\x1b[2J\n");
}

// A behaviour that, as the game shuts down, tries every platform service.
class Farewell : public engine::Component {
 public:
  // Set by whoever adds the component, before the scene unloads; the bool it points to must
  // outlive the game.
  bool* saw_services = nullptr;

 protected:
  // The services struct can still be fetched at this point, but its pointers must be null. Opening
  // a link must then do no harm, and the log must still reach the file.
  void on_destroy() override {
    auto& s = world().service<platform::PlatformServices>();
    *saw_services = s.analytics || s.android || s.network || s.links;
    world().app().open_link("https://example.com/bye");
    log("farewell");
  }
};

TEST_F(GameSetup, ShutsDownWithNoServiceLeftForTheScenesThatUnload) {
  // Starts as true so that the final check passes only if on_destroy really ran and wrote false.
  bool saw_services = true;
  auto game = create();
  ASSERT_TRUE(game);
  // Puts a scene of our own in place of the menu, which is the default start scene; it has to be
  // registered before start() loads it.
  game->world().register_scene("MainMenu", [&](engine::Scene& s) {
    s.create_object("bye").add_component<Farewell>().saw_services = &saw_services;
  });
  game->start();
  game.reset();
  EXPECT_FALSE(saw_services);
  EXPECT_NE(read(dir_ / "brindlewick.log").find("farewell\n"), std::string::npos);
}

// Loads MainMenu at frame 30 and again at frame 60, surviving both loads.
class Hopper : public engine::Component {
 protected:
  // Without this the object would go away with its scene at the first load, and the second load at
  // frame 60 would never come.
  void on_created() override { world().keep_across_loads(object()); }
  void on_frame() override {
    const auto f = world().time().frame;
    if (f == 30 || f == 60) world().load_scene("MainMenu");
  }
};

TEST_F(GameSetup, TheHeadlessDemoReportsEveryLoadEvenOfTheSameScene) {
  options_.scene = "DriverTest";
  auto game = create();
  ASSERT_TRUE(game);
  game->world().register_scene(
      "DriverTest", [](engine::Scene& s) { s.create_object("hopper").add_component<Hopper>(); });
  std::ostringstream out;
  // The game is handed over without a call to start(). Two seconds are 120 frames of 1/60 s, so
  // the hops at frames 30 and 60 are reported at 0.50 s and 1.00 s. The second one goes from
  // MainMenu to MainMenu, which a check for a changed scene name would miss.
  EXPECT_EQ(app::run_headless_demo(*game, 2, out), 0);
  EXPECT_EQ(out.str(),
            "scene DriverTest loaded at 0.00 s\n"
            "scene MainMenu loaded at 0.50 s\n"
            "scene MainMenu loaded at 1.00 s\n"
            "ran 120 frames (2.00 s), 3 scene loads, active scene MainMenu\n");
}

// A feed server that takes the connection and never says a word: the request stays in flight for
// as long as the time limits allow (30 s), and quitting must not wait for it.
TEST_F(GameSetup, QuitsAtOnceWhileARequestHangs) {
  int port = 0;
  const int listener = testing_support::loopback_socket(true, port);
  ASSERT_GE(listener, 0);
  options_.feed_url = "http://127.0.0.1:" + std::to_string(port) + "/feed.json";
  auto game = create();
  ASSERT_TRUE(game);
  // Makes the game believe it is online before the menu loads and decides about the feed.
  game->network().set_override(platform::Reachability::ViaLocalNetwork);
  game->start();
  // The menu asks for the feed on its first load; run frames until the server has the request.
  int connection = -1;
  for (int f = 0; f < 600 && connection < 0; ++f) {
    app::run_pass(game->world(), 1.0 / 60);
    // Waits at most 10 ms a frame, so the game keeps running while the test listens, and accept is
    // called only when a connection is there and cannot block.
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 10) == 1) connection = ::accept(listener, nullptr, nullptr);
  }
  ASSERT_GE(connection, 0) << "the feed was never asked for";
  // An accepted connection alone proves little; once bytes can be read the request has truly been
  // sent. They are left unread and unanswered.
  pollfd sent{connection, POLLIN, 0};
  ASSERT_EQ(::poll(&sent, 1, 10000), 1) << "the request never arrived";

  // Quitting runs on another thread so that this one can time it. The 10 s allowed are well under
  // the 30 s limit of the request, so a quit that sits the request out is caught.
  auto quit = std::async(std::launch::async, [&game] { game.reset(); });
  const bool quit_in_time = quit.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(quit_in_time) << "quitting waited on the hanging request";
  // Hanging up frees a quit that waits, so a failure here fails instead of stalling the suite.
  ::close(connection);
  ::close(listener);
  // The thread uses the local variable game by reference, so it must be finished before the test
  // returns.
  quit.wait();
}

}  // namespace
