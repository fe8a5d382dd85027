/*
 * Falls back to one static default object when no component is registered.
 */
#include "game/progress/preference_keys.h"

namespace game {

const PreferenceKeys& PreferenceKeys::keys() {
  static const PreferenceKeys defaults;
  if (PreferenceKeys* p = instance.get()) return *p;
  return defaults;
}

}  // namespace game
