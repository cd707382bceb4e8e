#pragma once
// The game's executable as the benchmarks start it: the brindlewick next to the bench directory,
// its standard output on a pipe the bench reads, standard error thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline std::filesystem::path game_binary() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() /
         "brindlewick";
}

struct GameProcess {
  pid_t pid = 0;
  int out = -1;  // the game's standard output; -1 when it could not be started
};

// Starts `program` with `args` (without the program name).
inline GameProcess spawn_program(const std::filesystem::path& program,
                                 const std::vector<std::string>& args) {
  GameProcess p;
  int out[2];
  if (pipe(out) != 0) return p;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return p;
  }
  p.out = out[0];
  return p;
}

// Starts the game with `args` (without the program name).
inline GameProcess spawn_game(const std::vector<std::string>& args) {
  return spawn_program(game_binary(), args);
}

// Reads the rest of its output into `text`, closes it and waits for the game. True when it
// exited with code 0.
inline bool finish_game(GameProcess& p, std::string* text = nullptr) {
  char buf[4096];
  for (ssize_t n; (n = read(p.out, buf, sizeof buf)) > 0;)
    if (text) text->append(buf, static_cast<std::size_t>(n));
  close(p.out);
  int status = 0;
  waitpid(p.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
