/*
 * Checks that taps on the advertisement overlay and its drawing agree with what a local ad network
 * has on screen. The tests build each state with the network's own calls, let it settle through
 * simulated frames, then tap in game coordinates or draw into an ImGui list without a window.
 * Clicks are gathered by format name in one list, which the tap tests compare after settling so
 * that queued work has run.
 */
#include "app/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/world_fixture.h"

namespace {

using platform::AdEvent;
using platform::AdFormat;
using platform::LocalAdNetwork;

class AdOverlayTap : public testing_support::WorldFixture {
 protected:
  LocalAdNetwork& ads = world.service<LocalAdNetwork>();
  std::vector<std::string> clicks;

  void SetUp() override {
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial})
      ads.subscribe(f, AdEvent::Clicked, [this](const platform::AdNotification& n) {
        clicks.push_back(to_string(n.format));
      });
  }
  void settle(double seconds) {
    // Steps 60 times a second; the added half rounds to the nearest count, so 1.1 seconds gives 66
    // steps even if the product lands just under 66.
    for (int k = 0; k < static_cast<int>(seconds * 60 + 0.5); ++k) {
      ads.advance(kFrame);
      world.main_queue().drain();
    }
  }
  // Game coordinates of a point in the network's screen units.
  static glm::vec2 at(float x, float y) { return {x / 1280.0f, y / 720.0f}; }
};

TEST_F(AdOverlayTap, TapsReachWhatShowsAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    glm::vec2 tap;
    bool taken;
    std::vector<std::string> clicks;
    std::function<bool()> after;  // what must hold afterwards
  };
  auto views = [&] {
    ads.create_banner("b", platform::BannerPosition::TopCenter);
    ads.create_mrec("m", 0, 56);
    ads.show_banner("b");
    ads.show_mrec("m");
    settle(1.1);
  };
  auto interstitial = [&] {
    ads.load_interstitial("i");
    settle(1.1);
    ads.show_interstitial("i");
  };
  // Points are in 1280 by 720 units: (640, 25) is the middle of the 320x50 banner, and (150, 200)
  // lies in the 300x250 rectangle, which spans 56 to 306 down.
  const Case cases[] = {
      {"nothing on screen", [] {}, at(640, 25), false, {}, [&] { return !ads.away(); }},
      {"banner", views, at(640, 25), true, {"banner"}, [&] { return ads.away(); }},
      {"rectangle", views, at(150, 200), true, {"mrec"}, [&] { return ads.away(); }},
      {"beside both", views, at(900, 400), false, {}, [&] { return !ads.away(); }},
      {"hidden banner",
       [&] {
         views();
         ads.hide_banner("b");
       },
       at(640, 25),
       false,
       {},
       [&] { return !ads.away(); }},
      {"close button", interstitial, at(1208, 52), true, {}, [&] { return !ads.showing(); }},
      {"full-screen body",
       interstitial,
       at(640, 360),
       true,
       {"interstitial"},
       [&] { return ads.showing(); }},
      {"banner under a full-screen ad",
       [&] {
         // The banner stays shown beneath, so the point that clicks it in the earlier case must
         // now click the interstitial alone.
         views();
         interstitial();
       },
       at(640, 25),
       true,
       {"interstitial"},
       [&] { return ads.showing() && !ads.away(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one network, so the full-screen ad, the advertiser's page and both views
    // left by the previous case are put away first.
    ads.close();
    ads.come_back();
    ads.hide_banner("b");
    ads.hide_mrec("m");
    settle(0.1);
    // Cleared after settling, so a late click from the previous case is not counted in this one.
    clicks.clear();
    c.arrange();
    EXPECT_EQ(app::tap_ad_overlays(ads, c.tap), c.taken);
    settle(0.1);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_TRUE(c.after());
  }
}

TEST_F(AdOverlayTap, OnTheAdvertisersPageOnlyTheBackButtonReturns) {
  ads.create_banner("b", platform::BannerPosition::TopCenter);
  ads.show_banner("b");
  settle(1.1);
  ASSERT_TRUE(app::tap_ad_overlays(ads, at(640, 25)));
  ASSERT_TRUE(ads.away());
  EXPECT_TRUE(app::tap_ad_overlays(ads, at(640, 25)));  // the banner is behind the page
  EXPECT_TRUE(app::tap_ad_overlays(ads, at(100, 650)));
  EXPECT_TRUE(ads.away());
  settle(0.1);
  // The two later taps were taken yet added no click, so the list still holds just the first.
  EXPECT_EQ(clicks, std::vector<std::string>{"banner"});
  EXPECT_TRUE(app::tap_ad_overlays(ads, at(640, 475)));
  EXPECT_FALSE(ads.away());
}

// The drawing lands where the network says its advertisements are. No GL: the draw list alone.
TEST_F(AdOverlayTap, DrawingStaysInsideWhatShows) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1600, 900);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels builds the font atlas, which NewFrame needs and no renderer backend does
  // here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  const app::Viewport vp = app::Viewport::fit(1600, 900);  // 1280 units over 1600 pixels

  // Pixel bounds of what was drawn by one call.
  auto drawn = [&](const LocalAdNetwork& a) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    app::draw_ad_overlays(dl, a, vp);
    ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (const ImDrawVert& v : dl->VtxBuffer) {
      lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
      hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
    }
    // With no vertices the bounds keep their inverted starting values, so four times -1 is
    // returned for nothing drawn.
    const bool any = dl->VtxBuffer.Size > 0;
    ImGui::EndFrame();
    return std::vector<float>{any ? lo.x : -1, any ? lo.y : -1, any ? hi.x : -1, any ? hi.y : -1};
  };
  auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
    for (std::size_t k = 0; k < 4; ++k)
      if (std::abs(got[k] - want[k]) > 3) return false;
    return true;
  };

  EXPECT_EQ(drawn(ads), (std::vector<float>{-1, -1, -1, -1}));
  ads.create_banner("b", platform::BannerPosition::TopCenter);
  ads.show_banner("b");
  settle(1.1);
  // The scale is 1600 / 1280 = 1.25: the left edge (1280 - 320) / 2 = 480 becomes 600, and the
  // height 50 becomes 62.5.
  EXPECT_TRUE(near(drawn(ads), {600, 0, 1000, 62.5f}));  // 320x50 units at the top centre
  ads.hide_banner("b");
  ads.create_mrec("m", 0, 56);
  ads.show_mrec("m");
  settle(1.1);
  EXPECT_TRUE(near(drawn(ads), {0, 70, 375, 382.5f}));  // 300x250 units at (0, 56)
  ads.load_rewarded("r");
  settle(1.1);
  ads.show_rewarded("r");
  EXPECT_TRUE(near(drawn(ads), {0, 0, 1600, 900}));  // the whole screen
  ImGui::DestroyContext(context);
}

}  // namespace
