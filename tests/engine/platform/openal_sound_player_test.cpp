// The OpenAL player against OpenAL Soft's null output (mixing runs, nothing is heard). Skipped where no
// OpenAL device at all can be opened.
#include "engine/platform/openal_sound_player.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/silent_sound_player.h"
#include "engine/platform/wav.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A quiet sine of `seconds`.
PcmSound tone(double seconds, int channels = 1) {
  PcmSound s;
  s.channels = channels;
  const auto frames = static_cast<std::size_t>(seconds * s.sampleRate);
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.samples.push_back(static_cast<int16_t>(3000 * std::sin(static_cast<double>(i) * 0.05)));
  return s;
}

std::size_t errorsMentioning(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : Log::lines()) n += line.level == LogLevel::Error && line.text.find(text) != std::string::npos;
  return n;
}

class OpenALPlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before the library reads its configuration: mix into nothing, whatever the machine has.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    dir_ = fs::temp_directory_path() / ("colorpour-al-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sounds");
    std::string error;
    ASSERT_TRUE(saveWav(dir_ / "sounds/blip.wav", tone(0.03), error)) << error;
    ASSERT_TRUE(saveWav(dir_ / "sounds/long.wav", tone(3.0), error)) << error;
    ASSERT_TRUE(saveWav(dir_ / "sounds/stereo.wav", tone(3.0, 2), error)) << error;
    PcmSound empty;
    ASSERT_TRUE(saveWav(dir_ / "sounds/empty.wav", empty, error)) << error;
    // A short Vorbis clip (0.09 s): as music it streams, many loops to a buffer.
    fs::copy_file(fs::path(COLORPOUR_TEST_CONTENT) / "sounds/button.ogg", dir_ / "sounds/tick.ogg");
    std::FILE* f = std::fopen((dir_ / "sounds/garbage.wav").c_str(), "wb");
    std::fputs("this is not a sound", f);
    std::fclose(f);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    std::string error;
    player_ = OpenALSoundPlayer::open(dir_, error);
    if (!player_) GTEST_SKIP() << "no OpenAL device: " << error;
  }
  void TearDown() override {
    player_.reset();
    Log::setEcho(true);
  }

  // Steps the player in real time until `done` or two seconds pass.
  template <class F>
  bool runUntil(F done) {
    for (int i = 0; i < 200; ++i) {
      player_->update(0.01f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static inline fs::path dir_;
  std::unique_ptr<OpenALSoundPlayer> player_;
};

TEST_F(OpenALPlayerTest, ClipsThatCannotBePlayedReturnMinusOneAndSaySoOnce) {
  for (const char* clip : {"sounds/nothing_here.wav", "sounds/garbage.wav", "sounds/empty.wav"}) {
    EXPECT_EQ(player_->playEffect(clip, 1, false), -1) << clip;
    EXPECT_EQ(player_->playEffect(clip, 1, false), -1) << clip;
    EXPECT_EQ(player_->playMusic(clip, 1, true, 0, 0), -1) << clip;
    EXPECT_EQ(errorsMentioning(clip), 1u) << clip;
  }
  EXPECT_EQ(player_->playingEffects(), 0);
  EXPECT_EQ(player_->currentMusic(), -1);
}

TEST_F(OpenALPlayerTest, ClipsAreDecodedOnceAndShared) {
  const int a = player_->playEffect("sounds/long.wav", 1, false);
  const int b = player_->playEffect("sounds/long.wav", 1, false);
  const int m = player_->playMusic("sounds/long.wav", 1, false, 0, 0);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_GE(m, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(player_->cachedClips(), 1u);
  EXPECT_EQ(player_->playingEffects(), 2);
}

TEST_F(OpenALPlayerTest, FinishedEffectsAreReclaimedByUpdate) {
  const int id = player_->playEffect("sounds/blip.wav", 1, false);
  ASSERT_GE(id, 0);
  EXPECT_EQ(player_->playingEffects(), 1);
  EXPECT_TRUE(runUntil([&] { return player_->playingEffects() == 0; }));
  EXPECT_FALSE(player_->isPlaying(id));
  EXPECT_EQ(player_->gainOf(id), -1);
}

TEST_F(OpenALPlayerTest, LoopingEffectRunsUntilStopped) {
  const int id = player_->playEffect("sounds/blip.wav", 1, true);
  ASSERT_GE(id, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // several times the clip's length
  player_->update(0.12f);
  EXPECT_TRUE(player_->isPlaying(id));
  player_->stopEffect(id);
  EXPECT_FALSE(player_->isPlaying(id));
  EXPECT_EQ(player_->playingEffects(), 0);
  player_->stopEffect(id);  // again: ignored
  player_->stopEffect(-1);
}

TEST_F(OpenALPlayerTest, APauseHoldsWhatSoundsAndAResumeGoesOnFromThere) {
  const int music = player_->playMusic("sounds/long.wav", 1, true, 0.5f, 0);
  const int fx = player_->playEffect("sounds/long.wav", 1, false);
  ASSERT_GE(music, 0);
  ASSERT_GE(fx, 0);
  player_->update(0.1f);
  const float gain = player_->gainOf(music);
  player_->setPaused(true);
  EXPECT_FALSE(player_->isPlaying(music));
  EXPECT_FALSE(player_->isPlaying(fx));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  player_->update(0.3f);  // held: nothing is reclaimed, the fade-in stands still
  EXPECT_EQ(player_->playingEffects(), 1);
  EXPECT_FLOAT_EQ(player_->gainOf(music), gain);
  player_->setPaused(false);
  EXPECT_TRUE(player_->isPlaying(music));
  EXPECT_TRUE(player_->isPlaying(fx));
}

TEST_F(OpenALPlayerTest, VolumesMultiplyAndApplyAtOnce) {
  const int fx = player_->playEffect("sounds/long.wav", 0.5f, false);
  const int music = player_->playMusic("sounds/stereo.wav", 0.8f, true, 0, 0);
  ASSERT_GE(fx, 0);
  ASSERT_GE(music, 0);
  EXPECT_FLOAT_EQ(player_->gainOf(fx), 0.5f);
  EXPECT_FLOAT_EQ(player_->gainOf(music), 0.8f);

  player_->setEffectsVolume(0);
  EXPECT_FLOAT_EQ(player_->gainOf(fx), 0.0f);
  EXPECT_FLOAT_EQ(player_->gainOf(music), 0.8f);
  player_->setMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(player_->gainOf(music), 0.4f);
  // A sound started while its volume is 0 stays silent, and sounds once the volume is back.
  const int later = player_->playEffect("sounds/long.wav", 1, false);
  EXPECT_FLOAT_EQ(player_->gainOf(later), 0.0f);
  player_->setEffectsVolume(1);
  EXPECT_FLOAT_EQ(player_->gainOf(fx), 0.5f);
  EXPECT_FLOAT_EQ(player_->gainOf(later), 1.0f);
  EXPECT_FLOAT_EQ(player_->effectsVolume(), 1.0f);
  EXPECT_FLOAT_EQ(player_->musicVolume(), 0.5f);

  // Out-of-range requests are held to 0..1.
  player_->setMusicVolume(7);
  EXPECT_FLOAT_EQ(player_->musicVolume(), 1.0f);
  player_->setMusicVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(player_->musicVolume(), 0.0f);
}

TEST_F(OpenALPlayerTest, MusicFadesInOverItsSeconds) {
  const int id = player_->playMusic("sounds/long.wav", 0.5f, true, 1.0f, 0.5f);
  ASSERT_GE(id, 0);
  EXPECT_FLOAT_EQ(player_->gainOf(id), 0.0f);
  player_->update(0.5f);
  EXPECT_NEAR(player_->gainOf(id), 0.25f, 1e-5);
  player_->setMusicVolume(0.5f);  // a global change mid-fade takes effect at once
  EXPECT_NEAR(player_->gainOf(id), 0.125f, 1e-5);
  player_->update(0.6f);
  EXPECT_NEAR(player_->gainOf(id), 0.25f, 1e-5);  // full: 0.5 x 0.5, and no overshoot
  player_->update(1.0f);
  EXPECT_NEAR(player_->gainOf(id), 0.25f, 1e-5);
  EXPECT_EQ(player_->currentMusic(), id);
}

TEST_F(OpenALPlayerTest, NewMusicReplacesTheOldWithTheOldsFadeOut) {
  const int first = player_->playMusic("sounds/long.wav", 1, true, 0, 0.5f);
  const int second = player_->playMusic("sounds/stereo.wav", 1, true, 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(player_->currentMusic(), second);
  EXPECT_EQ(player_->playingMusic(), 2);
  EXPECT_FLOAT_EQ(player_->gainOf(second), 1.0f);
  player_->update(0.25f);
  EXPECT_NEAR(player_->gainOf(first), 0.5f, 1e-5);
  player_->update(0.3f);
  EXPECT_FALSE(player_->isPlaying(first));
  EXPECT_EQ(player_->playingMusic(), 1);

  // The second was started with no fade-out: a third cuts it at once.
  const int third = player_->playMusic("sounds/long.wav", 1, true, 0, 0);
  EXPECT_FALSE(player_->isPlaying(second));
  EXPECT_EQ(player_->currentMusic(), third);
  EXPECT_EQ(player_->playingMusic(), 1);
}

TEST_F(OpenALPlayerTest, RapidMusicChangesNeverHoldMoreThanTheMusicVoices) {
  int last = -1;
  for (int i = 0; i < 10; ++i) {
    last = player_->playMusic("sounds/long.wav", 1, true, 0.5f, 5.0f);
    player_->update(0.1f);  // partly faded in, so each replaced piece has a fade-out to run
  }
  EXPECT_EQ(player_->currentMusic(), last);
  EXPECT_EQ(player_->playingMusic(), OpenALSoundPlayer::kMusicVoices);
  player_->stopMusic(0.2f);
  EXPECT_EQ(player_->currentMusic(), -1);
  player_->update(0.1f);
  EXPECT_TRUE(player_->isPlaying(last));  // still fading out
  player_->update(0.2f);
  EXPECT_FALSE(player_->isPlaying(last));
  player_->stopMusic(0);  // nothing current: ignored
}

TEST_F(OpenALPlayerTest, AFullPoolCutsTheOldestOneShotBeforeAnyLoop) {
  const int voices = player_->effectVoiceCount();
  ASSERT_GE(voices, 2);
  std::vector<int> loops;
  for (int i = 0; i < voices - 1; ++i) loops.push_back(player_->playEffect("sounds/long.wav", 1, true));
  const int oneShot = player_->playEffect("sounds/long.wav", 1, false);
  const int next = player_->playEffect("sounds/long.wav", 1, false);
  ASSERT_GE(next, 0);
  EXPECT_FALSE(player_->isPlaying(oneShot));
  for (int id : loops) EXPECT_TRUE(player_->isPlaying(id));
  // With every voice looping, the oldest loop goes.
  player_->stopEffect(next);
  const int lastLoop = player_->playEffect("sounds/long.wav", 1, true);
  const int newest = player_->playEffect("sounds/long.wav", 1, true);
  EXPECT_TRUE(player_->isPlaying(lastLoop));
  EXPECT_TRUE(player_->isPlaying(newest));
  EXPECT_FALSE(player_->isPlaying(loops.front()));
  EXPECT_EQ(player_->playingEffects(), voices);
}

// Vorbis music streams through a queue of buffers refilled by update(): a looping piece plays on far
// past its length, one that does not loop ends and frees its voice, and a piece whose queue ran dry
// because nothing called update() for a while plays on once update() runs again.
TEST_F(OpenALPlayerTest, StreamedMusicLoopsEndsAndRecoversFromRunningDry) {
  const int loop = player_->playMusic("sounds/tick.ogg", 0.5f, true, 0, 0);
  ASSERT_GE(loop, 0);
  EXPECT_FLOAT_EQ(player_->gainOf(loop), 0.5f);
  for (int i = 0; i < 30; ++i) {  // 0.3 s: three times the clip
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    player_->update(0.01f);
  }
  EXPECT_TRUE(player_->isPlaying(loop));

  // The whole queue lasts 4 x 8192 frames at 44.1 kHz, 0.74 s; a second without update() outlasts it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  player_->update(0.01f);
  EXPECT_TRUE(player_->isPlaying(loop));
  EXPECT_EQ(player_->currentMusic(), loop);

  const int once = player_->playMusic("sounds/tick.ogg", 1, false, 0, 0);
  ASSERT_GE(once, 0);
  EXPECT_TRUE(runUntil([&] { return player_->playingMusic() == 0; }));
  EXPECT_FALSE(player_->isPlaying(once));
  EXPECT_EQ(player_->currentMusic(), -1);
  EXPECT_EQ(player_->cachedClips(), 1u);
  // The same clip as an effect is decoded whole.
  EXPECT_GE(player_->playEffect("sounds/tick.ogg", 1, false), 0);
  EXPECT_EQ(errorsMentioning("tick.ogg"), 0u);
}

TEST(OpenALPlayerFactory, NoDeviceGivesASilentPlayerAfterOneLogLine) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  Log::setEcho(false);
  Log::clear();
  auto player = createOpenALSoundPlayer(fs::temp_directory_path(), "colorpour: no such device");
  Log::setEcho(true);
  ASSERT_TRUE(player);
  EXPECT_NE(dynamic_cast<SilentSoundPlayer*>(player.get()), nullptr);
  ASSERT_EQ(Log::lines().size(), 1u);
  EXPECT_NE(Log::lines()[0].text.find("silently"), std::string::npos);
  // It behaves like a player that plays nothing.
  EXPECT_GE(player->playEffect("sounds/button.wav", 1, false), 0);
  player->setMusicVolume(0);
  EXPECT_EQ(player->musicVolume(), 0.0f);
  player->update(0.1f);
}

}  // namespace
}  // namespace engine
