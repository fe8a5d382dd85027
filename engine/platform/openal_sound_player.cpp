/*
 * Plays music and effects through OpenAL sources that are made once in open() and then reused,
 * each tracked by a Voice whose id is negative while it is free. clip() loads and caches the
 * files, either decoded whole into a buffer or, for Ogg music, as packed bytes that start() and
 * fill() decode piece by piece. After a start, update() has to run regularly: it refills the
 * streams, moves the fades and frees the voices that have ended. Volumes combine as the voice's
 * own, its fade and the global one for music or effects.
 */
#include "engine/platform/openal_sound_player.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/silent_sound_player.h"
#include "engine/platform/sound_file.h"

namespace engine {

namespace {
// Volumes from callers: NaN counts as silence, negatives as 0.
float sanitiseVolume(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }
// NaN, infinite, zero and negative times all become 0, which the callers take to mean no fade.
float sanitiseSeconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }
}  // namespace

// Owns the device and its context. The order matters: a context must not be current when it is
// destroyed, and the device can only be closed once its contexts are gone. Null members are
// skipped, so open() can drop a half-made Device at any point.
struct OpenALSoundPlayer::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ~Device() {
    if (context) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

std::unique_ptr<SoundPlayer> createOpenALSoundPlayer(const std::filesystem::path& contentDir,
                                                     const std::string& deviceName) {
  std::string error;
  if (auto player = OpenALSoundPlayer::open(contentDir, error, deviceName)) return player;
  Log::info("Sound is off: " + error + "; the game plays silently");
  return std::make_unique<SilentSoundPlayer>();
}

// Builds the player step by step; on failure it returns null with the reason in error, and the
// owning pointers undo what was made so far. The music voices must all get a source and buffers,
// while effects make do with however many sources the device gives, as long as there is one.
std::unique_ptr<OpenALSoundPlayer> OpenALSoundPlayer::open(const std::filesystem::path& contentDir, std::string& error,
                                                           const std::string& deviceName) {
  auto device = std::make_unique<Device>();
  device->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device->device) {
    error = deviceName.empty() ? "no audio device could be opened" : "the audio device \"" + deviceName + "\" could not be opened";
    return nullptr;
  }
  device->context = alcCreateContext(device->device, nullptr);
  if (!device->context || alcMakeContextCurrent(device->context) != ALC_TRUE) {
    error = "the audio device gave no playback context";
    return nullptr;
  }
  std::unique_ptr<OpenALSoundPlayer> player(new OpenALSoundPlayer(contentDir, std::move(device)));
  // Clears any older error, so that the checks below report only their own calls.
  alGetError();
  for (Voice& v : player->music_) {
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
      // Zero tells the destructor that there is no source here to delete.
      v.source = 0;
      error = "the audio device gave no sound sources";
      return nullptr;
    }
    alGenBuffers(kStreamBuffers, v.queue);
    if (alGetError() != AL_NO_ERROR) {
      for (unsigned& b : v.queue) b = 0;
      error = "the audio device gave no buffers to stream music through";
      return nullptr;
    }
  }
  // Room for kStreamFrames frames of stereo, at two samples a frame.
  player->scratch_.resize(static_cast<std::size_t>(kStreamFrames) * 2);
  for (Voice& v : player->effects_) {
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
      v.source = 0;
      break;
    }
    ++player->effectVoices_;
  }
  if (player->effectVoices_ == 0) {
    error = "the audio device gave no sound sources for effects";
    return nullptr;
  }
  // Every source plays unpositioned, at the listener.
  for (Voice* group : {player->music_, player->effects_}) {
    // Effect voices past effectVoices_ have no source, so they must not be touched.
    const int n = group == player->music_ ? kMusicVoices : player->effectVoices_;
    for (int i = 0; i < n; ++i) {
      alSourcei(group[i].source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(group[i].source, AL_POSITION, 0, 0, 0);
      alSourcef(group[i].source, AL_ROLLOFF_FACTOR, 0);
    }
  }
  return player;
}

