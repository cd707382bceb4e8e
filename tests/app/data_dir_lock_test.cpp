// Two real runs of the game started at once on one data dir whose lock file is broken (a link to
// nowhere, a directory, a named pipe, a file that cannot be opened): one of them plays and
// keeps what it earns, the other is refused and writes nothing, so the stored coins are always
// what the runs that played earned, never one run's save over the other's.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings.h"

namespace fs = std::filesystem;

namespace {

// Plays level 1 of the house to its success panel: 500 coins earned.
constexpr const char* kScript =
    "until start active 10\n"
    "tap start/startok\n"
    "solve\n"
    "until success active 10\n";

pid_t start_run(const fs::path& dir, const fs::path& script, const fs::path& err) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int errfd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(errfd, STDERR_FILENO);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execl(BW_GAME_BINARY, BW_GAME_BINARY, "--headless", "--offline", "--scene", "MainScene",
            "--data-dir", dir.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BrokenLock {
  const char* name;
  void (*make)(const fs::path& lock);
};

const BrokenLock kBrokenLocks[] = {
    {"a dangling link",
     [](const fs::path& f) { fs::create_symlink(f.parent_path() / "nowhere", f); }},
    {"a directory", [](const fs::path& f) { fs::create_directories(f); }},
    {"a named pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
    // Root opens it all the same; anyone else meets a file they may not open.
    {"an unreadable file",
     [](const fs::path& f) {
       std::ofstream(f) << "";
       ::chmod(f.c_str(), 0);
     }},
};

TEST(DataDirLock, TwoRunsAtOnceOnABrokenLockNeverMixTheirSaves) {
  const fs::path root = fs::temp_directory_path() / ("bw_dir_lock_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path script = root / "level1.bwscript";
  std::ofstream(script) << kScript;
  constexpr int kPairs = 3;
  for (const auto& c : kBrokenLocks) {
    for (int pair = 0; pair < kPairs; ++pair) {
      SCOPED_TRACE(std::string(c.name) + ", pair " + std::to_string(pair));
      const fs::path dir = root / "data";
      fs::remove_all(dir);
      fs::create_directories(dir);
      c.make(dir / "brindlewick.lock");
      const fs::path err[2] = {root / "err0", root / "err1"};
      const pid_t runs[2] = {start_run(dir, script, err[0]), start_run(dir, script, err[1])};
      int played = 0;
      for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(runs[i], &status, 0), runs[i]);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const int rc = WEXITSTATUS(status);
        if (rc == 0) {
          ++played;
        } else {
          // The other one holds the dir: this one says so and writes nothing.
          EXPECT_EQ(rc, 1) << read(err[i]);
          EXPECT_NE(read(err[i]).find("the game is already running with the data dir"),
                    std::string::npos)
              << read(err[i]);
        }
      }
      EXPECT_GE(played, 1);
      engine::Settings stored(dir / "settings.txt");
      EXPECT_EQ(stored.get_int("TotalScore"), 500 * played);
      EXPECT_EQ(fs::symlink_status(dir / "brindlewick.lock").type(), fs::file_type::regular);
    }
  }
  fs::remove_all(root);
}

}  // namespace
