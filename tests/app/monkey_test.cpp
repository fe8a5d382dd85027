// Random play: thousands of taps (through the hit test and by key), undos (by the button and by the
// recorder), restarts, mode switches, taps on the tutorial's hand, spells in the background and uneven
// frame lengths, on small boards in every mode. After every step the board must hold together:
//   - no tube holds fewer than 0 or more than 4 layers;
//   - each colour keeps its number of layers (the daily run may only take whole completed tubes away);
//   - a tube's canMove is clear exactly while pours into it are in flight, and each of those sources is
//     a live tube that is pouring into it;
//   - the lifted tube may be lifted: it holds liquid, is not completed, pouring or being poured into,
//     and is not full of one colour while a pour into it is still under way; only it looks lifted;
//   - a completed tube is full of one colour, and the level's count of completions matches;
//   - in the background the game clock stands still;
//   - every tube at rest stands on its own slot (a frame after the grid was re-laid at the latest);
//   - a tap on a tube lifts it exactly when the tube was `liftable` (outside the tutorial, whose hand
//     takes the taps, only the one way).
// COLORPOUR_MONKEY_STEPS (default 8000, shared by the four starts) and COLORPOUR_MONKEY_SEED (default
// fixed) make longer or other runs, for example under the asan preset:
//   COLORPOUR_MONKEY_STEPS=200000 ctest --preset asan -R Monkey
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "engine/core/color.h"
#include "game/board/move_recorder.h"
#include "game/shell/shortcut_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/progress/tube_pointer.h"
#include "game/progress/tutorial_controller.h"
#include "harness.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v, &end, 10);
  return end && *end == '\0' ? n : fallback;
}

using Census = std::map<std::string, int>;  // layers per colour

Census census(game::GameController& gc) {
  Census c;
  for (const game::TubeController* t : gc.tubes)
    for (int i = 0; i < std::clamp(t->numberOfColorsInBottle, 0, 4); ++i)
      c[engine::toHex(t->bottleColors[static_cast<std::size_t>(i)])] += 1;
  return c;
}

bool oneColour(const game::TubeController& t) {
  if (t.numberOfColorsInBottle != 4) return false;
  for (std::size_t i = 1; i < 4; ++i)
    if (!engine::sameColor(t.bottleColors[i], t.bottleColors[0])) return false;
  return true;
}

class Monkey {
 public:
  Monkey(Game& g, uint64_t seed) : g_(g), rng_(seed) {}

  // One random action, a few frames of random length, then the checks. False once a check failed.
  bool step(uint64_t n) {
    step_ = n;
    tapped_ = nullptr;
    const bool background = act();
    const double gameTime = g_.world().time().time;
    std::uniform_int_distribution<int> frames(1, 3);
    static constexpr double kFrameLengths[] = {0.0, 1.0 / 240, 1.0 / 60, 1.0 / 60, 1.0 / 30, 0.1, 0.3};
    std::uniform_int_distribution<std::size_t> length(0, std::size(kFrameLengths) - 1);
    for (int f = frames(rng_); f > 0; --f) {
      g_.app().frame(kFrameLengths[length(rng_)]);
      checkTap();
      check();
      if (background) {
        EXPECT_EQ(g_.world().time().time, gameTime) << "step " << step_ << ": the clock ran in the background";
      }
      if (::testing::Test::HasFailure()) return false;
    }
    if (background) g_.app().pause(false);
    return true;
  }

 private:
  game::GameController* gc() { return game::GameController::instance.get(); }

