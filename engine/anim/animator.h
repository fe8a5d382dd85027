#pragma once
// Plays an AnimatorController on its object: holds the named parameters (triggers and booleans),
// moves between states when transitions fire, and writes the current state's tweens into the targets'
// local transforms and AlphaGroups every frame (game time; `speed` scales it).
//
// Parameters take effect at once: setTrigger and setBool run the transitions immediately (and apply
// the new state's first pose), and again every frame. A trigger no transition uses stays set until
// one does or it is reset. Unknown names are simply remembered. Enabling the object again starts over
// from the controller's default state, and so does giving the animator another controller (the rest
// pose is taken again then).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/object.h"

namespace engine {

class AlphaGroup;

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;

  // Sets `controller` and, once woken, starts it at once (a controller assigned directly starts at the
  // next parameter change or frame).
  void setController(std::shared_ptr<const AnimatorController> c);

  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;  // false when never set

  // The current state ("" before the animator has woken or without a controller).
  const std::string& currentState() const;
  float stateTime() const { return time_; }

  // Advances by `seconds` of animation time (the every-frame step does this with the frame time).
  void advance(float seconds);

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  struct Param {
    std::string name;
    bool value = false;
    bool trigger = false;
    bool set = true;  // false: a slot made ahead for a parameter nothing has set yet
  };
  struct Binding {  // one per track of the controller, in state order
    Ref<GameObject> object;
    AlphaGroup* alpha = nullptr;
    float rest = 0;
    float entry = 0;  // the track's value (relative to rest) when its state began
  };
  Param* param(std::string_view name);
  const Param* param(std::string_view name) const;
  void bind();
  void restart();
  bool ready();  // woken, and bound to the current controller
  void enter(const AnimatorState* s);
  bool runTransitions();
  void apply();
  float currentValue(const TweenTrack& t, const Binding& b) const;
  void write(const TweenTrack& t, Binding& b, float v);

  // A transition's states and parameter as places in the controller's states and in params_, found
  // by name when the controller is bound (bind is the one place they are made).
  struct TransitionLink {
    static constexpr std::size_t kAny = SIZE_MAX, kNone = SIZE_MAX - 1;
    std::size_t from = kAny;  // kAny: from any state; kNone: a state the controller does not have
    std::size_t to = kNone;
    std::size_t param = kNone;  // kNone: no slot (an empty name)
  };
  template <class T>
  using List = std::vector<T, PoolAllocator<T>>;  // sized once when bound
  List<Param> params_;
  List<TransitionLink> links_;  // one per transition of the bound controller
  List<Binding> bindings_;   // flattened: all tracks of all states
  List<std::size_t> first_;  // index of each state's first binding
  const AnimatorState* state_ = nullptr;
  std::size_t stateIndex_ = 0;
  float time_ = 0;
  bool bound_ = false;
  bool awoken_ = false;
  const AnimatorController* boundController_ = nullptr;
};

}  // namespace engine
