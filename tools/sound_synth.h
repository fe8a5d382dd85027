#pragma once
// The game's sound clips, synthesised: a looping music bed (mono 16-bit PCM at 22.05 kHz) and thirteen
// effects (mono 16-bit at 44.1 kHz). Each clip is a function of the code alone (fixed seeds, no clock): the same compiler and
// maths library rebuild the same files bit for bit; another compiler may differ in the last bits.
//
//   "bgm"          96 s at 80 beats a minute, 32 bars in F major in four sections A A B A (A: Fmaj7,
//                  Am7, Dm7, Bbmaj7; B: Gm7, C7, Am7, Dm7), each with its own melody: detuned pads
//                  under a slow filter sweep, a soft bass, harp-like plucks and a bell melody, in a
//                  small reverb. The loop is seamless: note tails and the reverb of the end run on
//                  into the start, so the last sample leads into the first as any other pair does.
//   "victory"      a rising bell arpeggio into a bright C major chord with sparkles, ~2.4 s
//   "bubble_push"  two rising bubbles, a rounder "bloop", ~0.25 s
//   "bubble_pop"   one quick higher bubble with a tiny click, ~0.16 s
//   "button"       a soft wooden tick, ~0.09 s
//   "pourwater"    a pour of ~1.2 s: band-passed noise whose resonance rises as the tube fills, gurgling
//                  and a stream of small bubbles
//   "no"           a refused pour: two soft, low, falling bloops, ~0.3 s
//   "lift"         a tube lifted: a small rising bubble with a faint glass tink, ~0.2 s
//   "complete"     a tube done: a bubble rising into a soft bell fifth and sparkles, ~1 s
//   "tick"         the daily clock's last ten seconds: a soft wooden "tok" with a faint ring, ~0.14 s
//   "timeup"       the daily clock ran out: three warm bells falling G5 E5 C5 over a low C, ~1.8 s
//   "gold_up"      gold counting up: a run of six small coin chimes rising along a major pentatonic
//                  scale into a bright pair, ~0.9 s with its tail
//   "gold_down"    gold counting down (spent): four softer chimes stepping down, ~0.7 s
//   "reveal"       a covered layer shown: a round pop and two soft glass notes rising a third, ~0.4 s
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
engine::PcmSound synthNo();
engine::PcmSound synthLift();
engine::PcmSound synthComplete();
engine::PcmSound synthTick();
engine::PcmSound synthTimeUp();
engine::PcmSound synthGoldUp();
engine::PcmSound synthGoldDown();
engine::PcmSound synthReveal();

struct SynthClip {
  std::string name;  // the clip's name in the sound table, and its file name without ".ogg"
  engine::PcmSound sound;
};

// All fourteen, in the order above.
std::vector<SynthClip> synthesiseGameSounds();

}  // namespace tools
