#pragma once
// A timed overlay with a countdown: "AD(n)" counts the seconds left of one showing of `duration`
// seconds, then the overlay closes and the end callback runs. Stopping it early closes it without the
// callback. The countdown is not reset by playFor, only by running out and by stop.
#include <functional>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

using EndDelegate = std::function<void()>;

class MyAdUI : public engine::Component {
 public:
  static inline engine::Ref<MyAdUI> instance;  // the overlay created last

  float duration = 10;       // seconds
  float durationTimer = 0;   // seconds left; `duration` from the first start
  bool isPlaying = false;
  engine::Text* durationText = nullptr;  // configured
  MainUI* mainUI = nullptr;              // the MainUI on this object, taken at first start
  EndDelegate endMethod;

  void playFor(EndDelegate item);
  void stop();

  // The countdown text for `secondsLeft`: "AD(" + the nearest whole number + ")", halves to even.
  static std::string countdownText(float secondsLeft);

  void awake() override;
  void start() override;
  void update() override;

 private:
  MainUI* panel();
};

}  // namespace game
