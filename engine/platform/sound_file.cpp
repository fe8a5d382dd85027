#include "engine/platform/sound_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

// Decoding from memory only: no stdio or push API.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#undef L
#undef C
#undef R

namespace engine {

namespace {

bool startsWith(std::span<const uint8_t> bytes, const char (&tag)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}

const char* vorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_unexpected_eof: return "the stream ends early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_first_page:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_missing_capture_pattern: return "not an Ogg stream";
    case VORBIS_invalid_stream: return "not a Vorbis stream";
    case VORBIS_incorrect_stream_serial_number: return "the stream has pages of another stream";
    default: return "malformed Vorbis data";
  }
}

}  // namespace

std::optional<PcmSound> decodeVorbis(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() > kMaxWavFileBytes) {
    error = "too large (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
  if (!v) {
    error = vorbisError(code);
    return std::nullopt;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  PcmSound sound;
  sound.channels = info.channels;
  sound.sampleRate = static_cast<int>(info.sample_rate);
  if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
    stb_vorbis_close(v);
    error = info.channels > 2 ? std::to_string(info.channels) + " channels (mono or stereo only)" : "no sample rate";
    return std::nullopt;
  }
  // The length the last page gives is a hint only (the data decides); it sizes the first allocation.
  const unsigned hinted = stb_vorbis_stream_length_in_samples(v);
  sound.samples.reserve(std::min<std::size_t>(static_cast<std::size_t>(hinted) * info.channels, kMaxDecodedSamples));
  short chunk[4096];
  const int perCall = static_cast<int>(std::size(chunk));
  for (;;) {
    const int frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, perCall);
    if (frames <= 0) break;
    const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
    if (sound.samples.size() + n > kMaxDecodedSamples) {
      stb_vorbis_close(v);
      error = "longer than " + std::to_string(kMaxDecodedSamples / 2 / 48000 / 60) + " minutes";
      return std::nullopt;
    }
    sound.samples.insert(sound.samples.end(), chunk, chunk + n);
  }
  const int failed = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (sound.samples.empty() && failed != VORBIS__no_error) {
    error = vorbisError(failed);
    return std::nullopt;
  }
  return sound;
}

std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string& error) {
  if (startsWith(bytes, "RIFF")) return decodeWav(bytes, error);
  if (startsWith(bytes, "OggS")) return decodeVorbis(bytes, error);
  error = "neither a WAV nor an Ogg Vorbis file";
  return std::nullopt;
}

std::optional<PcmSound> loadSound(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxWavFileBytes) {
    error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  auto sound = decodeSound(bytes, error);
  if (!sound) error = file.string() + ": " + error;
  return sound;
}

}  // namespace engine
