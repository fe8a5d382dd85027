#pragma once
// Sound clip files: WAV (see wav.h) or Ogg Vorbis, told apart by their first bytes (a file's name is
// not trusted), decoded whole into 16-bit PCM. The game ships Ogg Vorbis, a tenth of the WAV bytes.
//
// Input is untrusted: a file larger than kMaxWavFileBytes is refused unread, a stream of more than two
// channels is refused, and decoding stops with a refusal past kMaxDecodedSamples.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/wav.h"

namespace engine {

// Decoded samples kept at most (all channels): ten minutes of 48 kHz stereo.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{10} * 60 * 48000 * 2;

std::optional<PcmSound> decodeVorbis(std::span<const uint8_t> bytes, std::string& error);
// WAV or Ogg Vorbis by the bytes' signature ("RIFF" or "OggS"); anything else is refused.
std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string& error);
std::optional<PcmSound> loadSound(const std::filesystem::path& file, std::string& error);

}  // namespace engine
