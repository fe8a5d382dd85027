#pragma once
// The guided first two levels: a hand points at the tube to tap; tapping the hand performs that tap
// through the game controller, so the real rules and animations run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/board/board_events.h"

namespace game {

class TubeController;
class TubePointer;

class TutorialController : public engine::Component, public BoardEvents {
 public:
  TubePointer* pointer = nullptr;
  engine::Ref<TubeController> curTube;
  engine::Text* textHint = nullptr;
  // Configured: the plate under the hint, fitted to each hint's width.
  engine::RectTransform* hintPlate = nullptr;
  static constexpr float kHintPlatePadding = 64;
  std::vector<std::string> hints;

  engine::Routine StartTutorial();
  // The next step, if the pointer takes a tap now (see pointerTakesTap).
  void OnClickPointer();
  // The pointer takes a tap only while its hand or one of its marks shows and no pour runs (a tube
  // pouring or being poured into), so the tap a step performs always lands on a tube at rest.
  bool pointerTakesTap() const;
  void UpdateTutorialStep(int32_t _step);
  // The pour that won a tutorial level has come home: the last step's hand and stale hint give way to
  // the closing one (step 8) instead of pointing at the finished tube.
  void levelWon();
  // A tube was completed: the praise of a step whose pour completes a tube shows now, not when the
  // pour began.
  void tubeCompleted();
  // Steps whose tap pours into a tube that the pour completes: their hint waits for the completion.
  static bool hintWaitsForCompletion(int32_t step) { return step == 2 || step == 5 || step == 7; }
  // What the board tells while the tutorial runs it: a completed tube (tubeCompleted), and a pour come
  // home (levelWon when it won the level, else the hand shows again).
  bool onTubeCompleted(TubeController& tube) override;
  void onPourFinished(TubeController& source) override;
  void UpdateHintText(int32_t index);
  void DisableAllTubeCollider();

  int32_t currentStep() const { return step; }

 private:
  void pointAt(int32_t instanceIndex);
  void markOver(engine::GameObject* mark, int32_t instanceIndex);
  void tapCurrent();
  int32_t step = 0;
  int32_t waitingHint_ = -1;  // the step whose hint shows at the next completion, or -1
};

}  // namespace game
