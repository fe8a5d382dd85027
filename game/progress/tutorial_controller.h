#pragma once
// The guided first two levels: a hand points at the tube to tap; tapping the hand performs that tap
// through the game controller, so the real rules and animations run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"

namespace game {

class TubeController;
class TubePointer;

class TutorialController : public engine::Component {
 public:
  TubePointer* pointer = nullptr;
  TubeController* curTube = nullptr;
  engine::Text* textHint = nullptr;
  std::vector<std::string> hints;

  engine::Routine StartTutorial();
  void OnClickPointer();
  void UpdateTutorialStep(int32_t _step);
  void UpdateHintText(int32_t index);
  void DisableAllTubeCollider();

  int32_t currentStep() const { return step; }

 private:
  void pointAt(int32_t instanceIndex);
  void markOver(engine::GameObject* mark, int32_t instanceIndex);
  void tapCurrent();
  int32_t step = 0;
};

}  // namespace game
