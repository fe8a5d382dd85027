#include <gtest/gtest.h>

#include "engine/anim/alpha_group.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// A tube-like object: the root is moved by the game, its child "Body" is what the animator lifts.
class LiftFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = world.createObject("Tube");
    body = world.createObject("Body", root);
    body->transform().setLocalPosition({0, 0.1f, 0});
    anim = root->addComponent<Animator>();
    anim->setController(appearAndLiftController("Body", 0.35f));
  }
  float lift() const { return body->transform().localPosition().y - 0.1f; }
  float scale() const { return body->transform().localScale().x; }
  float alpha() const { return body->getComponent<AlphaGroup>()->alpha; }
  void run(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) world.step(dt);
  }

  World world;
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  Animator* anim = nullptr;
};

}  // namespace

TEST_F(LiftFixture, SelectedRisesSmoothlyAndFallsBackToRest) {
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->setBool("Selected", true);
  EXPECT_TRUE(anim->getBool("Selected"));
  EXPECT_EQ(anim->currentState(), "Selected");
  run(0.05f);
  const float early = lift();
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.35f);
  run(0.5f);
  EXPECT_NEAR(lift(), 0.35f, 1e-5);
  anim->setBool("Selected", false);
  EXPECT_EQ(anim->currentState(), "Idle");
  run(0.5f);
  EXPECT_NEAR(lift(), 0.0f, 1e-5);
  // The game's own movement of the root is untouched.
  EXPECT_EQ(root->transform().localPosition(), (Vec3{0, 0, 0}));
}

// "Raised" is a smaller lift from rest; a selection lifts over it and, let down, goes back to it.
TEST_F(LiftFixture, RaisedLiftsALittleAndASelectionWinsOverIt) {
  anim->setBool("Raised", true);
  EXPECT_EQ(anim->currentState(), "Raised");
  run(0.5f);
  EXPECT_NEAR(lift(), 0.12f, 1e-5);
  anim->setBool("Selected", true);
  EXPECT_EQ(anim->currentState(), "Selected");
  run(0.5f);
  EXPECT_NEAR(lift(), 0.35f, 1e-5);
  anim->setBool("Selected", false);
  EXPECT_EQ(anim->currentState(), "Raised");
  run(0.5f);
  EXPECT_NEAR(lift(), 0.12f, 1e-5);
  anim->setBool("Raised", false);
  run(0.5f);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_NEAR(lift(), 0.0f, 1e-5);
}

TEST_F(LiftFixture, DeselectingHalfWayFallsFromWhereItIsWithoutAJump) {
  anim->setBool("Selected", true);
  run(0.06f);
  const float partway = lift();
  ASSERT_GT(partway, 0.02f);
  ASSERT_LT(partway, 0.33f);
  anim->setBool("Selected", false);
  EXPECT_NEAR(lift(), partway, 1e-5);  // the new state starts at the current pose
  world.step(1.0f / 60);
  EXPECT_LT(lift(), partway);
  EXPECT_GT(lift(), 0.0f);
}

TEST_F(LiftFixture, StartTriggerPopsInFromNothingAndSettlesAtFullSize) {
  anim->setTrigger("Start");
  // Applied at once: nothing shows before the first frame of the pop-in.
  EXPECT_EQ(anim->currentState(), "Start");
  EXPECT_NEAR(scale(), 0.0f, 1e-6);
  EXPECT_NEAR(alpha(), 0.0f, 1e-6);
  EXPECT_FALSE(anim->isTriggerSet("Start"));  // used up by the transition
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    world.step(1.0 / 60);
    peak = std::max(peak, scale());
  }
  EXPECT_GT(peak, 1.0f);  // a little overshoot
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_NEAR(scale(), 1.0f, 1e-4);
  EXPECT_NEAR(alpha(), 1.0f, 1e-4);
}

TEST_F(LiftFixture, StartingWhileSelectedEndsLifted) {
  anim->setBool("Selected", true);
  anim->setTrigger("Start");
  run(0.6f);
  EXPECT_EQ(anim->currentState(), "Selected");
  EXPECT_NEAR(lift(), 0.35f, 1e-4);
  EXPECT_NEAR(scale(), 1.0f, 1e-4);
}

