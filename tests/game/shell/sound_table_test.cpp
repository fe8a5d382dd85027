/*
 * Checks sounds at two levels. The first tests play by name through the shared table and read the
 * recording player's journal, which shows the clip and settings chosen without any audio device.
 * They may edit that table freely, because the fixture puts the shipped one back around each test.
 * The later tests need no world: they decode the shipped clips from the content folder and measure
 * rate, length, loudness and the samples at either end.
 */
#include "game/shell/sound_local_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/sound_file.h"
#include "shell_fixture.h"

namespace game::testing_shell {
namespace {

using Kind = engine::SoundRequest::Kind;

class SoundTableTest : public ShellTest {
 protected:
  // Returns the shared table by reference, so entries added here are seen by PlayLocalMusic and
  // PlayLocalSound.
  SoundLocalAssets& table() { return SoundLocalAssets::audioLocalAssets(); }
};

TEST_F(SoundTableTest, ShippedNamesPlayFromTheirListsWithTheirSettings) {
  const int music = PlayLocalMusic("bgm", false);
  const int fx = PlayLocalSound("pourwater");
  // The size is asserted first because the lines below index the journal. The ids compared later
  // tie each return value to the request it started.
  ASSERT_EQ(sound_.journal().size(), 2u);
  const engine::SoundRequest& m = sound_.journal()[0];
  EXPECT_EQ(m.kind, Kind::Music);
  EXPECT_EQ(m.clip, "sounds/bgm.ogg");
  EXPECT_TRUE(m.looping);
  EXPECT_EQ(m.fadeIn, 0.0f);
  EXPECT_EQ(m.fadeOut, 0.0f);
  EXPECT_EQ(m.id, music);
  EXPECT_EQ(sound_.journal()[1].kind, Kind::Effect);
  EXPECT_EQ(sound_.journal()[1].id, fx);
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(SoundTableTest, FadedMusicFadesInAndOutOverOneSecond) {
  PlayLocalMusic("bgm", true);
  ASSERT_EQ(sound_.journal().size(), 1u);
  EXPECT_EQ(sound_.journal()[0].fadeIn, 1.0f);
  EXPECT_EQ(sound_.journal()[0].fadeOut, 1.0f);
}

TEST_F(SoundTableTest, NamesNotInTheTableReturnMinusOneAndPlayNothing) {
  table().soundLocalFiles.push_back({"silent", "", 1.0f, false});  // an entry without a clip
  struct Case {
    const char* key;
    bool music;
  };
  const Case cases[] = {
      {"nope", false}, {"nope", true},
      {"victory", true},  // an effect is not music
      {"bgm", false},     // and music is not an effect
      {"Button", false},  // names are compared case and all
      {"silent", false},
  };
  for (const Case& c : cases) {
    // Cleared in each round, so the comparison below demands exactly one error line, the one for
    // this key.
    engine::Log::clear();
    const int id = c.music ? PlayLocalMusic(c.key, false) : PlayLocalSound(c.key);
    EXPECT_EQ(id, -1) << c.key;
    EXPECT_EQ(errorLines(), std::vector<std::string>{std::string("Local sound ") + c.key + " not found!"}) << c.key;
  }
  EXPECT_TRUE(sound_.journal().empty());
}

TEST_F(SoundTableTest, TheFirstOfTwoEntriesWithOneNameIsPlayed) {
  // The new name goes in at both ends of the effects list, while the second bgm comes after the
  // shipped one. In each list the earlier entry must win, with its own volume and looping.
  table().soundLocalFiles.insert(table().soundLocalFiles.begin(), {"twice", "sounds/first.wav", 0.3f, true});
  table().soundLocalFiles.push_back({"twice", "sounds/second.wav", 0.9f, false});
  table().musicLocalFiles.push_back({"bgm", "sounds/other.wav", 0.1f, false});
  PlayLocalSound("twice");
  PlayLocalMusic("bgm", false);
  ASSERT_EQ(sound_.journal().size(), 2u);
  EXPECT_EQ(sound_.journal()[0].clip, "sounds/first.wav");
  // Exact comparison works because the same float constant is passed through without arithmetic.
  EXPECT_EQ(sound_.journal()[0].volume, 0.3f);
  EXPECT_TRUE(sound_.journal()[0].looping);
  EXPECT_EQ(sound_.journal()[1].clip, "sounds/bgm.ogg");
}

// The shipped clips as they are on disk: every one the table names can be played by the desktop player.
TEST(ShippedSounds, EveryClipOfTheTableIsA16BitWavInTheContentEffectsAt44kHzMusicAtHalf) {
  const std::filesystem::path content = COLORPOUR_TEST_CONTENT;
  const SoundLocalAssets t = SoundLocalAssets::shipped();
  std::vector<AudioFile> all = t.musicLocalFiles;
  all.insert(all.end(), t.soundLocalFiles.begin(), t.soundLocalFiles.end());
  // The names are written out here because the loop below checks only what the table holds; an
  // entry dropped from the table would otherwise go unnoticed.
  for (const char* name : {"bgm", "victory", "bubble_push", "bubble_pop", "button", "pourwater", "no", "lift", "complete", "tick", "timeup", "gold_up", "gold_down"})
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const AudioFile& f) { return f.audioName == name; })) << name;
  for (const AudioFile& f : all) {
    std::string error;
    auto sound = engine::loadSound(content / f.audioClip, error);
    ASSERT_TRUE(sound) << f.audioName << ": " << error;
    EXPECT_EQ(sound->sampleRate, f.audioName == "bgm" ? 22050 : 44100) << f.audioName;
    EXPECT_GT(sound->seconds(), 0.05) << f.audioName;
    // Loud enough to hear, never clipped.
    int peak = 0;
    // Widening to int lets the lowest sample, -32768, give a peak of 32768, which then fails the
    // upper limit. The lower limit is 4096, an eighth of full scale.
    for (int16_t s : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32768 / 8) << f.audioName;
    EXPECT_LT(peak, 32767) << f.audioName;
  }
}

