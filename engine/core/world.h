#pragma once
// The World runs the game: it owns every scene object, the frame clock, the random source, input, the
// routine scheduler and the scenes.
//
// The order of one frame (World::step), which game rules rely on:
//   1. time advances (frame time clamped after a long stall; the time scale applies)
//   2. input: queued key and pointer events become this frame's; pointer events are dispatched to
//      PointerTargets (press to the top-most hit, moves and release to the target that took the press,
//      a wheel turn to the top-most hit that takes it)
//   3. callbacks posted to the main loop (World::post, from any thread) run, oldest first; then
//      first-start hooks of components that have not started, then every-frame steps (update) of
//      active components, in creation order (only components with a start or update of their own are
//      visited, so objects that merely draw or hold data cost nothing here)
//   4. routines resumed: those waiting for the next frame, for game or real seconds, or for a condition
//   5. layout passes (FrameSystem::layout)
//   6. drawing (FrameSystem::draw)
//   7. routines waiting for the end of the frame
//   8. deferred destroys (objects whose destroy was requested this frame, or whose delay ran out)
//   9. a requested scene load: every object not kept across scenes is destroyed and the scene is built
// Objects created during a frame get their first start in the next frame's step 3.
//
// While the application is paused (in the background: applicationPause(true)) a step only lays out and
// draws: the game clock stands still (no frame time, no routine, no timed wait, no step of a
// component), the input of those frames is dropped and callbacks posted to the main loop wait; the
// wall clock (the local date and time) goes on. On return everything goes on where it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void layout(World&) {}
  virtual void draw(World&) {}
};

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  explicit World(uint64_t seed = 0);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects. A new object is active; its components' creation hooks run when they are added, unless the
  // object is being built inside instantiate() or a scene build, in which case they run once the whole
  // tree is built (so every component sees its siblings).
  GameObject* createObject(std::string_view name, GameObject* parent = nullptr);
  // Builds an object tree with `builder(world, parent)` and runs its creation hooks afterwards.
  GameObject* instantiate(const std::function<GameObject*(World&, GameObject*)>& builder,
                          GameObject* parent = nullptr);
  // Destroys at the end of this frame, or after `delaySeconds` of game time. Children go with it.
  void destroy(GameObject* obj, double delaySeconds = 0);
  void destroy(Component* c);
  void dontDestroyOnLoad(GameObject* obj);
  // Destroys every object, kept ones included, running their hooks (a relaunch or shutdown).
  void destroyAll();
  // Puts a root object aside for a pool to hand out again, instead of destroying it: it is made
  // inactive (onDisable runs), its components leave the every-frame steps and forEach/findFirst no
  // longer see it. It keeps its memory, its components their state; a scene load destroys it as usual.
  void park(GameObject* root);
  // Back in play as if just created: last in the object list and in the every-frame steps, in its
  // tree's order, and active again (onEnable runs; awake and start do not run twice). Resetting what
  // its components hold is the pool's work.
  void unpark(GameObject* root);

  // Scenes, addressed by index.
  void registerScene(int index, std::string name, SceneBuilder builder);
  void loadScene(int index);     // replaces the scene at the end of the frame
  void loadSceneNow(int index);  // at once (start-up, relaunch); not from inside a frame
  int activeScene() const { return activeScene_; }
  const std::string& sceneName(int index) const;
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  // One frame of `realSeconds` (see the frame order above).
  void step(double realSeconds);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Clock& clock() { return clock_; }
  // Screen size in pixels (the window's framebuffer, or the reference screen when headless).
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }
  // The part of the screen clear of a phone's notch, rounded corners and system bars (screen pixels,
  // origin top left): the game's board and bars keep inside it, its background runs under the rest.
  // Set as insets from each edge; without them (or when they leave nothing) the whole screen.
  struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
  };
  void setSafeInsets(Insets px) { safeInsets_ = px; }
  Insets safeInsets() const { return safeInsets_; }
  Rect safeArea() const;
  // The smallest a control's touch area may be, in screen pixels on each side (a phone's finger: 44 CSS
  // px times the pixel ratio); a control drawn smaller takes presses on an area this big about its
  // centre. 0: each control takes presses on what it draws.
  float minTouchTarget() const { return minTouchTarget_; }
  void setMinTouchTarget(float px) { minTouchTarget_ = px; }

  // Hands `fn` to the main loop: it runs at the start of the next frame's update step (step 3), on the
  // main thread, in the order posted. Safe to call from any thread; a callback posted while the queue
  // is being run waits for the next frame. Callbacks still queued when the world goes are dropped.
  void post(std::function<void()> fn);
  std::size_t postedCount() const;

  // Routines.
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutines(const Component& owner);
  bool routineRunning(RoutineId id) const;
  std::size_t routineCount() const;

  // Frame systems (layout, drawing) and pointer targets; neither is owned.
  void addSystem(FrameSystem* s);
  void removeSystem(FrameSystem* s);
  void addPointerTarget(PointerTarget* t);
  void removePointerTarget(PointerTarget* t);
  // The target a press at `screen` would go to now (null: none takes it).
  PointerTarget* pointerTargetAt(Vec2 screen);

  // Application events, forwarded to every live component. A pause also holds the game clock (above)
  // and cancels a press in progress (its target hears onPointerCancel, never a release).
  void applicationPause(bool paused);
  bool paused() const { return paused_; }
  void applicationQuit();

  // Non-zero, and new for each frame, while the frame systems draw: no camera comes or goes then, so
  // the main camera found first may be kept for the pass (Camera::main).
  std::uint64_t drawPass() const { return drawPass_; }
  // Rises whenever an object's own active flag or its parent changes; each object keeps its
  // activeInHierarchy against it.
  std::uint64_t activationVersion() const { return activationVersion_; }

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  template <class T>
  void forEach(const std::function<void(T&)>& fn) const {
    for (auto& o : objects_)
      if (!o->destroyPending() && !o->parked())
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
  }
  template <class T>
  T* findFirst() const {
    for (auto& o : objects_)
      if (!o->destroyPending() && !o->parked())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class GameObject;
  friend class Component;
  struct RoutineEntry;
  struct Scene {
    std::string name;
    SceneBuilder builder;
  };

  void activeFlagsChanged() { ++activationVersion_; }
  void componentAttached(Component* c);
  void runCreationHooks(Component* c);
  void activationChanged(GameObject* root);
  void disableRecursive(GameObject* o);
  void enableRecursive(GameObject* o);
  void destroyNow(GameObject* obj);
  void destroyComponentNow(Component* c);
  void markPending(GameObject* obj);
  void parkTree(GameObject* o);
  void unparkTree(GameObject* o);
  void dispatchPointer();
  void stepPaused(double realSeconds);
  void runPosted();
  void sortPointerTargets();
  void runStartsAndUpdates();
  void unlistStepped(Component* c);
  void resumeRoutines(bool endOfFramePhase);
  void enqueue(RoutineEntry& e);
  void compactRoutines();
  void runDestroys();
  void performSceneLoad(int index);
  void beginBuild() { ++building_; }
  void endBuild();

  Time time_;
  Random random_;
  Input input_;
  Clock clock_;
  Vec2 screen_{1080, 1920};
  Insets safeInsets_{};
  float minTouchTarget_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> frameList_;
  // Components with frame hooks, in creation order; destroyed ones leave a null until the next step.
  std::vector<Component*> stepped_;
  bool steppedHoles_ = false;
  std::vector<Component*> pendingCreation_;
  std::vector<std::vector<Component*>> spareCreationLists_;  // emptied queues, for endBuild to reuse
  int building_ = 0;

  std::vector<GameObject*> destroyQueue_;
  std::vector<std::vector<GameObject*>> spareTrees_;  // emptied subtree lists, for destroyNow to reuse
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;

  std::vector<Scene> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  // Entries of ended routines, reused (reset) by the next ones started; at most kRoutinesKept.
  // The world starts with kRoutinesReady of them.
  static constexpr std::size_t kRoutinesKept = 256, kRoutinesReady = 32;
  std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;
  uint64_t nextRoutineId_ = 1;
  uint64_t waitSerial_ = 0;

  mutable std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, postedRunning_;

  std::vector<FrameSystem*> systems_;
  std::vector<PointerTarget*> pointerTargets_;
  std::vector<PointerTarget*> pointerScratch_;
  struct PointerRank {
    PointerLayer layer;
    int order = 0;
  };
  std::vector<PointerRank> pointerRanks_;  // beside pointerScratch_ while it is sorted
  PointerTarget* pressed_ = nullptr;
  bool paused_ = false;
  bool inFrame_ = false;
  std::uint64_t activationVersion_ = 1;
  std::uint64_t drawPass_ = 0, drawPasses_ = 0;
};

}  // namespace engine
