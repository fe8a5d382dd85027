// Explosions, the timed overlay, the win effects and the click sound.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/effect_group.h"
#include "game/shell/explosion.h"
#include "game/shell/explosion_spawner.h"
#include "game/shell/my_ad_ui.h"
#include "game/shell/play_sfx_when_click.h"
#include "shell_fixture.h"

namespace game::testing_shell {
namespace {

// Tests explosions with real frames of a sixtieth of a second. The list holds Refs, which turn
// false once their object is destroyed, so the total number created can be counted although old
// explosions have already removed themselves.
class ExplosionTest : public ShellTest {
 protected:
  // A spawner whose template counts what it creates and remembers where the explosions stand.
  ExplosionSpawner* spawner(float minInterval, float maxInterval, engine::Vec2 minPos, engine::Vec2 maxPos) {
    auto* s = world().createObject("Spawner")->addComponent<ExplosionSpawner>();
    s->minInterval = minInterval;
    s->maxInterval = maxInterval;
    s->minPos = minPos;
    s->maxPos = maxPos;
    // Stands in for the explosion template: the spawner calls it for each explosion, and it
    // records the object before returning it. It captures the fixture, which outlives the frames
    // that call it.
    s->explosionPf = [this](engine::World& w, engine::GameObject* parent) {
      engine::GameObject* e = w.createObject("Explosion", parent);
      e->addComponent<Explosion>();
      spawned.push_back(e);
      return e;
    };
    return s;
  }
  std::vector<engine::Ref<engine::GameObject>> spawned;
};

TEST_F(ExplosionTest, EqualIntervalBoundsGiveOneExplosionASecondWhereTheBoundsAre) {
  ExplosionSpawner* s = spawner(1, 1, {2, -3}, {2, -3});
  // The explosions fall at about 1, 2, up to 10 seconds; one at the very start would make the
  // count 11. The extra half second keeps small timing errors from moving the tenth past the end
  // or letting the eleventh in.
  frames(60 * 10 + 30);  // 10.5 s
  EXPECT_EQ(spawned.size(), 10u);
  for (const auto& e : spawned)
    if (e) {
      EXPECT_EQ(e->transform().position(), (engine::Vec3{2, -3, 0}));
      EXPECT_EQ(e->transform().rotation(), 0.0f);
    }
  // The timer holds the time left until the next explosion, so it stays above zero and at most one
  // full interval.
  EXPECT_GT(s->intervalTimer, 0.0f);
  EXPECT_LE(s->intervalTimer, 1.0f);
}

TEST_F(ExplosionTest, ExplosionsAppearInsideTheAreaAfterPausesWithinTheBounds) {
  ExplosionSpawner* s = spawner(0.2f, 0.5f, {-4, 1}, {4, 6});
  frames(1);
  // The frame that picked the pause may also have taken its sixtieth of a second from it, hence
  // the slightly lower bound.
  EXPECT_GE(s->intervalTimer, 0.2f - 1.0f / 60);
  EXPECT_LE(s->intervalTimer, 0.5f);
  frames(60 * 20);  // 20 s: between 40 and 100 explosions
  // Pauses of 0.5 s throughout give 20 / 0.5 = 40 explosions, and pauses of 0.2 s give 20 / 0.2 =
  // 100. The upper limit leaves room for one more because a frame had already run.
  EXPECT_GE(spawned.size(), 40u);
  EXPECT_LE(spawned.size(), 101u);
  // Both start outside the area on the wrong side, so the first living explosion replaces them.
  // Only explosions that haven't expired are measured, which is those of about the last three
  // seconds.
  float minX = 10, maxX = -10;
  for (const auto& e : spawned)
    if (e) {
      const engine::Vec3 p = e->transform().position();
      EXPECT_GE(p.x, -4);
      EXPECT_LE(p.x, 4);
      EXPECT_GE(p.y, 1);
      EXPECT_LE(p.y, 6);
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
    }
  EXPECT_LT(minX, -2);  // spread over the area, not stuck in one place
  EXPECT_GT(maxX, 2);
}

TEST_F(ExplosionTest, AnInactiveSpawnerMakesNothing) {
  ExplosionSpawner* s = spawner(0.1f, 0.1f, {}, {});
  s->gameObject().setActive(false);
  frames(60);
  EXPECT_TRUE(spawned.empty());
  // Being inactive stops the timer, not the method: a direct call doesn't check the state.
  EXPECT_EQ(s->spawnExplosion() != nullptr, true);  // asked directly, it still makes one
}

TEST_F(ExplosionTest, AnExplosionRemovesItselfAfterItsLifetime) {
  engine::GameObject* e = world().createObject("Explosion");
  e->addComponent<Explosion>()->lifetime = 0.5f;
  engine::Ref<engine::GameObject> ref(e);
  // The lifetime of 0.5 s is 30 frames, so the object is checked at 27 frames and again at 33. The
  // margin of three frames allows for rounding in the summed frame times.
  frames(27);  // 0.45 s
  EXPECT_TRUE(ref);
  frames(6);
  EXPECT_FALSE(ref);
  engine::Ref<engine::GameObject> standard(world().createObject("Default"));
  standard->addComponent<Explosion>();
  // With the default lifetime the object is still there after 177 frames and gone after 183, which
  // puts it at about three seconds.
  frames(60 * 3 - 3);
  EXPECT_TRUE(standard);
  frames(6);
  EXPECT_FALSE(standard);
}

// ---- MyAdUI ----------------------------------------------------------------------------------------

TEST(MyAdUICountdown, RoundsToTheNearestWholeSecondWithHalvesToEven) {
  // Halves go to the even neighbour: 9.5 becomes 10 but 8.5 becomes 8, and 0.5 becomes 0. Rounding
  // halves away from zero would give 9 for 8.5. A slightly negative rest must read 0 without a
  // minus sign.
  const std::pair<float, const char*> cases[] = {
      {9.5f, "AD(10)"}, {8.5f, "AD(8)"}, {9.4f, "AD(9)"}, {9.6f, "AD(10)"}, {10.0f, "AD(10)"},
      {1.5f, "AD(2)"},  {0.5f, "AD(0)"}, {0.49f, "AD(0)"}, {0.0f, "AD(0)"}, {-0.3f, "AD(0)"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(MyAdUI::countdownText(seconds), text) << seconds;
}

class MyAdUITest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::GameObject* holder = world().createObject("AdOverlay");
    // Both components sit on the same object, and the panel's comes first, because MyAdUI picks up
    // its MainUI by itself; the first test checks that it found this one.
    panel = holder->addComponent<MainUI>();
    panel->panel = world().createObject("AdPanel", holder);
    panel->panel->setActive(false);
    ad = holder->addComponent<MyAdUI>();
    // Set before the first frame runs, after which the timer is expected to start from this value.
    ad->duration = 2;
    ad->durationText = world().createObject("Countdown", holder)->addComponent<engine::Text>();
    frames(1);
  }
  MainUI* panel = nullptr;
  MyAdUI* ad = nullptr;
  int ends = 0;
};

TEST_F(MyAdUITest, TheLastCreatedIsTheInstanceAndItTakesItsPanel) {
  EXPECT_EQ(MyAdUI::instance.get(), ad);
  EXPECT_EQ(ad->mainUI, panel);
  EXPECT_EQ(ad->durationTimer, 2.0f);
  auto* second = world().createObject("Another")->addComponent<MyAdUI>();
  // Here the newest object becomes the instance, the opposite of AdsManager, where the first one
  // stays.
  EXPECT_EQ(MyAdUI::instance.get(), second);
}

TEST_F(MyAdUITest, AShowingCountsDownThenClosesAndCallsTheEndOnce) {
  ad->playFor([this] { ++ends; });
  EXPECT_TRUE(ad->isPlaying);
  EXPECT_TRUE(panel->isOpen());
  // Steps of 0.25 s are exact in binary, so the 2 s reach zero precisely on the eighth frame. The
  // timer goes 1.75, 1.5, 1.25, 1.0 and so on, and 1.75 is displayed as 2.
  frames(1, 0.25);
  EXPECT_EQ(ad->durationText->text, "AD(2)");  // 1.75 left
  frames(3, 0.25);
  EXPECT_EQ(ad->durationText->text, "AD(1)");  // 1.0 left
  frames(3, 0.25);
  EXPECT_EQ(ends, 0);
  frames(1, 0.25);  // runs out
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ad->isPlaying);
  EXPECT_EQ(ad->durationTimer, 2.0f);
  EXPECT_FALSE(panel->isOpen());
  // Five more seconds, well over two durations, show that the end isn't called again.
  frames(20, 0.25);
  EXPECT_EQ(ends, 1);

