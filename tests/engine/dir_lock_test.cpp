#include "engine/dir_lock.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/storage_faults.h"

namespace fs = std::filesystem;
using Result = engine::DirLock::Result;

namespace {

class DirLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs that go on side by side out of each other's directory.
    dir_ = fs::temp_directory_path() /
           ("bw_lock_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "brindlewick.lock";
  }
  void TearDown() override {
    // Has to come before remove_all: entries of a directory left unwritable by a test could not be
    // deleted.
    testing_support::unlock_dir(dir_);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  fs::path file_;
  std::string why_;
};

TEST_F(DirLockTest, OneHolderAtATimeAndNoStaleLockAfterAKill) {
  {
    engine::DirLock first;
    ASSERT_EQ(first.acquire(file_, why_), Result::Locked) << why_;
    engine::DirLock second;
    EXPECT_EQ(second.acquire(file_, why_), Result::Busy);
    EXPECT_FALSE(second.locked());
  }
  {
    engine::DirLock again;  // the first one let go when it went
    EXPECT_EQ(again.acquire(file_, why_), Result::Locked);
  }

  // Another process holds it until it is killed; the kernel then lets go.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Both earlier scopes have closed, so the child inherits no held lock from the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::DirLock held;
    std::string why;
    const char ok = held.acquire(file_, why) == Result::Locked ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  // Blocks until the child reports, so the Busy check below cannot run before the lock is taken.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  engine::DirLock while_held;
  EXPECT_EQ(while_held.acquire(file_, why_), Result::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // waitpid has returned, so the child is gone; an object once refused may try again.
  EXPECT_EQ(while_held.acquire(file_, why_), Result::Locked);
}

TEST_F(DirLockTest, AReadOnlyDirLocksAnEarlierLockFileOrGoesWithout) {
  if (!testing_support::lock_dir(dir_)) GTEST_SKIP() << "cannot make a directory unwritable here";
  engine::DirLock none;
  EXPECT_EQ(none.acquire(file_, why_), Result::ReadOnly);
  EXPECT_FALSE(fs::exists(file_));
  testing_support::unlock_dir(dir_);

  // Made while the directory is still writable; locking then needs no new entry in it.
  std::ofstream(file_) << "";
  ASSERT_TRUE(testing_support::lock_dir(dir_));
  engine::DirLock first;
  EXPECT_EQ(first.acquire(file_, why_), Result::Locked) << why_;
  engine::DirLock second;
  EXPECT_EQ(second.acquire(file_, why_), Result::Busy);
}

// What stands in place of the lock file, made fresh for each try.
struct BadLockPath {
  const char* name;
  void (*make)(const fs::path& file);
};

const BadLockPath kBadLockPaths[] = {
    {"a dangling link",
     [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f); }},
    {"a link to a file",
     [](const fs::path& f) {
       std::ofstream(f.parent_path() / "target") << "";
       fs::create_symlink(f.parent_path() / "target", f);
     }},
    {"a directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    {"a pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
    // Root opens it anyway, and then simply locks it.
    {"an unreadable file",
     [](const fs::path& f) {
       std::ofstream(f) << "";
       ::chmod(f.c_str(), 0);
     }},
};

// Anything but a lockable regular file in place of the lock file would leave the dir unguarded:
// it is moved aside, never followed, and a fresh lock taken that guards as any other.
TEST_F(DirLockTest, SomethingElseInPlaceOfTheLockFileIsMovedAsideAndAFreshLockTaken) {
  testing_support::HangGuard guard(30);  // a pipe opened the plain way would wait for good
  for (const auto& c : kBadLockPaths) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file_);
    engine::DirLock lock;
    ASSERT_EQ(lock.acquire(file_, why_), Result::Locked) << why_;
    EXPECT_EQ(fs::symlink_status(file_).type(), fs::file_type::regular);
    if (!lock.moved_aside().empty()) {
      EXPECT_EQ(lock.moved_aside(), fs::path(file_.string() + ".corrupt-1"));
      EXPECT_FALSE(lock.moved_reason().empty());
      EXPECT_TRUE(fs::exists(fs::symlink_status(lock.moved_aside())));
    } else {
      EXPECT_EQ(std::string(c.name), "an unreadable file");
      EXPECT_EQ(::geteuid(), 0u);
    }
    engine::DirLock second;
    EXPECT_EQ(second.acquire(file_, why_), Result::Busy);
  }
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

// Runs that start at once on a broken lock path put it right one after the other: exactly one
// of them holds the dir, never two.
TEST_F(DirLockTest, RunsThatFindItBrokenAtOnceLetOnlyOneIn) {
  constexpr int kRuns = 6;
  for (const auto& c : kBadLockPaths) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 10; ++round) {
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      c.make(file_);
      // go: one byte starts each run; hold: each holds what it got until it reads the end.
      int go[2], hold[2], told[2];
      ASSERT_EQ(::pipe(go), 0);
      ASSERT_EQ(::pipe(hold), 0);
      ASSERT_EQ(::pipe(told), 0);
      pid_t children[kRuns];
      for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          ::close(hold[1]);
          char start = 0;
          if (::read(go[0], &start, 1) != 1) ::_exit(2);
          engine::DirLock lock;
          std::string why;
          const Result r = lock.acquire(file_, why);
          const char said = r == Result::Locked ? 'L' : r == Result::Busy ? 'B' : 'F';
          if (::write(told[1], &said, 1) != 1) ::_exit(2);
          while (::read(hold[0], &start, 1) > 0) {
          }
          ::_exit(0);
        }
      }
      ::close(hold[0]);
      const std::string starts(kRuns, 's');
      ASSERT_EQ(::write(go[1], starts.data(), starts.size()), kRuns);
      std::string results;
      for (int i = 0; i < kRuns; ++i) {
        char r = 0;
        ASSERT_EQ(::read(told[0], &r, 1), 1);
        results += r;
      }
      ::close(hold[1]);  // lets them go
      for (pid_t child : children) ::waitpid(child, nullptr, 0);
      for (int fd : {go[0], go[1], told[0], told[1]}) ::close(fd);
      std::sort(results.begin(), results.end());
      EXPECT_EQ(results, "BBBBBL") << "round " << round;
    }
  }
}

// A broken lock path that cannot be put right leaves the dir unlocked, and says why; in a
// read-only dir there is nothing to guard.
TEST_F(DirLockTest, ABrokenLockPathThatCannotBeMovedFailsUnlessTheDirIsReadOnly) {
  fs::create_directories(file_ / "inside");
  if (!testing_support::lock_dir(file_)) GTEST_SKIP() << "cannot make a directory unmovable";
  engine::DirLock lock;
  const Result r = lock.acquire(file_, why_);
  testing_support::unlock_dir(file_);
  if (r == Result::Locked) GTEST_SKIP() << "a read-only directory can be renamed by its owner";
  EXPECT_EQ(r, Result::Failed);
  EXPECT_EQ(why_.rfind("the lock file is a directory and could not be moved aside (", 0), 0u)
      << why_;
  EXPECT_FALSE(lock.locked());

  fs::remove_all(dir_);
  fs::create_directories(dir_);
  fs::create_symlink(dir_ / "elsewhere", file_);
  ASSERT_TRUE(testing_support::lock_dir(dir_));
  engine::DirLock in_read_only;
  EXPECT_EQ(in_read_only.acquire(file_, why_), Result::ReadOnly) << why_;
  EXPECT_EQ(fs::symlink_status(file_).type(), fs::file_type::symlink);
}

}  // namespace
