#include "support/window_child.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace testing_support {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

std::filesystem::path scratch_path(const std::string& name) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::size_t mark = std::hash<std::string>{}(self) % 1000000;
  return std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(mark));
}

bool have_xvfb() {
  return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

std::string virtual_display() {
  return "'" BW_SOURCE_DIR "/tests/support/virtual_display.sh'";
}

Shot load_png(const std::filesystem::path& file) {
  Shot s;
  int n = 0;
  // The final 3 makes stb convert to RGB whatever the file holds; n only receives the file's own
  // channel count.
  unsigned char* data = stbi_load(file.string().c_str(), &s.width, &s.height, &n, 3);
  if (data) {
    s.rgb.assign(data, data + static_cast<std::size_t>(s.width) * s.height * 3);
    stbi_image_free(data);
    s.loaded = true;
  }
  return s;
}

double box_luminance(const Shot& s, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      sum += 0.299 * s.at(x, y, 0) + 0.587 * s.at(x, y, 1) + 0.114 * s.at(x, y, 2);
  // The box must lie inside the image and not be empty. Four pure red pixels sum to 4 * 0.299 *
  // 255 = 304.98, so their mean is about 76.2.
  return sum / ((x1 - x0) * (y1 - y0));
}

ChildExit run_under_xvfb(const std::string& filter, const std::string& env_assignments,
                         const std::filesystem::path& output_file) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  std::ostringstream cmd;
  cmd << env_assignments << " ASAN_OPTIONS=detect_leaks=0 " << virtual_display() << " '"
      << self.string() << "' --gtest_filter=" << filter << " > '" << output_file.string()
      << "' 2>&1";
  ChildExit run;
  const int status = std::system(cmd.str().c_str());
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(output_file);
  run.output.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace testing_support
