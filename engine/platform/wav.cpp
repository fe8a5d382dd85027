/*
 * Reads WAV data into 16-bit samples and writes such samples back as 16-bit PCM WAV. decodeWav
 * walks the chunks, has readFormat check the layout, then converts each sample with toInt16;
 * loadWav and saveWav add the file handling. Numbers are assembled and split byte by byte, so the
 * result does not depend on the machine's byte order. The conversion loop checks no bounds itself
 * and relies on the earlier checks.
 */
#include "engine/platform/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// A wrapper tag: the real format stands further on in the chunk, at byte 24.
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 128 or more would not fit a signed
// int. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Brings every accepted width to 16 bits. Samples are little-endian, so the wider integers keep
// their last two bytes and lose the finer ones.
int16_t toInt16(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    uint32_t u = le32(p);
    std::memcpy(&f, &u, sizeof f);
    // Clamping would let NaN through, and rounding NaN to an integer has no defined value, so it
    // becomes silence.
    if (!std::isfinite(f)) return 0;
    f = std::clamp(f, -1.0f, 1.0f);
    // The scale is symmetric: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384.
    return static_cast<int16_t>(std::lround(f * 32767.0f));
  }
  switch (bits) {
    // 0 gives -32768, 128 gives 0 and 255 gives 32512.
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);  // unsigned, centred on 128
    case 16: return static_cast<int16_t>(le16(p));
    case 24: return static_cast<int16_t>(le16(p + 1));  // the top two bytes
    default: return static_cast<int16_t>(le16(p + 2));  // 32
  }
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// The caller must have size readable bytes at p. On failure f may be partly filled.
bool readFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "format chunk too short";
    return false;
  }
  f.tag = le16(p);
  f.channels = le16(p + 2);
  const uint32_t rate = le32(p + 4);
  f.blockAlign = le16(p + 12);
  f.bits = le16(p + 14);
  if (f.tag == kFormatExtensible) {
    if (size < 40) {
      error = "extensible format chunk too short";
      return false;
    }
    f.tag = le16(p + 24);  // the first two bytes of the sub-format GUID name the format
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    error = "unsupported sample format " + std::to_string(f.tag) + " (PCM or float only)";
    return false;
  }
  if (f.channels < 1 || f.channels > 2) {
    error = "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)";
    return false;
  }
  // Tested while still unsigned, so a huge value is refused here instead of turning negative in
  // the cast below.
  if (rate < 1000 || rate > 384000) {
    error = "unsupported sample rate " + std::to_string(rate);
    return false;
  }
  f.sampleRate = static_cast<int>(rate);
  const bool bitsOk = f.tag == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsOk) {
    error = "unsupported sample size of " + std::to_string(f.bits) + " bits";
    return false;
  }
  // Samples must be packed without gaps, as decodeWav steps through them by sample size: 24-bit
  // stereo needs 2 * 3 = 6. This also rules out a zero block size, by which decodeWav divides.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    error = "block size " + std::to_string(f.blockAlign) + " does not match the sample layout";
    return false;
  }
  return true;
}

}  // namespace

std::optional<PcmSound> decodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The RIFF size may be wrong in files from careless writers; the chunks present are what counts.
  std::size_t pos = 12;
  Format format;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // A chunk header takes 8 bytes; a shorter tail is ignored. The condition also keeps available
  // from wrapping below zero.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* header = bytes.data() + pos;
    const uint32_t chunkSize = le32(header + 4);
    const std::size_t bodyStart = pos + 8;
    const std::size_t available = bytes.size() - bodyStart;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (chunkSize > available) {
        error = "format chunk runs past the end of the file";
        return std::nullopt;
      }
      if (!readFormat(bytes.data() + bodyStart, chunkSize, format, error)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      // The walk ends at the first data chunk, so the format chunk has to come before it.
      data = bytes.data() + bodyStart;
      dataSize = std::min<std::size_t>(chunkSize, available);  // a cut-off download keeps what arrived
      break;
    }
    // Nothing can follow a chunk that runs past the end, so the walk stops and the checks below
    // name what was not found.
    if (chunkSize > available) break;
    // A 5-byte chunk at 36 puts the next header at 36 + 8 + 5 + 1 = 50.
    pos = bodyStart + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no format chunk before the sample data";
    return std::nullopt;
  }
  if (!data) {
    error = "no sample data";
    return std::nullopt;
  }
  PcmSound sound;
  sound.channels = format.channels;
  sound.sampleRate = format.sampleRate;
  const std::size_t bytesPerSample = static_cast<std::size_t>(format.bits / 8);
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames, so 4
  // samples, and 2 bytes are left unused.
  const std::size_t frames = dataSize / static_cast<std::size_t>(format.blockAlign);
  const std::size_t count = frames * static_cast<std::size_t>(format.channels);
  sound.samples.resize(count);
  const bool isFloat = format.tag == kFormatFloat;
  for (std::size_t i = 0; i < count; ++i) sound.samples[i] = toInt16(data + i * bytesPerSample, format.bits, isFloat);
  return sound;
}

std::optional<PcmSound> loadWav(const std::filesystem::path& file, std::string& error) {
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
  auto sound = decodeWav(bytes, error);
  if (!sound) error = file.string() + ": " + error;
  return sound;
}

// Does not check channels or rate itself; saveWav does so before calling.
std::vector<uint8_t> encodeWav(const PcmSound& sound) {
  const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  const uint16_t channels = static_cast<uint16_t>(sound.channels);
  const uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes + 1);
  putTag(out, "RIFF");
  // Counts what follows the first 8 bytes: 100 samples give 36 + 200 = 236 in a file of 244 bytes.
  // Two bytes a sample make dataBytes even, so no padding is added.
  put32(out, 36 + dataBytes + (dataBytes & 1u));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, channels);
  put32(out, rate);
  // Bytes per second: 48000 Hz stereo gives 192000.
  put32(out, rate * channels * 2);
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (int16_t s : sound.samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

bool saveWav(const std::filesystem::path& file, const PcmSound& sound, std::string& error) {
  if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate <= 0) {
    error = "cannot write " + file.string() + ": needs 1 or 2 channels and a sample rate";
    return false;
  }
  const std::vector<uint8_t> bytes = encodeWav(sound);
  // Written beside the target and renamed over it, so a failed write leaves an existing file as it
  // was.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a failed write shows in the check below.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The message is built first because remove overwrites ec.
    error = "cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
