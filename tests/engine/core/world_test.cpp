/*
 * Drives a World by hand with step(dt) calls and checks what has happened after each one, so frame
 * numbers and clock values repeat exactly. Order of hooks is checked through a shared journal that
 * Probe components write to and that the fixture empties before each test. Coroutine tests log
 * frame numbers instead, through references to vectors that must outlive the running routine. Many
 * checks depend on whether something happens inside the call itself or waits for the next step, so
 * adding or moving a step changes what is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// At namespace scope because probes in different objects write to the same list; the order across
// objects is what the tests compare.
std::vector<std::string> journal;

// Turns each lifecycle hook into one "tag:hook" entry, so a test can compare a whole sequence at
// once. Tags must differ within a test for the entries to be told apart.
struct Probe : Component {
  std::string tag;
  explicit Probe(std::string t) : tag(std::move(t)) {}
  void awake() override { journal.push_back(tag + ":awake"); }
  void onEnable() override { journal.push_back(tag + ":enable"); }
  void start() override { journal.push_back(tag + ":start"); }
  void update() override { journal.push_back(tag + ":update"); }
  void onDisable() override { journal.push_back(tag + ":disable"); }
  void onDestroy() override { journal.push_back(tag + ":destroy"); }
};

class WorldTest : public ::testing::Test {
 protected:
  // Entries from an earlier test would otherwise stand at the front of the exact comparisons.
  void SetUp() override { journal.clear(); }
  World world{1};
};

TEST_F(WorldTest, LifecycleRunsInOrderAndDestroyIsDeferredToFrameEnd) {
  GameObject* o = world.createObject("a");
  o->addComponent<Probe>("p");
  // Both hooks run inside addComponent, before any step; start waits for the first frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:awake", "p:enable"}));
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  // The first step gives start and then update in the same frame, the second gives update alone.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:awake", "p:enable", "p:start", "p:update", "p:update"}));

  journal.clear();
  // The raw pointer dangles once the object is gone, so the check after the step needs a Ref,
  // which then reads as false.
  Ref<GameObject> ref(o);
  world.destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  world.step(1.0 / 60);
  EXPECT_FALSE(ref);
  // No "p:update" here: an object already marked for destruction is not updated in its last frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:disable", "p:destroy"}));
}

TEST_F(WorldTest, InactiveObjectsWaitForActivationAndChildrenFollowParents) {
  GameObject* parent = world.createObject("parent");
  parent->setActive(false);
  GameObject* child = world.createObject("child", parent);
  child->addComponent<Probe>("c");
  // Under an inactive parent even awake is held back, unlike the direct case where addComponent
  // runs it.
  EXPECT_TRUE(journal.empty());
  // activeSelf is the child's own flag and stays true; activeInHierarchy also takes in the
  // parents, so it is false here.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable"}));
  parent->setActive(false);
  EXPECT_EQ(journal.back(), "c:disable");
  world.step(0.016);
  EXPECT_EQ(journal.back(), "c:disable");  // no start or update while inactive
}

// The list of components to update and each object's active state are kept between frames; a change
// made after a frame must reach the next one.
TEST_F(WorldTest, TreeChangesBetweenFramesReachTheNextFramesUpdates) {
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  a->addComponent<Probe>("p");
  world.step(0.016);
  journal.clear();
  Probe* q = a->addComponent<Probe>("q");  // a newcomer on an old object
  world.step(0.016);
  // The newcomer's start comes before the older component's update: pending starts run ahead of
  // the frame's updates.
  EXPECT_EQ(journal, (std::vector<std::string>{"q:awake", "q:enable", "q:start", "p:update", "q:update"}));
  journal.clear();
  b->setActive(false);
  a->setParent(b);  // under an inactive parent: no more updates
  world.step(0.016);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(journal, (std::vector<std::string>{"p:disable", "q:disable"}));
  journal.clear();
  b->setActive(true);
  world.destroy(q);
  world.step(0.016);
  world.step(0.016);
  // The first step updates p and then, at its end, disables and destroys q, which gets no update
  // although it was enabled again. The second step has p alone. Being enabled again brings no
  // second awake or start.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:enable", "q:enable", "p:update", "q:disable", "q:destroy", "p:update"}));
}

// Outside instantiate, awake would run inside addComponent<Sees>() and find no Probe, since that
// is added one line later. Holding the hooks back until the builder returns lets components look
// each other up whatever order they are added in.
TEST_F(WorldTest, InstantiateRunsCreationHooksAfterTheWholeTreeIsBuilt) {
  struct Sees : Component {
    bool sawSibling = false;
    void awake() override { sawSibling = gameObject().getComponent<Probe>() != nullptr; }
  };
  Sees* s = nullptr;
  world.instantiate([&](World& w, GameObject* parent) {
    GameObject* o = w.createObject("t", parent);
    s = o->addComponent<Sees>();
    o->addComponent<Probe>("later");
    return o;
  });
  EXPECT_TRUE(s->sawSibling);
}

TEST_F(WorldTest, WorldTransformComposesParentRotationAndScale) {
  GameObject* p = world.createObject("p");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalRotation(90);
  p->transform().setLocalScale({2, 2, 1});
  GameObject* c = world.createObject("c", p);
  c->transform().setLocalPosition({1, 0, 0});
  // The child's (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then moved by (10,
  // 0) to (10, 2).
  const Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // The way back: (10, 4) less the parent's (10, 0) is (0, 4), turned by -90 degrees (4, 0), and
  // divided by 2 gives the local (2, 0).
  c->transform().setPosition({10, 4, 0});
  EXPECT_NEAR(c->transform().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(c->transform().localPosition().y, 0, 1e-5);
  EXPECT_FLOAT_EQ(c->transform().rotation(), 90);
}

// The kept world placement of a grandchild, read once before each change and once after, must match
// the placement worked out afresh from the parent chain.
TEST_F(WorldTest, KeptWorldPlacementsFollowEveryChangeAboveThem) {
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b", a);
  GameObject* c = world.createObject("c", b);
  GameObject* other = world.createObject("other");
  other->transform().setLocalPosition({-5, 3, 0});
  other->transform().setLocalRotation(30);
  c->transform().setLocalPosition({1, 2, 0});
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up: each case starts from the tree the one before left. "Old root moved after"
  // therefore runs while the middle hangs under other, and "new parent moved" needs the
  // re-parenting before it. Reordering the rows changes what they test.
  const std::vector<Case> cases = {
      {"root moved", [&] { a->transform().setLocalPosition({4, 0, 0}); }},
      {"middle turned", [&] { b->transform().setLocalRotation(45); }},
      {"root scaled", [&] { a->transform().setLocalScale({2, 0.5f, 1}); }},
      {"middle moved by world position", [&] { b->transform().setPosition({1, 1, 0}); }},
      {"grandchild moved", [&] { c->transform().setLocalPositionY(-3); }},
      {"middle re-parented", [&] { b->setParent(other); }},
      {"new parent moved", [&] { other->transform().setLocalPositionX(9); }},
      {"old root moved after", [&] { a->transform().setLocalRotation(-90); }},
      {"middle back at the top", [&] { b->setParent(nullptr); }},
      {"grandchild turned by world rotation", [&] { c->transform().setRotation(10); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    (void)c->transform().worldAffine();  // kept before the change
    (void)a->transform().worldAffine();
    k.change();
    const Affine2 kept = c->transform().worldAffine();
    // Three transformed points rebuild the affine: the image of the origin is the translation, and
    // taking it away from the images of the unit points leaves the two axes. With o = (4, 0) and x
    // = (6, 0), axisX is (2, 0).
    const Vec3 o = c->transform().transformPoint({0, 0, 0});
    const Vec3 x = c->transform().transformPoint({1, 0, 0});
    const Vec3 y = c->transform().transformPoint({0, 1, 0});
    EXPECT_NEAR(kept.origin.x, o.x, 1e-4);
    EXPECT_NEAR(kept.origin.y, o.y, 1e-4);
    EXPECT_NEAR(kept.axisX.x, x.x - o.x, 1e-4);
    EXPECT_NEAR(kept.axisX.y, x.y - o.y, 1e-4);
    EXPECT_NEAR(kept.axisY.x, y.x - o.x, 1e-4);
    EXPECT_NEAR(kept.axisY.y, y.y - o.y, 1e-4);
  }
}

// Has no hooks; it is there to own routines, whose lifetime is tied to their component's object.
struct Runner : Component {
  std::vector<std::string>* log = nullptr;
};

// Passes through three kinds of wait and logs the frame number after each. The coroutine keeps
// both arguments as references, so the log and the world must live as long as it can still resume.
Routine timed(std::vector<std::string>& log, World& w) {
  log.push_back("begin@" + std::to_string(w.time().frameCount));
  co_await seconds(0.5);
  log.push_back("half@" + std::to_string(w.time().frameCount));
  co_await nextFrame();
  log.push_back("next@" + std::to_string(w.time().frameCount));
  co_await endOfFrame();
  log.push_back("end@" + std::to_string(w.time().frameCount));
}

TEST_F(WorldTest, RoutinesFollowTheClockAndTheTimeScale) {
  std::vector<std::string> log;
  auto* r = world.createObject("r")->addComponent<Runner>();
  r->startRoutine(timed(log, world));
  // startRoutine runs the body up to its first co_await at once, hence an entry at frame 0 before
  // any step.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0"}));
  for (int i = 0; i < 4; ++i) world.step(0.1);  // 0.4 s
  EXPECT_EQ(log.size(), 1u);
  world.step(0.1);  // 0.5 s reached in frame 5
  EXPECT_EQ(log.back(), "half@5");
  world.step(0.1);
  // Resumed after frame 6's steps, then waits for frame 6's end.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "half@5", "next@6", "end@6"}));

  // With the time scale at one half, half a second of game time takes a full real second.
  std::vector<std::string> slow;
  world.time().timeScale = 0.5f;
  r->startRoutine(timed(slow, world));
  // Nine steps of 0.1 at half scale make 0.45 s of game time, short of the half second; the tenth
  // reaches it.
  for (int i = 0; i < 9; ++i) world.step(0.1);
  EXPECT_EQ(slow.size(), 1u);
  world.step(0.1);
  EXPECT_EQ(slow.size(), 2u);
}

TEST_F(WorldTest, ALongStallIsClampedAndRoutinesDieWithTheirOwner) {
  world.step(5.0);
  // The game's frame time is cut to the maximum, while the real-time clock below takes the full
  // five seconds.
  EXPECT_FLOAT_EQ(world.time().deltaTime, static_cast<float>(Time::kMaximumDeltaTime));
  EXPECT_DOUBLE_EQ(world.time().realtimeSinceStartup, 5.0);

  std::vector<std::string> log;
  GameObject* o = world.createObject("owner");
  auto* r = o->addComponent<Runner>();
  RoutineId id = r->startRoutine(timed(log, world));
  EXPECT_TRUE(world.routineRunning(id));
  world.destroy(o);
  world.step(0.01);
  EXPECT_FALSE(world.routineRunning(id));
  // Ten seconds of steps, far past the routine's half-second wait: had it survived its owner, the
  // log would have grown beyond "begin".
  for (int i = 0; i < 100; ++i) world.step(0.1);
  EXPECT_EQ(log.size(), 1u);
}

// A routine started on memory that ended routines left (their entries and frames are kept for reuse)
// waits and resumes exactly as one started in a world that never ran another.
struct ReuseCase {
  // Becomes the test's name suffix, so it must be unique and hold nothing but letters, digits and
  // underscores.
  const char* name;
  Routine (*make)(std::vector<int>& frames, World& w);
};
Routine waitsNextFrames(std::vector<int>& f, World& w) {
  for (int i = 0; i < 3; ++i) {
    co_await nextFrame();
    f.push_back(static_cast<int>(w.time().frameCount));
  }
}
Routine waitsEndOfFrames(std::vector<int>& f, World& w) {
  for (int i = 0; i < 3; ++i) {
    co_await endOfFrame();
    f.push_back(static_cast<int>(w.time().frameCount));
  }
}
Routine waitsSeconds(std::vector<int>& f, World& w) {
  // At steps of 0.0625 the first wait takes four steps exactly; the second needs five, as four
  // give 0.25 and five 0.3125. It also switches from game time to real time.
  co_await seconds(0.25);
  f.push_back(static_cast<int>(w.time().frameCount));
  co_await realSeconds(0.3);
  f.push_back(static_cast<int>(w.time().frameCount));
}
Routine waitsUntil(std::vector<int>& f, World& w) {
  const auto start = w.time().frameCount;
  // The condition is kept and asked again in later frames, so it captures the start frame by value
  // and the world by reference.
  co_await until([&w, start] { return w.time().frameCount >= start + 4; });
  f.push_back(static_cast<int>(w.time().frameCount));
  co_await nextFrame();
  f.push_back(static_cast<int>(w.time().frameCount));
}
// What the earlier routines leave behind: a condition, a long wait, stopped half way or ended.
Routine leavesAWait(World& w, int kind) {
  // Kinds 0 and 1 are still waiting whenever the test looks, since it runs far fewer than 1000
  // frames or 100 seconds. Kind 2 skips both and ends after one frame.
  if (kind == 0) co_await until([&w] { return w.time().frameCount > 1000; });
  if (kind == 1) co_await seconds(100);
  co_await nextFrame();
}

class RoutineReuse : public ::testing::TestWithParam<ReuseCase> {};

// Records a routine's resume frames in an untouched world, then repeats it in one where 18
// routines have been started and have ended or been stopped, and expects the same list.
TEST_P(RoutineReuse, ARoutineOnKeptMemoryRunsAsOneInAFreshWorld) {
  const ReuseCase& c = GetParam();
  auto run = [&c](World& w, Runner& r) {
    std::vector<int> frames;
    const auto start = static_cast<int>(w.time().frameCount);
    const RoutineId id = r.startRoutine(c.make(frames, w));
    // 0.0625 is exact in binary, so adding it up gives no rounding that could shift a wait by a
    // frame. Forty steps are 2.5 s, enough for each of the routines to end before the local vector
    // it writes to is returned.
    for (int i = 0; i < 40; ++i) w.step(0.0625);
    // Makes the numbers relative, since the two worlds start the routine at different frames: 0 in
    // the fresh one, 10 in the used one.
    for (int& f : frames) f -= start;
    EXPECT_FALSE(w.routineRunning(id));
    return frames;
  };
  World fresh(1);
  const std::vector<int> want = run(fresh, *fresh.createObject("r")->addComponent<Runner>());
  ASSERT_FALSE(want.empty());

  World used(1);
  auto* r = used.createObject("r")->addComponent<Runner>();
  std::vector<RoutineId> old;
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 6; ++k) old.push_back(r->startRoutine(leavesAWait(used, k % 3)));
    used.step(0.0625);
    used.step(0.0625);
    // Stops every second id from all rounds so far. Ids from earlier rounds have mostly ended
    // already, so this also checks that a stale id does not disturb a newer routine.
    for (std::size_t k = 0; k < old.size(); k += 2) used.stopRoutine(old[k]);
    used.step(0.0625);
  }
  // Ends the odd-numbered waits of kinds 0 and 1, which would otherwise still count in the final
  // routineCount check.
  r->stopAllRoutines();
  used.step(0.0625);
  EXPECT_EQ(run(used, *r), want);
  for (RoutineId id : old) EXPECT_FALSE(used.routineRunning(id)) << "an ended routine's id stays ended";
  EXPECT_EQ(used.routineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineReuse,
                         ::testing::Values(ReuseCase{"NextFrame", waitsNextFrames}, ReuseCase{"EndOfFrame", waitsEndOfFrames},
                                           ReuseCase{"Seconds", waitsSeconds}, ReuseCase{"Until", waitsUntil}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, AParkedObjectIsOutOfPlayUntilPutBackAsIfNew) {
  GameObject* pooled = world.createObject("pooled");
  pooled->addComponent<Probe>("k");
  world.createObject("pooled child", pooled)->addComponent<Probe>("kc");
  world.createObject("other")->addComponent<Probe>("o");
  world.step(0.1);
  journal.clear();

  world.park(pooled);
  EXPECT_TRUE(pooled->parked());
  EXPECT_TRUE(pooled->children()[0]->parked());
  // Parking takes the whole subtree and runs the disable hooks at once, without a step.
  EXPECT_EQ(journal, (std::vector<std::string>{"k:disable", "kc:disable"}));
  journal.clear();
  world.step(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"o:update"})) << "a parked tree is not stepped";
  int seen = 0;
  world.forEach<Probe>([&](Probe&) { ++seen; });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(world.findFirst<Probe>()->tag, "o");

  journal.clear();
  world.unpark(pooled);
  EXPECT_FALSE(pooled->parked());
  EXPECT_EQ(journal, (std::vector<std::string>{"k:enable", "kc:enable"})) << "no second awake";
  journal.clear();
  world.step(0.1);
  // No second start either. The tree rejoins at the end of the object list, so "other", created
  // later than it, now comes first in updates and in findFirst.
  EXPECT_EQ(journal, (std::vector<std::string>{"o:update", "k:update", "kc:update"})) << "stepped after older objects";
  EXPECT_EQ(world.objects().back().get(), pooled->children()[0]);
  EXPECT_EQ(world.findFirst<Probe>()->tag, "o");

  // A scene load takes parked objects with the scene.
  world.registerScene(0, "empty", [](World&) {});
  // Parked again so that the load has to find an object that is out of play; the Ref then shows it
  // was destroyed and not left behind.
  world.park(pooled);
  Ref<GameObject> ref(pooled);
  world.loadSceneNow(0);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(WorldTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsMarkedObjects) {
  int built = 0;
  world.registerScene(0, "start", [&](World& w) {
    ++built;
    w.createObject("start-object")->addComponent<Probe>("s");
  });
  world.registerScene(1, "level", [&](World& w) { w.createObject("level-object"); });
  world.loadSceneNow(0);
  GameObject* kept = world.createObject("kept");
  world.dontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);

  // Asks for the next scene from inside its own update. The load has to wait for the frame's end,
  // because the object running this code belongs to the scene being removed.
  struct Loader : Component {
    void update() override {
      world().loadScene(1);
      stillHere = world().activeScene() == 0;
    }
    bool stillHere = false;
  };
  auto* loader = world.findFirst<Probe>()->gameObject().addComponent<Loader>();
  Ref<Loader> loaderRef(loader);
  world.step(0.016);
  EXPECT_FALSE(loaderRef);  // its scene is gone
  EXPECT_EQ(world.activeScene(), 1);
  EXPECT_TRUE(keptRef);
  // The marked object and the new scene's "level-object"; the start scene's object is gone.
  ASSERT_EQ(world.objects().size(), 2u);
  EXPECT_EQ(journal.back(), "s:destroy");
  EXPECT_EQ(built, 1);
}

// A type of its own for each singleton test, so that the registration, kept per type, is not
// shared between them.
struct Keeper : Singleton<Keeper> {};

TEST_F(WorldTest, PersistentSingletonKeepsTheFirstAndRemovesCopies) {
  auto make = [&](bool persistent) {
    return world.instantiate([&](World& w, GameObject*) {
      GameObject* o = w.createObject("keeper");
      // The flag has to be set before awake reads it. Building through instantiate gives that gap;
      // a plain addComponent would run awake first.
      o->addComponent<Keeper>()->IsPersistence = persistent;
      return o;
    });
  };
  GameObject* first = make(true);
  Keeper* firstKeeper = first->getComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), firstKeeper);
  Ref<GameObject> second(make(true));
  world.step(0.016);
  EXPECT_FALSE(second);                          // the copy removed itself
  EXPECT_EQ(Keeper::Instance(), firstKeeper);    // and did not clear the registration
  EXPECT_TRUE(first->keepAcrossScenes());
  // Destroying the registered one clears Instance(), which also keeps a dangling pointer from
  // outliving this test's world.
  world.destroy(first);
  world.step(0.016);
  EXPECT_EQ(Keeper::Instance(), nullptr);
}

struct Follower : Singleton<Follower> {};

// The opposite rule to the persistent case: each newcomer takes over the registration, and a
// destroyed component clears it only if it is still the one registered.
TEST_F(WorldTest, NonPersistentSingletonFollowsTheNewestUntilItIsDestroyed) {
  GameObject* a = world.createObject("a");
  Follower* fa = a->addComponent<Follower>();
  EXPECT_EQ(Follower::Instance(), fa);
  GameObject* b = world.createObject("b");
  Follower* fb = b->addComponent<Follower>();
  EXPECT_EQ(Follower::Instance(), fb);
  world.destroy(a);
  world.step(0.016);
  EXPECT_EQ(Follower::Instance(), fb);  // destroying an older one leaves the registration
  world.destroy(b);
  world.step(0.016);
  EXPECT_EQ(Follower::Instance(), nullptr);
  world.createObject("c")->addComponent<Follower>();
  EXPECT_NE(Follower::Instance(), nullptr);
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndSeedsReplay) {
  Random a(42), b(42);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, so 100 is the largest result; the float range
    // may reach both of its ends.
    const int v = a.range(1, 101);
    EXPECT_EQ(v, b.range(1, 101));
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 101);
    sawMin |= v == 1;
    sawMax |= v == 100;
    const float f = a.range(-1.0f, 1.0f);
    // The result is dropped, but the draw keeps b in step with a; without it the next integer
    // comparison would fail.
    b.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace

namespace {

// While the application is paused the game clock stands still: no step, no routine, no timed wait,
// no frame time; the wall clock goes on, input is dropped, a press in progress is cancelled.
struct Ticker : engine::Component, engine::PointerTarget {
  int updates = 0, resumed = 0, downs = 0, ups = 0, cancels = 0;
  void update() override { ++updates; }
  engine::Routine waits() {
    co_await engine::seconds(0.5);
    ++resumed;
  }
  // Accepts any position, so the test's pointer events reach it wherever they are.
  bool hitTestScreen(engine::Vec2) const override { return true; }
  void onPointerDown(const engine::PointerEvent&) override { ++downs; }
  void onPointerUp(const engine::PointerEvent&) override { ++ups; }
  void onPointerCancel() override { ++cancels; }
  void onEnable() override { world().addPointerTarget(this); }
  // Undoes onEnable, so the world does not keep a pointer to a target that is disabled or
  // destroyed.
  void onDisable() override { world().removePointerTarget(this); }
};

TEST(WorldPause, ThePausedGameStandsStillAndGoesOnWhereItWas) {
  engine::World w;
  auto* t = w.createObject("T")->addComponent<Ticker>();
  t->startRoutine(t->waits());
  w.step(0.25);
  // Queued input is delivered by the next step, so the press lands in the 0.1 s one.
  w.input().queuePointer({engine::PointerEvent::Type::Down, {1, 1}, 0});
  w.step(0.1);
  ASSERT_EQ(t->downs, 1);
  const int updates = t->updates;
  const double time = w.time().time;
  const int64_t wall = w.clock().localNowTicks();
  w.applicationPause(true);
  // The press is cancelled inside the call, with no step in between; the release queued next
  // therefore has nothing to end and is dropped.
  EXPECT_EQ(t->cancels, 1);
  w.input().queuePointer({engine::PointerEvent::Type::Up, {1, 1}, 0});
  w.input().queueKeyDown("1");
  for (int i = 0; i < 120; ++i) w.step(1.0 / 60);
  EXPECT_EQ(t->updates, updates);
  EXPECT_EQ(t->resumed, 0);
  EXPECT_EQ(t->ups, 0);
  EXPECT_EQ(w.time().time, time);
  EXPECT_EQ(w.time().deltaTime, 0);
  // The clock follows the step lengths, not the machine's time: 120 steps of 1/60 s are 2 s, or
  // 2e7 ticks at 1e7 a second.
  EXPECT_NEAR(static_cast<double>(w.clock().localNowTicks() - wall), 2e7, 1e3);  // two seconds on the wall clock
  w.applicationPause(false);
  w.step(0.1);
  EXPECT_FALSE(w.input().getKeyDown("1"));
  // One step, one update: the paused steps are not made up for. The routine had 0.25 + 0.1 = 0.35
  // s before the pause, so it passes 0.5 s on the second step after it.
  EXPECT_EQ(t->updates, updates + 1);
  EXPECT_EQ(t->resumed, 0);  // 0.45 s of its half second so far
  w.step(0.1);
  EXPECT_EQ(t->resumed, 1);
}

}  // namespace
