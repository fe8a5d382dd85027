#pragma once
// A sound player that plays nothing: used where no audio device could be opened. It keeps the global
// volumes and hands out identifiers like a working player, so the game behaves the same without sound,
// and, unlike the recording player, keeps no journal (it runs for a whole session).
#include "engine/platform/sound_player.h"

namespace engine {

class SilentSoundPlayer : public SoundPlayer {
 public:
  int playMusic(std::string_view clip, float volume, bool looping, float fadeIn, float fadeOut) override;
  int playEffect(std::string_view clip, float volume, bool looping) override;
  void stopMusic(float /*fadeOut*/) override {}
  void stopEffect(int /*id*/) override {}
  void setMusicVolume(float v) override { music_ = v; }
  void setEffectsVolume(float v) override { effects_ = v; }
  float musicVolume() const override { return music_; }
  float effectsVolume() const override { return effects_; }

 private:
  float music_ = 1, effects_ = 1;
  int nextId_ = 1;
};

}  // namespace engine
