#include "engine/ui_system.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

namespace {

struct CanvasGroup {
  int sort_order = 0;
  std::uint64_t serial = 0;  // 0: the default canvas, ahead of every real one of its order
  std::vector<UiSystem::Shown> widgets;
};

UiTransform own_placement(const Object& o, const UiTransform& outer) {
  const UiPlacement* p = o.get_component<UiPlacement>();
  return p ? outer.after(p->transform()) : outer;
}

// Depth first from `o`; `group` is the index of the canvas the widgets found here belong to,
// `outer` the placement of `o`'s parent.
void collect(Object& o, std::size_t group, const UiTransform& outer,
             std::vector<CanvasGroup>& groups) {
  if (!o.active_in_hierarchy() || o.destroying()) return;
  if (const Canvas* canvas = o.get_component<Canvas>()) {
    if (!canvas->is_active_and_enabled()) return;
    groups.push_back({canvas->sort_order, canvas->creation_serial(), {}});
    group = groups.size() - 1;
  }
  const UiTransform here = own_placement(o, outer);
  for (auto& c : o.components())
    if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->is_active_and_enabled())
      groups[group].widgets.push_back({w, here});
  for (std::size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), group, here, groups);
}

UiRect grown_to(const UiRect& r, glm::vec2 least) {
  UiRect out = r;
  if (out.w < least.x) {
    out.x -= (least.x - out.w) * 0.5f;
    out.w = least.x;
  }
  if (out.h < least.y) {
    out.y -= (least.y - out.h) * 0.5f;
    out.h = least.y;
  }
  return out;
}

}  // namespace

void UiSystem::set_screen(glm::vec2 points) {
  if (!emulated_) apply_scale(UiScale::for_screen(points));
}

void UiSystem::emulate_screen(glm::vec2 points) {
  emulated_ = true;
  apply_scale(UiScale::for_screen(points));
}

void UiSystem::apply_scale(const UiScale& scale) {
  if (scale == scale_) return;
  scale_ = scale;
  ++scale_version_;
  // Inactive ones too: a panel that shows later shows laid out. A layout made by another's
  // arrange() waits for its own created hook.
  for (UiLayout* layout : world().find_objects_of_type<UiLayout>(true)) arrange(*layout);
}

void UiSystem::arrange(UiLayout& layout) {
  if (layout.arranged_for_ == scale_version_) return;
  layout.arranged_for_ = scale_version_;
  layout.arrange(scale_);
}

UiTransform UiSystem::placement_of(const Object& object) const {
  UiTransform t;
  // Innermost first: each ancestor's placement applies after what lies below it.
  for (const Object* o = &object; o; o = o->parent())
    if (const UiPlacement* p = o->get_component<UiPlacement>()) t = p->transform().after(t);
  return t;
}

UiRect UiSystem::placed(const Widget& widget) const {
  return placement_of(widget.object()).apply(widget.rect);
}

bool UiSystem::is_control(const Widget& widget) {
  if (widget.drag_area) return true;
  if (auto* b = dynamic_cast<const Button*>(&widget)) return !b->face();
  return dynamic_cast<const RawPicture*>(&widget) && widget.object().get_component<Button>();
}

UiRect UiSystem::pressable(const Widget& widget) const {
  return pressable(widget, placement_of(widget.object()));
}

UiRect UiSystem::pressable(const Widget& widget, const UiTransform& placement) const {
  const UiRect drawn = placement.apply(widget.rect);
  return is_control(widget) ? grown_to(drawn, scale_.touch) : drawn;
}

std::vector<UiSystem::Shown> UiSystem::shown() const {
  std::vector<CanvasGroup> groups(1);
  auto walk_scene = [&](const Scene& s) {
    for (auto& root : s.roots()) collect(*root, 0, UiTransform{}, groups);
  };
  for (Scene* s : world().loaded_scenes()) walk_scene(*s);
  walk_scene(world().survivors());

  std::stable_sort(groups.begin(), groups.end(), [](const CanvasGroup& a, const CanvasGroup& b) {
    if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
    return a.serial < b.serial;
  });
  std::vector<Shown> out;
  for (auto& g : groups) out.insert(out.end(), g.widgets.begin(), g.widgets.end());
  return out;
}

std::vector<Widget*> UiSystem::widgets_in_draw_order() const {
  std::vector<Widget*> out;
  for (const Shown& s : shown()) out.push_back(s.widget);
  return out;
}

