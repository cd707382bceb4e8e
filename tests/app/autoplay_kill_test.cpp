// The stored settings of a real game killed again and again while the autoplay plays: after every
// SIGKILL the file loads without complaint (never corrupt), holds every win the run had reported
// and every purchase an earlier run had kept (nothing lost beyond the write in flight), and the
// next run starts on the same data dir.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/settings.h"

namespace fs = std::filesystem;

namespace {

// What one run reported before it was killed.
struct Reported {
  int level = 0;  // the last "level N: won" line, 0 for none
  int coins = 0;  // the coins on that line
  int lines = 0;
};

// Starts the game's autoplay on `dir`, reads its level lines until `lines` have come, waits
// `delay`, kills it and reaps it. Fails the test when the game ends on its own or goes quiet.
Reported play_and_kill(const fs::path& dir, int lines, std::chrono::microseconds delay) {
  Reported r;
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return r;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDERR_FILENO);
    ::dup2(null, STDIN_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // The game's own leak report would only slow the kill down.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execl(BW_GAME_BINARY, BW_GAME_BINARY, "--headless", "--autoplay", "--offline", "--data-dir",
            dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string pending;
  bool ended = false;
  while (r.lines < lines) {
    pollfd pfd{out[0], POLLIN, 0};
    if (::poll(&pfd, 1, 120000) != 1) {
      ADD_FAILURE() << "the autoplay went quiet";
      break;
    }
    char buf[512];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) {
      ended = true;
      break;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      int level = 0, coins = 0;
      double seconds = 0;
      if (std::sscanf(line.c_str(), "level %d: won, %lf s, %d coins", &level, &seconds, &coins) ==
          3) {
        r.level = level;
        r.coins = coins;
        ++r.lines;
      }
    }
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  EXPECT_FALSE(ended) << "the autoplay ended before it was killed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  return r;
}

TEST(AutoplayKill, StoredProgressSurvivesRepeatedKillsDuringTheAutoplay) {
  const fs::path dir = fs::temp_directory_path() / ("bw_autoplay_kill_" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "settings.txt";
  std::mt19937 rng(20261225);
  // Kills land up to a few milliseconds after a level line: the moments the game stores a win's
  // successors (the doubled reward asked for, the shop's purchase, the next level chosen).
  std::uniform_int_distribution<int> delay_us(0, 30000);
  constexpr int kRounds = 12;
  constexpr int kMostLines = 5;
  int saved_quest = 0, car1 = 0, car2 = 0, privacy = 0;
  int furthest = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Reported r =
        play_and_kill(dir, round % (kMostLines + 1), std::chrono::microseconds(delay_us(rng)));
    furthest = std::max(furthest, r.level);

    std::error_code ec;  // a kill before the game made its data dir leaves none
    for (const auto& e : fs::directory_iterator(dir, ec))
      ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
          << "set aside as unreadable: " << e.path();
    engine::Log log;
    engine::Settings s(file, &log);
    ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    // Every win reported is kept; nothing kept before is lost.
    const int quest = s.get_int("SavedQuest");
    EXPECT_GE(quest, r.level);
    EXPECT_GE(quest, saved_quest);
    EXPECT_GE(s.get_int("car1"), car1);
    EXPECT_GE(s.get_int("car2"), car2);
    EXPECT_GE(s.get_int("PrivacyPolicy"), privacy);
    if (r.lines > 0) {
      EXPECT_EQ(s.get_int("PrivacyPolicy"), 1);
      // The coins of the last line, less a character bought since.
      const int spent =
          (s.get_int("car1") > car1 ? 1200 : 0) + (s.get_int("car2") > car2 ? 2000 : 0);
      EXPECT_GE(s.get_int("TotalScore"), r.coins - spent);
    }
    saved_quest = quest;
    car1 = s.get_int("car1");
    car2 = s.get_int("car2");
    privacy = s.get_int("PrivacyPolicy");
  }
  // The rounds reached the shop's purchase after level 3 and beyond.
  EXPECT_GE(furthest, kMostLines);
  EXPECT_EQ(car1, 1);
  EXPECT_GE(saved_quest, kMostLines);
  fs::remove_all(dir);
}

}  // namespace
