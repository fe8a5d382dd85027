#pragma once
// The game's sound clips, synthesised: a looping music bed and five effects, all mono 16-bit PCM at
// 44.1 kHz. Each clip is a function of the code alone (fixed seeds, no clock): the same compiler and
// maths library rebuild the same files bit for bit; another compiler may differ in the last bits.
//
//   "bgm"          24 s at 80 beats a minute, 8 bars in F major (Fmaj7, Am7, Dm7, Bbmaj7): detuned pads
//                  under a slow filter sweep, a soft bass, harp-like plucks and a bell melody, in a
//                  small reverb. The loop is seamless: note tails and the reverb of the end run on
//                  into the start, so the last sample leads into the first as any other pair does.
//   "victory"      a rising bell arpeggio into a bright C major chord with sparkles, ~2.4 s
//   "bubble_push"  two rising bubbles, a rounder "bloop", ~0.25 s
//   "bubble_pop"   one quick higher bubble with a tiny click, ~0.16 s
//   "button"       a soft wooden tick, ~0.09 s
//   "pourwater"    a pour of ~1.2 s: band-passed noise whose resonance rises as the tube fills, gurgling
//                  and a stream of small bubbles
#include <string>
#include <vector>

#include "engine/platform/wav.h"

namespace tools {

inline constexpr int kSynthRate = 44100;

engine::PcmSound synthBgm();
engine::PcmSound synthVictory();
engine::PcmSound synthBubblePush();
engine::PcmSound synthBubblePop();
engine::PcmSound synthButton();
engine::PcmSound synthPourWater();

struct SynthClip {
  std::string name;  // the clip's name in the sound table, and its file name without ".wav"
  engine::PcmSound sound;
};

// All six, in the order above.
std::vector<SynthClip> synthesiseGameSounds();

}  // namespace tools
