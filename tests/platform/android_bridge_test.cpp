#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/android/desktop_bridge.h"
#include "platform/android/emulated_android.h"
#include "platform/net/link_opener.h"

namespace {

const char* const kNotice = "Rewarded Video Not Loaded! Please Try Again Later";

class AndroidBridgeTest : public ::testing::Test {
 protected:
  engine::Log log_;
  // Built from log_, which therefore has to stay declared above it.
  platform::LinkOpener links_{log_};
};

TEST_F(AndroidBridgeTest, StaticIntFieldsByBridge) {
  struct Case {
    std::optional<int> emulated_level;  // nullopt: the desktop bridge
    const char* class_name;
    const char* field;
    std::optional<int> expected;
  };
  // Class and field must both match exactly, letter case included. An unknown pair gives nullopt
  // rather than 0, so a caller can tell "no such field" from a value, and the desktop bridge has
  // no SDK_INT at all.
  const Case cases[] = {
      {26, "android.os.Build$VERSION", "SDK_INT", 26},
      {27, "android.os.Build$VERSION", "SDK_INT", 27},
      {33, "android.os.Build$VERSION", "SDK_INT", 33},
      {27, "android.os.Build$VERSION", "RELEASE", std::nullopt},
      {27, "android.os.Build", "SDK_INT", std::nullopt},
      {27, "android.os.build$version", "SDK_INT", std::nullopt},
      {27, "android.widget.Toast", "LENGTH_SHORT", std::nullopt},
      {std::nullopt, "android.os.Build$VERSION", "SDK_INT", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.class_name) + "." + c.field + " on " +
                 (c.emulated_level ? std::to_string(*c.emulated_level) : "desktop"));
    std::unique_ptr<platform::AndroidBridge> bridge;
    if (c.emulated_level) {
      bridge = std::make_unique<platform::EmulatedAndroid>(*c.emulated_level, log_, links_);
    } else {
      bridge = std::make_unique<platform::DesktopBridge>(log_, links_);
    }
    EXPECT_EQ(bridge->is_android(), c.emulated_level.has_value());
    EXPECT_EQ(bridge->get_static_int(c.class_name, c.field), c.expected);
  }
}

TEST_F(AndroidBridgeTest, NoticeShowsOnTheUiThreadNotTheCaller) {
  platform::EmulatedAndroid device(27, log_, links_);
  std::thread::id ran_on;
  device.run_on_ui_thread([&] {
    ran_on = std::this_thread::get_id();
    device.show_toast(kNotice);
  });
  // ran_on is written by the UI thread without a lock; reading it before this wait returns would
  // be a data race.
  device.wait_idle();

  EXPECT_EQ(device.notices(), std::vector<std::string>{kNotice});
  const auto records = device.journal().notice_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].thread, std::this_thread::get_id());
  EXPECT_EQ(records[0].thread, ran_on);
  EXPECT_EQ(records[0].thread, device.ui_thread_id());
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AndroidBridgeTest, UiThreadRunsWorkInOrderOneAtATime) {
  platform::EmulatedAndroid device(27, log_, links_);
  std::vector<int> order;  // touched only by the UI thread until wait_idle returns
  for (int i = 0; i < 50; ++i) {
    // i is captured by value, so each task keeps its own number while the loop moves on. order and
    // device outlive the tasks because wait_idle() is called before either goes out of scope.
    device.run_on_ui_thread([&order, &device, i] {
      order.push_back(i);
      device.show_toast("notice " + std::to_string(i));
    });
  }
  device.wait_idle();
  ASSERT_EQ(order.size(), 50u);
  const auto texts = device.notices();
  ASSERT_EQ(texts.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(order[i], i);
    EXPECT_EQ(texts[i], "notice " + std::to_string(i));
  }
}

