// The slot grid in the whole game: every board size from 3 to 16 tubes on the screen, and a board that
// grows from 12 to 13 tubes while its tubes glide to their new slots, or by one while a pour runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/board/tube_pos_ui.h"
#include "game/progress/ui_tool_zone.h"
#include "harness.h"

using testing_support::feverGame;
using testing_support::Game;
using testing_support::Lists;

namespace {

// Tube body and hit area in reference pixels (the level scene's tube template).
constexpr float kBodyW = 110, kBodyH = 370, kHitW = 140, kHitH = 400;

// A fever-mode level of n tubes: n - 1 tubes of one layer each and one empty tube.
std::string levelOf(int n) {
  std::string tubes;
  for (int i = 0; i < n - 1; ++i) tubes += (i ? ", [" : "[") + std::to_string(i % 14) + "]";
  return R"({"tubeDatas": [)" + tubes + R"(], "empetyTubeCount": 1, "tubeToComplete": 0})";
}

engine::Vec2 onScreen(const game::TubeController& t) {
  return engine::Camera::main()->worldToScreen(t.transform().position());
}

float panelTop(Game& g) {
  // The panel is 160 high, anchored at the canvas's centre; the reference screen's centre is y 960.
  const auto* rt = g.gc().toolZone->gameObject().getComponent<engine::RectTransform>();
  return 960 - (rt->anchoredPosition().y + rt->size().y / 2);
}

struct BoardCase {
  int n;
  std::vector<int> rows;  // tubes per row, top to bottom
};

const std::vector<BoardCase> kBoards{
    {3, {3}},       {4, {4}},       {5, {5}},       {6, {4, 2}},       {7, {4, 3}},
    {8, {4, 4}},    {9, {5, 4}},    {10, {5, 5}},   {11, {6, 5}},      {12, {6, 6}},
    {13, {6, 6, 1}}, {14, {6, 6, 2}}, {15, {6, 6, 3}}, {16, {6, 6, 4}}};

TEST(SlotGrid, BoardsOfThreeToSixteenTubesStandInBalancedRowsOnTheScreen) {
  Lists lists;
  lists.challenge.clear();
  for (const BoardCase& c : kBoards) lists.challenge.push_back(levelOf(c.n));
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  g.prefs().setInt("ChallengeLevel1", 0);
  g.gc().switchGameMode(1);
  g.frames(2);

  for (std::size_t k = 0; k < kBoards.size(); ++k) {
    const BoardCase& c = kBoards[k];
    SCOPED_TRACE("n = " + std::to_string(c.n));
    if (k > 0) {
      g.prefs().setInt("ChallengeLevel1", static_cast<int>(k));
      g.gc().ReloadScene();
      g.frames(2);
    }
    ASSERT_EQ(g.gc().tubeCount, c.n);

    // Rows by screen height, in slot order: left to right, top to bottom.
    std::map<int, std::vector<engine::Vec2>> byRow;
    for (std::size_t i = 0; i < g.gc().tubes.size(); ++i) {
      auto& t = g.tube(i);
      const engine::Vec3 slot = t.posPoint->transform().position();
      EXPECT_NEAR(t.transform().position().x, slot.x, 1e-5f) << "tube " << i << " stands on its slot";
      EXPECT_NEAR(t.transform().position().y, slot.y, 1e-5f) << "tube " << i << " stands on its slot";
      const engine::Vec2 p = onScreen(t);
      byRow[static_cast<int>(std::lround(p.y))].push_back(p);
      if (i > 0) {
        const engine::Vec2 prev = onScreen(g.tube(i - 1));
        EXPECT_TRUE(p.y > prev.y + 1 || (std::abs(p.y - prev.y) < 1 && p.x > prev.x)) << "slot order, tube " << i;
      }
    }
    // Boards of more than one row are drawn smaller (hit areas and all): as large as leaves each row its
    // lane for a pour.
    const float scale = g.tube(0).transform().lossyScale().x;
    if (c.rows.size() == 1) {
      EXPECT_EQ(scale, 1.0f);
    } else {
      EXPECT_LT(scale, 1.0f);
      EXPECT_GE(scale, c.rows.size() > 2 ? 0.45f : 0.7f);
    }
    const float lane = game::TubePosUI::laneFor(scale) * 100;
    // The hit areas, reference pixels: a small tube keeps one a finger can find.
    const engine::Vec2 hit = g.tube(0).collider->size * (scale * 100);
    EXPECT_GE(hit.x, kHitW * 0.75f - 0.5f);
    EXPECT_GE(hit.y, kHitH * 0.75f - 0.5f);
    std::vector<int> counts;
    std::vector<float> rowYs;
    for (auto& [y, row] : byRow) {
      counts.push_back(static_cast<int>(row.size()));
      rowYs.push_back(static_cast<float>(y));
      float sum = 0;
      for (const engine::Vec2& p : row) sum += p.x;
      EXPECT_NEAR(sum / static_cast<float>(row.size()), 540, 0.5f) << "row at y " << y << " is centred";
      for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_GE(row[i].x - row[i - 1].x, hit.x) << "hit areas apart";
        EXPECT_GE(row[i].x - row[i - 1].x - kBodyW * scale, 50) << "bodies clearly apart";
      }
      EXPECT_GE(row.front().x - kBodyW * scale / 2, 0.0f);
      EXPECT_LE(row.back().x + kBodyW * scale / 2, 1080.0f);
    }
    EXPECT_EQ(counts, c.rows);
    for (std::size_t r = 1; r < rowYs.size(); ++r) {
      EXPECT_GE(rowYs[r] - rowYs[r - 1], hit.y) << "rows' hit areas apart";
      EXPECT_GE(rowYs[r] - rowYs[r - 1] - kBodyH * scale, lane - 1) << "a lane over row " << r;
    }
    // The mode row's lower edge is 298 down.
    EXPECT_GE(rowYs.front() - kBodyH * scale / 2 - 298, lane - 1) << "a lane under the top bar and the mode row";
    EXPECT_LT(rowYs.back() + kBodyH * scale / 2, panelTop(g)) << "clear of the booster panel";
  }
}

