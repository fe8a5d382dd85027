/*
 * Numbers music and effects requests from one shared counter that starts at 1.
 */
#include "engine/platform/silent_sound_player.h"

namespace engine {

int SilentSoundPlayer::playMusic(std::string_view, float, bool, float, float) { return nextId_++; }
int SilentSoundPlayer::playEffect(std::string_view, float, bool) { return nextId_++; }

}  // namespace engine
