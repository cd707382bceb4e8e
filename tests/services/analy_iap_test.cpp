#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/quality.h"
#include "platform/android/desktop_bridge.h"
#include "platform/android/emulated_android.h"
#include "platform/net/link_opener.h"
#include "platform/platform_services.h"
#include "services/analy_iap.h"
#include "support/world_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class AnalyIapTest : public testing_support::WorldFixture {
 protected:
  void TearDown() override { world.service<platform::PlatformServices>().android = nullptr; }

  analy_Iap* create_on(platform::AndroidBridge* bridge) {
    world.service<platform::PlatformServices>().android = bridge;
    analy_Iap* tuning = nullptr;
    build(
        [&](engine::Scene& s) { tuning = &s.create_object("Tuning").add_component<analy_Iap>(); });
    return tuning;
  }

  // Shares the world's log, so anything written through it would also count in the tests' log
  // checks.
  platform::LinkOpener links{world.log()};
};

TEST_F(AnalyIapTest, TheApiLevelPicksTheQualityPreset) {
  struct Case {
    int api;
    int preset;
    const char* name;
  };
  // Older systems get preset 2, the cheap one, and newer ones preset 0, the best.
  const std::vector<Case> cases = {
      {19, 2, "Low"}, {26, 2, "Low"}, {27, 0, "High"}, {34, 0, "High"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.api);
    engine::QualitySettings& quality = world.service<engine::QualitySettings>();
    quality.set_quality_level(1);  // neither, so any selection shows
    const std::size_t first_line = world.log().size();
    platform::EmulatedAndroid device(c.api, world.log(), links);

    analy_Iap* tuning = create_on(&device);

    EXPECT_EQ(tuning->APIlvl, c.api);
    EXPECT_THAT(world.log().since(first_line), ElementsAre("API LEVEL: " + std::to_string(c.api)));
    EXPECT_EQ(quality.quality_level(), c.preset);
    EXPECT_STREQ(engine::QualitySettings::preset_name(quality.quality_level()), c.name);
    world.service<platform::PlatformServices>().android = nullptr;
  }
}

TEST_F(AnalyIapTest, AnUnreadableLevelLogsNothingAndKeepsThePreset) {
  engine::QualitySettings& quality = world.service<engine::QualitySettings>();
  quality.set_quality_level(1);
  platform::DesktopBridge desktop(world.log(), links);

  for (platform::AndroidBridge* bridge : {static_cast<platform::AndroidBridge*>(&desktop),
                                          static_cast<platform::AndroidBridge*>(nullptr)}) {
    analy_Iap* tuning = create_on(bridge);
    // Extra frames give a late log line or preset change time to appear before the checks.
    frames(2);
    EXPECT_EQ(tuning->APIlvl, 0);
  }
  EXPECT_THAT(world.log().lines(), IsEmpty());
  EXPECT_EQ(quality.quality_level(), 1);
}

}  // namespace
