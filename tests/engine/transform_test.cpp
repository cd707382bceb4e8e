// World placement is kept between reads: after any write up the chain of parents (a move, a turn,
// a scale, a new parent) a read gives what the chain says now, never the kept value.

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "support/world_fixture.h"

namespace {

// The world matrix worked out from the local transforms, nothing kept.
glm::mat4 from_chain(const engine::Object& o) {
  // Applied to a point from right to left: scale first, then turn, then move, so an object's own
  // scale and turn never shift its origin.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), o.local_position()) *
                      glm::mat4_cast(o.local_rotation()) *
                      glm::scale(glm::mat4(1.0f), o.local_scale());
  // The parent goes on the left, so a point passes through the leaf's transform first and the
  // root's last.
  return o.parent() ? from_chain(*o.parent()) * m : m;
}

class Transforms : public testing_support::WorldFixture {};

TEST_F(Transforms, AWriteAnywhereUpTheChainReachesTheKeptPlacement) {
  engine::Object *top = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
  build([&](engine::Scene& s) {
    top = &s.create_object("Top");
    mid = &top->create_child("Mid");
    leaf = &mid->create_child("Leaf");
    other = &s.create_object("Other");
  });
  // Each level is offset along its own axis, so the leaf starts at (1, 2, 3) and a level left out
  // of the sum shows.
  top->set_local_position({1, 0, 0});
  mid->set_local_position({0, 2, 0});
  leaf->set_local_position({0, 0, 3});
  other->set_local_position({-5, 0, 0});

  struct Case {
    const char* what;
    std::function<void()> write;
  };
  // The writes run in order on the same objects and add up: moving "Other" reaches the leaf only
  // because the case before hung the middle under it.
  const Case cases[] = {
      {"the top moved",
       [&] {
         top->set_local_position({4, 0, 1});
       }},
      {"the middle turned",
       [&] {
         mid->set_local_euler({0, 90, 0});
       }},
      {"the middle scaled",
       [&] {
         // Doubles the leaf's distance from the middle, from 3 to 6.
         mid->set_local_scale({2, 2, 2});
       }},
      {"the leaf placed in the world",
       [&] {
         leaf->set_position({7, 7, 7});
       }},
      {"the middle under another parent", [&] { mid->set_parent(other, false); }},
      {"the new parent moved",
       [&] {
         other->set_local_position({0, -3, 0});
       }},
      {"the middle back at the top, keeping its place", [&] { mid->set_parent(top, true); }},
      {"the top turned",
       [&] { top->set_local_rotation(glm::angleAxis(0.5f, glm::vec3(1, 0, 0))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf->position();  // kept before the write
    (void)leaf->rotation();
    // Must follow the two reads above, or there would be no kept value to go stale.
    c.write();
    const glm::vec3 want = glm::vec3(from_chain(*leaf) * glm::vec4(0, 0, 0, 1));
    const glm::vec3 got = leaf->position();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // A point off the origin also shows the leaf's own turn and scale, which its position cannot.
    const glm::vec3 point = leaf->transform_point({1, 0, 0});
    const glm::vec3 want_point = glm::vec3(from_chain(*leaf) * glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(glm::length(point - want_point), 0.0f, 1e-4f);
    // Multiplied up from the quaternions alone, parent on the left, because the matrix has scale
    // mixed in.
    glm::quat want_rotation = leaf->local_rotation();
    for (const engine::Object* o = leaf->parent(); o; o = o->parent())
      want_rotation = o->local_rotation() * want_rotation;
    // q and -q are the same turn, so the dot product of equal rotations may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(leaf->rotation(), want_rotation)), 1.0f, 1e-5f);
  }
}

}  // namespace
