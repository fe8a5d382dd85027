#include "tools/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRate = kSynthRate;

using Buffer = std::vector<float>;

// A small deterministic generator (xorshift64*), so every build of the clips is identical.
class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed ? seed : 1) {}
  double unit() {  // [0, 1)
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<double>((s_ * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
  }
  double bipolar() { return unit() * 2 - 1; }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  uint64_t s_;
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
std::size_t samplesOf(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// Writes into `out`, either cut at its end or wrapped round to its start (for a loop).
struct Sink {
  Buffer& out;
  bool wrap = false;
  void add(std::size_t i, double v) const {
    if (i < out.size())
      out[i] += static_cast<float>(v);
    else if (wrap)
      out[i % out.size()] += static_cast<float>(v);
  }
};

// Smooth 0 -> 1 over `len` (raised cosine); 1 when len <= 0.
double smoothRise(double t, double len) {
  if (len <= 0 || t >= len) return 1;
  if (t <= 0) return 0;
  return 0.5 - 0.5 * std::cos(kPi * t / len);
}

// Band-limited sawtooth step correction (polyBLEP).
double polyBlep(double phase, double dt) {
  if (phase < dt) {
    const double t = phase / dt;
    return t + t - t * t - 1;
  }
  if (phase > 1 - dt) {
    const double t = (phase - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// RBJ biquad, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  enum class Kind { LowPass, HighPass, BandPass };
  void set(Kind kind, double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double nb0, nb1, nb2;
    switch (kind) {
      case Kind::LowPass: nb0 = (1 - c) / 2, nb1 = 1 - c, nb2 = (1 - c) / 2; break;
      case Kind::HighPass: nb0 = (1 + c) / 2, nb1 = -(1 + c), nb2 = (1 + c) / 2; break;
      default: nb0 = alpha, nb1 = 0, nb2 = -alpha; break;  // band-pass, 0 dB peak
    }
    const double a0 = 1 + alpha;
    b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  }
  double process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// A small mono room (Schroeder/Moorer: damped parallel combs into series all-passes).
class Reverb {
 public:
  Reverb(double roomSize, double damping) : feedback_(roomSize), damp_(damping) {
    static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllPasses{556, 441, 341, 225};
    for (int n : kCombs) combs_.push_back({Buffer(static_cast<std::size_t>(n), 0.0f), 0, 0.0});
    for (int n : kAllPasses) allPasses_.push_back({Buffer(static_cast<std::size_t>(n), 0.0f), 0, 0.0});
  }
  double process(double x) {
    const double in = x * 0.015;
    double out = 0;
    for (Line& c : combs_) {
      const double y = c.buf[c.pos];
      c.state = y * (1 - damp_) + c.state * damp_;
      c.buf[c.pos] = static_cast<float>(in + c.state * feedback_);
      c.pos = (c.pos + 1) % c.buf.size();
      out += y;
    }
    for (Line& a : allPasses_) {
      const double y = a.buf[a.pos];
      a.buf[a.pos] = static_cast<float>(out + y * 0.5);
      a.pos = (a.pos + 1) % a.buf.size();
      out = y - out;
    }
    return out;
  }

 private:
  struct Line {
    Buffer buf;
    std::size_t pos;
    double state;
  };
  double feedback_, damp_;
  std::vector<Line> combs_, allPasses_;
};

// Adds the room to `dry`: wet and dry mixed. For a loop, the room runs over the loop twice and the
// second pass is kept, so the reverb of the end is already sounding at the start.
void addReverb(Buffer& dry, double roomSize, double damping, double wet, bool loop) {
  Reverb room(roomSize, damping);
  const std::size_t n = dry.size();
  Buffer out(n);
  for (int pass = loop ? 0 : 1; pass < 2; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      const double w = room.process(dry[i]);
      if (pass == 1) out[i] = static_cast<float>(dry[i] * (1 - wet * 0.5) + w * wet);
    }
  dry.swap(out);
}

// ---- voices -----------------------------------------------------------------------------------------

// Three detuned band-limited saws with a slow swell; the pad bus is filtered afterwards.
void padNote(const Sink& sink, double start, double length, double note, double amp, Noise& rng) {
  constexpr double kAttack = 1.4, kRelease = 2.2;
  constexpr std::array<double, 3> kCents{-9.0, 0.0, 8.0};
  const std::size_t first = samplesOf(start), count = samplesOf(length + kRelease);
  for (double cents : kCents) {
    const double hz = midiHz(note + cents / 100.0), dt = hz / kRate;
    double phase = rng.unit();
    const double driftRate = rng.range(0.15, 0.3), driftPhase = rng.unit() * kTwoPi;
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double env = smoothRise(t, kAttack);
      if (t > length) env *= std::exp(-(t - length) / (kRelease / 3));
      const double saw = 2 * phase - 1 - polyBlep(phase, dt);
      sink.add(first + i, saw * env * amp / kCents.size());
      // A slow drift of a few cents keeps the voices moving against each other.
      const double drift = 1 + 0.0015 * std::sin(kTwoPi * driftRate * t + driftPhase);
      phase += dt * drift;
      if (phase >= 1) phase -= 1;
    }
  }
}

// Bell-like tone: a few partials, the higher ones dying sooner.
void bellNote(const Sink& sink, double start, double note, double amp, double ring = 1.6) {
  struct Partial {
    double ratio, gain, decay;
  };
  static constexpr std::array<Partial, 4> kPartials{{{1.0, 1.0, 1.0}, {2.0, 0.32, 0.45}, {3.01, 0.1, 0.22}, {4.17, 0.05, 0.12}}};
  const double hz = midiHz(note);
  const std::size_t first = samplesOf(start), count = samplesOf(ring * 4);
  for (const Partial& p : kPartials) {
    const double f = hz * p.ratio;
    if (f > kRate * 0.45) continue;
    const double tau = ring * p.decay;
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double env = smoothRise(t, 0.004) * std::exp(-t / tau);
      sink.add(first + i, std::sin(kTwoPi * f * t) * env * amp * p.gain);
    }
  }
}

// Plucked string (Karplus-Strong) from a softened noise burst: harp-like, mellow.
void pluckNote(const Sink& sink, double start, double note, double amp, double seconds, Noise& rng) {
  const double hz = midiHz(note);
  const auto period = static_cast<std::size_t>(std::max(2.0, std::round(kRate / hz)));
  // A dark excitation (noise through two smoothing passes) gives a soft, felt-like pluck.
  Buffer line(period);
  double lp1 = 0, lp2 = 0;
  for (float& s : line) {
    lp1 = lp1 * 0.75 + rng.bipolar() * 0.25;
    lp2 = lp2 * 0.75 + lp1 * 0.25;
    s = static_cast<float>(lp2 * 3);
  }
  const std::size_t first = samplesOf(start), count = samplesOf(seconds);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t next = (pos + 1) % period;
    const double y = line[pos];
    line[pos] = static_cast<float>(0.497 * (line[pos] + line[next]));
    pos = next;
    const double t = static_cast<double>(i) / kRate;
    const double fadeOut = t > seconds - 0.05 ? std::max(0.0, (seconds - t) / 0.05) : 1.0;
    sink.add(first + i, y * amp * fadeOut * smoothRise(t, 0.003));
  }
}

// A round sine bass with a touch of its octave.
void bassNote(const Sink& sink, double start, double length, double note, double amp) {
  const double hz = midiHz(note);
  const std::size_t first = samplesOf(start), count = samplesOf(length + 0.6);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = smoothRise(t, 0.06) * (0.55 + 0.45 * std::exp(-t / 1.2));
    if (t > length) env *= std::exp(-(t - length) / 0.15);
    const double v = std::sin(kTwoPi * hz * t) + 0.18 * std::sin(kTwoPi * 2 * hz * t);
    sink.add(first + i, v * env * amp);
  }
}

// A bubble: a decaying sine whose pitch glides from f0 to f1 (a bubble's resonance rises as it forms).
void bubble(const Sink& sink, double start, double f0, double f1, double glide, double tau, double amp) {
  const std::size_t first = samplesOf(start), count = samplesOf(tau * 7);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = std::min(1.0, t / glide);
    const double f = f0 * std::pow(f1 / f0, k * (2 - k));  // eases into the target pitch
    const double env = smoothRise(t, 0.0025) * std::exp(-t / tau);
    sink.add(first + i, std::sin(phase) * env * amp);
    phase += kTwoPi * f / kRate;
  }
}

// ---- finishing --------------------------------------------------------------------------------------

// Gentle saturation, then scaled so the loudest sample sits at `peak`.
void master(Buffer& b, double peak) {
  double maxAbs = 0;
  for (float s : b) maxAbs = std::max(maxAbs, static_cast<double>(std::fabs(s)));
  if (maxAbs <= 0) return;
  // Drive into tanh only a little: rounds off the rare peaks without audible distortion.
  const double drive = 0.7 / maxAbs;
  double outMax = 0;
  for (float& s : b) {
    s = static_cast<float>(std::tanh(s * drive));
    outMax = std::max(outMax, static_cast<double>(std::fabs(s)));
  }
  for (float& s : b) s = static_cast<float>(s * peak / outMax);
}

// Short fades at both ends so a one-shot starts and stops without a click.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const std::size_t in = std::min(b.size(), samplesOf(inSeconds)), out = std::min(b.size(), samplesOf(outSeconds));
  for (std::size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(smoothRise(static_cast<double>(i), static_cast<double>(in)));
  for (std::size_t i = 0; i < out; ++i)
    b[b.size() - 1 - i] *= static_cast<float>(smoothRise(static_cast<double>(i), static_cast<double>(out)));
}

// To 16 bits with triangular dither.
engine::PcmSound toPcm(const Buffer& b, uint64_t seed) {
  Noise dither(seed);
  engine::PcmSound s;
  s.channels = 1;
  s.sampleRate = kSynthRate;
  s.samples.reserve(b.size());
  for (float v : b) {
    const double d = (dither.unit() - dither.unit());  // +-1 LSB, triangular
    const double x = std::clamp(static_cast<double>(v) * 32767.0 + d, -32768.0, 32767.0);
    s.samples.push_back(static_cast<int16_t>(std::lround(x)));
  }
  return s;
}

// At half the rate (the music bed: nothing in it needs the top octave): a steep low-pass below the new
// Nyquist frequency, run round the loop so the seam stays seamless, then every second sample.
engine::PcmSound halfRate(const Buffer& b, uint64_t seed) {
  Biquad lp1, lp2;
  lp1.set(Biquad::Kind::LowPass, kRate * 0.22, 0.54);
  lp2.set(Biquad::Kind::LowPass, kRate * 0.22, 1.31);
  Buffer half(b.size() / 2);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < half.size() * 2; ++i) {
      const double y = lp2.process(lp1.process(b[i]));
      if (pass == 1 && i % 2 == 0) half[i / 2] = static_cast<float>(y);
    }
  engine::PcmSound s = toPcm(half, seed);
  s.sampleRate = kSynthRate / 2;
  return s;
}

}  // namespace