TEST(SlotGrid, AnExtraTubeFromTwelveToThirteenRelaysEverySlotWhileTheTubesGlide) {
  auto g = feverGame(levelOf(12));
  auto& gc = g->gc();
  ASSERT_EQ(gc.tubeCount, 12);
  std::vector<engine::Vec3> before;
  for (auto* t : gc.tubes) before.push_back(t->transform().position());
  auto* panel = gc.toolZone->gameObject().getComponent<engine::RectTransform>();
  EXPECT_EQ(panel->anchoredPosition().y, game::TubePosUI::kLargeBoardPanelY);  // two rows take it lower already

  // As the extra-tube booster does it: room for one more, then the spawn.
  gc.tubePosUI->prepare(1);
  gc.startRoutine(gc.spawnEmpetyTube());
  g->frames(1);

  ASSERT_EQ(gc.tubeCount, 13);
  EXPECT_EQ(gc.tubes.back()->instanceIndex, 12);
  EXPECT_EQ(panel->anchoredPosition().y, game::TubePosUI::kLargeBoardPanelY);
  EXPECT_EQ(gc.tubes.back()->posPoint->getComponent<engine::RectTransform>()->size(), (engine::Vec2{125, 480}));
  std::vector<engine::Vec3> slots;
  for (auto* t : gc.tubes) slots.push_back(t->posPoint->transform().position());
  // Every slot moved (three rows of smaller cells now); the new tube stands on its own at once.
  for (std::size_t i = 0; i < 12; ++i) EXPECT_GT(engine::distance(slots[i], before[i]), 0.5f) << "slot " << i;
  EXPECT_LT(engine::distance(gc.tubes.back()->transform().position(), slots[12]), 1e-5f);
  EXPECT_NEAR(onScreen(*gc.tubes.back()).x, 540, 0.5f) << "the lone tube of the third row is centred";

  // The old tubes glide: one frame brings each nearer its slot, and within half a second all are there.
  g->frames(1);
  for (std::size_t i = 0; i < 12; ++i) {
    auto* t = gc.tubes[i];
    EXPECT_TRUE(t->isMoving) << "tube " << i;
    const engine::Vec3 p = t->transform().position();
    EXPECT_GT(engine::distance(p, before[i]), 0) << "tube " << i;
    EXPECT_LT(engine::distance(p, slots[i]), engine::distance(before[i], slots[i])) << "tube " << i << " heads for its slot";
  }
  g->frames(28);  // 30 frames, half a second, since the slots moved
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_FALSE(gc.tubes[i]->isMoving) << "tube " << i;
    EXPECT_LT(engine::distance(gc.tubes[i]->transform().position(), slots[i]), 1e-5f) << "tube " << i;
  }
}

