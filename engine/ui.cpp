#include "engine/ui.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/object.h"
#include "engine/picture_watch.h"
#include "engine/ui_system.h"
#include "engine/web.h"
#include "engine/world.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> next_canvas_serial{1};
}  // namespace

// The atomic increment gives each canvas a distinct serial even if two are constructed on
// different threads.
Canvas::Canvas() : creation_serial_(next_canvas_serial++) {}

void Canvas::fold_look(LookDigest& digest) const {
  digest.add(sort_order);
}

void Widget::fold_look(LookDigest& digest) const {
  digest.add(rect.x);
  digest.add(rect.y);
  digest.add(rect.w);
  digest.add(rect.h);
  digest.add(touch_target);
  digest.add(corner_radius);
  // A widget turned in the plane of the screen is drawn turned (a spinning shine).
  digest.add(object().rotation());
}

void Text::fold_look(LookDigest& digest) const {
  Widget::fold_look(digest);
  digest.add(std::string_view(text));
  digest.add(size);
  digest.add(color);
  digest.add(static_cast<int>(align));
}

void Image::fold_look(LookDigest& digest) const {
  Widget::fold_look(digest);
  digest.add(std::string_view(picture));
  digest.add(color);
  digest.add(fill);
}

void RawPicture::fold_look(LookDigest& digest) const {
  Widget::fold_look(digest);
  digest.add(texture.get());
  digest.add(static_cast<std::uint64_t>(texture_version));
  digest.add(color);
}

void Slider::fold_look(LookDigest& digest) const {
  Widget::fold_look(digest);
  digest.add(min);
  digest.add(max);
  digest.add(value);
}

void Button::fold_look(LookDigest& digest) const {
  Widget::fold_look(digest);
  digest.add(interactable);
  digest.add(color);
}

void Text::translate(std::string_view msgid, std::vector<TextArg> args) {
  // Behaviours write their numbers every frame: the same again changes nothing.
  if (msgid == key_ && args == args_ && text == shown_ && serial_ == language_serial()) return;
  serial_ = language_serial();
  key_ = msgid;
  args_ = std::move(args);
  shown_ = world().service<Locale>().format(key_, args_);
  text = shown_;
}

const std::string& Text::key() const {
  static const std::string none;
  return text == shown_ ? key_ : none;
}

std::uint64_t Text::language_serial() const {
  return world().service<Locale>().serial();
}

void Text::relocalize() {
  if (key_.empty() || text != shown_) return;
  serial_ = language_serial();
  shown_ = world().service<Locale>().format(key_, args_);
  text = shown_;
}

UiScale UiScale::for_screen(glm::vec2 points) {
  UiScale s;
  const bool usable =
      std::isfinite(points.x) && std::isfinite(points.y) && points.x > 0 && points.y > 0;
  if (!usable) points = {1280, 720};
  // The largest 16:9 rectangle inside.
  const float height = std::min(points.y, points.x / kUiAspect);
  s.area = {height * kUiAspect, height};
  s.scale = std::clamp(kFullHeight / height, 1.0f, kMaxScale);
  const float laid_out_for = std::max(height, kSmallestHeight);
  s.touch = {kTouchPoints / (laid_out_for * kUiAspect), kTouchPoints / laid_out_for};
  return s;
}

UiTransform UiPlacement::transform() const {
  // A scale that is not positive would fold the widgets away (and cannot be undone).
  const float k = scale > 1e-4f ? scale : 1e-4f;
  return {k, pivot * (1 - k) + offset};
}

void UiLayout::on_created() {
  world().service<UiSystem>().arrange(*this);
}

void UiLayout::on_enable() {
  world().service<UiSystem>().arrange(*this);
}

void UiPlacement::fold_look(LookDigest& digest) const {
  digest.add(pivot);
  digest.add(scale);
  digest.add(offset);
}

void RawPicture::set_texture(std::shared_ptr<const Picture> picture) {
  texture = std::move(picture);
  ++texture_version;
}

void RawPicture::set_native_size() {
  if (!texture) return;
  // A 640x360 picture gives w and h of 0.5; x and y stay put, so it resizes from the top-left
  // corner.
  rect.w = static_cast<float>(texture->width) / 1280.0f;
  rect.h = static_cast<float>(texture->height) / 720.0f;
}

void Image::cross_fade_alpha(float alpha, double seconds) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (!(seconds > 0)) {
    fade_.running = false;
    color.a = alpha;
    return;
  }
  // Starts from the current alpha, so replacing a fade halfway causes no jump.
  fade_ = {true, color.a, alpha, seconds, 0};
  world().service<UiSystem>().fade(*this);
}

bool Image::advance_fade(double dt) {
  if (!fade_.running) return false;
  fade_.elapsed += dt;
  // Capping at 1 makes an overlong last step land on the target: 0.3 s into a 0.25 s fade gives 1,
  // not 1.2.
  const double t = std::min(1.0, fade_.elapsed / fade_.duration);
  color.a = fade_.from + (fade_.to - fade_.from) * static_cast<float>(t);
  if (t >= 1.0) fade_.running = false;
  return fade_.running;
}

float Slider::normalized() const {
  // An empty or reversed range returns 0 here, which also avoids dividing by zero.
  if (max <= min) return 0;
  return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

Button::HandlerId Button::add_listener(std::function<void()> handler) {
  const HandlerId id = next_id_++;
  handlers_.emplace_back(id, std::make_shared<std::function<void()>>(std::move(handler)));
  return id;
}

void Button::remove_listener(HandlerId id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [&](const auto& h) { return h.first == id; }),
                  handlers_.end());
}

void Button::remove_all_listeners() {
  handlers_.clear();
}

bool Button::has_listener(HandlerId id) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [&](const auto& h) { return h.first == id; });
}

const RawPicture* Button::face() const {
  return object().get_component<RawPicture>();
}

bool Button::touchable() const {
  const RawPicture* f = face();
  return f ? f->touch_target && f->enabled() : touch_target;
}

const Widget& Button::touched() const {
  const RawPicture* f = face();
  return f ? static_cast<const Widget&>(*f) : *this;
}

const UiRect& Button::hit_rect() const {
  const RawPicture* f = face();
  return f ? f->rect : rect;
}

bool Button::press() {
  if (!is_active_and_enabled() || !interactable) return false;
  // Walk a snapshot: handlers add and remove handlers. The shared pointers keep a handler alive
  // while it runs even if it removes itself; the id check skips ones removed earlier in this
  // press.
  const auto snapshot = handlers_;
  for (const auto& [id, handler] : snapshot)
    if (has_listener(id)) (*handler)();
  return true;
}

}  // namespace engine