// ---- the clips --------------------------------------------------------------------------------------

engine::PcmSound synthBgm() {
  constexpr double kBeat = 60.0 / 80.0;
  constexpr int kSectionBeats = 32;
  constexpr int kSections = 4;
  constexpr double kLength = kSections * kSectionBeats * kBeat;  // 96 s
  Noise rng(0xB63);
  Buffer pads(samplesOf(kLength), 0.0f), rest(samplesOf(kLength), 0.0f);
  const Sink padSink{pads, true}, sink{rest, true};

  struct Chord {
    std::array<int, 4> pad;
    int bass;
    std::array<int, 4> arp;
  };
  // A: Fmaj7, Am7, Dm7, Bbmaj7; B: Gm7, C7, Am7, Dm7. Two bars each, voiced close so the pad barely
  // moves. The bed plays A, A, B, A, each time with its own melody, and ends leading back into the start.
  using Progression = std::array<Chord, 4>;
  const Progression a{{
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},
      {{52, 57, 60, 64}, 45, {64, 67, 69, 72}},
      {{50, 53, 57, 60}, 38, {62, 65, 69, 72}},
      {{50, 53, 57, 58}, 46, {62, 65, 70, 69}},
  }};
  const Progression b{{
      {{50, 53, 55, 58}, 43, {67, 70, 74, 77}},
      {{52, 55, 58, 60}, 48, {64, 67, 70, 72}},
      {{52, 55, 57, 60}, 45, {64, 67, 69, 72}},
      {{50, 53, 57, 60}, 38, {62, 65, 69, 72}},
  }};
  struct Note {
    double beat;
    int note;
    double amp;
  };
  // The bell melodies: F major pentatonic with chord tones, plenty of space; the last one thins out.
  static constexpr std::array<Note, 22> kMelody1{{
      {0, 72, 1.0}, {1, 77, 0.9}, {2, 81, 1.0}, {4.5, 79, 0.7}, {5, 77, 0.85}, {6, 72, 0.8},
      {8, 76, 1.0}, {9.5, 79, 0.7}, {10, 81, 0.95}, {13, 84, 0.85}, {14, 81, 0.8},
      {16, 77, 1.0}, {17, 81, 0.85}, {18, 79, 0.8}, {19, 77, 0.75}, {20, 74, 0.9},
      {24, 74, 0.9}, {25, 77, 0.85}, {26, 81, 1.0}, {27.5, 79, 0.7}, {28, 77, 0.9}, {30, 72, 0.6},
  }};
  static constexpr std::array<Note, 17> kMelody2{{
      {0, 81, 0.9}, {1.5, 79, 0.7}, {2, 77, 0.9}, {4, 72, 0.8}, {6, 74, 0.7},
      {8, 76, 0.9}, {10, 79, 0.85}, {11, 81, 0.7}, {12, 84, 0.9},
      {16, 86, 0.8}, {17.5, 84, 0.7}, {18, 81, 0.85}, {20, 77, 0.8},
      {24, 79, 0.85}, {26, 77, 0.8}, {27, 74, 0.7}, {28, 72, 0.85},
  }};
  static constexpr std::array<Note, 15> kMelody3{{
      {0, 74, 0.9}, {1, 77, 0.8}, {2, 82, 0.95}, {5, 81, 0.7},
      {8, 79, 0.9}, {9, 76, 0.75}, {10, 72, 0.8}, {13, 74, 0.7},
      {16, 76, 0.9}, {17, 79, 0.8}, {18, 84, 0.9}, {21, 81, 0.7},
      {24, 81, 0.85}, {26, 77, 0.8}, {29, 74, 0.7},
  }};
  static constexpr std::array<Note, 9> kMelody4{{
      {0, 72, 0.8}, {2, 77, 0.7}, {8, 76, 0.8}, {10, 81, 0.7}, {16, 77, 0.8}, {18, 74, 0.7},
      {24, 74, 0.7}, {26, 77, 0.65}, {28, 79, 0.55},
  }};
  struct Section {
    const Progression* chords;
    const Note* melody;
    std::size_t notes;
    bool plucks;
  };
  const std::array<Section, kSections> sections{{
      {&a, kMelody1.data(), kMelody1.size(), true},
      {&a, kMelody2.data(), kMelody2.size(), true},
      {&b, kMelody3.data(), kMelody3.size(), true},
      {&a, kMelody4.data(), kMelody4.size(), false},
  }};
  for (std::size_t sec = 0; sec < sections.size(); ++sec) {
    const Section& section = sections[sec];
    const double base = static_cast<double>(sec) * kSectionBeats * kBeat;
    for (std::size_t c = 0; c < section.chords->size(); ++c) {
      const Chord& chord = (*section.chords)[c];
      const double at = base + static_cast<double>(c) * 8 * kBeat;
      for (int n : chord.pad) padNote(padSink, at, 8 * kBeat - 0.3, n, 0.16, rng);
      bassNote(sink, at, 4 * kBeat - 0.2, chord.bass, 0.26);
      bassNote(sink, at + 4 * kBeat, 4 * kBeat - 0.3, chord.bass, 0.2);
      // A light syncopated figure of plucks in each bar, an octave over the pad (the last section keeps
      // only the first bar's, so the bed breathes before it starts again).
      static constexpr std::array<double, 5> kArpBeats{0.0, 0.5, 1.5, 2.0, 3.0};
      static constexpr std::array<int, 5> kArpNotes{0, 1, 2, 3, 2};
      for (int bar = 0; bar < 2; ++bar) {
        if (!section.plucks && bar == 1) continue;
        for (std::size_t k = 0; k < kArpBeats.size(); ++k) {
          const double t = at + (bar * 4 + kArpBeats[k]) * kBeat;
          const double accent = k == 0 ? 1.0 : 0.75;
          pluckNote(sink, t, chord.arp[static_cast<std::size_t>(kArpNotes[k])] + (bar == 1 && k == 3 ? 2 : 0),
                    0.085 * accent, 1.6, rng);
        }
      }
    }
    for (std::size_t k = 0; k < section.notes; ++k)
      bellNote(sink, base + section.melody[k].beat * kBeat, section.melody[k].note, 0.2 * section.melody[k].amp, 1.5);
  }

  // The pads through a low-pass that opens and closes every 12 s, and the whole bed through a rumble
  // cut. Both run over the loop twice, keeping the second pass, so the filters enter the start with the
  // state they have at the end.
  Biquad lp, rumble;
  rumble.set(Biquad::Kind::HighPass, 35, 0.7);
  Buffer mix(pads.size());
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < pads.size(); ++i) {
      if (i % 32 == 0) {
        const double t = static_cast<double>(i) / kRate;
        const double sweep = 0.5 - 0.5 * std::cos(kTwoPi * 8 * t / kLength);
        lp.set(Biquad::Kind::LowPass, 700 + 1100 * sweep, 0.8);
      }
      const double y = rumble.process(lp.process(pads[i]) + rest[i]);
      if (pass == 1) mix[i] = static_cast<float>(y);
    }
  addReverb(mix, 0.82, 0.35, 0.35, true);
  master(mix, 0.6);
  return halfRate(mix, 0xB63);
}

