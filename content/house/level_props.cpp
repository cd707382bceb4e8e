// Props the level entries share.

#include "content/house/characters.h"
#include "content/house/house_kit.h"
#include "content/house/level_table.h"

namespace content::house {

void figure(engine::Object& o, int look_index) {
  const CharacterLook c = character_look(look_index);
  look(o, engine::Shape::Capsule, {0.38f, 0.6f, 0}, c.trousers, {0, 0.45f, 0});
  look(o, engine::Shape::Capsule, {0.4f, 0.62f, 0}, c.shirt, {0, 0.95f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.34f), c.skin, {0, 1.42f, 0});
  // Slightly larger than the head, raised 6 cm and set back 4 cm, so the hair covers the top and
  // back while the face shows.
  look(o, engine::Shape::Sphere, glm::vec3(0.36f), c.hair, {0, 1.48f, -0.04f});
}

}  // namespace content::house
