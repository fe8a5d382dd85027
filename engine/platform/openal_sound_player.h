#pragma once
// The desktop sound player, over OpenAL.
//
// Clips are WAV or Ogg Vorbis files named by their path under the content folder ("sounds/bgm.ogg"). An
// effect is decoded into one OpenAL buffer the first time it is asked for and kept for the player's
// life. Music in Ogg Vorbis is kept packed and streamed: each playing piece decodes about a second
// ahead into a few queued buffers, refilled in update(), so starting a long piece costs a millisecond,
// not the tens a whole decode takes. A clip that cannot be loaded says so in one error line, the first
// time only, and every later play of it returns -1.
//
// Music: one piece at a time. A new piece starts at once (rising from silence over its fade-in) while the
// piece it replaces falls silent over the fade-out it was started with; stopMusic fades with the time it
// is given. A fade of 0 seconds is immediate. Looping music loops sample-exactly; a streamed piece whose
// buffers ran dry (a frame held up for longer than they last) starts again where it stopped.
// Effects: a fixed pool of voices. When every voice is busy, the oldest non-looping effect is cut off
// for the new one (or the oldest looping one when all loop).
// Loudness of a voice: its clip volume x its fade x the global music or effects volume. Volume changes
// apply at once; fades advance in update(dt), which also frees the voices of finished sounds. update()
// allocates nothing. Everything runs on the main thread; OpenAL mixes on its own.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/sound_file.h"
#include "engine/platform/sound_player.h"

namespace engine {

// A working OpenAL player over `contentDir` on the named device (empty: the system's default), or, when
// no audio device or context can be opened, a silent player, announced by exactly one log line.
std::unique_ptr<SoundPlayer> createOpenALSoundPlayer(const std::filesystem::path& contentDir,
                                                     const std::string& deviceName = {});

class OpenALSoundPlayer : public SoundPlayer {
 public:
  static constexpr int kMusicVoices = 3;  // the current piece and up to two still fading out
  static constexpr int kEffectVoices = 16;

  // Opens the named device (empty: the default); null with the reason in `error` when it cannot.
  static std::unique_ptr<OpenALSoundPlayer> open(const std::filesystem::path& contentDir, std::string& error,
                                                 const std::string& deviceName = {});
  ~OpenALSoundPlayer() override;
  OpenALSoundPlayer(const OpenALSoundPlayer&) = delete;
  OpenALSoundPlayer& operator=(const OpenALSoundPlayer&) = delete;

  int playMusic(std::string_view clip, float volume, bool looping, float fadeIn, float fadeOut) override;
  int playEffect(std::string_view clip, float volume, bool looping) override;
  void stopMusic(float fadeOut) override;
  void stopEffect(int id) override;
  void setMusicVolume(float v) override;
  void setEffectsVolume(float v) override;
  float musicVolume() const override { return musicVolume_; }
  float effectsVolume() const override { return effectsVolume_; }
  void update(float dt) override;
  void setPaused(bool paused) override;

  // What is sounding, as OpenAL was told (tests, diagnostics).
  std::string deviceName() const;
  bool isPlaying(int id) const;
  // The gain OpenAL has for the sound `id`, or -1 when it is not playing.
  float gainOf(int id) const;
  // The music piece that is current (not fading out), or -1.
  int currentMusic() const;
  int playingEffects() const;
  int playingMusic() const;  // the current piece and those fading out
  int effectVoiceCount() const { return effectVoices_; }
  std::size_t cachedClips() const { return clips_.size(); }

  // A streamed piece's queue: buffers of kStreamFrames frames each.
  static constexpr int kStreamBuffers = 4;
  static constexpr int kStreamFrames = 8192;

 private:
  struct Clip {
    unsigned buffer = 0;          // the whole clip decoded (effects, and music that is not Vorbis)
    std::vector<uint8_t> packed;  // Vorbis music, decoded as it plays
    bool failed = false;          // said once; every later play returns -1
  };
  struct Voice {
    unsigned source = 0;
    VorbisStream stream;  // open while a packed piece plays on this voice
    unsigned queue[kStreamBuffers] = {};  // music voices only
    int id = -1;  // -1: free
    uint64_t started = 0;
    float volume = 1;
    bool looping = false;
    float fade = 1;      // 0..1
    float fadeRate = 0;  // change of `fade` per second: > 0 rising, < 0 falling, 0 steady
    float fadeOut = 0;   // seconds, used when this piece is replaced
  };

  struct Device;
  OpenALSoundPlayer(std::filesystem::path contentDir, std::unique_ptr<Device> device);

  const Clip* clip(std::string_view path, bool music);
  int nextId();
  // Decodes the stream's next frames into `buffer`; false when nothing is left (a piece that does not loop).
  bool fill(Voice& v, unsigned buffer);
  // Refills the buffers the source has played and queues them again; restarts a source that ran dry.
  void feed(Voice& v);
  int start(Voice& v, const Clip& c, float volume, bool looping, float fadeIn);
  void applyGain(const Voice& v, float global) const;
  void release(Voice& v) const;
  void beginFadeOut(Voice& v, float seconds, float global);
  const Voice* find(int id) const;
  // Advances one voice; true while it still sounds.
  bool step(Voice& v, float dt, float global);

  std::filesystem::path contentDir_;
  std::unique_ptr<Device> device_;
  std::map<std::string, Clip, std::less<>> clips_;
  Voice music_[kMusicVoices];
  Voice effects_[kEffectVoices];
  int effectVoices_ = 0;  // sources actually obtained (a device may grant fewer)
  int current_ = -1;      // index into music_ of the current piece
  float musicVolume_ = 1, effectsVolume_ = 1;
  bool paused_ = false;
  int nextId_ = 1;
  uint64_t serial_ = 0;
  std::vector<int16_t> scratch_;  // one stream buffer's samples, decoded before they go to OpenAL
};

}  // namespace engine
