#pragma once
// An advisory lock that makes one run of the game the owner of its data dir, so that a second
// run on the same dir never touches the first one's files (the settings temp file in flight
// above all: a starting store removes the temp files a killed writer left behind).
//
// flock() on a lock file in the dir: the kernel drops the lock when the process ends, however it
// ends, so a crash or a kill never leaves a stale lock, and the file may stay where it is. The
// lock belongs to the open file, so a second DirLock of the same process is refused as well.
// Runs on distinct data dirs never meet.
//
// The lock file is never followed through a link and never opened if it is not a regular file.
// Something else in its place (a link, dangling or not, a directory, a named pipe, a file this
// user may not open) would leave the dir unguarded, so it is moved aside to
// "<file>.corrupt-<N>" and a fresh lock file taken. Two runs that find it so at once repair it
// one after the other, under a lock on the dir itself, so neither moves aside the fresh lock
// file the other has just taken.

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
    // The lock file can neither be made nor opened, nor put right, because the dir is read-only:
    // nothing can be made, replaced or removed there by anyone, so there is nothing to guard.
    // Not locked.
    ReadOnly,
    // Any other failure (`why` says it: the lock file could not be moved aside, the file system
    // has no locks, ...). Not locked: the caller must not write to the dir.
    Failed,
  };

  DirLock() = default;
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  // Takes the lock on `file` (created if missing, mode 0644) without waiting for another run
  // (putting a damaged lock path right may wait up to a second for another run doing the same).
  // `why` is set for ReadOnly and Failed.
  Result acquire(const std::filesystem::path& file, std::string& why);
  bool locked() const { return fd_ >= 0; }

  // What acquire() found in place of the lock file and moved aside: where it went and what it
  // was ("a symbolic link", "a directory", "not a regular file", "a file that cannot be opened
  // (Permission denied)"). Empty when nothing was moved.
  const std::filesystem::path& moved_aside() const { return moved_aside_; }
  const std::string& moved_reason() const { return moved_reason_; }

 private:
  // One try at the lock file as it stands. False when it is not a lockable regular file (the
  // kind said in `why`): a case for repair(). True with the outcome in `result` otherwise.
  bool try_lock(const std::filesystem::path& file, Result& result, std::string& why);
  Result repair(const std::filesystem::path& file, std::string bad, std::string& why);

  int fd_ = -1;
  std::filesystem::path moved_aside_;
  std::string moved_reason_;
};

}  // namespace engine