std::vector<UiSystem::Control> UiSystem::controls() const {
  const auto all = shown();
  std::vector<Control> out;
  for (const Shown& s : all) {
    Widget* w = s.widget;
    if (!w->touch_target || !is_control(*w)) continue;
    Button* button = owning_button(w);
    if (button) {
      if (!button->interactable || !button->touchable() || &button->touched() != w) continue;
    } else if (!w->drag_area) {
      continue;
    }
    const UiRect drawn = s.placement.apply(w->rect);
    // Reached where a finger aims: its middle.
    Widget* hit = hit_test(drawn.centre(), all);
    if (hit != w && (!button || owning_button(hit) != button)) continue;
    out.push_back({w, button, drawn, pressable(*w, s.placement)});
  }
  return out;
}

bool UiSystem::showing(const Widget& widget) const {
  if (!widget.is_active_and_enabled()) return false;
  for (const Object* o = &widget.object(); o; o = o->parent())
    if (const Canvas* canvas = o->get_component<Canvas>(); canvas && !canvas->enabled())
      return false;
  return true;
}

Widget* UiSystem::hit_test(glm::vec2 point) const {
  return hit_test(point, shown());
}

Widget* UiSystem::hit_test(glm::vec2 point, const std::vector<Shown>& shown) const {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    Widget* w = it->widget;
    // A button with a face is touched through the face, which has its own place in the order.
    if (auto* b = dynamic_cast<Button*>(w); b && b->face()) continue;
    if (w->touch_target && pressable(*w, it->placement).contains(point)) return w;
  }
  return nullptr;
}

Button* UiSystem::owning_button(Widget* hit) {
  return hit ? hit->object().get_component_in_parent<Button>() : nullptr;
}

Button* UiSystem::button_at(glm::vec2 point) const {
  return owning_button(hit_test(point));
}

bool UiSystem::tap(glm::vec2 point) {
  world().hooks().run_pending_starts();
  Button* b = button_at(point);
  return b && press(*b);
}

bool UiSystem::can_press(const Button& button) const {
  return button.interactable && button.touchable() && showing(button);
}

bool UiSystem::press(Button& button) {
  world().picture().raise();
  // No handler meets a behaviour that has not started (a press in a scene's first frame).
  world().hooks().run_pending_starts();
  if (!can_press(button)) return false;
  return button.press();
}

// Pointers going down, moving and up are input the picture answers (a pressed button, a stick).
void UiSystem::pointer_down(glm::vec2 point, int pointer) {
  world().picture().raise();
  world().hooks().run_pending_starts();
  Pointer p;
  Widget* hit = hit_test(point);
  p.target = hit;
  p.button = owning_button(hit);
  p.position = point;
  p.serial = next_pointer_serial_++;
  pointers_[pointer] = std::move(p);
}

void UiSystem::pointer_move(glm::vec2 point, int pointer) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  world().picture().raise();
  it->second.position = point;
}

bool UiSystem::pointer_up(glm::vec2 point, int pointer) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return false;
  world().picture().raise();
  world().hooks().run_pending_starts();
  Button* down_on = it->second.button.get();
  // Forget the pointer before pressing: a handler may start new pointers or ask about drags.
  pointers_.erase(it);
  if (!down_on || button_at(point) != down_on) return false;
  return press(*down_on);
}

void UiSystem::cancel_pointers() {
  if (!pointers_.empty()) world().picture().raise();
  pointers_.clear();
}

bool UiSystem::pointer_held(int pointer) const {
  return pointers_.count(pointer) != 0;
}

std::optional<glm::vec2> UiSystem::held_pointer_on(const Object& object) const {
  const Pointer* best = nullptr;
  for (auto& [id, p] : pointers_) {
    (void)id;
    const Widget* target = p.target.get();
    if (!target || !target->is_active_and_enabled()) continue;
    const Object& on = target->object();
    if (&on != &object && !object.is_ancestor_of(on)) continue;
    if (!best || p.serial < best->serial) best = &p;
  }
  if (!best) return std::nullopt;
  return best->position;
}

void UiSystem::fade(Image& image) {
  for (const Ref<Image>& f : fades_)
    if (f.get() == &image) return;
  fades_.emplace_back(image);
}

void UiSystem::on_animate(double dt) {
  // Ended fades and images that are gone leave the list (order does not matter here).
  for (std::size_t i = 0; i < fades_.size();) {
    Image* image = fades_[i].get();
    if (image && image->advance_fade(dt)) {
      ++i;
      continue;
    }
    fades_[i] = std::move(fades_.back());
    fades_.pop_back();
  }
}

}  // namespace engine
