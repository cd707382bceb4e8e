/*
 * Checks the two ways frame times are kept: a fixed-size history in memory that yields mean, worst
 * and share over a limit, and a text file with one time per line. Both are fed through add(), the
 * file in seconds.
 */
#include "app/frame_times.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FrameHistory, KeepsTheLatestFramesInOrder) {
  app::FrameHistory h;
  // An empty history must answer 0 and not divide by zero.
  EXPECT_EQ(h.mean(), 0);
  EXPECT_EQ(h.share_over(0.01), 0);
  // With 240 kept frames this adds 0 to 299, and the first 60 fall out.
  const std::size_t n = app::FrameHistory::kFrames + 60;
  for (std::size_t i = 0; i < n; ++i) h.add(static_cast<double>(i));
  const std::vector<double> kept = h.frames();
  ASSERT_EQ(kept.size(), app::FrameHistory::kFrames);
  EXPECT_EQ(kept.front(), 60);
  EXPECT_EQ(kept.back(), static_cast<double>(n - 1));
  EXPECT_EQ(h.worst(), static_cast<double>(n - 1));
  // 60 .. 299: a quarter of them above 239.
  EXPECT_DOUBLE_EQ(h.share_over(239), 0.25);
  EXPECT_DOUBLE_EQ(h.mean(), (60 + 299) / 2.0);
}

TEST(FrameTimesFile, OneFrameInMillisecondsALine) {
  const fs::path path =
      fs::path(::testing::TempDir()) / ("bw_frame_times_" + std::to_string(getpid()) + ".txt");
  std::string why;
  {
    // The inner block closes the file before it is read back.
    auto file = app::FrameTimesFile::open(path, why);
    ASSERT_NE(file, nullptr) << why;
    EXPECT_TRUE(file->add(0.016684));
    EXPECT_TRUE(file->add(0.0333));
    EXPECT_FALSE(file->failed());
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"16.684", "33.300"}));
  fs::remove(path);
}

TEST(FrameTimesFile, AFileThatCannotBeWrittenSaysWhy) {
  std::string why;
  EXPECT_EQ(app::FrameTimesFile::open("/no/such/dir/times.txt", why), nullptr);
  EXPECT_NE(why.find("cannot write frame times to /no/such/dir/times.txt"), std::string::npos)
      << why;
  // A full disk: the first write fails, and nothing more is tried.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto full = app::FrameTimesFile::open("/dev/full", why);
  ASSERT_NE(full, nullptr) << why;
  // The error has to show in this very call and not at closing time, so add() cannot leave its
  // line in a buffer.
  EXPECT_FALSE(full->add(0.016));
  EXPECT_TRUE(full->failed());
  EXPECT_FALSE(full->add(0.016));
}

}  // namespace
