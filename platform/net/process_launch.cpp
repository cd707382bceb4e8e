#include "platform/net/process_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Only async-signal-safe calls from here on: the parent may have other threads.
[[noreturn]] void report_and_exit(int fd, int error, int code) {
  ssize_t ignored = write(fd, &error, sizeof error);
  (void)ignored;
  _exit(code);
}

}  // namespace

bool launch_detached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "empty command";
    return false;
  }
  // Everything the children need is built before fork: they may not allocate.
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // The pipe's write end closes on a successful exec, or carries errno when exec fails.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }

  const pid_t middle = fork();
  if (middle < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (middle == 0) {
    close(fds[0]);
    const pid_t grandchild = fork();
    if (grandchild < 0) report_and_exit(fds[1], errno, 1);
    if (grandchild > 0) _exit(0);
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDIN_FILENO);
      if (null_fd != STDIN_FILENO) close(null_fd);
    }
    execvp(cargv[0], cargv.data());
    report_and_exit(fds[1], errno, 127);
  }

  close(fds[1]);
  // The middle process exits right after its fork, so this wait is short.
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  int child_error = 0;
  ssize_t n;
  while ((n = read(fds[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof child_error)) {
    error = std::strerror(child_error);
    return false;
  }
  return true;
}

}  // namespace platform
