/*
 * Finds shortest walks over a graph of floor points, ignoring height throughout. Points and their
 * neighbour lists sit in two parallel vectors, so one index serves for both. A route snaps its
 * ends to their nearest points, searches between them, then follows the predecessors back to build
 * the list.
 */
#include "content/nav_graph.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace content {

namespace {

float floor_distance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

int NavGraph::add_point(glm::vec3 position) {
  points_.push_back(position);
  links_.emplace_back();
  return static_cast<int>(points_.size()) - 1;
}

void NavGraph::connect(int a, int b) {
  const int n = static_cast<int>(points_.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  auto& la = links_[static_cast<std::size_t>(a)];
  // Links are stored on both sides together, so looking in one list is enough to spot a duplicate.
  if (std::find(la.begin(), la.end(), b) != la.end()) return;
  la.push_back(b);
  links_[static_cast<std::size_t>(b)].push_back(a);
}

int NavGraph::nearest(glm::vec3 p) const {
  int best = -1;
  float best_d = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const float d = floor_distance(points_[i], p);
    // Strictly less, so the lowest index wins a tie.
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<glm::vec3> NavGraph::route(glm::vec3 from, glm::vec3 to) const {
  const int start = nearest(from);
  const int goal = nearest(to);
  if (start < 0 || start == goal) return {to};

  // Dijkstra over floor distances; the graphs are a few dozen points.
  const std::size_t n = points_.size();
  std::vector<float> dist(n, std::numeric_limits<float>::infinity());
  std::vector<int> prev(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<std::size_t>(start)] = 0;
  open.push({0.0f, start});
  while (!open.empty()) {
    const auto [d, u] = open.top();
    open.pop();
    // A point is queued again whenever its distance drops: if it went in at 5 and later at 4, the
    // 5 entry surfaces second and is dropped here.
    if (d > dist[static_cast<std::size_t>(u)]) continue;
    if (u == goal) break;
    for (int v : links_[static_cast<std::size_t>(u)]) {
      const float nd = d + floor_distance(points_[static_cast<std::size_t>(u)],
                                          points_[static_cast<std::size_t>(v)]);
      if (nd < dist[static_cast<std::size_t>(v)]) {
        dist[static_cast<std::size_t>(v)] = nd;
        prev[static_cast<std::size_t>(v)] = u;
        open.push({nd, v});
      }
    }
  }
  if (prev[static_cast<std::size_t>(goal)] < 0) return {to};

  std::vector<glm::vec3> out;
  // The start keeps -1, as no distance beats its 0, and that ends the loop.
  for (int at = goal; at >= 0; at = prev[static_cast<std::size_t>(at)])
    out.push_back(points_[static_cast<std::size_t>(at)]);
  std::reverse(out.begin(), out.end());
  out.push_back(to);
  return out;
}

}  // namespace content
