// Writes the game's sound clips: content/sounds/{bgm,victory,bubble_push,bubble_pop,button,pourwater,
// no,lift,complete}.wav.
//
//   make_sounds [--out DIR]
//
// The clips are a pure function of tools/sound_synth.cpp; the default folder is the source tree's
// content/sounds. Prints each clip's length, size, peak and loudness.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sound_synth.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path out = fs::path(COLORPOUR_SOURCE_CONTENT) / "sounds";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: make_sounds [--out DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  std::uintmax_t total = 0;
  for (const tools::SynthClip& clip : tools::synthesiseGameSounds()) {
    const fs::path file = out / (clip.name + ".wav");
    std::string error;
    if (!engine::saveWav(file, clip.sound, error)) {
      std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
      return 1;
    }
    double peak = 0, sum = 0;
    for (int16_t s : clip.sound.samples) {
      const double v = s / 32768.0;
      peak = std::max(peak, std::fabs(v));
      sum += v * v;
    }
    const double rms = clip.sound.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(clip.sound.samples.size()));
    const std::uintmax_t size = fs::file_size(file);
    total += size;
    std::printf("%-12s %6.2f s %8ju bytes  peak %6.1f dBFS  rms %6.1f dBFS\n", clip.name.c_str(), clip.sound.seconds(),
                size, 20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)));
  }
  std::printf("%-12s %8s %8ju bytes in %s\n", "total", "", total, out.string().c_str());
  return 0;
}
