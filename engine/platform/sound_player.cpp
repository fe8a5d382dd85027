/*
 * Routes callers to one process-wide sound player, or to a built-in recording player while none is
 * set. The recording player takes ids for music and effects from one rising counter, so an id
 * never names both. Volume setters store the value for the getters as well as journaling it.
 */
#include "engine/platform/sound_player.h"

#include <utility>

namespace engine {
namespace {
RecordingSoundPlayer& fallback() {
  static RecordingSoundPlayer p;
  return p;
}
SoundPlayer* currentPlayer = nullptr;
}  // namespace

SoundPlayer& SoundPlayer::current() { return currentPlayer ? *currentPlayer : fallback(); }
// The pointer is not owned: a player must outlive its time here, and passing null brings the
// fallback back.
void SoundPlayer::setCurrent(SoundPlayer* p) { currentPlayer = p; }

void RecordingSoundPlayer::record(SoundRequest request) {
  // Makes room before appending: with 10000 requests held, the oldest goes, dropped_ rises by one
  // and the new one restores 10000.
  if (journal_.size() >= kKeptRequests) {
    journal_.pop_front();
    ++dropped_;
  }
  journal_.push_back(std::move(request));
}

int RecordingSoundPlayer::playMusic(std::string_view clip, float volume, bool looping, float fadeIn, float fadeOut) {
  const int id = nextId_++;
  record({SoundRequest::Kind::Music, std::string(clip), volume, looping, fadeIn, fadeOut, id});
  return id;
}
int RecordingSoundPlayer::playEffect(std::string_view clip, float volume, bool looping) {
  const int id = nextId_++;
  record({SoundRequest::Kind::Effect, std::string(clip), volume, looping, 0, 0, id});
  return id;
}
void RecordingSoundPlayer::stopMusic(float fadeOut) {
  // Id -1 because this request names no single sound.
  record({SoundRequest::Kind::StopMusic, {}, 0, false, 0, fadeOut, -1});
}
void RecordingSoundPlayer::stopEffect(int id) {
  record({SoundRequest::Kind::StopEffect, {}, 0, false, 0, 0, id});
}
void RecordingSoundPlayer::setMusicVolume(float v) {
  music_ = v;
  record({SoundRequest::Kind::MusicVolume, {}, v, false, 0, 0, -1});
}
void RecordingSoundPlayer::setPaused(bool paused) {
  journal_.push_back({paused ? SoundRequest::Kind::Pause : SoundRequest::Kind::Resume, {}, 0, false, 0, 0, -1});
}
void RecordingSoundPlayer::setEffectsVolume(float v) {
  effects_ = v;
  record({SoundRequest::Kind::EffectsVolume, {}, v, false, 0, 0, -1});
}

}  // namespace engine
