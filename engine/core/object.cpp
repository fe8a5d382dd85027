/*
 * Implements the object tree: placement through parent transforms, component enabling, and
 * activity inherited from ancestors. Point conversions walk the parent chain afresh, while the x-y
 * affine map and the active state are cached, so each change must invalidate them. Changes of
 * activity or parent first note the old effective state, then tell the World that flags changed,
 * and report an activation change only if the effective state differs.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

// ---- Transform --------------------------------------------------------------------------------------

void Transform::setLocalPosition(Vec3 p) {
  // An unchanged value returns early, so setting the same position every frame keeps the cached
  // placements of the whole subtree.
  if (p == localPosition_) return;
  localPosition_ = p;
  invalidateWorld();
}

void Transform::setLocalRotation(float degrees) {
  if (degrees == localRotation_) return;
  localRotation_ = degrees;
  invalidateWorld();
}

void Transform::setLocalScale(Vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  invalidateWorld();
}

void Transform::invalidateWorld() {
  if (!worldValid_) return;
  worldValid_ = false;
  for (GameObject* c : owner_.children()) c->transform().invalidateWorld();
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const GameObject* o = &owner_;
  Vec3 p = local;
  while (o) {
    const Transform& t = o->transform();
    // Scale, then rotation, then offset, at each level from this one up to the root; another order
    // would give another point. Rotation is about z, so z is only scaled and shifted.
    Vec2 r = rotateDeg({p.x * t.localScale_.x, p.y * t.localScale_.y}, t.localRotation_);
    p = {r.x + t.localPosition_.x, r.y + t.localPosition_.y, p.z * t.localScale_.z + t.localPosition_.z};
    o = o->parent();
  }
  return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  // Into the parent's space first, then undo this transform's own offset, rotation and scale.
  const GameObject* parent = owner_.parent();
  const Vec3 p = parent ? parent->transform().inverseTransformPoint(world) : world;
  const Vec2 r = rotateDeg({p.x - localPosition_.x, p.y - localPosition_.y}, -localRotation_);
  // A zero scale has flattened that axis and cannot be undone, so the coordinate becomes 0 instead
  // of a division by zero.
  return {localScale_.x != 0 ? r.x / localScale_.x : 0, localScale_.y != 0 ? r.y / localScale_.y : 0,
          localScale_.z != 0 ? (p.z - localPosition_.z) / localScale_.z : 0};
}

Affine2 Affine2::of(const Transform& t) { return t.worldAffine(); }

Affine2 Transform::worldAffine() const {
  if (worldValid_) return world_;
  const Vec2 lx = rotateDeg({localScale_.x, 0}, localRotation_);
  const Vec2 ly = rotateDeg({0, localScale_.y}, localRotation_);
  const Vec2 lo{localPosition_.x, localPosition_.y};
  Affine2 m{lo, lx, ly};
  if (const GameObject* p = owner_.parent()) {
    // Asking the parent also makes its cache valid, so a valid transform never sits below a stale
    // one; invalidateWorld relies on this when it stops early.
    const Affine2 pm = p->transform().worldAffine();
    // The origin is a point and takes the parent's offset; the axes are directions and must not.
    // With a parent at (10, 0) turned 90 degrees, a child at (2, 0) gets origin (10, 2).
    m = {pm.apply(lo), pm.axisX * lx.x + pm.axisY * lx.y, pm.axisX * ly.x + pm.axisY * ly.y};
  }
  world_ = m;
  worldValid_ = true;
  return m;
}

Vec3 Transform::position() const {
  const GameObject* p = owner_.parent();
  // The local position is expressed in the parent's space, so the parent does the mapping, not
  // this transform.
  return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
  const GameObject* p = owner_.parent();
  setLocalPosition(p ? p->transform().inverseTransformPoint(world) : world);
}

float Transform::rotation() const {
  float r = localRotation_;
  for (const GameObject* o = owner_.parent(); o; o = o->parent()) r += o->transform().localRotation_;
  return r;
}

void Transform::setRotation(float worldDegrees) {
  const GameObject* p = owner_.parent();
  // Under a parent whose world rotation is 30, asking for 90 stores 60.
  setLocalRotation(p ? worldDegrees - p->transform().rotation() : worldDegrees);
}

// Multiplies the scales axis by axis up to the root and leaves rotations out.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = owner_.parent(); o; o = o->parent()) {
    const Vec3 ps = o->transform().localScale_;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

// ---- Component --------------------------------------------------------------------------------------


RoutineId Component::startRoutine(Routine r) { return world().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is stored even when no hook may run yet: a component that is not awake or sits in an
  // inactive tree gets no call from here.
  if (!owner_->activeInHierarchy() || !awoken_) return;
  if (on && !enabledCalled_) {
    // Set before the hook runs, so an onEnable that disables its own component still gets the
    // matching onDisable.
    enabledCalled_ = true;
    onEnable();
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

// ---- GameObject -------------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string_view name)
    : world_(world), name_(&interned(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  const std::uint64_t v = world_.activationVersion();
  // The answer is recomputed once per activation version, asking the parents in turn; changing
  // active_ or parent_ without activeFlagsChanged would leave old answers in use.
  if (activeVersion_ != v) {
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activeVersion_ = v;
  }
  return activeInHierarchy_;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so the
  // World is not told of an activation change.
  const bool wasActive = activeInHierarchy();
  active_ = on;
  world_.activeFlagsChanged();
  if (wasActive != activeInHierarchy()) world_.activationChanged(this);
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_) return;
  const bool wasActive = activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  // Null makes this a root. A new parent must not be this object or lie below it, or walks up the
  // chain would never end.
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  transform_.invalidateWorld();
  world_.activeFlagsChanged();
  // The groups, regions and canvas above its drawables may be others now.
  Component::bumpLinkEpoch();
  if (wasActive != activeInHierarchy()) world_.activationChanged(this);
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (auto* c : children_)
    if (*c->name_ == name) return c;
  return nullptr;
}

int GameObject::siblingIndex() const {
  // A root has no sibling list and answers 0, the same as a first child.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

bool GameObject::keepAcrossScenes() const {
  // One marked ancestor is enough to keep everything below it.
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->dontDestroyOnLoad_) return true;
  return false;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  // The owner is set before the World hears of the component, because world() and transform() go
  // through it.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_.componentAttached(raw);
}

}  // namespace engine
