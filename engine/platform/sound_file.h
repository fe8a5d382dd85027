#pragma once
// Sound clip files: WAV (see wav.h) or Ogg Vorbis, told apart by their first bytes (a file's name is
// not trusted). The game ships Ogg Vorbis, a tenth of the WAV bytes. A clip is decoded whole into
// 16-bit PCM, or, for music, a piece at a time while it plays (VorbisStream).
//
// Input is untrusted: a file larger than kMaxWavFileBytes is refused unread, a stream of more than two
// channels is refused, and decoding whole stops with a refusal past kMaxDecodedSamples.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/wav.h"

struct stb_vorbis;

namespace engine {

// Decoded samples kept at most (all channels): ten minutes of 48 kHz stereo.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{10} * 60 * 48000 * 2;

// True when the bytes start as an Ogg stream ("OggS").
bool isOggStream(std::span<const uint8_t> bytes);

// An Ogg Vorbis stream held in memory, decoded a piece at a time. The bytes must outlive the stream.
// Opening allocates the decoder's state; reading allocates nothing.
class VorbisStream {
 public:
  VorbisStream() = default;
  ~VorbisStream() { close(); }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // False, saying why, when the bytes are no Vorbis stream of one or two channels.
  bool open(std::span<const uint8_t> bytes, std::string& error);
  void close();
  bool isOpen() const { return decoder_ != nullptr; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }

  // Writes up to `frames` frames (interleaved 16-bit) into `out`; returns how many. With `loop` the
  // stream's start follows its end at once, sample for sample, so a piece meant to loop has no seam.
  // Fewer than `frames` only at the end (not looping) or where the data is damaged.
  std::size_t read(int16_t* out, std::size_t frames, bool loop);
  // Why the last read stopped short, or empty.
  std::string damage() const;

 private:
  stb_vorbis* decoder_ = nullptr;
  int channels_ = 0;
  int sampleRate_ = 0;
};

std::optional<PcmSound> decodeVorbis(std::span<const uint8_t> bytes, std::string& error);
// WAV or Ogg Vorbis by the bytes' signature ("RIFF" or "OggS"); anything else is refused.
std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string& error);
// The whole file, refused unread when larger than kMaxWavFileBytes; errors name the file.
bool readSoundFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error);
std::optional<PcmSound> loadSound(const std::filesystem::path& file, std::string& error);

}  // namespace engine