engine::PcmSound synthVictory() {
  Noise rng(0x71C);
  Buffer b(samplesOf(2.4), 0.0f);
  const Sink sink{b, false};
  // G4 C5 E5 rising into a held C major chord.
  const std::array<std::pair<double, int>, 3> kLead{{{0.0, 67}, {0.09, 72}, {0.18, 76}}};
  for (auto [t, n] : kLead) {
    bellNote(sink, t, n, 0.35, 0.5);
    pluckNote(sink, t, n - 12, 0.2, 0.5, rng);
  }
  constexpr double kChord = 0.3;
  for (int n : {79, 84, 88}) bellNote(sink, kChord, n, 0.3, 1.2);
  Buffer brass(b.size(), 0.0f);
  const Sink brassSink{brass, false};
  for (int n : {60, 64, 67, 72}) padNote(brassSink, kChord - 0.02, 0.9, n, 0.22, rng);
  // The chord swells fast (a brighter, brassier pad than the music's): scale its slow attack up.
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 3200, 0.7);
  const std::size_t at = samplesOf(kChord);
  for (std::size_t i = 0; i < brass.size(); ++i) {
    const double t = i >= at ? static_cast<double>(i - at) / kRate : 0;
    const double boost = i >= at ? 1.0 + 2.5 * std::exp(-t / 0.25) * std::min(1.0, t / 0.03) : 0.0;
    b[i] += static_cast<float>(lp.process(brass[i]) * boost);
  }
  pluckNote(sink, kChord, 48, 0.3, 1.8, rng);
  // Sparkles: quick high bell notes of the chord, scattered over the held part.
  for (int k = 0; k < 9; ++k) {
    static constexpr std::array<int, 5> kSparkle{91, 96, 100, 103, 108};
    const double t = 0.38 + 0.12 * k + rng.range(-0.03, 0.03);
    bellNote(sink, t, kSparkle[static_cast<std::size_t>(rng.unit() * kSparkle.size())], 0.07 * (1 - k / 12.0), 0.25);
  }
  addReverb(b, 0.78, 0.3, 0.3, false);
  fadeEdges(b, 0.002, 0.35);
  master(b, 0.85);
  return toPcm(b, 0x71C);
}

