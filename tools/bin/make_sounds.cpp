// Writes the game's sound clips as Ogg Vorbis: content/sounds/{bgm,victory,bubble_push,bubble_pop,button,
// pourwater,no,lift,complete,tick,timeup,gold_up,gold_down,reveal}.ogg.
//
//   make_sounds [--out DIR] [--wav]
//
// The clips are a pure function of tools/sound_synth.cpp and libvorbis; the default folder is the source
// tree's content/sounds. `--wav` writes the synthesised PCM as WAV files as well, to listen to or compare
// with. Prints each clip's length, size, peak and loudness.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound_synth.h"

namespace {

namespace fs = std::filesystem;

// Vorbis quality (-0.1 .. 1): the music bed is soft pads and bells at 22.05 kHz, which stays clean at
// the low end; the effects are short, sharp and played close up, so they get more.
constexpr float kMusicQuality = 0.0f;
constexpr float kEffectQuality = 0.4f;
// Silent frames ahead of each one-shot effect (2.9 ms at 44.1 kHz). Vorbis spreads the coding noise of
// a sharp onset a little way back in time; the lead-in lets it fall in silence instead of on the first
// sample, where it would click. The looping music has none: its end runs straight on into its start.
constexpr int kEffectLeadIn = 128;

struct OggWriter {
  std::vector<unsigned char> bytes;
  void page(const ogg_page& p) {
    bytes.insert(bytes.end(), p.header, p.header + p.header_len);
    bytes.insert(bytes.end(), p.body, p.body + p.body_len);
  }
};

// Encodes `sound` (after `leadIn` silent frames) as one Ogg Vorbis stream with a fixed serial number,
// so the same samples always give the same file.
bool encodeVorbis(const engine::PcmSound& sound, float quality, int leadIn, int serial, std::vector<unsigned char>& out,
                  std::string& error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, sound.channels, sound.sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    error = "libvorbis refuses " + std::to_string(sound.channels) + " channels at " + std::to_string(sound.sampleRate) + " Hz";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "colorpour make_sounds");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  OggWriter w;
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) w.page(page);  // the headers on pages of their own

  const long frames = static_cast<long>(sound.frames());
  const int channels = sound.channels;
  constexpr long kChunk = 4096;
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) w.page(page);
      }
    }
  };
  for (long at = -leadIn; at < frames; at += kChunk) {
    const long n = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        buffer[c][i] = at + i < 0 ? 0.0f : sound.samples[static_cast<std::size_t>((at + i) * channels + c)] / 32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
  drain();
  while (ogg_stream_flush(&stream, &page)) w.page(page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  out = std::move(w.bytes);
  return true;
}

// Whole or not at all: a temporary file beside it, then renamed over it.
bool writeFile(const fs::path& file, const std::vector<unsigned char>& bytes, std::string& error) {
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) || !f.flush()) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::path(COLORPOUR_SOURCE_CONTENT) / "sounds";
  bool alsoWav = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--wav") {
      alsoWav = true;
    } else {
      std::fprintf(stderr, "usage: make_sounds [--out DIR] [--wav]\n");
      return 2;
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  std::uintmax_t total = 0;
  int serial = 1;
  for (const tools::SynthClip& clip : tools::synthesiseGameSounds()) {
    const bool music = clip.name == "bgm";
    const fs::path file = out / (clip.name + ".ogg");
    std::string error;
    std::vector<unsigned char> ogg;
    if (!encodeVorbis(clip.sound, music ? kMusicQuality : kEffectQuality, music ? 0 : kEffectLeadIn, serial++, ogg, error) ||
        !writeFile(file, ogg, error) || (alsoWav && !engine::saveWav(out / (clip.name + ".wav"), clip.sound, error))) {
      std::fprintf(stderr, "make_sounds: %s: %s\n", clip.name.c_str(), error.c_str());
      return 1;
    }
    double peak = 0, sum = 0;
    for (int16_t s : clip.sound.samples) {
      const double v = s / 32768.0;
      peak = std::max(peak, std::fabs(v));
      sum += v * v;
    }
    const double rms = clip.sound.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(clip.sound.samples.size()));
    total += ogg.size();
    std::printf("%-12s %6.2f s %8zu bytes  peak %6.1f dBFS  rms %6.1f dBFS\n", clip.name.c_str(), clip.sound.seconds(),
                ogg.size(), 20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)));
  }
  std::printf("%-12s %8s %8ju bytes in %s\n", "total", "", total, out.string().c_str());
  return 0;
}