// Where a sound meets itself or silence, the step between samples is no larger than the music's usual
// steps: no click at the loop's seam, and the one-shots start and end quietly.
TEST(ShippedSounds, TheMusicLoopsWithoutASeamAndEffectsStartAndEndInSilence) {
  const std::filesystem::path content = COLORPOUR_TEST_CONTENT;
  std::string error;
  auto bgm = engine::loadSound(content / "sounds/bgm.ogg", error);
  ASSERT_TRUE(bgm) << error;
  // With two channels, neighbouring samples would belong to different channels and their
  // difference would say nothing about a step in the wave.
  ASSERT_EQ(bgm->channels, 1);
  const auto& s = bgm->samples;
  std::vector<int> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  // Puts the 99th percentile in its place without sorting the rest: of 1000 steps it is the one at
  // index 990. Multiplying before dividing matters, as 99 / 100 alone is 0 in integers.
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
  const int p99 = steps[steps.size() * 99 / 100];
  // When the music loops, the last sample is followed by the first, so their difference is the
  // step heard at the seam.
  EXPECT_LE(std::abs(s.front() - s.back()), p99);
  EXPECT_GE(bgm->seconds(), 90.0);  // long enough not to be heard as a loop
  EXPECT_LE(bgm->seconds(), 120.0);

  for (const char* clip : {"victory", "bubble_push", "bubble_pop", "button", "pourwater", "no", "lift", "complete", "tick", "timeup", "gold_up", "gold_down"}) {
    auto fx = engine::loadSound(content / (std::string("sounds/") + clip + ".ogg"), error);
    ASSERT_TRUE(fx) << error;
    // 64 is about 0.2 percent of the 16-bit full scale, near enough to silence for a clip to begin
    // or end without a jump.
    EXPECT_LT(std::abs(fx->samples.front()), 64) << clip;
    EXPECT_LT(std::abs(fx->samples.back()), 64) << clip;
  }
}

}  // namespace
}  // namespace game::testing_shell
