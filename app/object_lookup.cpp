#include "app/object_lookup.h"

#include "engine/object.h"
#include "engine/world.h"

namespace app {

namespace {

// Splits "a/b/c" into its names; false when a name is empty.
bool split_names(std::string_view name, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t pos = 0;
  while (true) {
    const std::size_t slash = name.find('/', pos);
    const std::string_view part =
        name.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    // A trailing slash ends up here too: for "a/" the second part starts at the end of the text
    // and is empty.
    if (part.empty()) return false;
    out.push_back(part);
    if (slash == std::string_view::npos) return true;
    pos = slash + 1;
  }
}

// Takes the names from last to first while climbing the parents. Running out of parents before
// names fails; parents left over are ignored.
bool ends_with_names(const engine::Object& object, const std::vector<std::string_view>& names) {
  const engine::Object* o = &object;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!o || o->name() != *it) return false;
    o = o->parent();
  }
  return true;
}

}  // namespace

bool path_ends_with(const engine::Object& object, std::string_view name) {
  std::vector<std::string_view> names;
  return split_names(name, names) && ends_with_names(object, names);
}

std::vector<engine::Object*> find_all_named(const engine::World& world, std::string_view name) {
  std::vector<engine::Object*> out;
  std::vector<std::string_view> names;
  if (!split_names(name, names)) return out;
  world.for_each_object([&](engine::Object& o) {
    if (!o.destroying() && ends_with_names(o, names)) out.push_back(&o);
  });
  return out;
}

engine::Object* find_named(const engine::World& world, std::string_view name) {
  const auto all = find_all_named(world, name);
  for (engine::Object* o : all)
    if (o->active_in_hierarchy()) return o;
  return all.empty() ? nullptr : all.front();
}

engine::Object* NamedLookup::find(const engine::World& world) {
  if (world_ != &world || serial_ != world.objects().hierarchy_serial()) {
    world_ = &world;
    serial_ = world.objects().hierarchy_serial();
    matches_.clear();
    for (engine::Object* o : find_all_named(world, name_)) matches_.emplace_back(o);
  }
  engine::Object* first = nullptr;
  for (const auto& ref : matches_) {
    engine::Object* o = ref.get();
    if (!o || o->destroying()) continue;
    if (o->active_in_hierarchy()) return o;
    if (!first) first = o;
  }
  return first;
}

}  // namespace app
