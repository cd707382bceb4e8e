#pragma once
// A loaded scene: a named set of root objects. Built by a builder registered with the world.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class World;

class Scene {
 public:
  Scene(World& world, std::string name, int build_index);
  ~Scene();

  const std::string& name() const { return name_; }
  // Index in the build list; -1 for scenes outside it (the survivors' scene, test scenes).
  int build_index() const { return build_index_; }
  World& world() const { return *world_; }

  // A new active root object. While the scene is being built its hooks wait for the build to end.
  Object& create_object(std::string name);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // "Root/A/B" from a root; exact names.
  Object* find(std::string_view path) const;

 private:
  friend class ObjectRegistry;
  friend class Object;

  // A new root; a held one takes no part until World::instantiate lets it go.
  Object& add_root(std::string name, bool held);
  std::unique_ptr<Object> take_root(Object& root);
  void adopt_root(std::unique_ptr<Object> root);

  World* world_;
  std::string name_;
  int build_index_;
  std::vector<std::unique_ptr<Object>> roots_;
};

}  // namespace engine