OpenALSoundPlayer::OpenALSoundPlayer(std::filesystem::path contentDir, std::unique_ptr<Device> device)
    : contentDir_(std::move(contentDir)), device_(std::move(device)) {}

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still uses.
// The context is still there for these calls: device_ is a member and is destroyed only after this
// body has run.
OpenALSoundPlayer::~OpenALSoundPlayer() {
  for (Voice* group : {music_, effects_}) {
    const int n = group == music_ ? kMusicVoices : kEffectVoices;
    for (int i = 0; i < n; ++i) {
      if (!group[i].source) continue;
      alSourceStop(group[i].source);
      alSourcei(group[i].source, AL_BUFFER, 0);
      alDeleteSources(1, &group[i].source);
      group[i].stream.close();
    }
  }
  for (Voice& v : music_)
    if (v.queue[0]) alDeleteBuffers(kStreamBuffers, v.queue);
  for (auto& [path, c] : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
}

// Returns the cached clip for the path, loading it on first use, or null when it cannot be played.
// An entry may hold a whole buffer, packed bytes for streaming, or both once the same file has
// served as music and as an effect.
const OpenALSoundPlayer::Clip* OpenALSoundPlayer::clip(std::string_view path, bool music) {
  auto it = clips_.find(path);
  if (it == clips_.end()) it = clips_.emplace(std::string(path), Clip{}).first;
  Clip& c = it->second;
  // A failure is remembered, so a bad file is read and logged once and not at every play.
  if (c.failed) return nullptr;
  // A whole buffer serves music and effects alike, but packed bytes serve music only; an effect
  // goes on to decode them.
  if (c.buffer || (music && !c.packed.empty())) return &c;
  const auto fail = [&](const std::string& why) -> const Clip* {
    Log::error("Sound clip " + std::string(path) + " cannot be played: " + why);
    c.failed = true;
    return nullptr;
  };
  std::string error;
  std::vector<uint8_t> bytes;
  if (!c.packed.empty()) {
    bytes = c.packed;  // streamed as music before, now wanted whole as an effect
  } else if (!readSoundFile(contentDir_ / std::filesystem::path(path), bytes, error)) {
    return fail(error);
  }
  if (music && isOggStream(bytes)) {
    // Opened only to find out now whether the data can be streamed; each voice later opens its own
    // stream on the packed bytes. Music that is not Ogg skips this and is decoded whole like an
    // effect.
    VorbisStream probe;
    if (!probe.open(bytes, error)) return fail(std::string(path) + ": " + error);
    c.packed = std::move(bytes);
    return &c;
  }
  auto sound = decodeSound(bytes, error);
  if (sound && sound->frames() == 0) {
    error = "it holds no samples";
    sound.reset();
  }
  if (!sound) return fail(std::string(path) + ": " + error);
  alGetError();
  alGenBuffers(1, &c.buffer);
  if (alGetError() != AL_NO_ERROR) {
    c.buffer = 0;
    return fail("no buffer for it");
  }
  alBufferData(c.buffer, sound->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound->samples.data(),
               static_cast<ALsizei>(sound->samples.size() * sizeof(int16_t)), sound->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &c.buffer);
    c.buffer = 0;
    return fail("the device refused its samples");
  }
  return &c;
}

// Decodes the next stretch of the stream into the given buffer and returns false when nothing is
// left. A short read makes a shorter buffer: 1000 stereo frames take 1000 * 2 * 2 = 4000 bytes.
bool OpenALSoundPlayer::fill(Voice& v, unsigned buffer) {
  const int channels = v.stream.channels();
  const std::size_t frames = v.stream.read(scratch_.data(), kStreamFrames, v.looping);
  if (frames == 0) return false;
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_.data(),
               static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * sizeof(int16_t)), v.stream.sampleRate());
  return true;
}

// Takes each played buffer off the queue, refills it and puts it back at the end. Once the stream
// is over the buffers are no longer put back, so the queue drains, the source stops and step()
// sees the end.
void OpenALSoundPlayer::feed(Voice& v) {
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(v.source, 1, &buffer);
    if (fill(v, buffer)) alSourceQueueBuffers(v.source, 1, &buffer);
  }
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  if (state == AL_STOPPED && queued > 0) alSourcePlay(v.source);  // ran dry: on from where it stopped
}

// Wraps from INT_MAX to 1 instead of overflowing, so an id never turns negative, which would mark
// its voice as free.
int OpenALSoundPlayer::nextId() {
  const int id = nextId_;
  nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
  return id;
}

