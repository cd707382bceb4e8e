/*
 * Writes through engine::AppendFile and compares the bytes on disk with what each case expects.
 * The fixture gives each test a directory of its own, and read fetches a whole file through a
 * separate stream. The cases cover what a file held before it was opened, paths that must be
 * refused, and a write stopped by a size limit; failures report their reason through the why
 * string.
 */
#include "engine/append_file.h"

#include <sys/stat.h>
#include <unistd.h>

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
  const fs::path to_pipe = dir_ / "link";
  fs::create_symlink(pipe, to_pipe);
  fs::create_directories(dir_ / "dir");
  testing_support::HangGuard guard(30);  // opening a pipe to write waits for a reader
  // The link leads to the pipe, so open has to judge the target and not the link itself.
  for (const fs::path& p : {pipe, to_pipe, dir_ / "dir", fs::path("/dev/null")}) {
    SCOPED_TRACE(p);
    engine::AppendFile file;
    std::string why;
    EXPECT_FALSE(file.open(p, why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(file.is_open());
  }
  // Refusing the pipe must not remove it or put a regular file in its place.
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

}  // namespace
