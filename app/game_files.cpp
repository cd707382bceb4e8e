#include "app/game_files.h"

#include <system_error>

// The build gives the install's path (cmake/install.cmake); the browser build installs nothing.
#ifndef BW_FILES_FROM_BIN
#define BW_FILES_FROM_BIN "../share/brindlewick"
#endif

namespace app {

std::filesystem::path game_files_dir(const std::filesystem::path& exe) {
  const std::filesystem::path dir = exe.parent_path();
  const std::filesystem::path installed = (dir / BW_FILES_FROM_BIN).lexically_normal();
  std::error_code ec;
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return dir;
}

std::filesystem::path own_executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace app
