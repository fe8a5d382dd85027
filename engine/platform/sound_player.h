#pragma once
// The sound player: plays clips as music or as effects, with global music and effects volumes.
// Clips are named by their content path ("sounds/bgm.ogg"). The desktop provider plays through OpenAL;
// the recording player (headless runs, tests, machines without an audio device) plays nothing and keeps
// a journal of what it was asked: the newest kKeptRequests requests, so a long headless run stays flat.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

struct SoundRequest {
  enum class Kind { Music, Effect, StopMusic, StopEffect, MusicVolume, EffectsVolume, Pause, Resume };
  Kind kind;
  std::string clip;
  float volume = 1;
  bool looping = false;
  float fadeIn = 0, fadeOut = 0;
  int id = -1;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Both return an identifier of the started sound (>= 0), or -1 when it could not start.
  virtual int playMusic(std::string_view clip, float volume, bool looping, float fadeIn, float fadeOut) = 0;
  virtual int playEffect(std::string_view clip, float volume, bool looping) = 0;
  virtual void stopMusic(float fadeOut) = 0;
  // Stops the effect started with `id` (a looping one, say); an id that is not playing is ignored.
  virtual void stopEffect(int /*id*/) {}
  virtual void setMusicVolume(float v) = 0;  // global, 0..1
  virtual void setEffectsVolume(float v) = 0;
  virtual float musicVolume() const = 0;
  virtual float effectsVolume() const = 0;
  // Called once a frame by the app (fades, finished effects).
  virtual void update(float /*dt*/) {}
  // Holds everything that sounds where it is (the application is in the background), or lets it go
  // on from there. Fades stand still meanwhile.
  virtual void setPaused(bool /*paused*/) {}

  // The player the game uses; never null (a recording player until the app installs another).
  static SoundPlayer& current();
  static void setCurrent(SoundPlayer* p);
};

class RecordingSoundPlayer : public SoundPlayer {
 public:
  int playMusic(std::string_view clip, float volume, bool looping, float fadeIn, float fadeOut) override;
  int playEffect(std::string_view clip, float volume, bool looping) override;
  void stopMusic(float fadeOut) override;
  void stopEffect(int id) override;
  void setMusicVolume(float v) override;
  void setEffectsVolume(float v) override;
  void setPaused(bool paused) override;
  float musicVolume() const override { return music_; }
  float effectsVolume() const override { return effects_; }

  static constexpr std::size_t kKeptRequests = 10000;

  // What was asked, oldest first: the newest kKeptRequests requests.
  const std::deque<SoundRequest>& journal() const { return journal_; }
  // How many older requests were let go to keep that window (since the last clear).
  std::size_t dropped() const { return dropped_; }
  void clear() {
    journal_.clear();
    dropped_ = 0;
  }

 private:
  void record(SoundRequest request);

  std::deque<SoundRequest> journal_;
  std::size_t dropped_ = 0;
  float music_ = 1, effects_ = 1;
  int nextId_ = 1;
};

}  // namespace engine
