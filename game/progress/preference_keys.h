#pragma once
// The key texts of the preference store, read by every part of the game through `instance`.
#include <string>

#include "engine/core/object.h"

namespace game {

class PreferenceKeys : public engine::Component {
 public:
  static inline engine::Ref<PreferenceKeys> instance;

  std::string extraTubeCount = "ExtraTubeCount";
  std::string gameMode = "GameMode";
  std::string levelGameMode = "ChallengeLevel";
  std::string lastLoginDate = "lastLoginDate";
  std::string dailyChAvailable = "DailyChAvailable";
  std::string jsonSaveData = "JsonSaveData";

  void awake() override { instance = this; }

  // The key texts, also when no component is live (the texts never change).
  static const PreferenceKeys& keys();
};

}  // namespace game
