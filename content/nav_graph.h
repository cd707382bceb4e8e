#pragma once
// Where the autoplay player may walk in a scene: points on the floor and the straight walks
// between them that no wall blocks. Content places them; the autoplayer only follows them, it
// never moves anything itself. Distances are measured on the floor (x and z).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/service.h"

namespace content {

class NavGraph {
 public:
  // A new point; returns its index.
  int add_point(glm::vec3 position);
  // A straight walk between two points, both ways. Unknown indexes and self-links are ignored.
  void connect(int a, int b);
  std::size_t size() const { return points_.size(); }
  const glm::vec3& point(int index) const { return points_[static_cast<std::size_t>(index)]; }

  // Index of the point nearest `p` on the floor; -1 for an empty graph.
  int nearest(glm::vec3 p) const;

  // The waypoints of a walk from `from` to `to`: the point nearest `from`, then the shortest
  // chain of links to the point nearest `to`, then `to` itself. When both ends are nearest the
  // same point, or the graph is empty, or no chain joins the two points: just {to}, a straight
  // walk.
  std::vector<glm::vec3> route(glm::vec3 from, glm::vec3 to) const;

 private:
  std::vector<glm::vec3> points_;
  std::vector<std::vector<int>> links_;
};

// One graph per scene, by scene name; content registers them with the scenes.
class NavGraphs : public engine::Service {
 public:
  explicit NavGraphs(engine::World& world) : engine::Service(world) {}
  void set(const std::string& scene, NavGraph graph) { graphs_[scene] = std::move(graph); }
  // Null when the scene has none.
  const NavGraph* find(const std::string& scene) const {
    auto it = graphs_.find(scene);
    return it == graphs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, NavGraph> graphs_;
};

}  // namespace content