engine::PcmSound synthBubblePush() {
  Buffer b(samplesOf(0.26), 0.0f);
  const Sink sink{b, false};
  bubble(sink, 0.0, 320, 620, 0.07, 0.045, 0.9);
  bubble(sink, 0.055, 480, 900, 0.05, 0.03, 0.55);
  // A soft low body under the first bubble.
  bubble(sink, 0.0, 160, 220, 0.06, 0.03, 0.25);
  addReverb(b, 0.6, 0.5, 0.15, false);
  fadeEdges(b, 0.001, 0.06);
  master(b, 0.8);
  return toPcm(b, 0xB0B);
}

engine::PcmSound synthBubblePop() {
  Noise rng(0x909);
  Buffer b(samplesOf(0.16), 0.0f);
  const Sink sink{b, false};
  bubble(sink, 0.004, 700, 1300, 0.03, 0.022, 0.85);
  // The skin breaking: a few milliseconds of bright noise.
  Biquad hp;
  hp.set(Biquad::Kind::HighPass, 2500, 0.7);
  for (std::size_t i = 0; i < samplesOf(0.006); ++i) {
    const double t = static_cast<double>(i) / kRate;
    sink.add(i, hp.process(rng.bipolar()) * 0.35 * std::exp(-t / 0.0015));
  }
  addReverb(b, 0.55, 0.5, 0.12, false);
  fadeEdges(b, 0.0005, 0.04);
  master(b, 0.75);
  return toPcm(b, 0x909);
}