// Starts the clip on a voice that the caller has found free or has just released, and returns the
// new id or -1. The gain is left to the caller, who knows which global volume applies.
int OpenALSoundPlayer::start(Voice& v, const Clip& c, float volume, bool looping, float fadeIn) {
  alGetError();
  alSourceStop(v.source);
  // Detaches a whole buffer or empties the queue; a source holding a whole buffer would refuse
  // queued ones.
  alSourcei(v.source, AL_BUFFER, 0);
  v.stream.close();
  v.looping = looping;
  if (c.buffer) {
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(c.buffer));
    alSourcei(v.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  } else {
    // Streamed: the queue loops, not the source.
    std::string error;
    // Returning here leaves the voice free, since its id is still negative from before the call.
    if (!v.stream.open(c.packed, error)) return -1;
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    int queued = 0;
    while (queued < kStreamBuffers && fill(v, v.queue[queued])) ++queued;
    // A short piece may fill only some of the buffers, and those alone are queued; none at all
    // means there is nothing to play.
    if (queued == 0) {
      v.stream.close();
      return -1;
    }
    alSourceQueueBuffers(v.source, queued, v.queue);
  }
  v.volume = sanitiseVolume(volume);
  fadeIn = sanitiseSeconds(fadeIn);
  v.fade = fadeIn > 0 ? 0.0f : 1.0f;
  // The rate is in fade per second: a fade-in of 2 seconds gives 0.5, so an update of 0.1 seconds
  // adds 0.05.
  v.fadeRate = fadeIn > 0 ? 1.0f / fadeIn : 0.0f;
  v.fadeOut = 0;
  v.id = nextId();
  // Rises with each start, so among voices the smallest value is the oldest.
  v.started = ++serial_;
  alSourcePlay(v.source);
  if (alGetError() != AL_NO_ERROR) {
    release(v);
    return -1;
  }
  return v.id;
}

void OpenALSoundPlayer::applyGain(const Voice& v, float global) const {
  alSourcef(v.source, AL_GAIN, v.volume * v.fade * global);
}

// Frees the voice for reuse and makes its old id invalid. The source and the streaming buffers
// stay allocated for the next sound.
void OpenALSoundPlayer::release(Voice& v) const {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  v.stream.close();
  v.id = -1;
  v.fadeRate = 0;
}

void OpenALSoundPlayer::beginFadeOut(Voice& v, float seconds, float global) {
  seconds = sanitiseSeconds(seconds);
  // A voice still at fade 0 has to be released here: its rate would come out as zero, step() would
  // see no fade to move, and the piece would play on unheard.
  if (seconds <= 0 || v.fade <= 0) {
    release(v);
    return;
  }
  // The fade takes `seconds` from wherever the piece's loudness is now (it may still be fading in).
  v.fadeRate = -v.fade / seconds;
  applyGain(v, global);
}

int OpenALSoundPlayer::playMusic(std::string_view path, float volume, bool looping, float fadeIn, float fadeOut) {
  // Loaded before the old piece is touched, so a file that cannot be played leaves the current
  // music going.
  const Clip* c = clip(path, true);
  if (!c) return -1;
  if (current_ >= 0) {
    Voice& old = music_[current_];
    // Uses the fade-out given when the old piece was started; this call's fadeOut is kept for when
    // the new piece is replaced in turn.
    beginFadeOut(old, old.fadeOut, musicVolume_);
    current_ = -1;
  }
  int slot = -1;
  for (int i = 0; i < kMusicVoices && slot < 0; ++i)
    if (music_[i].id < 0) slot = i;
  if (slot < 0) {  // every voice still fading out: the oldest goes now
    slot = 0;
    for (int i = 1; i < kMusicVoices; ++i)
      if (music_[i].started < music_[slot].started) slot = i;
    release(music_[slot]);
  }
  Voice& v = music_[slot];
  const int id = start(v, *c, volume, looping, fadeIn);
  if (id < 0) return -1;
  v.fadeOut = sanitiseSeconds(fadeOut);
  applyGain(v, musicVolume_);
  current_ = slot;
  return id;
}

int OpenALSoundPlayer::playEffect(std::string_view path, float volume, bool looping) {
  const Clip* c = clip(path, false);
  if (!c) return -1;
  int slot = -1;
  for (int i = 0; i < effectVoices_ && slot < 0; ++i)
    if (effects_[i].id < 0) slot = i;
  if (slot < 0) {
    // A finished sound not yet reclaimed by update() is the best to reuse, then the oldest one-shot.
    for (int i = 0; i < effectVoices_ && slot < 0; ++i) {
      ALint state = AL_STOPPED;
      alGetSourcei(effects_[i].source, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) slot = i;
    }
    for (int i = 0; i < effectVoices_ && slot < 0; ++i) {
      // Loops are spared here. With started values of 7 (looping), 9 and 8, the third voice is
      // taken.
      if (effects_[i].looping) continue;
      int oldest = i;
      for (int j = i + 1; j < effectVoices_; ++j)
        if (!effects_[j].looping && effects_[j].started < effects_[oldest].started) oldest = j;
      slot = oldest;
    }
    // Only loops are left, so the oldest of them is cut off.
    if (slot < 0) {
      slot = 0;
      for (int i = 1; i < effectVoices_; ++i)
        if (effects_[i].started < effects_[slot].started) slot = i;
    }
    release(effects_[slot]);
  }
  Voice& v = effects_[slot];
  const int id = start(v, *c, volume, looping, 0);
  if (id >= 0) applyGain(v, effectsVolume_);
  return id;
}

