#include "content/ads_test_scene.h"

#include <string>

#include "content/ad_services.h"
#include "content/ui_kit.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/ads_manager.h"
#include "services/services_process_state.h"

namespace content {

namespace {

// The panel's buttons, each a call on the one ad manager; nothing when there is none.
class AdsTestPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> rewards;

  void FreeCoins() {
    AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get();
    if (!ads) return;
    engine::Ref<AdsTestPanel> self(this);
    ads->ShowRewardedAd([self] {
      if (AdsTestPanel* p = self.get()) p->paid();
    });
  }

 private:
  // Counting and logging come before the label lookup, so without a label only the display is
  // lost; a second payment logs again and shows "Rewards: 2".
  void paid() {
    ++paid_;
    log("Reward paid");
    if (engine::Text* t = rewards.get()) t->text = "Rewards: " + std::to_string(paid_);
  }
  int paid_ = 0;
};

}  // namespace

void build_ads_test_scene(engine::Scene& scene) {
  engine::Object& camera = scene.create_object("Main Camera");
  camera.set_position({0.0f, 4.0f, -6.0f});
  camera.look_at({0.0f, 0.0f, 0.0f});
  camera.add_component<engine::Camera>();

  add_ad_services(scene);

  engine::Object& canvas = ui_canvas(scene, "Canvas");
  engine::Object& menu = ui_object(canvas, "menu");
  auto& panel_image = menu.add_component<engine::Image>();
  panel_image.rect = {0.34f, 0.20f, 0.32f, 0.74f};
  panel_image.color = {1.0f, 0.97f, 0.90f, 0.9f};
  panel_image.corner_radius = 0.03f;
  add_text(ui_object(menu, "title"), "Ads test", {0.36f, 0.22f, 0.28f, 0.07f});
  engine::Text& rewards =
      add_text(ui_object(menu, "rewards"), "Rewards: 0", {0.36f, 0.29f, 0.28f, 0.06f});
  auto& panel = menu.add_component<AdsTestPanel>();
  panel.rewards = engine::Ref<engine::Text>(rewards);

  const engine::Ref<AdsTestPanel> p(panel);
  engine::World& world = scene.world();
  auto on_ads = [&world](auto call) {
    return [&world, call] {
      if (AdsManager* a = ServicesProcessState::of(world).AdsManager.instance.get()) call(*a);
    };
  };
  add_button(menu, "ShowRewardedAd", {0.36f, 0.36f, 0.28f, 0.08f}, "Free coins").add_listener([p] {
    if (AdsTestPanel* panel = p.get()) panel->FreeCoins();
  });
  add_button(menu, "ShowInterstitial", {0.36f, 0.47f, 0.28f, 0.08f}, "Interstitial")
      .add_listener(on_ads([](AdsManager& a) { a.ShowInterstitial({}); }));
  add_button(menu, "ShowNative", {0.36f, 0.58f, 0.28f, 0.08f}, "Show rectangle")
      .add_listener(on_ads([](AdsManager& a) { a.ShowNative(); }));
  add_button(menu, "HideNative", {0.36f, 0.69f, 0.28f, 0.08f}, "Hide rectangle")
      .add_listener(on_ads([](AdsManager& a) { a.HideNative(); }));
  add_button(menu, "ToggleBannerVisibility", {0.36f, 0.80f, 0.28f, 0.08f}, "Banner")
      .add_listener(on_ads([](AdsManager& a) { a.ToggleBannerVisibility(); }));
}

}  // namespace content
