#pragma once
// Publishes LevelState to the automation driver's `state` line as its "levelState" record:
// every field, by its own name, in declaration order, read afresh at each `state`.

namespace engine {
class World;
}

// Registers the read-out with the world's automation service; calling it again replaces it.
// The bootstrap calls it once, before the start scene is built.
void publish_level_state(engine::World& world);