engine::PcmSound synthButton() {
  Noise rng(0xC11);
  Buffer b(samplesOf(0.09), 0.0f);
  const Sink sink{b, false};
  // A damped wooden tick: two low partials and a breath of filtered noise, nothing sharp.
  bubble(sink, 0.0, 1250, 1180, 0.02, 0.009, 0.5);
  bubble(sink, 0.0, 620, 600, 0.02, 0.016, 0.6);
  Biquad bp;
  bp.set(Biquad::Kind::BandPass, 1800, 1.2);
  for (std::size_t i = 0; i < samplesOf(0.01); ++i) {
    const double t = static_cast<double>(i) / kRate;
    sink.add(i, bp.process(rng.bipolar()) * 0.5 * std::exp(-t / 0.002));
  }
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 4000, 0.7);
  for (float& s : b) s = static_cast<float>(lp.process(s));
  fadeEdges(b, 0.0005, 0.03);
  master(b, 0.55);
  return toPcm(b, 0xC11);
}

engine::PcmSound synthPourWater() {
  constexpr double kLength = 1.2;
  Noise rng(0x3A7E5);
  Buffer b(samplesOf(kLength + 0.3), 0.0f);
  const Sink sink{b, false};
  const std::size_t n = b.size();

  // The stream: noise through a resonance that rises as the tube fills, with a darker rumble under it.
  Biquad body, rumble;
  rumble.set(Biquad::Kind::LowPass, 380, 0.7);
  std::array<double, 3> gurgleHz{6.5, 9.7, 13.3};
  std::array<double, 3> gurglePhase{rng.unit() * kTwoPi, rng.unit() * kTwoPi, rng.unit() * kTwoPi};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate, progress = t / kLength;
    if (i % 32 == 0) body.set(Biquad::Kind::BandPass, 650 + 650 * progress, 2.2);
    double gurgle = 0;
    for (std::size_t k = 0; k < gurgleHz.size(); ++k) gurgle += std::sin(kTwoPi * gurgleHz[k] * t + gurglePhase[k]);
    const double am = 0.65 + 0.35 * gurgle / 3;
    const double env = smoothRise(t, 0.06) * (t > kLength - 0.25 ? std::exp(-(t - (kLength - 0.25)) / 0.08) : 1.0);
    const double noise = rng.bipolar();
    sink.add(i, (body.process(noise) * 0.55 + rumble.process(noise) * 0.22) * am * env);
  }
  // Bubbles: a random stream, denser in the middle of the pour, pitched up as the level rises.
  double t = 0.02;
  while (t < kLength - 0.1) {
    const double progress = t / kLength;
    const double density = 28 + 30 * std::sin(kPi * progress);
    t += -std::log(1 - rng.unit()) / density;
    const double f0 = rng.range(380, 1000) * (1 + 0.5 * progress);
    const double amp = rng.range(0.05, 0.2) * (t > kLength - 0.25 ? 0.4 : 1.0);
    bubble(sink, t, f0, f0 * rng.range(1.3, 1.9), rng.range(0.01, 0.03), rng.range(0.008, 0.022), amp);
  }
  // Gentle top cut: water, not hiss.
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 5000, 0.7);
  for (float& s : b) s = static_cast<float>(lp.process(s));
  addReverb(b, 0.6, 0.45, 0.18, false);
  fadeEdges(b, 0.003, 0.12);
  master(b, 0.8);
  return toPcm(b, 0x3A7E5);
}

