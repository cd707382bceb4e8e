#pragma once
// Where the game's own files are at run time (its font, the language catalogues): one folder,
// found from the executable's place, so a build tree, an install under any prefix and the
// Debian package all work. Installed, it is <prefix>/share/brindlewick beside <prefix>/bin (the
// relative path the install's layout gives); in a build tree, the executable's own folder, where
// the build puts those files beside it.

#include <filesystem>

namespace app {

// The font the UI is drawn with, inside the game's files.
inline constexpr const char* kGameFont = "fonts/DejaVuSans-Bold.ttf";

// The folder of the game's files for executable `exe`: the installed one when it is there,
// else the executable's own folder.
std::filesystem::path game_files_dir(const std::filesystem::path& exe);

// The running executable's path, links resolved; empty when the system does not say.
std::filesystem::path own_executable();

}  // namespace app
