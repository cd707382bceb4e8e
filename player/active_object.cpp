#include "player/active_object.h"

#include "progress/process_state.h"

void ActiveObject::on_start() {
  for (const auto& p : players)
    if (engine::Object* o = p.get()) o->set_active(false);
  const int index = ProcessState::of(world()).gameplay.count;
  if (index < 0 || static_cast<std::size_t>(index) >= players.size()) return;
  if (engine::Object* o = players[static_cast<std::size_t>(index)].get()) o->set_active(true);
}