engine::PcmSound synthNo() {
  Buffer b(samplesOf(0.34), 0.0f);
  const Sink sink{b, false};
  // "Uh-uh": two soft, low, falling bloops, the second lower, muffled.
  bubble(sink, 0.0, 330, 290, 0.05, 0.045, 0.7);
  bubble(sink, 0.13, 260, 215, 0.06, 0.055, 0.75);
  bubble(sink, 0.13, 130, 110, 0.06, 0.05, 0.2);
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 1400, 0.7);
  for (float& x : b) x = static_cast<float>(lp.process(x));
  addReverb(b, 0.55, 0.55, 0.12, false);
  fadeEdges(b, 0.002, 0.08);
  master(b, 0.6);
  return toPcm(b, 0x40);
}

engine::PcmSound synthLift() {
  Buffer b(samplesOf(0.22), 0.0f);
  const Sink sink{b, false};
  // A light glassy lift: one small rising bubble with a faint high tink over it.
  bubble(sink, 0.0, 420, 760, 0.05, 0.03, 0.7);
  bellNote(sink, 0.012, 96, 0.08, 0.12);
  addReverb(b, 0.55, 0.5, 0.14, false);
  fadeEdges(b, 0.001, 0.06);
  master(b, 0.6);
  return toPcm(b, 0x11F7);
}

