/*
 * Checks the WAV encoder and decoder on byte vectors built in memory, plus one save and load on
 * disk. The builder writes a header field by field, so a test can make it disagree with the data
 * behind it, and the bytes go straight to the decoder. Good input must give exact 16-bit samples,
 * while bad input must give no sound and an error text with the expected words. The put and tag
 * helpers append in file order, so the order of calls is the layout of the file.
 */
#include "engine/platform/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF stores numbers: 0x1234 is appended as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt "
// with its space.
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// A hand-built file: RIFF header, optional extra chunk, a format chunk and a data chunk whose declared
// size may differ from the bytes given.
struct WavBuilder {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // Negative means the block size is worked out from channels and bits. Zero is a real override,
  // which the "block size lies" case uses.
  int blockAlignOverride = -1;
  bool extensible = false;
  bool listChunkFirst = false;
  std::vector<uint8_t> data;
  // Negative means the true size of data is declared. The 64-bit type leaves room for that marker
  // beside every 32-bit size.
  int64_t declaredDataSize = -1;

  std::vector<uint8_t> build() const {
    std::vector<uint8_t> b;
    tag(b, "RIFF");
    put32(b, 0);  // sizes in the RIFF header are not trusted anyway
    tag(b, "WAVE");
    if (listChunkFirst) {
      tag(b, "LIST");
      // The pad byte is not counted in the size, so a reader must skip four bytes here; skipping
      // three would put it one byte before the format tag.
      put32(b, 3);  // odd: padded with one byte
      b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    tag(b, "fmt ");
    // The extensible form adds 24 bytes to the plain 16: a 2-byte extension size and the 22 bytes
    // it announces.
    put32(b, extensible ? 40 : 16);
    // 0xFFFE only says that the real format tag comes later, in the sub-format.
    put16(b, extensible ? 0xFFFE : format);
    put16(b, channels);
    put32(b, rate);
    // Bytes per frame: stereo at 16 bits gives 2 * 16 / 8 = 4.
    const uint16_t align = blockAlignOverride >= 0 ? static_cast<uint16_t>(blockAlignOverride)
                                                   : static_cast<uint16_t>(channels * bits / 8);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    if (extensible) {
      // 22 covers the valid bits (2), the channel mask (4) and the sub-format GUID (16).
      put16(b, 22);
      put16(b, bits);
      put32(b, channels == 1 ? 4 : 3);
      put16(b, format);  // the sub-format GUID starts with the format tag
      const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      b.insert(b.end(), rest, rest + 14);
    }
    tag(b, "data");
    put32(b, declaredDataSize >= 0 ? static_cast<uint32_t>(declaredDataSize) : static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
  }
};

// The cast to unsigned keeps the bit pattern, so -5 becomes 0xFFFB and is stored as FB FF.
std::vector<uint8_t> le16Samples(std::initializer_list<int16_t> s) {
  std::vector<uint8_t> b;
  for (int16_t v : s) put16(b, static_cast<uint16_t>(v));
  return b;
}

TEST(Wav, EncodedSoundDecodesToTheSameSamples) {
  PcmSound s;
  s.channels = 2;
  s.sampleRate = 22050;
  s.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  const std::vector<uint8_t> bytes = encodeWav(s);
  // 44 is the RIFF header (12), the format chunk (8 + 16) and the data chunk's header (8); the
  // eight samples add 16 bytes.
  EXPECT_EQ(bytes.size(), 44u + s.samples.size() * 2);
  std::string error;
  auto back = decodeWav(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->sampleRate, 22050);
  EXPECT_EQ(back->samples, s.samples);
  EXPECT_EQ(back->frames(), 4u);
}

TEST(Wav, SampleFormatsAreConvertedTo16Bits) {
  struct Case {
    const char* name;
    uint16_t format, bits;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
  };
  // The expected values follow a scale of 32767 with rounding: 0.5 gives 16383.5, hence 16384, and
  // -1.0 gives -32767, not -32768.
  float f[3] = {0.5f, -1.0f, 2.0f};  // 2.0 is clipped
  std::vector<uint8_t> floats(sizeof f);
  std::memcpy(floats.data(), f, sizeof f);
  // 8-bit samples are centred on 128, so 255 becomes (255 - 128) * 256 = 32512. Wider integers
  // drop their low bytes: 0x123400 becomes 0x1234.
  const std::vector<Case> cases = {
      {"8-bit unsigned", 1, 8, {128, 255, 0}, {0, 127 * 256, -32768}},
      {"16-bit", 1, 16, le16Samples({5, -5, 32767}), {5, -5, 32767}},
      {"24-bit keeps the top bytes", 1, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, {0x1234, -1}},
      {"32-bit keeps the top bytes", 1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xC0}, {0x4000, -0x4000}},
      {"32-bit float", 3, 32, floats, {16384, -32767, 32767}},
  };
  for (const Case& c : cases) {
    WavBuilder w;
    w.format = c.format;
    w.bits = c.bits;
    w.data = c.data;
    std::string error;
    auto s = decodeWav(w.build(), error);
    ASSERT_TRUE(s) << c.name << ": " << error;
    EXPECT_EQ(s->samples, c.expected) << c.name;
  }
}

TEST(Wav, ExtensibleHeaderAndChunksBeforeTheFormatAreRead) {
  WavBuilder w;
  w.extensible = true;
  w.listChunkFirst = true;
  w.channels = 2;
  w.data = le16Samples({1, 2, 3, 4});
  std::string error;
  auto s = decodeWav(w.build(), error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->channels, 2);
  EXPECT_EQ(s->samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(Wav, TruncatedDataKeepsWholeFramesOnly) {
  WavBuilder w;
  w.channels = 2;
  w.data = le16Samples({1, 2, 3, 4, 5});  // two frames and half a third
  // Now 11 bytes at 4 per stereo frame: two frames use 8, and the last 3 must be dropped.
  w.data.push_back(0x7F);                 // and a stray byte
  w.declaredDataSize = 1000;              // the header promises far more
  std::string error;
  auto s = decodeWav(w.build(), error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(Wav, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reasonContains;
  };
  // Starts from a valid two-sample file and applies one change before building, so derived fields
  // such as the block size follow the change.
  auto with = [](auto change) {
    WavBuilder w;
    w.data = le16Samples({1, 2});
    change(w);
    return w.build();
  };
  std::vector<uint8_t> noData = with([](WavBuilder&) {});
  noData.resize(12 + 8 + 16);  // header and format chunk only
  std::vector<uint8_t> cutFormat = with([](WavBuilder&) {});
  // The format chunk still declares 16 bytes, but only 10 remain.
  cutFormat.resize(12 + 8 + 10);
  // The wanted words also pin which check answers: zero channels makes the block size zero too,
  // yet the reason must speak of channels.
  const std::vector<Case> cases = {
      {"empty", {}, "RIFF"},
      {"not riff", std::vector<uint8_t>(64, 'x'), "RIFF"},
      {"no sample data", noData, "no sample data"},
      {"format chunk cut off", cutFormat, "format chunk"},
      {"adpcm", with([](WavBuilder& w) { w.format = 2; }), "sample format"},
      {"six channels", with([](WavBuilder& w) { w.channels = 6; }), "channel"},
      {"zero channels", with([](WavBuilder& w) { w.channels = 0; }), "channel"},
      {"zero rate", with([](WavBuilder& w) { w.rate = 0; }), "sample rate"},
      {"12 bits", with([](WavBuilder& w) { w.bits = 12; }), "bits"},
      {"64-bit float", with([](WavBuilder& w) { w.format = 3; w.bits = 64; }), "bits"},
      {"block size lies", with([](WavBuilder& w) { w.blockAlignOverride = 0; }), "block size"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(decodeWav(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.reasonContains), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Wav, SaveThenLoadFromDisk) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("colorpour-wav-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PcmSound s;
  s.samples = {100, -100, 200};
  std::string error;
  ASSERT_TRUE(saveWav(dir / "a.wav", s, error)) << error;
  // A finished save must leave no temporary file beside the result.
  EXPECT_FALSE(fs::exists(dir / "a.wav.tmp"));
  auto back = loadWav(dir / "a.wav", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->samples, s.samples);

  EXPECT_FALSE(loadWav(dir / "missing.wav", error));
  EXPECT_NE(error.find("missing.wav"), std::string::npos);
  PcmSound bad;
  bad.channels = 3;
  EXPECT_FALSE(saveWav(dir / "b.wav", bad, error));
  // A refused sound must not leave a file under the target name either.
  EXPECT_FALSE(fs::exists(dir / "b.wav"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
