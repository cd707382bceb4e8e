#include "frontend/privacy_policy.h"

#include "engine/settings.h"
#include "engine/world.h"
#include "frontend/loadin_bar_main_menu.h"
#include "progress/progress_store.h"

void PrivacyPolicy::on_created() {
  if (ProgressStore::read(world().settings(), kPrivacyPolicyKey) == 1) pass_gate();
}

void PrivacyPolicy::AcceptPolicy() {
  ProgressStore::write(world().settings(), kPrivacyPolicyKey, 1);
  pass_gate();
}

void PrivacyPolicy::Exit() {
  world().app().quit();
}

void PrivacyPolicy::pass_gate() {
  if (engine::Object* o = loadingobj.get()) {
    if (auto* bar = o->get_component<loadinBarMainMenu>()) bar->set_enabled(true);
  }
  if (engine::Object* canvas = LoadingCanvas.get()) canvas->set_active(true);
  // Hidden last, since the behaviour itself sits on this object.
  object().set_active(false);
}
