// Sound files by their contents: the shipped Ogg Vorbis clips and hand-made WAVs through one loader.
#include "engine/platform/sound_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("colorpour_sound_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  const fs::path button = fs::path(COLORPOUR_TEST_CONTENT) / "sounds/button.ogg";
};

// A name says nothing: Ogg Vorbis saved as .wav and a WAV saved as .ogg both load as what they are.
TEST_F(SoundFiles, TheKindIsReadFromTheBytesNotTheName) {
  std::string error;
  fs::copy_file(button, dir / "vorbis.wav");
  PcmSound tone;
  tone.sampleRate = 22050;
  for (int i = 0; i < 2205; ++i) tone.samples.push_back(static_cast<int16_t>((i % 50) * 300 - 7500));
  ASSERT_TRUE(saveWav(dir / "pcm.ogg", tone, error)) << error;

  auto vorbis = loadSound(dir / "vorbis.wav", error);
  ASSERT_TRUE(vorbis) << error;
  EXPECT_EQ(vorbis->channels, 1);
  EXPECT_EQ(vorbis->sampleRate, 44100);
  EXPECT_GT(vorbis->seconds(), 0.05);
  auto pcm = loadSound(dir / "pcm.ogg", error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->samples, tone.samples);  // WAV stays lossless
}

// Damaged or foreign data is refused with a reason naming the file; a stream cut short in its audio
// keeps what came before the cut, as a truncated WAV does.
TEST_F(SoundFiles, DamagedStreamsAreRefusedOrCutAtTheDamage) {
  // The victory jingle: its 4 KB of headers and codebooks come first, then 20 KB of audio.
  const std::vector<uint8_t> whole = bytesOf(fs::path(COLORPOUR_TEST_CONTENT) / "sounds/victory.ogg");
  ASSERT_GT(whole.size(), 12000u);
  std::string error;
  auto full = decodeSound(whole, error);
  ASSERT_TRUE(full) << error;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> junkAfterTag = {'O', 'g', 'g', 'S'};
  junkAfterTag.resize(600, 0x5a);
  const std::vector<Case> refused = {
      {"empty", {}},
      {"neither kind", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0}},
      {"an Ogg tag over junk", junkAfterTag},
      {"the headers cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 60)},
  };
  for (const Case& c : refused) {
    error.clear();
    EXPECT_FALSE(decodeSound(c.bytes, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }

  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
  auto part = decodeSound(cut, error);
  ASSERT_TRUE(part) << error;
  EXPECT_GT(part->frames(), 0u);
  EXPECT_LT(part->frames(), full->frames());
  // Up to the last whole block before the cut (a block is at most 2048 frames), the same samples.
  ASSERT_GT(part->frames(), 2048u);
  EXPECT_TRUE(std::equal(part->samples.begin(), part->samples.end() - 2048, full->samples.begin()));

  std::ofstream(dir / "junk.ogg", std::ios::binary).write(reinterpret_cast<const char*>(junkAfterTag.data()), 600);
  EXPECT_FALSE(loadSound(dir / "junk.ogg", error));
  EXPECT_NE(error.find("junk.ogg"), std::string::npos) << error;
  EXPECT_FALSE(loadSound(dir / "missing.ogg", error));
}

// Music streams through its loop's end into its start with no sample missing or added: the frames
// read across the seam are the whole piece and then its beginning again.
TEST_F(SoundFiles, AStreamReadsOnThroughItsLoopSampleForSample) {
  const std::vector<uint8_t> bytes = bytesOf(fs::path(COLORPOUR_TEST_CONTENT) / "sounds/victory.ogg");
  std::string error;
  auto whole = decodeVorbis(bytes, error);
  ASSERT_TRUE(whole) << error;
  const std::size_t n = whole->frames();

  VorbisStream stream;
  ASSERT_TRUE(stream.open(bytes, error)) << error;
  EXPECT_EQ(stream.sampleRate(), whole->sampleRate);
  std::vector<int16_t> read(n + 5000);
  std::size_t got = 0;
  while (got < read.size()) {  // in pieces of the size the player uses, as it does
    const std::size_t k = stream.read(read.data() + got, std::min<std::size_t>(8192, read.size() - got), true);
    ASSERT_GT(k, 0u);
    got += k;
  }
  EXPECT_TRUE(std::equal(whole->samples.begin(), whole->samples.end(), read.begin()));
  EXPECT_TRUE(std::equal(read.begin() + static_cast<std::ptrdiff_t>(n), read.end(), whole->samples.begin()));

  // Not looping, it stops at the end.
  ASSERT_TRUE(stream.open(bytes, error)) << error;
  EXPECT_EQ(stream.read(read.data(), read.size(), false), n);
  EXPECT_EQ(stream.read(read.data(), read.size(), false), 0u);
  EXPECT_FALSE(stream.open(std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 0}, error));
  EXPECT_FALSE(stream.isOpen());
}

}  // namespace
}  // namespace engine
