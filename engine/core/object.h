#pragma once
// Scene objects and components.
//
// A GameObject has a name, an own active flag, a parent and ordered children, a transform and a list of
// components. Components receive lifecycle hooks in this order:
//   awake (created, once, when first active in the hierarchy) -> onEnable -> start (once, before the
//   first update) -> update (every frame while active and enabled) -> onDisable -> onDestroy.
// Objects are created and destroyed through the World; destruction is deferred to the end of the frame
// (or a delay), so pointers stay valid within the frame. Ref<T> is the safe way to hold a reference
// across frames: it reads as null once its target has been destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/interned.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {

class World;
class GameObject;
class Component;

// Base of everything that can be destroyed; shares a liveness flag with every Ref to it.
class Object {
 public:
  Object() : alive_(std::allocate_shared<bool>(PoolAllocator<bool>{}, true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  bool isAlive() const { return *alive_; }
  const std::shared_ptr<bool>& aliveFlag() const { return alive_; }

 protected:
  friend class World;
  void markDead() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

// A reference that becomes null when the referenced object is destroyed (or marked for destruction and
// then removed). Compare with nullptr or test in a boolean context before use.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), alive_(p ? p->aliveFlag() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), alive_(o.get() ? o.get()->aliveFlag() : nullptr) {}

  T* get() const { return (ptr_ && *alive_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

class Transform;

// A transform's world placement as an affine map: world = origin + x * axisX + y * axisY.
struct Affine2 {
  Vec2 origin{};
  Vec2 axisX{1, 0};
  Vec2 axisY{0, 1};
  static Affine2 of(const Transform& t);
  Vec2 apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  // The placement relative to the parent. It changes only through these setters, so that the world
  // placement kept below stays true (see invalidateWorld).
  const Vec3& localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }  // degrees about z
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalPositionX(float x) { setLocalPosition({x, localPosition_.y, localPosition_.z}); }
  void setLocalPositionY(float y) { setLocalPosition({localPosition_.x, y, localPosition_.z}); }
  void setLocalRotation(float degrees);
  void setLocalScale(Vec3 s);

  Vec3 position() const;  // world
  void setPosition(Vec3 world);
  float rotation() const;  // world, degrees about z
  void setRotation(float worldDegrees);
  Vec3 lossyScale() const;
  // Maps a point from this transform's local space to world space, and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // The world placement in the x-y plane (Affine2::of). It is worked out when first asked for after a
  // change (one turn per level, from the parent's kept placement) and kept until invalidateWorld.
  Affine2 worldAffine() const;
  // The one place kept world placements go stale: every local setter and every re-parenting calls it.
  // It marks this transform and all below it. (A stale transform's subtree is stale already: a kept
  // placement is always worked out from the parent's kept one.)
  void invalidateWorld();

 private:
  GameObject& owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  mutable Affine2 world_;
  mutable bool worldValid_ = false;
};

class Component : public Object {
 public:
  ~Component() override = default;
  // Components live in the block pool: a scene built again reuses the memory of the one before.
  static void* operator new(std::size_t bytes) { return poolAllocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { poolFree(p, bytes); }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Marked for destruction (it goes at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  // Bumped whenever a component that others link to by looking up the tree (an alpha group, a canvas)
  // comes or goes; a cached link taken at an older value is looked up again.
  static std::uint64_t linkEpoch() { return linkEpoch_; }
  static void bumpLinkEpoch() { ++linkEpoch_; }
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Routines owned by this component: they stop when it is destroyed.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The application lost or regained focus / was sent to the background (true = paused).
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyPending_ = false;
  bool creationQueued_ = false;
  static inline std::uint64_t linkEpoch_ = 1;
  // Whether the World steps it each frame (it has its own start or update), and where in its list.
  bool stepped_ = true;
  std::size_t stepIndex_ = SIZE_MAX;
};

// True when T has a first-start hook or an every-frame step of its own (not Component's empty ones):
// only those are on the World's list of components to step each frame.
template <class T>
constexpr bool hasFrameHooks() {
  return !std::is_same_v<decltype(&T::update), void (Component::*)()> ||
         !std::is_same_v<decltype(&T::start), void (Component::*)()>;
}

class GameObject : public Object {
 public:
  GameObject(World& world, std::string_view name);
  ~GameObject() override;
  static void* operator new(std::size_t bytes) { return poolAllocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { poolFree(p, bytes); }

  using ChildList = std::vector<GameObject*, PoolAllocator<GameObject*>>;
  using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

  const std::string& name() const { return *name_; }
  void setName(std::string_view n) { name_ = &interned(n); }
  World& world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  GameObject* parent() const { return parent_; }
  // Re-parents keeping the local transform (as a freshly created child would).
  void setParent(GameObject* parent);
  const ChildList& children() const { return children_; }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject* findChild(std::string_view name) const;  // direct children only
  int siblingIndex() const;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "components come from the block pool");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->stepped_ = hasFrameHooks<T>();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  const ComponentList& components() const { return components_; }

  bool destroyPending() const { return destroyPending_; }
  // Put aside by World::park (it or its root).
  bool parked() const { return parked_; }
  bool keepAcrossScenes() const;

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void propagateActivation();  // after an activation change somewhere above or here

  World& world_;
  const std::string* name_;  // interned: names repeat from scene to scene
  Transform transform_;
  bool active_ = true;
  mutable bool activeInHierarchy_ = true;
  mutable std::uint64_t activeVersion_ = 0;  // the world's activation version activeInHierarchy_ holds for
  bool destroyPending_ = false;
  bool dontDestroyOnLoad_ = false;
  bool parked_ = false;
  GameObject* parent_ = nullptr;
  ChildList children_;
  ComponentList components_;
};

inline Transform& Component::transform() const { return owner_->transform(); }
inline World& Component::world() const { return owner_->world(); }
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && !owner_->destroyPending() && owner_->activeInHierarchy();
}

}  // namespace engine
