// A run without a window told to stop (SIGTERM, SIGINT, SIGHUP) ends as a closed window does:
// the frame in progress finishes, what it stored is saved, and the game exits 0, under a driver
// script and in the autoplay alike.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/settings.h"

namespace fs = std::filesystem;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // the game's stdout
};

Child start(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDERR_FILENO);
    ::dup2(null, STDIN_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<char*> argv{const_cast<char*>(BW_GAME_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(BW_GAME_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  return {child, out[0]};
}

// Reads the run's stdout until a line starts with `prefix`; false when it ends or goes quiet.
bool wait_for_line(int fd, const std::string& prefix) {
  std::string pending;
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 120000) != 1) return false;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      if (pending.compare(0, prefix.size(), prefix) == 0) return true;
      pending.erase(0, nl + 1);
    }
  }
}

// Waits (up to two minutes) until the stored settings hold at least `value` under `key`.
bool wait_for_setting(const fs::path& file, const char* key, int value) {
  for (int i = 0; i < 12000; ++i) {
    // Read only: a store that may write would clear the running game's save in flight.
    if (fs::exists(file) &&
        engine::Settings(file, nullptr, engine::Settings::ReadOnly::kKeepChangesInMemory)
                .get_int(key) >= value)
      return true;
    ::usleep(10000);
  }
  return false;
}

TEST(StopSignal, AHeadlessRunEndsItsFrameSavesAndExitsZero) {
  const fs::path root = fs::temp_directory_path() / ("bw_stop_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // Stores a value, says so, then runs for as long as a script may.
  const fs::path script = root / "long.bwscript";
  std::ofstream(script) << "setting Level 4\nframes 1\nstate\nframes 5184000\n";
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    const char* ready;  // the stdout line after which it is signalled, if any
    const char* key;    // and what it must have stored by then
    int at_least;
  };
  // The driver's own lines reach a pipe only at its end: the script is signalled once its
  // setting is on disk.
  const Mode modes[] = {
      {"script", {"--headless", "--script", script.string()}, nullptr, "Level", 4},
      {"autoplay", {"--headless", "--autoplay", "--offline"}, "level 1: won", "SavedQuest", 1},
  };
  for (const Mode& m : modes) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(m.name) + ", signal " + std::to_string(sig));
      const fs::path dir = root / (std::string(m.name) + std::to_string(sig));
      std::vector<std::string> args = m.args;
      args.push_back("--data-dir");
      args.push_back(dir.string());
      const Child run = start(args);
      ASSERT_GT(run.pid, 0);
      if (m.ready) {
        ASSERT_TRUE(wait_for_line(run.out, m.ready));
      } else {
        ASSERT_TRUE(wait_for_setting(dir / "settings.txt", m.key, m.at_least));
      }
      ::kill(run.pid, sig);
      int status = 0;
      ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
      ::close(run.out);
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
      engine::Log log;
      engine::Settings stored(dir / "settings.txt", &log);
      EXPECT_TRUE(log.lines().empty());
      EXPECT_GE(stored.get_int(m.key), m.at_least);
      // The run ended and let go of its data dir: the next one starts there.
      const Child next = start({"--headless", "--data-dir", dir.string()});
      int next_status = 0;
      ::waitpid(next.pid, &next_status, 0);
      ::close(next.out);
      EXPECT_TRUE(WIFEXITED(next_status) && WEXITSTATUS(next_status) == 0);
    }
  }
  fs::remove_all(root);
}

}  // namespace
