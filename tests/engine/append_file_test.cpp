#include "engine/append_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/storage_faults.h"

namespace fs = std::filesystem;

namespace {

class AppendFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart. A directory left under the same
    // name is removed first, so the "no file" case really starts without one.
    dir_ = fs::temp_directory_path() /
           ("bw_append_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// What an earlier run left decides only whether this run starts with a line break: a line cut
// off by a full disk or a power loss must not merge with this run's first line.
TEST_F(AppendFileTest, StartsThisRunOnAFreshLine) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::string after;
  };
  const Case cases[] = {
      {"no file", nullptr, "one\ntwo\n"},
      {"empty file", "", "one\ntwo\n"},
      {"complete lines", "{\"a\":1}\n", "{\"a\":1}\none\ntwo\n"},
      {"a cut-off line", "{\"a\":1}\n{\"time\":\"2024", "{\"a\":1}\n{\"time\":\"2024\none\ntwo\n"},
      {"only a cut-off line", "half a li", "half a li\none\ntwo\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".txt");
    // The temporary stream closes at the end of this statement, so the old content is in the file
    // before open looks at it.
    if (c.before) std::ofstream(path, std::ios::binary) << c.before;
    engine::AppendFile file;
    std::string why;
    ASSERT_TRUE(file.open(path, why)) << why;
    ASSERT_TRUE(file.append_line("one", why)) << why;
    ASSERT_TRUE(file.append_line("two", why)) << why;
    // The file is still open here, so both lines must already have left any buffer inside the
    // process.
    EXPECT_EQ(read(path), c.after);
  }
}

TEST_F(AppendFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_directories(dir_ / "dir");
  testing_support::HangGuard guard(30);  // opening a pipe to write waits for a reader
  for (const fs::path& p : {pipe, dir_ / "dir", fs::path("/dev/null")}) {
    SCOPED_TRACE(p);
    engine::AppendFile file;
    std::string why;
    EXPECT_FALSE(file.open(p, why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(file.is_open());
  }
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(AppendFileTest, AFullDiskFailsTheWriteWithItsReason) {
  const fs::path path = dir_ / "log.txt";
  engine::AppendFile file;
  std::string why;
  ASSERT_TRUE(file.open(path, why)) << why;
  ASSERT_TRUE(file.append_line("fits", why)) << why;
  // "fits" and its line break take 5 of the 8 bytes; the next line needs 20 more.
  testing_support::FileSizeLimit limit(8);
  EXPECT_FALSE(file.append_line("goes past the limit", why));
  EXPECT_EQ(why, "File too large");
  // Only the first 5 bytes are compared, because part of the failed line may fill the 3 bytes left
  // under the limit.
  EXPECT_EQ(read(path).substr(0, 5), "fits\n");
}

// A link in the file's place would have the game write wherever it points (outside the data dir,
// or a file made there by following a dangling one): it is moved aside, never followed, and a
// new file started.
TEST_F(AppendFileTest, ALinkInItsPlaceIsMovedAsideAndNeverFollowed) {
  const fs::path outside = dir_ / "elsewhere";
  fs::create_directories(outside);
  std::ofstream(outside / "target") << "someone else's\n";
  ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    fs::path target;
  };
  const Case cases[] = {
      {"to a file outside", outside / "target"},
      {"dangling", outside / "nothing-here"},
      {"to a pipe", outside / "pipe"},
      {"to itself", dir_ / "data" / "to itself.log"},
  };
  fs::create_directories(dir_ / "data");
  testing_support::HangGuard guard(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "data" / (std::string(c.name) + ".log");
    // An older copy moved aside before keeps its name.
    std::ofstream(path.string() + ".corrupt-1") << "older\n";
    fs::create_symlink(c.target, path);
    engine::AppendFile file;
    std::string why;
    ASSERT_TRUE(file.open(path, why)) << why;
    ASSERT_TRUE(file.append_line("mine", why)) << why;
    EXPECT_EQ(file.moved_link(), fs::path(path.string() + ".corrupt-2"));
    EXPECT_EQ(read(path), "mine\n");
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
    EXPECT_EQ(fs::read_symlink(path.string() + ".corrupt-2"), c.target);
    EXPECT_EQ(read(path.string() + ".corrupt-1"), "older\n");
  }
  EXPECT_EQ(read(outside / "target"), "someone else's\n");
  EXPECT_FALSE(fs::exists(outside / "nothing-here"));
  EXPECT_EQ(fs::status(outside / "pipe").type(), fs::file_type::fifo);
  // A plain file is opened where it is, with nothing moved.
  engine::AppendFile plain;
  std::string why;
  ASSERT_TRUE(plain.open(outside / "target", why)) << why;
  EXPECT_TRUE(plain.moved_link().empty());
}

// Past its limit the file moves to its one older copy: the two never hold much more than twice
// the limit, every line stays whole and the newest lines are kept.
TEST_F(AppendFileTest, PastItsLimitItMovesToOneOlderCopy) {
  const fs::path path = dir_ / "log.txt";
  const fs::path older = dir_ / "log.txt.1";
  // An earlier run left a file already past the limit.
  std::ofstream(path) << std::string(150, 'o') << "\n";
  engine::AppendFile file;
  file.set_limit(100);
  std::string why;
  ASSERT_TRUE(file.open(path, why)) << why;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(file.append_line("line " + std::to_string(i), why)) << why;
    EXPECT_LE(fs::file_size(path), 100u);
  }
  EXPECT_LE(fs::file_size(older), 100u);
  const std::string both = read(older) + read(path);
  EXPECT_EQ(both.substr(both.size() - 9), "line 999\n");
  std::istringstream lines(both);
  int expected = -1;
  for (std::string l; std::getline(lines, l);) {
    ASSERT_EQ(l.rfind("line ", 0), 0u) << l;
    const int n = std::stoi(l.substr(5));
    if (expected >= 0) {
      EXPECT_EQ(n, expected);
    }
    expected = n + 1;
  }
  // One line longer than the limit still goes in, on its own.
  ASSERT_TRUE(file.append_line(std::string(300, 'x'), why)) << why;
  EXPECT_EQ(read(path), std::string(300, 'x') + "\n");
}

// Dropping gives back what the file and its older copy hold, open or given up; later lines go
// on into the emptied file.
TEST_F(AppendFileTest, DropEmptiesTheFileAndRemovesItsOlderCopy) {
  const fs::path path = dir_ / "log.txt";
  engine::AppendFile file;
  file.set_limit(64);
  std::string why;
  ASSERT_TRUE(file.open(path, why)) << why;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(file.append_line("0123456789", why)) << why;
  const std::uint64_t held = fs::file_size(path) + fs::file_size(dir_ / "log.txt.1");
  EXPECT_EQ(file.drop(), held);
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "log.txt.1"));
  ASSERT_TRUE(file.append_line("after", why)) << why;
  EXPECT_EQ(read(path), "after\n");
  file.close();
  EXPECT_EQ(file.drop(), 6u);
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(engine::AppendFile().drop(), 0u);
}

}  // namespace
