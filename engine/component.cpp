#include "engine/component.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const {
  return object_->world();
}

Component::Names& Component::names() {
  if (!names_) names_ = std::make_unique<Names>();
  return *names_;
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  update_live();
}

void Component::update_live() {
  const bool now = enabled_ && created_ && !destroying_ && object_->active_in_hierarchy();
  if (now == live_) return;
  live_ = now;
  world().hooks().set_ticking(*this, live_ && started_);
  world().component_live_changed(*this);
  if (now)
    on_enable();
  else
    on_disable();
}

void Component::log(const std::string& line) const {
  object_->world().log().write(line);
}

RoutineId Component::start_routine(Routine routine, std::string name) {
  return world().scheduler().start_routine(*this, std::move(routine), std::move(name));
}

RoutineId Component::start_routine(const std::string& name) {
  auto it = names().routines.find(name);
  if (it == names_->routines.end()) {
    log("Routine '" + name + "' is not known on " + object_->name());
    return 0;
  }
  return world().scheduler().start_routine(*this, it->second(), name);
}

void Component::stop_routine(RoutineId id) {
  world().scheduler().stop_routine(*this, id);
}
void Component::stop_routine(const std::string& name) {
  world().scheduler().stop_routines(*this, &name);
}
void Component::stop_all_routines() {
  world().scheduler().stop_routines(*this, nullptr);
}
bool Component::routine_running(const std::string& name) const {
  return world().scheduler().routine_running(*this, name);
}

void Component::register_routine(const std::string& name, std::function<Routine()> factory) {
  // Registering a name again replaces the earlier factory.
  names().routines[name] = std::move(factory);
}

void Component::register_method(const std::string& name, std::function<void()> method) {
  names().methods[name] = std::move(method);
}

void Component::invoke(const std::string& name, double delay_seconds) {
  world().scheduler().add_delayed_call(*this, name, delay_seconds, 0);
}

void Component::invoke_repeating(const std::string& name, double delay_seconds,
                                 double rate_seconds) {
  if (rate_seconds <= 0) {
    log("Repeating call '" + name + "' needs a positive rate");
    return;
  }
  world().scheduler().add_delayed_call(*this, name, delay_seconds, rate_seconds);
}

void Component::cancel_invoke(const std::string& name) {
  world().scheduler().cancel_delayed_calls(*this, &name);
}
void Component::cancel_invoke() {
  world().scheduler().cancel_delayed_calls(*this, nullptr);
}
bool Component::is_invoking(const std::string& name) const {
  return world().scheduler().has_delayed_call(*this, name);
}

bool Component::call_method(const std::string& name) {
  auto it = names().methods.find(name);
  if (it == names_->methods.end()) {
    log("Method '" + name + "' is not known on " + object_->name());
    return false;
  }
  // Copy: the method may register methods and rehash the table.
  auto fn = it->second;
  fn();
  return true;
}

}  // namespace engine