  // True when it sent the game to the background (for the frames of this step).
  bool act() {
    game::GameController* c = gc();
    if (!c) return false;
    const int roll = std::uniform_int_distribution<int>(0, 999)(rng_);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); };
    if (roll < 450 && !c->tubes.empty()) {
      game::TubeController* t = c->tubes[pick(c->tubes.size())];
      tapped_ = t;
      tappedLiftable_ = c->liftable(*t);
      tappedWasLifted_ = g_.lifted() == t;
      tapAt(engine::Camera::main()->worldToScreen(t->transform().position()));
    } else if (roll < 520) {
      tapAt({static_cast<float>(pick(1080)), static_cast<float>(pick(1920))});
    } else if (roll < 640) {
      const std::string_view k = game::ShortcutController::kKeys[pick(game::ShortcutController::kKeyCount)];
      g_.world().input().queueKeyDown(k);
      g_.world().input().queueKeyUp(k);
    } else if (roll < 720) {
      if (c->moveRecorder) c->moveRecorder->Undo();
    } else if (roll < 780) {
      g_.click("UndoButton");
    } else if (roll < 880) {
      // The tutorial's hand, as a player taps it.
      if (auto* p = c->tutorialController ? c->tutorialController->pointer : nullptr; p && p->isActiveAndEnabled())
        g_.click(p->gameObject().name());
    } else if (roll < 940) {
      for (const char* b : {"NextButton", "AgainButton"}) g_.click(b);
    } else if (roll < 980) {
      // Extra tubes, now and then two in one frame (a first press only shows the hint, closed here).
      g_.click("GuideCloseButton");
      g_.click("ExtraTubeButton");
      if (pick(2)) g_.click("ExtraTubeButton");
    } else if (roll < 990) {
      g_.click("RestartButton");
    } else if (roll < 995) {
      g_.app().pause(true);
      return true;
    } else {
      c->switchGameMode(static_cast<int32_t>(pick(4)));
    }
    return false;
  }

  void tapAt(engine::Vec2 p) {
    g_.world().input().queuePointer({engine::PointerEvent::Type::Down, p, 0});
    g_.world().input().queuePointer({engine::PointerEvent::Type::Up, p, 0});
  }

  // The tap of this step has been handled in the first frame after it.
  void checkTap() {
    game::TubeController* t = tapped_.get();
    tapped_ = nullptr;
    game::GameController* c = gc();
    if (!t || !c) return;
    const bool lifted = g_.lifted() == t;
    const bool tutorial = g_.player().isTutorial;
    if (tappedWasLifted_) {
      // A tap on the lifted tube puts it down (or does not reach it): it never lifts it.
      EXPECT_FALSE(tappedLiftable_) << "step " << step_ << ", tube " << t->instanceIndex;
    } else if (tappedLiftable_ || !tutorial) {
      EXPECT_EQ(lifted, tappedLiftable_) << "step " << step_ << ", tube " << t->instanceIndex << ": liftable "
                                         << tappedLiftable_;
    }
  }

  void check() {
    game::GameController* c = gc();
    if (!c || c->tubes.empty()) return;
    const bool daily = c->dailyChallengeCon && c->dailyChallengeCon->isActive;
    if (c != board_.get()) {  // a new load of the level scene: take its census
      board_ = c;
      start_ = census(*c);
      offSlot_.clear();
      ++loads_;
    }
    const std::string at = "step " + std::to_string(step_) + ", load " + std::to_string(loads_) + ", mode " +
                           game::gameModeName(c->gameMode) + ", level " + std::to_string(c->level);

    const Census now = census(*c);
    for (const auto& [colour, count] : start_) {
      const int left = now.count(colour) ? now.at(colour) : 0;
      if (daily) {
        // A completed tube leaves with its four layers; a refill brings four layers of each new colour.
        EXPECT_TRUE((count - left) % 4 == 0) << at << ": " << colour << " " << count << " -> " << left;
      } else {
        EXPECT_EQ(left, count) << at << ": layers of " << colour;
      }
    }
    if (daily) {
      for (const auto& [colour, count] : now)
        if (!start_.count(colour)) {
          EXPECT_EQ(count % 4, 0) << at << ": " << count << " layers of the new " << colour;
        }
    } else {
      EXPECT_LE(now.size(), start_.size()) << at << ": a colour appeared";
    }

    int completed = 0;
    game::TubeController* lifted = g_.lifted();
    if (lifted) {
      EXPECT_NE(std::find(c->tubes.begin(), c->tubes.end(), lifted), c->tubes.end()) << at;
    }
    for (game::TubeController* t : c->tubes) {
      const std::string tube = at + ", tube " + std::to_string(t->instanceIndex);
      ASSERT_GE(t->numberOfColorsInBottle, 0) << tube;
      ASSERT_LE(t->numberOfColorsInBottle, 4) << tube;
      EXPECT_EQ(t->canMove, t->fillingTubes.empty()) << tube;
      for (game::TubeController* s : t->fillingTubes) {
        ASSERT_NE(std::find(c->tubes.begin(), c->tubes.end(), s), c->tubes.end()) << tube << ": a source left the board";
        EXPECT_FALSE(s->interactable) << tube << ": its source is not pouring";
        EXPECT_EQ(s->tubeControllerRef.get(), t) << tube << ": its source pours elsewhere";
      }
      if (t->isCompleted) {
        ++completed;
        EXPECT_TRUE(oneColour(*t)) << tube << ": completed but not full of one colour";
      }
      EXPECT_EQ(t->selectedLook, t == lifted) << tube;
    }
    if (lifted) {
      const std::string tube = at + ", lifted tube " + std::to_string(lifted->instanceIndex);
      EXPECT_GT(lifted->numberOfColorsInBottle, 0) << tube;
      EXPECT_FALSE(lifted->isCompleted) << tube;
      EXPECT_TRUE(lifted->interactable) << tube << ": pouring";
      EXPECT_TRUE(lifted->canMove) << tube << ": being poured into";
      if (oneColour(*lifted)) {
        for (game::TubeController* s : c->tubes) {
          EXPECT_FALSE(!s->interactable && s->tubeControllerRef.get() == lifted)
              << tube << ": full of one colour while a pour into it is under way";
        }
      }
    }
    if (!daily) {
      EXPECT_EQ(c->completedTube, completed) << at;
    }

    // At rest on its own slot: the grid re-lays the slots within a frame of a change, and the tubes
    // are sent on their way in the next.
    if (c->boardPlaced) {
      std::map<const game::TubeController*, int> off;
      for (game::TubeController* t : c->tubes) {
        if (!t->posPoint || !t->interactable || !t->fillingTubes.empty() || t->isMoving || t->pouringBack()) continue;
        if (engine::distance(t->transform().position(), t->posPoint->transform().position()) < 1e-3f) continue;
        const int frames = (offSlot_.count(t) ? offSlot_.at(t) : 0) + 1;
        off[t] = frames;
        EXPECT_LE(frames, 1) << at << ", tube " << t->instanceIndex << ": at rest off its slot";
      }
      offSlot_ = std::move(off);
    }
  }

  Game& g_;
  std::mt19937_64 rng_;
  uint64_t step_ = 0;
  int loads_ = 0;
  engine::Ref<game::GameController> board_;
  Census start_;
  engine::Ref<game::TubeController> tapped_;
  bool tappedLiftable_ = false, tappedWasLifted_ = false;
  std::map<const game::TubeController*, int> offSlot_;  // frames each tube at rest has been off its slot
};

