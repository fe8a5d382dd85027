#pragma once
// The layout pass of one canvas, run by the World in the layout step of every frame (after routines,
// before drawing), but only when something changed since the last pass:
//   - a RectTransform or layout-group setting was changed, or a RectTransform appeared, disappeared or
//     was destroyed (they mark the layout dirty themselves);
//   - the children of a layout group changed: one was added, removed, (de)activated, reordered or
//     marked for destruction (checked every frame against the group's last children, cheaply);
//   - the screen size or the main camera changed.
// A pass walks the canvas tree from the canvas down, over active objects in child order: it places each
// RectTransform in its parent's rectangle, runs the object's layout group (horizontal pass, then
// vertical pass) so its children are set before they are placed, and writes the pivot's world position
// into the object's Transform. Objects marked for destruction are left out, as if already gone.
// The pass reuses its buffers: a frame that changes nothing allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;
class GridLayoutGroup;
class RectTransform;

class LayoutSystem : public FrameSystem {
 public:
  explicit LayoutSystem(Canvas& canvas) : canvas_(canvas) { groups_.reserve(16); }

  void layout(World&) override;
  void markDirty() {
    if (!rebuilding_) dirty_ = true;
  }
  bool dirty() const { return dirty_; }
  // Runs a pass now.
  void rebuild();
  // Moves a laid-out rectangle to a new anchored position without a pass: it and everything laid out
  // below it shift by the same amount, as a pass would put them (nothing else depends on its position).
  // When `rt` has not been laid out yet, it only sets the position (and a pass follows).
  void moveSubtree(RectTransform& rt, Vec2 anchoredPosition);
  // Shows or hides `o`, a child whose place depends on nothing but its own rectangle (a row of a
  // scrolling list), laying out only its subtree instead of asking for a pass of the whole canvas
  // (what it builds as it first shows is laid out with it). When a pass is due anyway, it just shows
  // or hides.
  void setActiveInPlace(GameObject& o, bool on);
  // Passes run so far.
  std::uint64_t passCount() const { return passes_; }

  // Layout groups under this canvas, watched for changes of their children (enabled groups register).
  void addGroup(GridLayoutGroup* g);
  void removeGroup(GridLayoutGroup* g);

 private:
  bool somethingChanged() const;
  void layoutObject(GameObject& o, const RectTransform& parent);
  void layoutChildren(const RectTransform& rt);
  void place(RectTransform& rt, Vec2 canvasPivot, Vec2 size);
  void shiftChildren(GameObject& o, Vec2 delta);

  Canvas& canvas_;
  bool dirty_ = true;
  bool rebuilding_ = false;
  std::uint64_t passes_ = 0;
  std::vector<Ref<GridLayoutGroup>> groups_;
  // What the last pass saw of the outside world.
  Vec2 screen_{};
  World::Insets insets_{};
  const Camera* camera_ = nullptr;
  Vec3 cameraPosition_{};
  float cameraSize_ = 0;
};

}  // namespace engine
