#pragma once
// For window tests: the test binary runs one of its own child cases under a virtual X display
// (Xvfb), and the parent reads back what the child wrote, screenshots among it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The variable's value, or null when it is unset or empty.
const char* env(const char* name);
// `name` under the test temp directory, suffixed with a mark of this test binary's path: suites
// run at once from two checkouts on one machine must not clear or overwrite each other's files,
// while a run again from the same checkout reuses (and replaces) its last run's files.
std::filesystem::path scratch_path(const std::string& name);
bool have_xvfb();
// The command that runs what follows it on a virtual display of its own (1280x720x24), quoted
// for a shell: tests/support/virtual_display.sh, safe with any number of runs at once.
std::string virtual_display();

// A PNG read back as 8-bit RGB rows, top to bottom.
struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool loaded = false;
  unsigned char at(int x, int y, int c) const {
    return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
  }
};
Shot load_png(const std::filesystem::path& file);
// Mean luminance (0 to 255) of the pixels x0 <= x < x1, y0 <= y < y1.
double box_luminance(const Shot& s, int x0, int y0, int x1, int y1);

struct ChildExit {
  int exit_code = -1;
  std::string output;  // the child's stdout and stderr
};
// Runs this binary with --gtest_filter=`filter` on a virtual display (leak checks off
// for the GL drivers), `env_assignments` ("A='x' B=2") before it, writing its output to
// `output_file`, and waits for it.
ChildExit run_under_xvfb(const std::string& filter, const std::string& env_assignments,
                         const std::filesystem::path& output_file);

}  // namespace testing_support