TEST(SlotGrid, ATubeAddedDuringAPourLeavesThePourAsItWasThenEveryTubeTakesItsNewSlot) {
  // Two rows of five; an eleventh makes rows of six and five, so every slot moves. The same pour is
  // played twice, once with a tube added as it begins: frame by frame, while the liquid flows, both
  // tubes of the pour stand exactly where they stand without it.
  const char* ten = R"({"tubeDatas": [[0, 1], [0, 1], [2], [3], [4], [5], [6], [7], [8]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  struct Frame {
    engine::Vec3 source, receiver;
    float tilt;
  };
  auto play = [&](bool addTube, std::unique_ptr<Game>& g) {
    g = feverGame(ten);
    g->tap(0);
    g->tap(9);
    g->frames(3);
    if (addTube) {
      g->gc().AddExtraTubeAddExtraTube();
      EXPECT_EQ(g->gc().tubesJoining, 1);
    }
    std::vector<Frame> frames;
    for (int guard = 0; guard < 300 && (frames.empty() || !g->tube(9).fillingTubes.empty()); ++guard) {
      g->frames(1);
      frames.push_back({g->tube(0).transform().position(), g->tube(9).transform().position(), g->tube(0).transform().rotation()});
    }
    return frames;
  };
  std::unique_ptr<Game> plain, grown;
  const std::vector<Frame> want = play(false, plain);
  const engine::Vec3 home = plain->tube(0).originalPos;
  plain.reset();  // one game at a time: the controller is a single instance
  const std::vector<Frame> got = play(true, grown);
  ASSERT_EQ(grown->gc().tubeCount, 11);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_LT(engine::distance(got[i].source, want[i].source), 1e-5f) << "frame " << i;
    EXPECT_LT(engine::distance(got[i].receiver, want[i].receiver), 1e-5f) << "frame " << i;
    EXPECT_FLOAT_EQ(got[i].tilt, want[i].tilt) << "frame " << i;
  }
  // Home, it goes on to its new slot (in its own row) from where it landed, never back away from it.
  float last = 1e9f;
  for (int i = 0; i < 150; ++i) {
    grown->frames(1);
    const auto& t = grown->tube(0);
    if (!t.interactable) continue;
    const float d = engine::distance(t.transform().position(), t.posPoint->transform().position());
    EXPECT_LE(d, last + 1e-5f) << "frame " << i;
    last = d;
  }
  auto& gc = grown->gc();
  EXPECT_EQ(grown->tube(9).numberOfColorsInBottle, 1);
  EXPECT_GT(engine::distance(grown->tube(0).transform().position(), home), 0.1f) << "its slot moved";
  for (std::size_t i = 0; i < gc.tubes.size(); ++i) {
    const auto* tube = gc.tubes[i];
    EXPECT_FALSE(tube->isMoving) << "tube " << i;
    EXPECT_LT(engine::distance(tube->transform().position(), tube->posPoint->transform().position()), 1e-4f) << "tube " << i;
  }
}

// The highest point of a tube as it stands now (upright or tilted): its four corners, the cap on its rim.
float topOf(const game::TubeController& t) {
  const engine::Vec3 left = t.leftRotationPoint->transform().localPosition();
  const engine::Vec3 right = t.rightRotationPoint->transform().localPosition();
  const float cap = game::TubeController::kCapHeight / t.transform().lossyScale().y;
  float top = -1e9f;
  for (engine::Vec3 corner : {engine::Vec3{left.x, left.y + cap, 0}, engine::Vec3{right.x, right.y + cap, 0},
                              engine::Vec3{left.x, -left.y, 0}, engine::Vec3{right.x, -right.y, 0}})
    top = std::max(top, t.transform().transformPoint(corner).y);
  return top;
}

TEST(SlotGrid, APourIntoAnyTubeOfAnyBoardStaysUnderTheTopBars) {
  // Every board from 4 tubes to the 18 an extra tube can make: every tube pouring into every other at
  // each of its tilts, from where its glide ends, reaches no higher than the lower edge of the mode row.
  Lists lists;
  lists.challenge.clear();
  for (int n = 4; n <= 16; ++n) lists.challenge.push_back(levelOf(n));
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  for (int n = 4; n <= game::TubePosUI::kMostTubes; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    g.prefs().setInt("ChallengeLevel1", std::min(n, 16) - 4);
    g.prefs().setInt("ExtraTubeCount1", std::max(n - 16, 0));
    g.gc().switchGameMode(1);
    g.frames(2);
    ASSERT_EQ(g.gc().tubeCount, n);
    float worst = -1e9f;
    std::string where;
    for (std::size_t r = 0; r < g.gc().tubes.size(); ++r)
      for (std::size_t src = 0; src < g.gc().tubes.size(); ++src)
        for (int tilt = 0; tilt < 4 && src != r; ++tilt) {
          const game::TubeController::PourPose pose = g.tube(src).pourPose(g.tube(r), tilt);
          ASSERT_TRUE(std::isfinite(pose.ceiling));
          if (pose.top - pose.ceiling > worst) {
            worst = pose.top - pose.ceiling;
            where = std::to_string(src) + " into " + std::to_string(r) + " at tilt " + std::to_string(tilt);
          }
        }
    EXPECT_LE(worst, 1e-4f) << "tube " << where << " reaches " << worst * 100 << " px into the bars";
  }
}