engine::PcmSound synthComplete() {
  Noise rng(0xC0DE);
  Buffer b(samplesOf(1.1), 0.0f);
  const Sink sink{b, false};
  // A tube done: a rising bubble into a soft bell fifth (C6, G6) with two small sparkles after it.
  bubble(sink, 0.0, 380, 900, 0.08, 0.04, 0.5);
  bellNote(sink, 0.05, 84, 0.26, 0.7);
  bellNote(sink, 0.12, 91, 0.2, 0.8);
  pluckNote(sink, 0.05, 72, 0.12, 0.6, rng);
  for (int k = 0; k < 3; ++k) bellNote(sink, 0.26 + 0.09 * k, 96 + 3 * k, 0.05, 0.2);
  addReverb(b, 0.72, 0.35, 0.25, false);
  fadeEdges(b, 0.002, 0.25);
  master(b, 0.7);
  return toPcm(b, 0xC0DE);
}

engine::PcmSound synthTick() {
  Noise rng(0x71C4);
  Buffer b(samplesOf(0.14), 0.0f);
  const Sink sink{b, false};
  // A clock's soft "tok": a hollow wooden knock (two damped partials a fifth apart) with a breath of
  // filtered noise and a faint glassy ring, low-passed so it never pricks through the music.
  bubble(sink, 0.0, 1480, 1400, 0.015, 0.012, 0.55);
  bubble(sink, 0.0, 990, 940, 0.015, 0.02, 0.6);
  bellNote(sink, 0.002, 88, 0.05, 0.09);
  Biquad bp;
  bp.set(Biquad::Kind::BandPass, 2400, 1.4);
  for (std::size_t i = 0; i < samplesOf(0.008); ++i) {
    const double t = static_cast<double>(i) / kRate;
    sink.add(i, bp.process(rng.bipolar()) * 0.35 * std::exp(-t / 0.0018));
  }
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 5200, 0.7);
  for (float& x : b) x = static_cast<float>(lp.process(x));
  addReverb(b, 0.5, 0.5, 0.1, false);
  fadeEdges(b, 0.0005, 0.05);
  master(b, 0.5);
  return toPcm(b, 0x71C4);
}

engine::PcmSound synthTimeUp() {
  Noise rng(0x71E0);
  Buffer b(samplesOf(1.8), 0.0f);
  const Sink sink{b, false};
  // The clock runs out: three warm bells falling G5 E5 C5, the last one held over a soft low C and a
  // muted pluck, like a kitchen timer's chime rather than a buzzer.
  const std::array<std::pair<double, int>, 3> kFall{{{0.0, 79}, {0.16, 76}, {0.32, 72}}};
  for (auto [t, n] : kFall) {
    bellNote(sink, t, n, 0.32, t < 0.3 ? 0.45 : 1.1);
    pluckNote(sink, t, n - 12, 0.14, 0.45, rng);
  }
  bellNote(sink, 0.32, 60, 0.22, 1.0);
  Buffer pad(b.size(), 0.0f);
  const Sink padSink{pad, false};
  for (int n : {48, 55, 60}) padNote(padSink, 0.3, 0.7, n, 0.12, rng);
  Biquad lp;
  lp.set(Biquad::Kind::LowPass, 1800, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] += static_cast<float>(lp.process(pad[i]));
  addReverb(b, 0.75, 0.35, 0.28, false);
  fadeEdges(b, 0.002, 0.4);
  master(b, 0.75);
  return toPcm(b, 0x71E0);
}