TEST(Animator, PanelOpensAndClosesInAQuarterSecondAndResetsWhenShownAgain) {
  World world;
  auto* panel = world.createObject("Panel");
  auto* anim = panel->addComponent<Animator>();
  anim->setController(panelController(0.25f));
  auto alpha = [&] { return panel->getComponent<AlphaGroup>()->alpha; };

  anim->setTrigger("Open");
  EXPECT_NEAR(alpha(), 0.0f, 1e-6);
  EXPECT_NEAR(panel->transform().localScale().x, 0.85f, 1e-6);
  for (int i = 0; i < 16; ++i) world.step(1.0 / 60);  // 0.267 s
  EXPECT_EQ(anim->currentState(), "Shown");
  EXPECT_NEAR(alpha(), 1.0f, 1e-5);
  EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-5);

  anim->setTrigger("Close");
  for (int i = 0; i < 8; ++i) world.step(1.0 / 60);
  EXPECT_GT(alpha(), 0.05f);  // still fading at 0.13 s
  EXPECT_LT(alpha(), 0.95f);
  for (int i = 0; i < 8; ++i) world.step(1.0 / 60);
  EXPECT_NEAR(alpha(), 0.0f, 1e-5);
  EXPECT_NEAR(panel->transform().localScale().x, 0.85f, 1e-5);

  panel->setActive(false);
  panel->setActive(true);
  EXPECT_EQ(anim->currentState(), "Shown");
  EXPECT_NEAR(alpha(), 1.0f, 1e-6);
}

TEST(Animator, ParametersWithoutTransitionsAreRememberedAndTriggersWaitUntilUsed) {
  World world;
  auto* o = world.createObject("Thing");
  auto* anim = o->addComponent<Animator>();
  EXPECT_FALSE(anim->getBool("Unknown"));
  anim->setBool("Flag", true);
  EXPECT_TRUE(anim->getBool("Flag"));
  anim->setTrigger("Ping");
  world.step(1.0 / 60);
  EXPECT_TRUE(anim->isTriggerSet("Ping"));  // no controller uses it: it stays set
  anim->resetTrigger("Ping");
  EXPECT_FALSE(anim->isTriggerSet("Ping"));
  // A trigger and a bool of the same name do not read as each other.
  anim->setTrigger("Flag");
  EXPECT_FALSE(anim->getBool("Flag"));
}

TEST(Animator, TimeScaleAndSpeedShapeTheTween) {
  World world;
  auto* root = world.createObject("Tube");
  auto* anim = root->addComponent<Animator>();
  anim->setController(appearAndLiftController("", 1.0f));
  anim->speed = 0.5f;
  anim->setBool("Selected", true);
  // 0.18 s of motion at half speed lasts 0.36 s.
  for (int i = 0; i < 12; ++i) world.step(1.0 / 60);  // 0.2 s
  EXPECT_LT(root->transform().localPosition().y, 0.99f);
  for (int i = 0; i < 12; ++i) world.step(1.0 / 60);
  EXPECT_NEAR(root->transform().localPosition().y, 1.0f, 1e-5);
}

// Transitions name their states; another controller with the same names in other places must be
// followed by name, and a transition from a state the controller lacks never fires.
TEST(Animator, AnotherControllerIsFollowedByItsOwnStateNames) {
  auto controller = [](std::vector<std::string> states, std::vector<AnimatorTransition> transitions) {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    for (auto& s : states) c->states.push_back({s, {}, true});
    c->transitions = std::move(transitions);
    return std::shared_ptr<const AnimatorController>(c);
  };
  using W = AnimatorTransition::When;
  World world;
  auto* anim = world.createObject("Thing")->addComponent<Animator>();
  anim->setController(controller({"Idle", "Up"}, {{"Idle", "Up", W::Trigger, "Go"}}));
  anim->setTrigger("Go");
  EXPECT_EQ(anim->currentState(), "Up");
  anim->setController(controller({"Up", "Down", "Idle"},
                                 {{"Missing", "Up", W::BoolTrue, "On"}, {"Idle", "Down", W::Trigger, "Go"},
                                  {"Down", "Up", W::BoolFalse, "On"}}));
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->setBool("On", true);
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->setTrigger("Go");
  EXPECT_EQ(anim->currentState(), "Down");
  EXPECT_FALSE(anim->isTriggerSet("Go"));  // used up by the transition
  anim->setBool("On", false);
  EXPECT_EQ(anim->currentState(), "Up");
}
