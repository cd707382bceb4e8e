#pragma once
// How the driver names objects: NAME is a path suffix ("success/MainMenu" matches every object
// whose path from its scene root ends in those names, whole names only) or a single name; a full
// path from a scene root is the longest suffix. Among the matches, the first one active in the
// scene wins, else the first one. Objects being destroyed do not match. Order: scenes in load
// order, then the objects that survive scene loads; depth first in child order inside each.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace app {

// Does `object`'s path end in the names of `name`? An empty name or one with an empty part
// ("a//b", "/a") matches nothing.
bool path_ends_with(const engine::Object& object, std::string_view name);

std::vector<engine::Object*> find_all_named(const engine::World& world, std::string_view name);

// The match the driver uses, or null.
engine::Object* find_named(const engine::World& world, std::string_view name);

// find_named for one name asked again and again (the autoplayer asks every frame): it walks the
// world only when objects were made or moved since it last did (ObjectRegistry::hierarchy_serial),
// and otherwise picks from the matches it kept.
class NamedLookup {
 public:
  explicit NamedLookup(std::string name) : name_(std::move(name)) {}
  engine::Object* find(const engine::World& world);

 private:
  std::string name_;
  const engine::World* world_ = nullptr;
  std::uint64_t serial_ = 0;
  std::vector<engine::Ref<engine::Object>> matches_;
};

}  // namespace app