TEST(SlotGrid, ASixteenTubePourIntoTheTopRowStaysUnderTheTopBarsInEveryFrame) {
  // The pour itself, frame by frame: tube 14 (bottom row, one layer) into tube 0 (top left, the same
  // colour), tilting all the way to pour its last layer.
  auto g = feverGame(levelOf(16));
  auto& source = g->tube(14);
  const float ceiling = source.pourPose(g->tube(0), 3).ceiling;
  g->tap(14);
  g->tap(0);
  float highest = -1e9f, tilt = 0;
  for (int f = 0; f < 120; ++f) {
    g->frames(1);
    highest = std::max(highest, topOf(source));
    tilt = std::max(tilt, std::abs(source.transform().rotation()));
  }
  EXPECT_GT(tilt, 85.0f) << "the steepest tilt was played";
  EXPECT_EQ(g->tube(0).numberOfColorsInBottle, 2);
  EXPECT_LE(highest, ceiling + 1e-4f) << (highest - ceiling) * 100 << " px into the bars";
}

}  // namespace

namespace {

// A tube's body as a box, world units (upright, where it stands now).
struct Box {
  float x0, y0, x1, y1;
};
Box boxOf(const game::TubeController& t) {
  const engine::Vec3 c = t.transform().position(), sc = t.transform().lossyScale();
  const engine::Vec3 corner = t.rightRotationPoint->transform().localPosition();
  return {c.x - corner.x * sc.x, c.y - corner.y * sc.y, c.x + corner.x * sc.x, c.y + corner.y * sc.y + game::TubeController::kCapHeight};
}
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

class Relayout : public ::testing::TestWithParam<int> {};

TEST_P(Relayout, AnExtraTubeMovesTheOthersWithoutPassingThroughEachOtherInUnderHalfASecond) {
  // 10 -> 11 changes the rows' length (5 to 6: tubes wrap into the row above); 12 -> 13 adds a row.
  const int n = GetParam();
  auto g = feverGame(levelOf(n));
  auto& gc = g->gc();
  gc.tubePosUI->prepare(1);
  gc.startRoutine(gc.spawnEmpetyTube());
  g->frames(1);
  ASSERT_EQ(gc.tubeCount, n + 1);
  int frames = 0, lifted = 0;
  auto moving = [&gc] {
    for (auto* t : gc.tubes)
      if (t->isMoving) return true;
    return false;
  };
  while (moving() && frames < 120) {
    g->frames(1);
    ++frames;
    for (std::size_t i = 0; i < gc.tubes.size(); ++i)
      for (std::size_t j = i + 1; j < gc.tubes.size(); ++j) {
        const auto* a = gc.tubes[i];
        const auto* b = gc.tubes[j];
        if (a->waitingToAppear() || b->waitingToAppear() || !overlap(boxOf(*a), boxOf(*b))) continue;
        // Where two meet, one lifts over the other, drawn in front.
        const auto* over = a->liftingOver() ? a : b;
        const auto* under = over == a ? b : a;
        ASSERT_TRUE(over->liftingOver() && !under->liftingOver()) << "frame " << frames << ": tubes " << i << " and " << j << " pass through each other";
        EXPECT_GT(over->sortingOrder, under->sortingOrder);
      }
    for (auto* t : gc.tubes) lifted += t->liftingOver() ? 1 : 0;
  }
  EXPECT_LT(frames, 30) << "the tubes took " << frames << " frames";
  g->frames(2);
  EXPECT_FALSE(gc.tubes.back()->waitingToAppear());  // the new tube pops in once they have made room
  EXPECT_TRUE(gc.tubes.back()->body->activeSelf());
  if (n == 10) {
    EXPECT_GT(lifted, 0);  // the tube that goes up a row lifts over
  }
  for (auto* t : gc.tubes) {
    EXPECT_EQ(t->sortingOrder, t->instanceIndex);
    EXPECT_LT(engine::distance(t->transform().position(), t->posPoint->transform().position()), 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, Relayout, ::testing::Values(10, 12),
                         [](const auto& info) { return "From" + std::to_string(info.param); });

}  // namespace
