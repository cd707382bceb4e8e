/*
 * Applies three object lists in a fixed order when a body tagged Player enters, and hands the same
 * lists to the debug view; empty references are skipped in both.
 */
#include "story/objectonoff.h"

#include "engine/collider.h"
#include "engine/world.h"

void objectonoff::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != "Player") return;
  for (const auto& o : objecton)
    if (o) o->set_active(true);
  for (const auto& o : objectoff)
    if (o) o->set_active(false);
  for (const auto& o : objectdestroy)
    if (o) world().destroy(*o);
}

void objectonoff::debug_targets(std::vector<const engine::Object*>& out) const {
  for (const auto* list : {&objecton, &objectoff, &objectdestroy})
    for (const auto& o : *list)
      if (o) out.push_back(o.get());
}