TEST_F(AndroidBridgeTest, NoticeOffTheUiThreadIsRefusedWithALogLine) {
  platform::EmulatedAndroid device(27, log_, links_);
  device.show_toast(kNotice);  // the main thread, not the UI thread
  platform::DesktopBridge desktop(log_, links_);
  // The desktop bridge was made on the test's thread, so a fresh thread counts as off its UI
  // thread. The join makes sure its log line is in before the log is read.
  std::thread([&] { desktop.show_toast(kNotice); }).join();

  EXPECT_TRUE(device.notices().empty());
  EXPECT_TRUE(desktop.notices().empty());
  const std::string line =
      std::string("show_toast called off the UI thread, notice dropped: ") + kNotice;
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{line, line}));
}

TEST_F(AndroidBridgeTest, DesktopRecordsNoticesAndSharesWithoutShowingAnything) {
  platform::DesktopBridge desktop(log_, links_);
  std::thread::id ran_on;
  desktop.run_on_ui_thread([&] {
    ran_on = std::this_thread::get_id();
    desktop.show_toast(kNotice);
  });
  desktop.share("", "");
  // The work has already run on the calling thread by the time run_on_ui_thread returns, so no
  // wait is needed here.
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(desktop.notices(), std::vector<std::string>{kNotice});
  ASSERT_EQ(desktop.shares().size(), 1u);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AndroidBridgeTest, ShareIsRecordedAsAnOverlayRequest) {
  platform::EmulatedAndroid device(26, log_, links_);
  device.share("", "");
  device.share("Brindlewick", "come and play");
  const auto shares = device.shares();
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].subject, "");
  EXPECT_EQ(shares[0].text, "");
  EXPECT_EQ(shares[1].subject, "Brindlewick");
  EXPECT_EQ(shares[1].text, "come and play");
  // Not strictly less: two requests made in quick succession may read the same clock value.
  EXPECT_LE(shares[0].requested_at, shares[1].requested_at);
}

TEST_F(AndroidBridgeTest, StoreLinksGoThroughTheLinkOpener) {
  platform::EmulatedAndroid device(27, log_, links_);
  platform::DesktopBridge desktop(log_, links_);
  device.open_store_link("market://details?id=com.example.brindlewick");
  desktop.open_store_link("javascript:alert(1)");
  // The market link is opened as its web store page, with the url kept as it was given. The
  // javascript link is not opened and accounts for the one log line.
  ASSERT_EQ(links_.opened().size(), 1u);
  EXPECT_EQ(links_.opened()[0].url, "market://details?id=com.example.brindlewick");
  EXPECT_EQ(links_.opened()[0].target,
            "https://play.google.com/store/apps/details?id=com.example.brindlewick");
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(AndroidBridgeTest, NoticeStaysVisibleForTwoSeconds) {
  platform::BridgeJournal journal;
  journal.add_notice(kNotice);
  const auto shown = journal.notice_records().at(0).shown_at;
  using std::chrono::milliseconds;
  struct Case {
    milliseconds after;
    bool visible;
  };
  // The notice is visible from the moment it is shown up to, but not including, 2000 ms: 1999 is
  // in, 2000 is out, and so is -1, before it appeared. The times are computed from shown_at, so
  // the test never sleeps.
  const Case cases[] = {
      {milliseconds(0), true},     {milliseconds(1999), true}, {milliseconds(2000), false},
      {milliseconds(5000), false}, {milliseconds(-1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.count());
    EXPECT_EQ(journal.visible_notices(shown + c.after).size(), c.visible ? 1u : 0u);
  }
}

TEST_F(AndroidBridgeTest, DestructionStopsTheUiThreadAndReleasesQueuedWork) {
  // Counts the tasks still alive: each queued lambda holds a copy, so use_count() is 1 plus the
  // copies not yet released.
  auto token = std::make_shared<int>(0);
  {
    platform::EmulatedAndroid device(27, log_, links_);
    for (int i = 0; i < 200; ++i) {
      // There is no wait_idle() after the loop, so the device may be destroyed with work still
      // queued. The tasks use the device by reference, so its destructor has to stop the thread
      // before the object is gone.
      device.run_on_ui_thread([token, &device] { device.show_toast("queued"); });
    }
  }
  // Every task ran or was dropped, and none is still held by a live thread.
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
