#pragma once
// The named clip table and the two lookups that play from it.
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct AudioFile {
  std::string audioName;  // compared exactly, case included
  std::string audioClip;  // content path of the clip; empty when absent
  float volume = 1.0f;
  bool isLooping = false;
};

struct SoundLocalAssets {
  std::vector<AudioFile> musicLocalFiles;
  std::vector<AudioFile> soundLocalFiles;
  const std::vector<AudioFile>& MusicLocalFiles() const { return musicLocalFiles; }
  const std::vector<AudioFile>& SoundLocalFiles() const { return soundLocalFiles; }

  // The table the game plays from (the shipped one unless a test installs another).
  static SoundLocalAssets& audioLocalAssets();
  // The shipped table: "bgm" as music; "victory", "bubble_push", "bubble_pop", "button", "pourwater",
  // "no", "lift", "complete", "gold_up", "gold_down".
  static SoundLocalAssets shipped();
};

// Play the first entry named `audioKey` as music / as an effect; the player's id, or -1 with the log
// line "Local sound <key> not found!" when there is no such entry or it has no clip.
int PlayLocalMusic(std::string_view audioKey, bool isFade);
int PlayLocalSound(std::string_view audioKey);

}  // namespace game
