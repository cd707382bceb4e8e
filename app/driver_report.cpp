#include "app/driver_report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/web.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/android/android_bridge.h"
#include "platform/automation.h"
#include "platform/net/link_opener.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// NaN and infinity go back untouched; the JSON library prints them as null. 1.23456 is scaled to
// 12345.6, rounded to 12346 and returned as 1.2346, while -0.00001 rounds to negative zero and
// takes the last line's 0.0.
double rounded(double v) {
  if (!std::isfinite(v)) return v;
  const double r = std::round(v * 1e4) / 1e4;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}

Json vec3(glm::vec3 v) {
  return Json::array({rounded(v.x), rounded(v.y), rounded(v.z)});
}

// Five decimals: a hundredth of a point on a phone, so a size read back is the size laid out.
Json rect_json(const engine::UiRect& r) {
  auto fine = [](float v) {
    const double r5 = std::round(static_cast<double>(v) * 1e5) / 1e5;
    return r5 == 0 ? 0.0 : r5;
  };
  return Json::array({fine(r.x), fine(r.y), fine(r.w), fine(r.h)});
}

Json widget_json(const engine::Component& c) {
  Json w;
  auto base = [&](const char* type) {
    w["type"] = type;
    w["enabled"] = c.enabled();
  };
  if (auto* t = dynamic_cast<const engine::Text*>(&c)) {
    base("Text");
    w["text"] = t->text;
    w["opacity"] = rounded(t->color.a);
  } else if (auto* i = dynamic_cast<const engine::Image*>(&c)) {
    base("Image");
    w["picture"] = i->picture;
    w["opacity"] = rounded(i->color.a);
    w["fill"] = rounded(i->fill);
  } else if (auto* r = dynamic_cast<const engine::RawPicture*>(&c)) {
    base("RawPicture");
    if (r->texture)
      w["picture"] = std::to_string(r->texture->width) + "x" + std::to_string(r->texture->height);
    else
      w["picture"] = nullptr;
    w["opacity"] = rounded(r->color.a);
  } else if (auto* s = dynamic_cast<const engine::Slider*>(&c)) {
    base("Slider");
    w["value"] = rounded(s->value);
    w["min"] = rounded(s->min);
    w["max"] = rounded(s->max);
  } else if (auto* b = dynamic_cast<const engine::Button*>(&c)) {
    base("Button");
    w["interactable"] = b->interactable;
  } else if (dynamic_cast<const engine::Canvas*>(&c)) {
    base("Canvas");
  }
  if (auto* widget = dynamic_cast<const engine::Widget*>(&c)) {
    auto& ui = c.world().service<engine::UiSystem>();
    w["rect"] = rect_json(ui.placed(*widget));
    if (engine::UiSystem::is_control(*widget)) w["pressable"] = rect_json(ui.pressable(*widget));
  }
  return w;
}

// A collider in world terms: the centre where it is, and the size the object's scale gives it.
Json collider_json(const engine::Object& o, const engine::Collider& c) {
  // Indexed by the numeric value of kind(), so the order here must follow that enum.
  static const char* const kKinds[] = {"Box", "Sphere", "Capsule"};
  Json j;
  j["type"] = kKinds[static_cast<int>(c.kind())];
  j["enabled"] = c.enabled();
  j["trigger"] = c.is_trigger();
  j["center"] = vec3(o.transform_point(c.center()));
  // A mirrored object has negative scale factors; without abs its sizes would come out negative.
  const glm::vec3 scale = glm::abs(o.lossy_scale());
  const float largest = std::max({scale.x, scale.y, scale.z});
  if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    j["size"] = vec3(box->size() * scale);
  } else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
    j["radius"] = rounded(sphere->radius() * largest);
  } else if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
    const int axis = static_cast<int>(capsule->axis());
    // The radius follows the larger scale of the two axes across the capsule, the height the scale
    // along it. With scale (2, 3, 1) and axis y, radius 0.5 becomes 1 and height 2 becomes 6.
    float across = 0;
    for (int i = 0; i < 3; ++i)
      if (i != axis) across = std::max(across, scale[i]);
    j["radius"] = rounded(capsule->radius() * across);
    j["height"] = rounded(capsule->height() * scale[axis]);
    j["axis"] = std::string(1, static_cast<char>('x' + axis));
  }
  return j;
}

