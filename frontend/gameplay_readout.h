#pragma once
// Publishes gameplay.count (progress/process_state.h) to the automation driver's `state` line as
// "gameplayCount", read afresh at each `state`.

namespace engine {
class World;
}

// Registers the read-out with the world's automation service; calling it again replaces it.
void publish_gameplay_count(engine::World& world);
