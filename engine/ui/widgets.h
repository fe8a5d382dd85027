#pragma once
// UI widgets: a text label, an image, a button and a toggle. They carry the state the game reads and
// writes; drawing and pointer routing of widgets live with the UI renderer.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 48;  // reference pixels
};

class Image : public Component {
 public:
  std::string sprite;         // content path of the image
  const void* texture = nullptr;  // a texture made at run time (takes precedence over `sprite`)
  Color color{1, 1, 1, 1};
};

class Button : public Component {
 public:
  bool interactable = true;
  // Listeners run in the order they were added, on a click (press and release over the button).
  std::vector<std::function<void()>> onClick;
  // A click as the pointer makes it; does nothing when the button is not interactable or not active.
  bool click();
};

class Toggle : public Component {
 public:
  bool interactable = true;
  bool isOn() const { return isOn_; }
  // Changes the state; listeners are told only when the state actually changes.
  void setIsOn(bool on);
  // Sets the state without telling the listeners.
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  int addListener(std::function<void(bool)> fn);
  void removeListener(int token);
  std::size_t listenerCount() const { return listeners_.size(); }
  bool click();

 private:
  bool isOn_ = true;
  int nextToken_ = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
};

}  // namespace engine
