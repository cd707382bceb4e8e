/*
 * Plays clips through an AudioSource in a small scene and reads the result back from the mixer's
 * list of plays, from is_playing and from the world's log.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "support/world_fixture.h"

namespace {

class AudioSources : public testing_support::WorldFixture {
 protected:
  // Set by the lambda in SetUp, so it is usable only after build has run.
  engine::AudioSource* source = nullptr;
  void SetUp() override {
    build([&](engine::Scene& s) {
      source = &s.create_object("GameManager").add_component<engine::AudioSource>();
    });
  }
  engine::Audio& audio() { return world.service<engine::Audio>(); }
};

TEST_F(AudioSources, OneShotsAreRecordedWithTheirVolumeAndSource) {
  source->volume = 0.5f;
  source->play_one_shot(audio().clip("Click"), 0.8f);
  // A null clip leaves no entry, hence the single play below.
  source->play_one_shot(nullptr);
  auto plays = audio().mixer().plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Click");
  // Source volume times shot volume: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
  EXPECT_EQ(plays[0].source, "GameManager");
}

TEST_F(AudioSources, OwnClipLoopsUntilTheSourceIsSwitchedOff) {
  source->clip = audio().clip("bgm_house");
  source->loop = true;
  source->play();
  EXPECT_TRUE(source->is_playing());
  source->object().set_active(false);
  EXPECT_FALSE(source->is_playing());
  source->play();  // an inactive source stays silent
  EXPECT_FALSE(source->is_playing());
  // The refused second play is not recorded either.
  EXPECT_EQ(audio().mixer().plays().size(), 1u);
}

TEST_F(AudioSources, UnknownClipIsLogged) {
  EXPECT_EQ(audio().clip("nope"), nullptr);
  EXPECT_TRUE(world.log().contains("audio: no clip named nope"));
}

}  // namespace
