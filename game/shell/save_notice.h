#pragma once
// A strip at the top of the screen that tells the player something went wrong with their files (a save
// that failed): it fades in over every scene and panel, stays a few seconds and fades out. It lives on
// the long-lived managers' object, so a scene change does not cut it short.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace game {

class SaveNotice : public engine::Component {
 public:
  static inline engine::Ref<SaveNotice> instance;
  static constexpr float kFadeInSeconds = 0.25f;
  static constexpr float kShownSeconds = 6.0f;
  static constexpr float kFadeOutSeconds = 0.5f;

  engine::Image* strip = nullptr;  // the strip's object is shown only while it says something
  engine::Text* message = nullptr;

  // Shows `text` on the registered notice from now on; false when there is none yet.
  static bool show(const std::string& text);

  void awake() override;
  void update() override;

 private:
  void setAlpha(float a);
  float shownFor_ = -1;  // seconds since shown; negative while hidden
};

// Builds the notice under `parent` (a long-lived object): a canvas of its own drawn above everything.
SaveNotice* buildSaveNotice(engine::World& w, engine::GameObject* parent);

}  // namespace game