void OpenALSoundPlayer::stopMusic(float fadeOut) {
  if (current_ < 0) return;
  beginFadeOut(music_[current_], fadeOut, musicVolume_);
  // Cleared at once, though the voice may sound on while it fades; playingMusic() still counts it
  // until then.
  current_ = -1;
}

void OpenALSoundPlayer::stopEffect(int id) {
  for (int i = 0; i < effectVoices_; ++i)
    if (id >= 0 && effects_[i].id == id) release(effects_[i]);
}

void OpenALSoundPlayer::setMusicVolume(float v) {
  // Sanitised before the cap, because std::min would let a NaN through.
  musicVolume_ = std::min(sanitiseVolume(v), 1.0f);
  for (const Voice& voice : music_)
    if (voice.id >= 0) applyGain(voice, musicVolume_);
}

void OpenALSoundPlayer::setEffectsVolume(float v) {
  effectsVolume_ = std::min(sanitiseVolume(v), 1.0f);
  for (int i = 0; i < effectVoices_; ++i)
    if (effects_[i].id >= 0) applyGain(effects_[i], effectsVolume_);
}

bool OpenALSoundPlayer::step(Voice& v, float dt, float global) {
  if (v.id < 0) return false;
  // Must come before the state is read: feed() restarts a stream that ran dry, which would
  // otherwise be taken for finished and released.
  if (v.stream.isOpen()) feed(v);
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) {  // a one-shot that has run out (a stream: its queue played to the end)
    release(v);
    return false;
  }
  if (v.fadeRate != 0) {
    v.fade += v.fadeRate * dt;
    if (v.fade >= 1) {
      v.fade = 1;
      v.fadeRate = 0;
    } else if (v.fade <= 0) {
      release(v);
      return false;
    }
    applyGain(v, global);
  }
  return true;
}

void OpenALSoundPlayer::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Only what sounds is held, and only what was held goes on: a source that had run out stays silent.
  auto hold = [paused](const Voice& v) {
    if (v.id < 0) return;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
  };
  for (const Voice& v : music_) hold(v);
  for (int i = 0; i < effectVoices_; ++i) hold(effects_[i]);
}

void OpenALSoundPlayer::update(float dt) {
  if (paused_) return;  // held: nothing plays on, nothing fades
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  for (int i = 0; i < kMusicVoices; ++i)
    if (!step(music_[i], dt, musicVolume_) && i == current_) current_ = -1;
  for (int i = 0; i < effectVoices_; ++i) step(effects_[i], dt, effectsVolume_);
}

std::string OpenALSoundPlayer::deviceName() const {
  const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

const OpenALSoundPlayer::Voice* OpenALSoundPlayer::find(int id) const {
  // Without this test, -1 would match the first free voice.
  if (id < 0) return nullptr;
  for (const Voice& v : music_)
    if (v.id == id) return &v;
  for (int i = 0; i < effectVoices_; ++i)
    if (effects_[i].id == id) return &effects_[i];
  return nullptr;
}

// Asks the source itself, so it is false as soon as a sound runs out, even before update() frees
// the voice, and also while the player is paused.
bool OpenALSoundPlayer::isPlaying(int id) const {
  const Voice* v = find(id);
  if (!v) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenALSoundPlayer::gainOf(int id) const {
  const Voice* v = find(id);
  // No real gain is negative, so -1 can only mean an unknown id.
  if (!v) return -1;
  ALfloat gain = 0;
  alGetSourcef(v->source, AL_GAIN, &gain);
  return gain;
}

int OpenALSoundPlayer::currentMusic() const { return current_ >= 0 ? music_[current_].id : -1; }

// Counts claimed voices, including paused ones and finished ones that update() has not yet freed.
int OpenALSoundPlayer::playingEffects() const {
  int n = 0;
  for (int i = 0; i < effectVoices_; ++i) n += effects_[i].id >= 0;
  return n;
}

int OpenALSoundPlayer::playingMusic() const {
  int n = 0;
  for (const Voice& v : music_) n += v.id >= 0;
  return n;
}

}  // namespace engine
