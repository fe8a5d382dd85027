#pragma once
// WAV (RIFF/WAVE) files: reading the common PCM forms into 16-bit samples, and writing 16-bit PCM.
//
// Reading accepts integer PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or stereo, in the plain
// or the extensible format header; everything is converted to interleaved signed 16-bit samples.
// Input is untrusted: every chunk size is checked against the bytes actually present, a truncated data
// chunk is cut to its last whole frame, and anything else malformed is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmSound {
  int channels = 1;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // interleaved: frame 0 channel 0, frame 0 channel 1, frame 1 ...

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Largest file read (a few minutes of CD-quality stereo); larger files are refused unread.
inline constexpr std::uintmax_t kMaxWavFileBytes = 64u << 20;

// Decodes a whole WAV file held in memory; on failure returns nothing and says why in `error`.
std::optional<PcmSound> decodeWav(std::span<const uint8_t> bytes, std::string& error);
std::optional<PcmSound> loadWav(const std::filesystem::path& file, std::string& error);

// Encodes 16-bit PCM. `sound` must have 1 or 2 channels and a positive sample rate.
std::vector<uint8_t> encodeWav(const PcmSound& sound);
// Writes the file in full or not at all (temporary file beside it, then renamed over it).
bool saveWav(const std::filesystem::path& file, const PcmSound& sound, std::string& error);

}  // namespace engine
