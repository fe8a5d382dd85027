/*
 * Turns the bytes of a sound file into 16-bit PCM, or opens them for decoding piece by piece.
 * loadSound reads the file with readSoundFile, then decodeSound picks the WAV or the Vorbis
 * decoder. decodeVorbis runs a VorbisStream to its end, so whole and streamed decoding share one
 * read path. Failures come back as false or an empty result, with the reason in error.
 */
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

bool isOggStream(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

// Drops a stream that is already open, so one object can be reused. After a failure it is left
// closed, with channels and rate at 0.
bool VorbisStream::open(std::span<const uint8_t> bytes, std::string& error) {
  close();
  if (bytes.size() > kMaxWavFileBytes) {
    error = "too large (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  int code = 0;
  decoder_ = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
  if (!decoder_) {
    error = vorbisError(code);
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(decoder_);
  if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
    error = info.channels > 2 ? std::to_string(info.channels) + " channels (mono or stereo only)" : "no sample rate";
    close();
    return false;
  }
  channels_ = info.channels;
  sampleRate_ = static_cast<int>(info.sample_rate);
  return true;
}

void VorbisStream::close() {
  if (decoder_) stb_vorbis_close(decoder_);
  decoder_ = nullptr;
  channels_ = sampleRate_ = 0;
}

// Counts in frames while out is indexed in samples: in stereo, after 100 frames the next one goes
// to out[200].
std::size_t VorbisStream::read(int16_t* out, std::size_t frames, bool loop) {
  if (!decoder_) return 0;
  std::size_t done = 0;
  bool rewound = false;  // a stream that gives nothing even from its start must not spin
  while (done < frames) {
    // The cap keeps the sample count passed below within an int: at most 1048576 frames, or
    // 2097152 samples in stereo.
    const std::size_t want = std::min<std::size_t>(frames - done, 1u << 20);
    const int got = stb_vorbis_get_samples_short_interleaved(decoder_, channels_, out + done * channels_,
                                                             static_cast<int>(want) * channels_);
    // Progress clears rewound, so one call can wrap many times. Looping a 300-frame clip into 1000
    // frames reads 300, 300, 300 and 100, with three rewinds.
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      rewound = false;
      continue;
    }
    if (!loop || rewound || !stb_vorbis_seek_start(decoder_)) break;
    rewound = true;
  }
  return done;
}

// The decoder clears its error when asked, so a second call without another read in between
// returns empty.
std::string VorbisStream::damage() const {
  if (!decoder_) return {};
  const int code = stb_vorbis_get_error(decoder_);
  return code == VORBIS__no_error ? std::string() : vorbisError(code);
}

std::optional<PcmSound> decodeVorbis(std::span<const uint8_t> bytes, std::string& error) {
  VorbisStream stream;
  if (!stream.open(bytes, error)) return std::nullopt;
  PcmSound sound;
  sound.channels = stream.channels();
  sound.sampleRate = stream.sampleRate();
  int16_t chunk[4096];
  // The chunk holds 4096 mono frames or 2048 stereo ones.
  const std::size_t perRead = std::size(chunk) / static_cast<std::size_t>(sound.channels);
  for (;;) {
    const std::size_t frames = stream.read(chunk, perRead, false);
    if (frames == 0) break;
    const std::size_t n = frames * static_cast<std::size_t>(sound.channels);
    // Checked before the append, so the samples kept never pass the limit.
    if (sound.samples.size() + n > kMaxDecodedSamples) {
      error = "longer than " + std::to_string(kMaxDecodedSamples / 2 / 48000 / 60) + " minutes";
      return std::nullopt;
    }
    sound.samples.insert(sound.samples.end(), chunk, chunk + n);
  }
  // Damage counts as a failure only when nothing was decoded; a stream that breaks later keeps the
  // audio before the break.
  if (sound.samples.empty()) {
    const std::string why = stream.damage();
    error = why.empty() ? "no audio in the stream" : why;
    return std::nullopt;
  }
  return sound;
}

std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return decodeWav(bytes, error);
  if (isOggStream(bytes)) return decodeVorbis(bytes, error);
  error = "neither a WAV nor an Ogg Vorbis file";
  return std::nullopt;
}

// Clearing keeps the buffer's capacity for a caller that loads many files. Every failure leaves
// bytes empty.
bool readSoundFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  if (size > kMaxWavFileBytes) {
    error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  // The read must deliver the full size, so a file that shrank since it was measured is refused.
  // An empty file succeeds here and is turned down later by decodeSound.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + file.string();
    bytes.clear();
    return false;
  }
  return true;
}

std::optional<PcmSound> loadSound(const std::filesystem::path& file, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readSoundFile(file, bytes, error)) return std::nullopt;
  auto sound = decodeSound(bytes, error);
  // The decoders know no file name, so it is added here; errors from readSoundFile already carry
  // it.
  if (!sound) error = file.string() + ": " + error;
  return sound;
}

}  // namespace engine
