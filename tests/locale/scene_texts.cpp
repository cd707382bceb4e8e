// bw_scene_texts: every English text the player's scenes are built with, as a PO template on
// standard output. Builds each scene of the build list headless (the house once for every stored
// "Level", the one after the last level too) and writes the key of every Text in it, whatever
// gave it: a caption of the UI kit, a name a builder put together, a hook of a behaviour that ran
// while the scene was made.
// scripts/catalogues.sh adds what xgettext finds in the code and checks the catalogues against
// both.

#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "content/registry.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/progress_store.h"

namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main() {
  // Each text with the scenes it is in.
  std::map<std::string, std::set<std::string>> texts;
  auto gather = [&](const std::string& scene, int32_t level) {
    engine::World world;
    world.settings().set_int(kLevelKey.name, level);
    content::register_scenes(world);
    if (!world.load_scene_now(scene)) {
      std::cerr << "bw_scene_texts: the scene " << scene << " cannot be built\n";
      return false;
    }
    world.for_each_object([&](engine::Object& o) {
      for (const engine::Text* t : o.get_components<engine::Text>())
        if (!t->key().empty()) texts[t->key()].insert(scene);
    });
    return true;
  };
  for (const char* scene : content::kBuildList) {
    const bool house = std::string(scene) == "MainScene";
    for (int32_t level = 0; level <= (house ? kLevelCount : 0); ++level)
      if (!gather(scene, level)) return 1;
  }
  std::cout << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  for (const auto& [text, scenes] : texts) {
    std::cout << "\n#:";
    for (const std::string& s : scenes) std::cout << " scene:" << s;
    std::cout << "\nmsgid " << quoted(text) << "\nmsgstr \"\"\n";
  }
  return std::cout.good() ? 0 : 1;
}
