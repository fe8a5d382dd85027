/*
 * Keeps a tree of game objects and drives it frame by frame. A frame takes input first, then
 * posted calls, starts and updates, waiting routines, layout and drawing, end-of-frame routines,
 * and last the queued destroys and a requested scene load. Removal is mostly in two stages: a
 * request marks and queues, and the end of the frame runs the hooks and frees the memory, so raw
 * pointers held during the frame stay usable. Creation hooks are likewise held back until the
 * outermost build ends. Hooks may call back into the world, which is why many loops go by index or
 * over a copy and why flags are set before the hook they guard.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

// One started routine. Entries are held by pointer, so an entry stays at its address while
// routines_ grows or is compacted. The world owns the coroutine frame behind `handle` and must
// destroy it exactly once, then clear the handle.
struct World::RoutineEntry {
  uint64_t id = 0;
  Routine::Handle handle{};
  const Component* owner = nullptr;
  // Shared with the owner, so it can still be read after the owner's memory is gone; `owner`
  // itself is just compared, not followed.
  std::shared_ptr<bool> ownerAlive;
  WaitKind kind = WaitKind::None;
  // Due time on the clock that `kind` selects: game time or real time. Unused by the other kinds.
  double until = 0;
  // Frame in which the wait began; apart from end-of-frame waits, none is resumed in that same
  // frame.
  int64_t frame = 0;
  uint64_t serial = 0;
  std::function<bool()> predicate;
  // Ended or stopped. The entry stays in the list until compactRoutines moves it out, so a pass
  // going by index is not upset.
  bool dead = false;
  // Set while the coroutine is executing. Its frame must not be destroyed then; stopping it just
  // sets `dead`, and whoever resumed it cleans up afterwards.
  bool running = false;
};

// The lists get their capacity here, so they allocate again only when play outgrows these sizes.
World::World(uint64_t seed) : random_(seed) {
  frameList_.reserve(1024);
  stepped_.reserve(1024);
  pointerTargets_.reserve(256);
  delayed_.reserve(64);
  pointerScratch_.reserve(256);
  pointerRanks_.reserve(256);
  routines_.reserve(kRoutinesKept);
  spareRoutines_.reserve(kRoutinesKept);
  // Ready-made entries let the first routines start without allocating one.
  for (std::size_t i = 0; i < kRoutinesReady; ++i) spareRoutines_.push_back(std::make_unique<RoutineEntry>());
  pendingCreation_.reserve(64);
  spareCreationLists_.reserve(8);
}

// Hooks run during destroyAll call back into this world, so the objects have to go while its
// members still exist.
World::~World() { destroyAll(); }

// ---- objects ----------------------------------------------------------------------------------------

GameObject* World::createObject(std::string_view name, GameObject* parent) {
  // objects_ is the sole owner, for children too; parent and child links are plain pointers that
  // destroyNow has to undo.
  objects_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject* o = objects_.back().get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  return o;
}

GameObject* World::instantiate(const std::function<GameObject*(World&, GameObject*)>& builder,
                               GameObject* parent) {
  // Components attached by the builder are queued, so awake and onEnable see the finished tree
  // with its fields set, not a half-built one.
  beginBuild();
  GameObject* root = builder(*this, parent);
  endBuild();
  return root;
}

void World::endBuild() {
  // Builds nest: when a builder calls instantiate, the inner endBuild brings the count from 2 to 1
  // and returns, and the outer one reaches 0 and runs the hooks for both.
  if (--building_ > 0) return;
  // Hooks may build more objects; take the queue first (the emptied list in its place is a kept one).
  std::vector<Component*> queued;
  if (!spareCreationLists_.empty()) {
    queued = std::move(spareCreationLists_.back());
    spareCreationLists_.pop_back();
  }
  queued.swap(pendingCreation_);
  for (Component* c : queued) {
    // Cleared before the hooks: while it is set, enableRecursive passes the component over. If the
    // object is inactive now, a later activation can then run the hooks that were skipped here.
    c->creationQueued_ = false;
    if (c->isAlive() && !c->destroyPending_) runCreationHooks(c);
  }
  queued.clear();
  spareCreationLists_.push_back(std::move(queued));
}

void World::componentAttached(Component* c) {
  if (c->stepped_) {
    // The component remembers its slot so that unlistStepped can empty it without a search.
    c->stepIndex_ = stepped_.size();
    stepped_.push_back(c);
  }
  if (building_ > 0) {
    c->creationQueued_ = true;
    pendingCreation_.push_back(c);
  } else {
    runCreationHooks(c);
  }
}

// Can be called repeatedly: awoken_ limits awake to one run, and enabledCalled_ pairs each
// onEnable with one onDisable. Both flags are set before the call, so a hook that toggles activity
// does not enter itself again. On an inactive object nothing happens until it is activated.
void World::runCreationHooks(Component* c) {
  GameObject& o = *c->owner_;
  if (!o.activeInHierarchy() || o.destroyPending_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->awake();
  }
  // Checked afresh because awake may have disabled the component, asked for its destruction or
  // deactivated the object.
  if (c->enabled_ && !c->enabledCalled_ && !c->destroyPending_ && o.activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->onEnable();
  }
}

// Goes by the state in the whole hierarchy: a child switched on under an inactive parent takes the
// disable branch, which touches just those components whose onEnable has run.
void World::activationChanged(GameObject* root) {
  if (root->activeInHierarchy())
    enableRecursive(root);
  else
    disableRecursive(root);
}

void World::enableRecursive(GameObject* o) {
  if (!o->active_) return;
  // The size is read again on each turn, since a hook may add components or children and move the
  // arrays.
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!c->creationQueued_) runCreationHooks(c);
  }
  for (std::size_t i = 0; i < o->children_.size(); ++i) enableRecursive(o->children_[i]);
}

void World::disableRecursive(GameObject* o) {
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
  }
  for (std::size_t i = 0; i < o->children_.size(); ++i)
    if (o->children_[i]->active_) disableRecursive(o->children_[i]);
}

void World::markPending(GameObject* obj) {
  obj->destroyPending_ = true;
  for (auto* ch : obj->children_) markPending(ch);
}

// Without a delay the whole subtree is marked at once but lives until runDestroys; further
// requests for it do nothing. With a delay nothing is marked: the object plays on until the due
// game time, so 2 seconds asked at time 10 falls due at 12, later in real terms under a slow time
// scale or a pause.
void World::destroy(GameObject* obj, double delaySeconds) {
  if (!obj || obj->destroyPending_) return;
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<GameObject>(obj), time_.time + delaySeconds});
    return;
  }
  markPending(obj);
  destroyQueue_.push_back(obj);
}

void World::destroy(Component* c) {
  if (!c || c->destroyPending_) return;
  c->destroyPending_ = true;
  componentDestroyQueue_.push_back(c);
}

void World::dontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Only a root can be kept; like the engines we mirror, a child is detached to become one.
  if (obj->parent_) obj->setParent(nullptr);
  obj->dontDestroyOnLoad_ = true;
}

void World::parkTree(GameObject* o) {
  o->parked_ = true;
  for (auto& c : o->components_) unlistStepped(c.get());
  for (GameObject* ch : o->children_) parkTree(ch);
}

// Puts a root aside for reuse: it stays in objects_, but its components leave the step list.
// Deactivation comes first, so onDisable runs while the tree is still listed. A parked root not
// marked to be kept is still destroyed by a scene load.
void World::park(GameObject* root) {
  if (!root || root->parent_ || root->parked_ || root->destroyPending_ || !root->isAlive()) return;
  root->setActive(false);
  parkTree(root);
}

void World::unparkTree(GameObject* o) {
  o->parked_ = false;
  // Last in the object list, as a new object would be (the list keeps its length: no allocation).
  const auto it = std::find_if(objects_.begin(), objects_.end(), [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
  // Moves this object to the end and keeps the order of the others: with B unparked, A B C D
  // becomes A C D B.
  if (it != objects_.end()) std::rotate(it, it + 1, objects_.end());
  // SIZE_MAX means not listed. The test keeps a component attached while its object was parked,
  // and so listed already, from being listed twice.
  for (auto& c : o->components_)
    if (c->stepped_ && c->stepIndex_ == SIZE_MAX) {
      c->stepIndex_ = stepped_.size();
      stepped_.push_back(c.get());
    }
  for (GameObject* ch : o->children_) unparkTree(ch);
}

// The reverse order of park: components are listed again before setActive runs their hooks.
void World::unpark(GameObject* root) {
  if (!root || !root->parked_ || root->destroyPending_ || !root->isAlive()) return;
  unparkTree(root);
  root->setActive(true);
}

static void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto* ch : o->children()) collectSubtree(ch, out);
}

// Destroys a whole subtree immediately. Every onDisable comes before the first onDestroy, and
// nothing is freed until both passes are over, so hooks can still reach the rest of the tree.
// `obj` and its descendants are invalid once this returns.
void World::destroyNow(GameObject* obj) {
  if (!obj || !obj->isAlive()) return;
  // A kept list for the tree (hooks below may destroy more at once, each taking its own).
  std::vector<GameObject*> tree;
  if (!spareTrees_.empty()) {
    tree = std::move(spareTrees_.back());
    spareTrees_.pop_back();
  }
  collectSubtree(obj, tree);
  // Marked before any hook, so a hook that calls destroy on part of this tree queues nothing.
  for (GameObject* o : tree) o->destroyPending_ = true;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
  for (GameObject* o : tree)
    for (auto& c : o->components_) {
      // A component that never awoke, such as one on an object that was never active, gets no
      // onDestroy.
      if (c->awoken_) c->onDestroy();
      stopRoutines(*c);
    }
  if (obj->parent_) std::erase(obj->parent_->children_, obj);
  obj->parent_ = nullptr;
  activeFlagsChanged();
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      unlistStepped(c.get());
      c->markDead();
    }
    o->markDead();
  }
  // The objects are freed here, along with the components they own. Children go as well because
  // the whole tree was marked dead above.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p->isAlive(); });
  tree.clear();
  spareTrees_.push_back(std::move(tree));
}

void World::destroyComponentNow(Component* c) {
  if (!c->isAlive()) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->onDisable();
  }
  if (c->awoken_) c->onDestroy();
  stopRoutines(*c);
  unlistStepped(c);
  c->markDead();
  // This frees `c`; its owner and the rest of the object live on.
  std::erase_if(c->owner_->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void World::destroyAll() {
  pendingScene_ = -1;
  // Searched from the start each time, as destroyNow changes objects_ and its hooks may create or
  // destroy others. Objects made by those hooks are picked up by later turns.
  while (!objects_.empty()) {
    GameObject* root = nullptr;
    for (auto& o : objects_)
      if (!o->parent_) {
        root = o.get();
        break;
      }
    if (!root) root = objects_.front().get();
    destroyNow(root);
  }
  // Whatever stopRoutines left behind still has a coroutine frame that has to be released.
  for (auto& e : routines_)
    if (e->handle) e->handle.destroy();
  routines_.clear();
  stepped_.clear();
  steppedHoles_ = false;
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  delayed_.clear();
  pressed_ = nullptr;
  activeScene_ = -1;
}

void World::runDestroys() {
  for (std::size_t i = 0; i < delayed_.size();) {
    // The reference is empty once the object has been destroyed some other way; the entry is
    // dropped. After either erase `i` stays put, because the next entry has moved into its place.
    if (!delayed_[i].obj) {
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (delayed_[i].at <= time_.time) {
      GameObject* o = delayed_[i].obj.get();
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
      destroy(o);
    } else {
      ++i;
    }
  }
  // Hooks run here may request more destroys; keep going until none are left.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    // Components go first: their queue holds plain pointers, which would dangle if the owning
    // object were freed before them.
    while (!componentDestroyQueue_.empty()) {
      Component* c = componentDestroyQueue_.back();
      componentDestroyQueue_.pop_back();
      destroyComponentNow(c);
    }
    while (!destroyQueue_.empty()) {
      GameObject* o = destroyQueue_.back();
      destroyQueue_.pop_back();
      // A queued object may already be gone with its parent; the liveness flag tells.
      bool alive = false;
      // Compares addresses and does not follow `o`, which may point to freed memory.
      for (auto& p : objects_)
        if (p.get() == o) {
          alive = true;
          break;
        }
      if (alive) destroyNow(o);
    }
  }
}

// ---- scenes -----------------------------------------------------------------------------------------

void World::registerScene(int index, std::string name, SceneBuilder builder) {
  if (index < 0) throw std::invalid_argument("scene index must not be negative");
  // Gaps are filled with empty scenes: registering index 3 first makes four entries, and 0 to 2
  // are refused by performSceneLoad until they get a builder.
  if (scenes_.size() <= static_cast<std::size_t>(index)) scenes_.resize(static_cast<std::size_t>(index) + 1);
  scenes_[static_cast<std::size_t>(index)] = {std::move(name), std::move(builder)};
}

const std::string& World::sceneName(int index) const {
  static const std::string none;
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) return none;
  return scenes_[static_cast<std::size_t>(index)].name;
}

// Just noted here and carried out at the end of a running frame; of several requests in one frame
// the last wins.
void World::loadScene(int index) { pendingScene_ = index; }

// Destroys the current scene before returning, so code belonging to an object that is not kept
// must not call this and then go on using that object.
void World::loadSceneNow(int index) { performSceneLoad(index); }

void World::performSceneLoad(int index) {
  // Checked before anything is destroyed, so a bad index leaves the current scene as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size() ||
      !scenes_[static_cast<std::size_t>(index)].builder) {
    Log::error("Scene " + std::to_string(index) + " is not in the scene list");
    return;
  }
  for (;;) {
    GameObject* victim = nullptr;
    for (auto& o : objects_)
      if (!o->parent_ && !o->dontDestroyOnLoad_) {
        victim = o.get();
        break;
      }
    if (!victim) break;
    destroyNow(victim);
  }
  destroyQueue_.clear();
  activeScene_ = index;
  beginBuild();
  scenes_[static_cast<std::size_t>(index)].builder(*this);
  endBuild();
}

// ---- frame ------------------------------------------------------------------------------------------

void World::step(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  inFrame_ = true;
  // Counted in paused frames too.
  time_.frameCount += 1;
  if (paused_) {
    stepPaused(realSeconds);
    return;
  }
  time_.realtimeSinceStartup += realSeconds;
  // Example: a 1 s gap at time scale 0.5 gives an unscaled delta of 1/3 s and a scaled one of
  // about 0.167 s, while real time and the clock move on by the full second.
  const double clamped = std::min(realSeconds, Time::kMaximumDeltaTime);
  time_.unscaledDeltaTime = static_cast<float>(clamped);
  time_.deltaTime = static_cast<float>(clamped * time_.timeScale);
  time_.time += time_.deltaTime;
  time_.unscaledTime += clamped;
  clock_.advance(realSeconds);

  input_.beginFrame();
  dispatchPointer();
  runPosted();
  runStartsAndUpdates();
  // Runs after the updates, so a resumed routine sees this frame's state before layout and
  // drawing.
  resumeRoutines(false);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->layout(*this);
  // Nonzero just while systems draw, with a new number for each pass.
  drawPass_ = ++drawPasses_;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw(*this);
  drawPass_ = 0;
  resumeRoutines(true);
  runDestroys();
  // Cleared before a scene load, so routines started by the new scene's hooks can compact the list
  // themselves.
  inFrame_ = false;
  if (pendingScene_ >= 0) {
    const int s = pendingScene_;
    // Reset before loading, so a loadScene call made by the new scene's hooks survives and is
    // carried out after the next running frame.
    pendingScene_ = -1;
    performSceneLoad(s);
  }
}

// Layout and drawing go on, but posted calls, updates, routines, destroys and a pending scene load
// wait. Real time since startup stands still as well, so realSeconds waits do not run down.
void World::stepPaused(double realSeconds) {
  time_.deltaTime = 0;
  time_.unscaledDeltaTime = 0;
  clock_.advance(realSeconds);  // the date goes on; the game does not
  input_.beginFrame();          // what came in meanwhile is not the game's
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->layout(*this);
  drawPass_ = ++drawPasses_;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw(*this);
  drawPass_ = 0;
  inFrame_ = false;
}

void World::sortPointerTargets() {
  pointerScratch_.assign(pointerTargets_.begin(), pointerTargets_.end());
  // Top first: the higher layer, then the higher order; among equals the later registered (drawn
  // later, so on top) first. Each target is asked once; the sort is stable and allocates nothing.
  std::reverse(pointerScratch_.begin(), pointerScratch_.end());
  pointerRanks_.clear();
  for (const PointerTarget* t : pointerScratch_) pointerRanks_.push_back({t->pointerLayer(), t->pointerOrder()});
  auto below = [](const PointerRank& a, const PointerRank& b) {
    if (a.layer.order != b.layer.order) return a.layer.order < b.layer.order;
    if (a.layer.group != b.layer.group) return a.layer.group < b.layer.group;
    return a.order < b.order;
  };
  // Insertion sort, moving targets and ranks together. With A, B, C registered at orders 1, 2, 1
  // in one layer, the reversed list C B A becomes B C A: B rises, and C stays ahead of A because
  // equal ranks are not swapped.
  for (std::size_t i = 1; i < pointerScratch_.size(); ++i)
    for (std::size_t j = i; j > 0 && below(pointerRanks_[j - 1], pointerRanks_[j]); --j) {
      std::swap(pointerScratch_[j - 1], pointerScratch_[j]);
      std::swap(pointerRanks_[j - 1], pointerRanks_[j]);
    }
}

// Negative insets count as zero. A 1000 x 2000 screen with 100 at the top and 50 at the bottom
// gives {0, 100, 1000, 1850}; insets that leave no width or height give the full screen.
Rect World::safeArea() const {
  const Insets& i = safeInsets_;
  const float w = screen_.x - std::max(0.0f, i.left) - std::max(0.0f, i.right);
  const float h = screen_.y - std::max(0.0f, i.top) - std::max(0.0f, i.bottom);
  if (w <= 0 || h <= 0) return {0, 0, screen_.x, screen_.y};
  return {std::max(0.0f, i.left), std::max(0.0f, i.top), w, h};
}

PointerTarget* World::pointerTargetAt(Vec2 screen) {
  sortPointerTargets();
  for (PointerTarget* t : pointerScratch_)
    if (t->hitTestScreen(screen)) return t;
  return nullptr;
}

void World::dispatchPointer() {
  for (PointerEvent e : input_.framePointerEvents()) {
    // A negative time means the event carries none; it gets this frame's time.
    if (e.time < 0) e.time = time_.unscaledTime;
    if (e.type == PointerEvent::Type::Scroll) {
      sortPointerTargets();
      // Offered from the top down to the targets under the pointer until one accepts it; a press
      // in progress is not affected.
      for (PointerTarget* t : pointerScratch_)
        if (t->hitTestScreen(e.screen) && t->onScroll(e)) break;
      continue;
    }
    input_.applyPointer(e);
    if (e.type == PointerEvent::Type::Down) {
      // The target hit here captures the pointer: later moves and the release go to it even when
      // they fall outside it.
      pressed_ = pointerTargetAt(e.screen);
      if (pressed_) pressed_->onPointerDown(e);
    } else if (e.type == PointerEvent::Type::Move) {
      if (pressed_ && input_.pointerHeld()) pressed_->onPointerMove(e);
    } else if (e.type == PointerEvent::Type::Up) {
      PointerTarget* t = pressed_;
      // Cleared before the callback, so the handler already finds the press over.
      pressed_ = nullptr;
      if (t) t->onPointerUp(e);
    }
  }
}

// Can be called from any thread; the function runs inside a later step, on the thread that drives
// the world.
void World::post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

std::size_t World::postedCount() const {
  std::lock_guard lock(postedMutex_);
  return posted_.size();
}

void World::runPosted() {
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;
    // Swapped out so the functions run without the lock: one that calls post does not deadlock,
    // and what it posts waits for the next running frame.
    postedRunning_.swap(posted_);
  }
  for (auto& fn : postedRunning_)
    if (fn) fn();
  postedRunning_.clear();
}

void World::unlistStepped(Component* c) {
  if (c->stepIndex_ == SIZE_MAX) return;
  // Leaves a hole and does not erase, so the other components' slots and a loop in progress stay
  // valid; runStartsAndUpdates closes the holes before its next pass.
  stepped_[c->stepIndex_] = nullptr;
  c->stepIndex_ = SIZE_MAX;
  steppedHoles_ = true;
}

void World::runStartsAndUpdates() {
  if (steppedHoles_) {
    std::size_t k = 0;
    for (Component* c : stepped_)
      if (c) {
        c->stepIndex_ = k;
        stepped_[k++] = c;
      }
    stepped_.resize(k);
    steppedHoles_ = false;
  }
  // Components created during this step wait for the next frame.
  const std::size_t n = stepped_.size();
  // All starts come before the first update. The second bound covers a list that a hook has
  // shortened.
  for (std::size_t i = 0; i < n && i < stepped_.size(); ++i) {
    Component* c = stepped_[i];
    if (c && c->awoken_ && !c->started_ && c->isActiveAndEnabled() && !c->owner_->destroyPending_) {
      c->started_ = true;
      c->start();
    }
  }
  for (std::size_t i = 0; i < n && i < stepped_.size(); ++i) {
    Component* c = stepped_[i];
    // A component enabled after the start loop had passed it has not started yet, so it waits for
    // the next frame.
    if (c && c->started_ && c->isActiveAndEnabled() && !c->owner_->destroyPending_) c->update();
  }
}

// ---- routines ---------------------------------------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine routine) {
  // From here on the world, not the Routine object, has to destroy the coroutine frame.
  auto h = routine.release();
  if (!h) return {};
  std::unique_ptr<RoutineEntry> e;
  if (!spareRoutines_.empty()) {
    e = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
    *e = RoutineEntry{};
  } else {
    e = std::make_unique<RoutineEntry>();
  }
  e->id = nextRoutineId_++;
  e->handle = h;
  e->owner = &owner;
  e->ownerAlive = owner.aliveFlag();
  RoutineEntry& ref = *e;
  routines_.push_back(std::move(e));
  const RoutineId id{ref.id};
  // The first step runs at once, up to the first wait.
  RoutineEntry* entry = routines_.back().get();
  entry->running = true;
  entry->handle.resume();
  entry->running = false;
  // Also reached when the routine stopped itself during its first step. The id returned is then
  // still nonzero, but routineRunning gives false for it.
  if (entry->dead || entry->handle.done()) {
    entry->dead = true;
    entry->handle.destroy();
    entry->handle = {};
  } else {
    enqueue(*entry);
  }
  // In a frame, resumeRoutines may be walking the list by index, so the cleaning is left to it.
  if (!inFrame_) compactRoutines();
  return id;
}

void World::enqueue(RoutineEntry& e) {
  // The request that co_await left in the promise. It is moved out and then reset, so an old wait
  // is not read again at the next suspension.
  WaitRequest& w = e.handle.promise().wait;
  e.kind = w.kind;
  // With game time at 10, seconds(0.5) is due at 10.5, but not before the next frame even for a
  // wait of 0.
  e.frame = time_.frameCount;
  e.serial = ++waitSerial_;
  e.predicate = std::move(w.predicate);
  switch (w.kind) {
    case WaitKind::GameSeconds: e.until = time_.time + w.seconds; break;
    case WaitKind::RealSeconds: e.until = time_.realtimeSinceStartup + w.seconds; break;
    default: e.until = 0; break;
  }
  w = {};
}

void World::resumeRoutines(bool endOfFramePhase) {
  const uint64_t serialLimit = waitSerial_;
  // Fixed before the loop: routines started by a resumed one are appended beyond it and are not
  // visited in this pass.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->dead || !e->handle) continue;
    if (!*e->ownerAlive) {
      // Just marked here; compactRoutines destroys the frame after the loop.
      e->dead = true;
      continue;
    }
    bool ready = false;
    if (endOfFramePhase) {
      // A routine that waits for the end of the frame again while this pass runs gets a higher
      // serial and is resumed in the next frame.
      ready = e->kind == WaitKind::EndOfFrame && e->serial <= serialLimit;
    } else if (e->frame < time_.frameCount) {
      switch (e->kind) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::GameSeconds: ready = time_.time >= e->until; break;
        case WaitKind::RealSeconds: ready = time_.realtimeSinceStartup >= e->until; break;
        // An empty predicate counts as true.
        case WaitKind::Until: ready = !e->predicate || e->predicate(); break;
        default: break;
      }
    }
    if (!ready) continue;
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (e->dead || e->handle.done())
      e->dead = true;
    else
      enqueue(*e);
  }
  compactRoutines();
}

void World::compactRoutines() {
  // Destroys the frames of stopped and finished routines, which unwinds their locals. One still
  // running is left in the list with its handle for a later call.
  for (auto& e : routines_)
    if (e->dead && e->handle && !e->running) {
      e->handle.destroy();
      e->handle = {};
    }
  // Ended entries are kept for the next routines to start (cleared then); the rest keep their order.
  std::size_t k = 0;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    std::unique_ptr<RoutineEntry>& e = routines_[i];
    if (e->dead && !e->handle) {
      e->predicate = nullptr;
      e->ownerAlive.reset();
      if (spareRoutines_.size() < kRoutinesKept) spareRoutines_.push_back(std::move(e));
      continue;
    }
    // Closes the gaps in order: with the middle one of three ended, the third moves to index 1 and
    // the list shrinks to two.
    if (k != i) routines_[k] = std::move(e);
    ++k;
  }
  routines_.resize(k);
}

void World::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id.value) {
      e->dead = true;
      // A coroutine cannot be destroyed while it executes. One that stops itself therefore runs on
      // to its next wait and is cleaned up by the code that resumed it. An unknown id changes
      // nothing.
      if (!e->running && e->handle) {
        e->handle.destroy();
        e->handle = {};
      }
    }
}

// Called after the owner's onDestroy, so routines started in that hook are stopped too.
void World::stopRoutines(const Component& owner) {
  for (auto& e : routines_)
    if (e->owner == &owner && !e->dead) {
      e->dead = true;
      if (!e->running && e->handle) {
        e->handle.destroy();
        e->handle = {};
      }
    }
}

bool World::routineRunning(RoutineId id) const {
  for (auto& e : routines_)
    if (e->id == id.value) return !e->dead;
  return false;
}

std::size_t World::routineCount() const {
  std::size_t n = 0;
  for (auto& e : routines_)
    if (!e->dead) ++n;
  return n;
}

// ---- systems, pointer targets, application events ---------------------------------------------------

void World::addSystem(FrameSystem* s) { systems_.push_back(s); }
void World::removeSystem(FrameSystem* s) { std::erase(systems_, s); }
void World::addPointerTarget(PointerTarget* t) {
  // Adding a target again keeps its first place, which decides who is on top among equals.
  if (std::find(pointerTargets_.begin(), pointerTargets_.end(), t) == pointerTargets_.end())
    pointerTargets_.push_back(t);
}
void World::removePointerTarget(PointerTarget* t) {
  std::erase(pointerTargets_, t);
  // Otherwise the next move or release would be sent to a target that is no longer registered.
  if (pressed_ == t) pressed_ = nullptr;
}

void World::applicationPause(bool paused) {
  paused_ = paused;
  // A press does not outlive the pause: its target gets a cancel in place of a release, after the
  // press state has been cleared.
  if (paused && pressed_) {
    PointerTarget* t = pressed_;
    pressed_ = nullptr;
    input_.releasePointer();
    t->onPointerCancel();
  }
  // Listed first and called afterwards, since a hook may create objects and move the arrays being
  // walked. Runs on resuming as well, with `paused` false.
  frameList_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) frameList_.push_back(c.get());
  for (Component* c : frameList_)
    if (c->awoken_ && c->isAlive()) c->onApplicationPause(paused);
}

void World::applicationQuit() {
  frameList_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) frameList_.push_back(c.get());
  // Components that never awoke are not told, as in applicationPause.
  for (Component* c : frameList_)
    if (c->awoken_ && c->isAlive()) c->onApplicationQuit();
}

}  // namespace engine
