#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_files.h"

namespace {

namespace fs = std::filesystem;

// The executable's folder and what stands around it decide where the game's files are: the
// installed folder when it is there (a file of that name is not one), else beside the executable.
TEST(GameFiles, InstalledBesideBinElseBesideTheExecutable) {
  struct Case {
    const char* what;
    std::vector<std::string> dirs;   // made under the root
    std::vector<std::string> files;  // made under the root
    const char* exe;
    const char* want;
  };
  const Case cases[] = {
      {"installed",
       {"usr/bin", "usr/share/brindlewick/fonts"},
       {"usr/bin/brindlewick"},
       "usr/bin/brindlewick",
       "usr/share/brindlewick"},
      {"build tree",
       {"build/release/fonts"},
       {"build/release/brindlewick"},
       "build/release/brindlewick",
       "build/release"},
      {"a file where the folder would be",
       {"opt/bin", "opt/share"},
       {"opt/bin/brindlewick", "opt/share/brindlewick"},
       "opt/bin/brindlewick",
       "opt/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = fs::path(testing::TempDir()) / "game_files" / c.what;
    fs::remove_all(root);
    for (const std::string& d : c.dirs) fs::create_directories(root / d);
    for (const std::string& f : c.files) std::ofstream(root / f) << "x";
    EXPECT_EQ(app::game_files_dir(root / c.exe), root / c.want);
    fs::remove_all(root);
  }
}

// The game in its build tree finds the font the build linked beside it; and the running program
// knows its own path (the tests' program here).
TEST(GameFiles, TheBuildTreeGameFindsItsFont) {
  const fs::path font = app::game_files_dir(fs::path(BW_GAME_BINARY)) / app::kGameFont;
  EXPECT_TRUE(fs::is_regular_file(font)) << font;
  EXPECT_EQ(app::own_executable().filename(), "bw_tests");
}

}  // namespace
