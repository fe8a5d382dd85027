/*
 * Maps short sound keys to clip files with a volume and a loop flag, and plays them through the
 * current sound player. Music and effects have separate lists, so a key is found only by the
 * function for its kind. The table is filled once, on first use; an unknown key or an empty clip
 * path logs an error and returns -1 without reaching the player.
 */
#include "game/shell/sound_local_assets.h"

#include "engine/core/log.h"
#include "engine/platform/sound_player.h"

namespace game {

SoundLocalAssets SoundLocalAssets::shipped() {
  SoundLocalAssets t;
  t.musicLocalFiles = {{"bgm", "sounds/bgm.ogg", 0.6f, true}};
  t.soundLocalFiles = {{"victory", "sounds/victory.ogg", 1.0f, false},
                       {"bubble_push", "sounds/bubble_push.ogg", 0.8f, false},
                       {"bubble_pop", "sounds/bubble_pop.ogg", 0.8f, false},
                       {"button", "sounds/button.ogg", 0.7f, false},
                       {"pourwater", "sounds/pourwater.ogg", 0.9f, false},
                       {"no", "sounds/no.ogg", 0.7f, false},
                       {"lift", "sounds/lift.ogg", 0.6f, false},
                       {"complete", "sounds/complete.ogg", 0.8f, false},
                       {"reveal", "sounds/reveal.ogg", 0.7f, false},
                       {"tick", "sounds/tick.ogg", 0.6f, false},
                       {"timeup", "sounds/timeup.ogg", 0.9f, false},
                       {"gold_up", "sounds/gold_up.ogg", 0.7f, false},
                       {"gold_down", "sounds/gold_down.ogg", 0.6f, false}};
  return t;
}

// Hands out the one table by reference, so a change made through it holds for later sounds.
SoundLocalAssets& SoundLocalAssets::audioLocalAssets() {
  static SoundLocalAssets table = shipped();
  return table;
}

namespace {
// Matches the key exactly, and the first entry wins on duplicates. The pointer goes into the list,
// so it is good only until the list changes.
const AudioFile* find(const std::vector<AudioFile>& list, std::string_view key) {
  for (const auto& f : list)
    if (f.audioName == key) return &f;
  return nullptr;
}
void notFound(std::string_view key) {
  engine::Log::error("Local sound " + std::string(key) + " not found!");
}
}  // namespace

int PlayLocalMusic(std::string_view audioKey, bool isFade) {
  const AudioFile* f = find(SoundLocalAssets::audioLocalAssets().musicLocalFiles, audioKey);
  if (!f || f->audioClip.empty()) {
    notFound(audioKey);
    return -1;
  }
  // One value serves both fade arguments: 1 with isFade, 0 without.
  const float fade = isFade ? 1.0f : 0.0f;
  return engine::SoundPlayer::current().playMusic(f->audioClip, f->volume, f->isLooping, fade, fade);
}

int PlayLocalSound(std::string_view audioKey) {
  const AudioFile* f = find(SoundLocalAssets::audioLocalAssets().soundLocalFiles, audioKey);
  if (!f || f->audioClip.empty()) {
    notFound(audioKey);
    return -1;
  }
  return engine::SoundPlayer::current().playEffect(f->audioClip, f->volume, f->isLooping);
}

}  // namespace game