// A coin's chime: a bright bell with a quick metallic partial a little sharp of two octaves and a
// soft tick at the strike, so a run of them reads as coins, not as a melody.
void coinChime(const Sink& sink, double start, double note, double amp, Noise& rng) {
  bellNote(sink, start, note, amp, 0.22);
  bellNote(sink, start, note + 24.3, amp * 0.18, 0.06);
  const std::size_t first = samplesOf(start), count = samplesOf(0.004);
  double lp = 0;
  for (std::size_t i = 0; i < count; ++i) {
    lp = lp * 0.6 + rng.bipolar() * 0.4;
    const double t = static_cast<double>(i) / kRate;
    sink.add(first + i, lp * amp * 0.25 * std::exp(-t / 0.0012));
  }
}

engine::PcmSound synthGoldUp() {
  Noise rng(0x601D);
  Buffer b(samplesOf(0.95), 0.0f);
  const Sink sink{b, false};
  // Six chimes up the major pentatonic from A5 (the count's half second), then a bright pair.
  static constexpr std::array<double, 6> kSteps{81, 83, 85, 88, 90, 93};
  for (std::size_t k = 0; k < kSteps.size(); ++k)
    coinChime(sink, 0.07 * static_cast<double>(k), kSteps[k], 0.18 + 0.02 * static_cast<double>(k), rng);
  bellNote(sink, 0.44, 93, 0.2, 0.45);
  bellNote(sink, 0.44, 97, 0.12, 0.4);
  addReverb(b, 0.5, 0.45, 0.16, false);
  fadeEdges(b, 0.001, 0.2);
  master(b, 0.55);
  return toPcm(b, 0x601D);
}

engine::PcmSound synthGoldDown() {
  Noise rng(0x601E);
  Buffer b(samplesOf(0.75), 0.0f);
  const Sink sink{b, false};
  // Four softer chimes stepping down from E6: gold paid out.
  static constexpr std::array<double, 4> kSteps{88, 85, 83, 81};
  for (std::size_t k = 0; k < kSteps.size(); ++k) coinChime(sink, 0.08 * static_cast<double>(k), kSteps[k], 0.2, rng);
  addReverb(b, 0.45, 0.5, 0.14, false);
  fadeEdges(b, 0.001, 0.2);
  master(b, 0.45);
  return toPcm(b, 0x601E);
}

engine::PcmSound synthReveal() {
  Buffer b(samplesOf(0.42), 0.0f);
  const Sink sink{b, false};
  // A covered layer shown: a round little pop, then two soft glassy notes rising a major third (E6, G#6)
  // like a cover turned over, in a small room.
  bubble(sink, 0.0, 520, 1150, 0.035, 0.022, 0.55);
  bellNote(sink, 0.03, 88, 0.12, 0.32);
  bellNote(sink, 0.085, 92, 0.1, 0.4);
  addReverb(b, 0.6, 0.45, 0.2, false);
  fadeEdges(b, 0.001, 0.12);
  master(b, 0.55);
  return toPcm(b, 0x5EE1);
}

std::vector<SynthClip> synthesiseGameSounds() {
  std::vector<SynthClip> clips;
  clips.push_back({"bgm", synthBgm()});
  clips.push_back({"victory", synthVictory()});
  clips.push_back({"bubble_push", synthBubblePush()});
  clips.push_back({"bubble_pop", synthBubblePop()});
  clips.push_back({"button", synthButton()});
  clips.push_back({"pourwater", synthPourWater()});
  clips.push_back({"no", synthNo()});
  clips.push_back({"lift", synthLift()});
  clips.push_back({"complete", synthComplete()});
  clips.push_back({"tick", synthTick()});
  clips.push_back({"timeup", synthTimeUp()});
  clips.push_back({"gold_up", synthGoldUp()});
  clips.push_back({"gold_down", synthGoldDown()});
  clips.push_back({"reveal", synthReveal()});
  return clips;
}

}  // namespace tools
