#pragma once
// An advisory lock that makes one run of the game the owner of its data dir, so that a second
// run on the same dir never touches the first one's files (the settings temp file in flight
// above all: a starting store removes the temp files a killed writer left behind).
//
// flock() on a lock file in the dir: the kernel drops the lock when the process ends, however it
// ends, so a crash or a kill never leaves a stale lock, and the file may stay where it is. The
// lock belongs to the open file, so a second DirLock of the same process is refused as well.
// Runs on distinct data dirs never meet.

#include <filesystem>
#include <string>

namespace engine {

class DirLock {
 public:
  enum class Result {
    // This object holds the lock until it is destroyed.
    Locked,
    // Another run (or another DirLock) holds it.
    Busy,
    // The lock file can neither be made nor opened because the dir is read-only: nothing can be
    // made, replaced or removed there by anyone, so there is nothing to guard. Not locked.
    ReadOnly,
    // Any other failure (`why` says it: the lock file is a directory, ...). Not locked.
    Failed,
  };

  DirLock() = default;
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  // Takes the lock on `file` (created if missing, mode 0644) without waiting. `why` is set for
  // ReadOnly and Failed.
  Result acquire(const std::filesystem::path& file, std::string& why);
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
