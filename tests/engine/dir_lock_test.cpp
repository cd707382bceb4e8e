/*
 * Exercises a lock on one file through its outcomes: Locked, Busy, ReadOnly and Failed. The
 * fixture gives each test a fresh directory, and the tests then compete for a file in it, from two
 * objects in one process and from a forked child. Reasons for a refusal come back through the
 * shared string why_.
 */
#include "engine/dir_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(DirLockTest, SomethingElseInPlaceOfTheLockFileFails) {
  fs::create_directories(dir_ / "a dir");
  // The link dangles, so the last check shows that acquire did not create its target.
  fs::create_symlink(dir_ / "elsewhere", dir_ / "a link");
  for (const char* name : {"a dir", "a link"}) {
    SCOPED_TRACE(name);
    engine::DirLock lock;
    EXPECT_EQ(lock.acquire(dir_ / name, why_), Result::Failed);
    EXPECT_FALSE(why_.empty());
    EXPECT_FALSE(lock.locked());
  }
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

}  // namespace