struct Start {
  const char* name;
  const char* player;  // the record's fields
  int mode;            // switched to after launch (-1: stay in the launch mode)
};

class MonkeyTest : public ::testing::TestWithParam<Start> {};

TEST_P(MonkeyTest, RandomPlayKeepsTheBoardWhole) {
  const Start& s = GetParam();
  const uint64_t steps = envNumber("COLORPOUR_MONKEY_STEPS", 8000) / 4;
  const uint64_t seed = envNumber("COLORPOUR_MONKEY_SEED", 20261223) + static_cast<uint64_t>(s.mode + 1);
  // Small boards: two or three colours, two spare tubes (and a crowded one for the daily run).
  const char* two = R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 2, "tubeToComplete": 0})";
  const char* three = R"({"tubeDatas": [[0, 1, 2, 0], [1, 2, 0, 1], [2, 0, 1, 2]], "empetyTubeCount": 2, "tubeToComplete": 0})";
  const char* short3 = R"({"tubeDatas": [[3, 4], [4, 3, 3], [4, 3, 4]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  // A full daily board of easy completions: one leaves eleven tubes, too few for a batch to follow.
  const char* crowd = R"({"tubeDatas": [[5, 5, 5], [5], [6, 6, 6], [6], [7, 7, 7], [7], [8, 8, 8], [8], [9, 9, 9], [9],
                                        [10, 10, 10], [10]], "empetyTubeCount": 0, "tubeToComplete": 0})";
  Lists lists;
  lists.lucky = {testing_support::kTutorial0, testing_support::kTutorial1, two, three, short3};
  lists.challenge = {three, two, short3};
  lists.daily = {testing_support::kTutorial0, two, three, short3, crowd};
  Game g(lists, seed);
  g.setPlayer(s.player);
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  if (s.mode >= 0) {
    g.gc().switchGameMode(s.mode);
    g.frames(2);
  }
  Monkey monkey(g, seed);
  for (uint64_t i = 0; i < steps; ++i)
    if (!monkey.step(i)) break;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MonkeyTest,
    ::testing::Values(Start{"TutorialThenOn", "", -1}, Start{"Fever", R"("bestLevel": 1, "isTutorial": false)", 1},
                      Start{"Daily", R"("bestLevel": 1, "isTutorial": false)", 2},
                      Start{"Mystery", R"("bestLevel": 2, "isTutorial": false)", 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
