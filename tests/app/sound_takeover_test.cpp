// The browser starts with the recording player and hands over to a real one at the player's first
// gesture: the volumes and the music that plays carry over, and nothing else is replayed.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using Kind = engine::SoundRequest::Kind;

TEST(SoundTakeOver, CarriesTheVolumesAndThePlayingMusic) {
  testing_support::Game g;
  g.launch();
  engine::SoundPlayer::current().setMusicVolume(0.25f);
  engine::SoundPlayer::current().setEffectsVolume(0.5f);
  engine::SoundPlayer::current().playMusic("sounds/bgm.ogg", 0.8f, true, 0, 0);
  engine::SoundPlayer::current().playEffect("sounds/button.ogg", 1, false);

  auto next = std::make_unique<engine::RecordingSoundPlayer>();
  engine::RecordingSoundPlayer* real = next.get();
  g.app().takeOverSound(std::move(next));
  EXPECT_EQ(&engine::SoundPlayer::current(), real);
  EXPECT_FLOAT_EQ(real->musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(real->effectsVolume(), 0.5f);
  int music = 0, effects = 0;
  for (const auto& r : real->journal()) {
    music += r.kind == Kind::Music;
    effects += r.kind == Kind::Effect;
    if (r.kind == Kind::Music) {
      EXPECT_EQ(r.clip, "sounds/bgm.ogg");
      EXPECT_TRUE(r.looping);
      EXPECT_FLOAT_EQ(r.volume, 0.8f);
    }
  }
  EXPECT_EQ(music, 1);
  EXPECT_EQ(effects, 0);  // an effect that already played is not played again
}

TEST(SoundTakeOver, StoppedMusicStaysStopped) {
  testing_support::Game g;
  g.launch();
  engine::SoundPlayer::current().playMusic("sounds/bgm.ogg", 1, true, 0, 0);
  engine::SoundPlayer::current().stopMusic(0);
  auto next = std::make_unique<engine::RecordingSoundPlayer>();
  engine::RecordingSoundPlayer* real = next.get();
  g.app().takeOverSound(std::move(next));
  for (const auto& r : real->journal()) EXPECT_NE(r.kind, Kind::Music);
}

}  // namespace
