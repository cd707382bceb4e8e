#pragma once
// Storage faults for tests: a guard that turns a hang into a quick failure, a file size limit
// that makes every write past it fail as a full disk does, and directories that refuse changes.

#include <filesystem>
#include <string>

namespace testing_support {

// Ends the test program (SIGALRM) if the scope is still running after `seconds`: a regression
// that blocks on a named pipe fails the run at once instead of hanging it.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

// While it lives, no file of this process may grow past `bytes`: a write past it fails with EFBIG
// (SIGXFSZ is ignored meanwhile), as writes to a full disk fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long old_soft_ = 0;
  bool set_ = false;
  void (*old_handler_)(int) = nullptr;
};

// Takes what this process writes to stderr, through a pipe: unlike a capture file, a pipe is
// not held back by a FileSizeLimit. Holds up to 64 KiB; more is dropped, never waited for.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Puts stderr back and returns what was written meanwhile; later calls return "".
  std::string take();

 private:
  int saved_ = -1, read_ = -1;
};

// Makes `dir` refuse new entries, renames and removals: the immutable flag for root (who ignores
// permissions), read-only permissions otherwise. False when neither holds on this machine.
bool lock_dir(const std::filesystem::path& dir);
void unlock_dir(const std::filesystem::path& dir);

}  // namespace testing_support
