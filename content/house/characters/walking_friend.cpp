#include "content/house/characters/walking_friend.h"

#include "content/house/characters/characters.h"
#include "content/house/palette.h"
#include "engine/animation.h"
#include "house/friend_controller.h"

namespace content::house {

namespace {

engine::ControllerBuild build() {
  constexpr double kBlend = 0.2;
  engine::ControllerBuilder b("Friend");
  b.bool_param("walk").float_param("Vertical", kFriendPace);
  b.layer("Base").initial("Idle");
  b.state("Idle", 2.0, true);
  b.state("WalkForward", 1.0, true).speed(1.0, "Vertical");
  b.transition("Idle", "WalkForward").when_true("walk").blend(kBlend);
  b.transition("WalkForward", "Idle").when_false("walk").blend(kBlend);
  return b.build();
}

CharacterLook friend_look() {
  return {make_material("friend_top", {0.98f, 0.80f, 0.30f, 1}),
          make_material("friend_skirt", {0.26f, 0.55f, 0.36f, 1}),
          make_material("friend_skin", {0.93f, 0.72f, 0.56f, 1}),
          make_material("friend_hair", {0.66f, 0.27f, 0.14f, 1}),
          make_material("friend_shoes", {0.40f, 0.24f, 0.16f, 1}),
          make_material("friend_band", {0.26f, 0.55f, 0.36f, 1}),
          make_material("eyes", {0.12f, 0.10f, 0.10f, 1})};
}

}  // namespace

std::shared_ptr<const engine::ControllerDef> friend_controller() {
  static const std::shared_ptr<const engine::ControllerDef> def = build().controller;
  return def;
}

void make_walking_friend(engine::Object& o, engine::Object* stopping_point) {
  o.add_component<engine::Animator>(friend_controller());
  o.add_component<FriendController>().m_StoppingPoint = stopping_point;
  build_character_model(o, friend_look(), 0);
}

}  // namespace content::house
