#include "app/audio_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio_clip.h"
#include "engine/log.h"
#include "engine/mixer.h"

namespace {

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(AudioOut, MissingDriverLogsOnceAndTheGameGoesOnSilently) {
  engine::Log log;
  engine::Mixer mixer;
  app::AudioOut out(mixer, log);
  EXPECT_FALSE(out.open("no-such-driver"));
  EXPECT_FALSE(out.open("no-such-driver"));  // asking again adds no second line
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(out.channels(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(starts_with(log.lines()[0], "audio: no output device (")) << log.lines()[0];

  // Plays are still recorded with no device.
  auto clip = std::make_shared<const engine::AudioClip>("Click", std::vector<float>(64, 0.5f));
  mixer.play(clip, 0.8f, false, "GameManager");
  ASSERT_EQ(mixer.plays().size(), 1u);
  EXPECT_EQ(mixer.plays()[0].clip, "Click");
  out.close();  // harmless when nothing opened
}

TEST(AudioOut, HeadlessDriverPullsTheMixUntilClosed) {
  engine::Log log;
  engine::Mixer mixer;
  app::AudioOut out(mixer, log);
  if (!out.open(app::AudioOut::kHeadlessDriver)) {
    // A build of the library without its silent driver: still graceful, one line.
    EXPECT_EQ(log.size(), 1u);
    GTEST_SKIP() << "no silent audio driver: " << log.lines().at(0);
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(out.is_open());
  EXPECT_EQ(out.channels(), 2);
  EXPECT_TRUE(out.open(app::AudioOut::kHeadlessDriver));  // already open: no change

  // The device's thread consumes a short one-shot; give it generous time on a busy machine.
  auto clip = std::make_shared<const engine::AudioClip>("tick", std::vector<float>(441, 0.5f));
  const auto voice = mixer.play(clip);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mixer.playing(voice) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(mixer.playing(voice));

  out.close();
  EXPECT_FALSE(out.is_open());
  // Closed means no more pulls: a new voice stays where it is.
  const auto after = mixer.play(clip);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(mixer.playing(after));
}

}  // namespace