Json state_value(const platform::StateValue& v) {
  return std::visit(
      [](const auto& x) -> Json {
        using T = std::decay_t<decltype(x)>;
        // Vectors become arrays and doubles are rounded; every other alternative must convert to
        // Json by itself.
        if constexpr (std::is_same_v<T, glm::vec3>)
          return vec3(x);
        else if constexpr (std::is_same_v<T, double>)
          return rounded(x);
        else
          return x;
      },
      v);
}

// Indent -1 keeps the output on one line, and line breaks inside strings are escaped, so a record
// can't spread over several lines.
std::string dump(const Json& j) {
  // Names come from scene data: bad UTF-8 must not take the driver down.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string query_json(const engine::Object& o) {
  Json j;
  j["name"] = o.name();
  j["path"] = o.path();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active"] = o.active_self();
  j["activeInScene"] = o.active_in_hierarchy();
  j["position"] = vec3(o.position());
  j["rotation"] = vec3(o.euler_angles());
  Json widgets = Json::array();
  for (const auto& c : o.components()) {
    Json w = widget_json(*c);
    if (!w.is_null()) widgets.push_back(std::move(w));
  }
  j["widgets"] = std::move(widgets);
  Json colliders = Json::array();
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const engine::Collider*>(c.get()))
      colliders.push_back(collider_json(o, *collider));
  if (!colliders.empty()) j["colliders"] = std::move(colliders);
  return dump(j);
}

std::string controls_json(engine::World& world) {
  auto& ui = world.service<engine::UiSystem>();
  const engine::UiScale& scale = ui.scale();
  Json j;
  j["screen"] = Json::array({rounded(scale.area.x), rounded(scale.area.y)});
  j["scale"] = rounded(scale.scale);
  j["touch"] = Json::array({rounded(scale.touch.x), rounded(scale.touch.y)});
  Json list = Json::array();
  for (const auto& c : ui.controls()) {
    Json one;
    one["path"] = c.widget->object().path();
    one["rect"] = rect_json(c.drawn);
    one["pressable"] = rect_json(c.pressable);
    list.push_back(std::move(one));
  }
  j["controls"] = std::move(list);
  // What lies over the game where a tap goes to the advertisement instead.
  Json covered = Json::array();
  if (const auto* ads = world.find_service<platform::LocalAdNetwork>()) {
    using Ads = platform::LocalAdNetwork;
    auto view = [&](const platform::AdRect& r) {
      covered.push_back(rect_json({r.x / Ads::kScreenWidth, r.y / Ads::kScreenHeight,
                                   r.w / Ads::kScreenWidth, r.h / Ads::kScreenHeight}));
    };
    if (ads->banner_visible()) view(ads->banner_rect());
    if (ads->mrec_visible()) view(ads->mrec_rect());
  }
  j["covered"] = std::move(covered);
  return dump(j);
}

std::string state_json(Game& game) {
  engine::World& world = game.world();
  // Must stay ahead of the reads below, so that they all describe the world after settling.
  game.settle();
  Json j;
  j["frame"] = world.time().frame;
  j["time"] = rounded(world.time().time);
  j["timeScale"] = rounded(world.time_scale());
  Json scenes = Json::array();
  for (const engine::Scene* s : world.loaded_scenes()) scenes.push_back(s->name());
  j["scenes"] = std::move(scenes);
  if (const engine::Scene* a = world.active_scene())
    j["activeScene"] = a->name();
  else
    j["activeScene"] = nullptr;
  // Starting from object() makes an empty set print as {}; a default Json would print null.
  Json settings = Json::object();
  for (const auto& [key, value] : world.settings().all()) settings[key] = value;
  j["settings"] = std::move(settings);

  auto& automation = world.service<platform::Automation>();
  Json level = Json::object();
  if (auto fields = automation.read_state(platform::Automation::kLevelState))
    for (const auto& [name, value] : *fields) level[name] = state_value(value);
  j["levelState"] = std::move(level);
  // Stays 0 when nothing is published or the field list is empty; otherwise the first field's
  // value is taken and its name dropped.
  Json count = 0;
  if (auto fields = automation.read_state(platform::Automation::kGameplayCount);
      fields && !fields->empty())
    count = state_value(fields->front().second);
  j["gameplayCount"] = std::move(count);

  Json links = Json::array();
  for (const auto& l : game.links().opened()) links.push_back(l.url);
  j["links"] = std::move(links);
  Json notices = Json::array();
  for (const auto& n : game.android().notices()) notices.push_back(n);
  j["notices"] = std::move(notices);
  j["shares"] = game.android().shares().size();
  return dump(j);
}

}  // namespace app