  // Played again right after: from the full duration.
  ad->playFor(nullptr);
  frames(1, 0.25);
  EXPECT_EQ(ad->durationText->text, "AD(2)");
  frames(7, 0.25);
  EXPECT_FALSE(ad->isPlaying);  // ran out with no callback to call
}

TEST_F(MyAdUITest, StopInTheMiddleResetsTheCountdownWithoutTheEnd) {
  ad->playFor([this] { ++ends; });
  frames(3, 0.25);
  // Stopped with 1.25 s left. A stop is not an end, so the callback is dropped, and the timer goes
  // back to the full 2 s and no longer runs.
  ad->stop();
  EXPECT_FALSE(ad->isPlaying);
  EXPECT_EQ(ad->durationTimer, 2.0f);
  EXPECT_FALSE(panel->isOpen());
  frames(20, 0.25);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(ad->durationTimer, 2.0f);
}

TEST_F(MyAdUITest, AnEndThatPlaysAgainStartsAFreshShowing) {
  ad->playFor([this] {
    // The callback starts a new showing while the old one is still finishing. The old showing
    // therefore has to be closed and reset before the callback runs, or that reset would wipe out
    // the new one. Only the first end replays, so the count stops at 2.
    if (++ends == 1) ad->playFor([this] { ++ends; });
  });
  frames(8, 0.25);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(ad->isPlaying);
  EXPECT_TRUE(panel->isOpen());
  // Eight frames again: the second showing gets the full duration, not a leftover.
  frames(8, 0.25);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(ad->isPlaying);
}

// ---- EffectGroup -----------------------------------------------------------------------------------

TEST_F(ShellTest, WinEffectsStartTogetherAndStopTogether) {
  engine::GameObject* o = world().createObject("EffectGroup");
  auto* fx = o->addComponent<EffectGroup>();
  fx->effectWin1 = world().createObject("Win1", o);
  fx->effectWin2 = world().createObject("Win2", o);
  // These effects contain no particle systems, so stopping hides the objects at once; the next
  // test covers the case where stopping must not hide them.
  fx->StopEffectWin();
  EXPECT_EQ(EffectGroup::Instance(), fx);
  fx->PlayEffectWin();
  EXPECT_TRUE(fx->effectWin1->activeSelf());
  EXPECT_TRUE(fx->effectWin2->activeSelf());
  fx->StopEffectWin();
  EXPECT_FALSE(fx->effectWin1->activeSelf());
  EXPECT_FALSE(fx->effectWin2->activeSelf());
}

TEST_F(ShellTest, WinEffectsPlayEveryParticleSystemInThemAndStoppingLetsParticlesFade) {
  engine::GameObject* o = world().createObject("EffectGroup");
  auto* fx = o->addComponent<EffectGroup>();
  fx->effectWin1 = world().createObject("Win1", o);
  fx->effectWin2 = world().createObject("Win2", o);
  auto* a = fx->effectWin1->addComponent<engine::ParticleSystem>();
  // One system sits on the effect object itself and two on children of the other, so the search
  // has to cover the object as well as what is below it.
  auto* b = world().createObject("Sparks", fx->effectWin2)->addComponent<engine::ParticleSystem>();
  auto* c = world().createObject("Confetti", fx->effectWin2)->addComponent<engine::ParticleSystem>();
  // Hidden first, so playing has to activate the objects as well as start their systems.
  fx->effectWin1->setActive(false);
  fx->effectWin2->setActive(false);
  fx->PlayEffectWin();
  EXPECT_TRUE(fx->effectWin1->activeSelf());
  EXPECT_TRUE(a->isPlaying() && b->isPlaying() && c->isPlaying());
  // Half a second of emission, so that there are particles left to fade when the effect stops.
  frames(30);
  EXPECT_GT(a->particleCount(), 0);
  fx->StopEffectWin();
  EXPECT_FALSE(a->isPlaying() || b->isPlaying() || c->isPlaying());
  EXPECT_TRUE(fx->effectWin1->activeSelf());  // still shown: what was emitted fades out
  EXPECT_GT(a->particleCount(), 0);
}

// ---- PlaySFXWhenClick ------------------------------------------------------------------------------

class ClickSoundTest : public ShellTest {
 protected:
  // Builds a canvas with one button that has the click sound on it. In canvas units, with y
  // pointing up, the button covers x from -100 to 100 and y from 250 to 350; the points used by
  // the tests are chosen around those edges.
  void SetUp() override {
    ShellTest::SetUp();
    engine::GameObject* canvas = world().createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    // A 200 x 100 button centred 300 units above the canvas centre.
    element = world().createObject("Button", canvas);
    auto* rt = element->addComponent<engine::RectTransform>();
    rt->setSizeDelta({200, 100});
    rt->setAnchoredPosition({0, 300});
    element->addComponent<PlaySFXWhenClick>();
    button = element->addComponent<engine::Button>();
    button->onClick.push_back([this] { ++clicks; });
    frames(1);  // laid out
  }
  // Screen pixels of a canvas point (1080 x 1920 screen: one unit is one pixel, y down).
  static engine::Vec2 screenOf(engine::Vec2 canvasPoint) { return {540 + canvasPoint.x, 960 - canvasPoint.y}; }
  void pointer(engine::PointerEvent::Type type, engine::Vec2 canvasPoint) {
    world().input().queuePointer({type, screenOf(canvasPoint), 0});
    // Each pointer event gets a frame of its own, so a press is fully handled before its release
    // arrives.
    frames(1);
  }
  engine::GameObject* element = nullptr;
  engine::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ClickSoundTest, PressOnTheElementPlaysAtOnceAndTheReleaseClicks) {
  pointer(engine::PointerEvent::Type::Down, {90, 340});
  EXPECT_EQ(effects(), std::vector<std::string>{"sounds/button.ogg"});
  EXPECT_EQ(clicks, 0);
  // The pointer has moved from one corner to the opposite one but is still on the button, so this
  // counts as a click. The sound belongs to the press, so the release adds none.
  pointer(engine::PointerEvent::Type::Up, {-90, 260});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(effects().size(), 1u);
}

TEST_F(ClickSoundTest, PressOutsideDoesNothingAndAReleaseOutsideDoesNotClick) {
  // The top edge is at 350, so y = 360 misses by 10 units. This also shows that the touch area
  // isn't enlarged unless the world asks for it.
  pointer(engine::PointerEvent::Type::Down, {0, 360});  // just above the element
  // Released on the button, but a click needs its press there too.
  pointer(engine::PointerEvent::Type::Up, {0, 300});
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(clicks, 0);

  pointer(engine::PointerEvent::Type::Down, {0, 300});
  pointer(engine::PointerEvent::Type::Up, {0, 0});  // dragged off before letting go
  // The press has already made its sound by the time the pointer leaves; only the click is lost.
  EXPECT_EQ(effects().size(), 1u);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickSoundTest, AHiddenElementTakesNoPressesAndAToggleIsSwitched) {
  element->setActive(false);
  pointer(engine::PointerEvent::Type::Down, {0, 300});
  pointer(engine::PointerEvent::Type::Up, {0, 300});
  EXPECT_TRUE(effects().empty());

  engine::GameObject* t = world().createObject("Toggle", element->parent());
  auto* rt = t->addComponent<engine::RectTransform>();
  rt->setSizeDelta({100, 100});
  // Placed well below the hidden button so that the two areas can't overlap.
  rt->setAnchoredPosition({0, -300});
  t->addComponent<PlaySFXWhenClick>();
  auto* toggle = t->addComponent<engine::Toggle>();
  frames(1);
  pointer(engine::PointerEvent::Type::Down, {0, -300});
  pointer(engine::PointerEvent::Type::Up, {0, -300});
  // The click sound works on a toggle just as on a button; it depends on the press and not on the
  // kind of control.
  EXPECT_EQ(effects().size(), 1u);
  EXPECT_FALSE(toggle->isOn());
}

// A phone asks for a finger's worth: the 200 x 100 element takes presses on 240 x 240 about its centre,
// and one drawn bigger than that keeps exactly its own rectangle.
TEST_F(ClickSoundTest, TheTouchAreaGrowsToTheWorldsMinimumAboutTheCentre) {
  world().setMinTouchTarget(240);
  const engine::Rect r = element->getComponent<PlaySFXWhenClick>()->touchRect();
  EXPECT_FLOAT_EQ(r.width, 240);
  EXPECT_FLOAT_EQ(r.height, 240);
  // Growth must keep the centre in place. In screen pixels that is x = 540 and y = 960 - 300 =
  // 660.
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 540);
  EXPECT_FLOAT_EQ(r.y + r.height / 2, 960 - 300);
  const struct {
    engine::Vec2 at;
    bool clicks;
  } presses[] = {{{0, 410}, true}, {{115, 300}, true}, {{0, 425}, false}, {{125, 300}, false}};
  // The enlarged area reaches 120 units from the centre each way. Offsets of 110 and 115 are
  // inside it though outside the drawn button, and 125 is outside in either direction.
  for (const auto& p : presses) {
    const int before = clicks;
    pointer(engine::PointerEvent::Type::Down, p.at);
    pointer(engine::PointerEvent::Type::Up, p.at);
    EXPECT_EQ(clicks - before, p.clicks ? 1 : 0) << p.at.x << "," << p.at.y;
  }
  // A minimum smaller than both sides must not shrink the area.
  world().setMinTouchTarget(50);
  const engine::Rect own = element->getComponent<PlaySFXWhenClick>()->touchRect();
  EXPECT_FLOAT_EQ(own.width, 200);
  EXPECT_FLOAT_EQ(own.height, 100);
}

}  // namespace
}  // namespace game::testing_shell
