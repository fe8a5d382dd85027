#pragma once
// The long-lived owner of the player record. The first one created registers; a later one (a copy
// brought by another load of the start screen) is neither registered nor destroyed. The record is
// loaded and stored back at creation, and saved when the application is paused or quits. Its first
// start brings up advertising (the registered ad manager's Init).
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/progress/user_data.h"

namespace game {

// The preference key of the player record.
inline constexpr const char* kPlayerDataKey = "PlayerData";

class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;
  std::unique_ptr<UserData> userData;

  void LoadUserData();
  void SaveUserData();

  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

 private:
  engine::Routine WaitingForFinishInitial();
  std::string written_;  // the record's text as last saved
};

}  // namespace game
