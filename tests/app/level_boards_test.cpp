// The fever and mystery boards in the whole game: which cards a list gives, locks, preview columns and
// colours, a card's preview built when it first scrolls into view, the board opening on the player's
// current card, and choosing a card (through a real tap) starting its level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/board/tube_display.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"
#include "harness.h"

using testing_support::Game;
using testing_support::kTutorial0;
using testing_support::Lists;

namespace {

// The tests here write level lists and a saved player, launch a whole game on them, open a board,
// and read back what its cards and the game controller hold. Order matters: the lists go into the
// Game constructor, setPlayer comes before launch, and a board has no cards until it is first
// opened. Frames are run between an action and the checks so that the world can act on it. Entry 0
// of a list gets no card, so card(n) plays entry n, while cards() counts from 0. The fever board
// reads lists.challenge and the mystery board lists.lucky.
std::vector<std::string> copies(std::size_t n, const std::string& level = kTutorial0) {
  return std::vector<std::string>(n, level);
}

// A mystery list of n entries: the two tutorial levels, then `level`.
std::vector<std::string> mysteryList(std::size_t n, const std::string& level = testing_support::kTutorial1) {
  std::vector<std::string> list(n, level);
  // n must be at least 1, because entry 0 is written unconditionally; with n of 1 the list is the
  // first tutorial level alone.
  list[0] = kTutorial0;
  if (n > 1) list[1] = testing_support::kTutorial1;
  return list;
}

// Finds the board by its type, ChallengesUI for fever and LuckyChallengesUI for mystery. The
// reference points into the game's world, so it must not outlive g.
template <class Board>
Board& board(Game& g) {
  auto* b = g.world().findFirst<Board>();
  EXPECT_NE(b, nullptr);
  return *b;
}

// The colours of a card's miniatures, as the driver reports them (enabled layers only).
std::vector<std::vector<std::string>> preview(const game::LevelCard& card) {
  std::vector<std::vector<std::string>> tubes;
  // One inner list per miniature, in child order. An empty tube has no enabled layer and so gives
  // an empty list instead of being left out, which lets a comparison check the number of tubes
  // too.
  for (const engine::GameObject* mini : card.grid->gameObject().children()) {
    std::vector<std::string> layers;
    for (const engine::ImageLayer* l : mini->getComponent<game::TubeDisplay>()->colorImages)
      if (l->enabled) layers.push_back(engine::toHex(l->color));
    tubes.push_back(layers);
  }
  return tubes;
}

// A press and release at the centre of a card, through the hit test.
void tapCard(Game& g, const game::LevelCard& card) {
  const auto* rt = card.gameObject().getComponent<engine::RectTransform>();
  const engine::Rect r = rt->canvasRect();
  // canvasRect is in canvas units but the pointer queue takes screen positions, so the centre is
  // converted. The card must already be scrolled into view for the hit test to find it there.
  const engine::Vec2 p = rt->canvas()->canvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
  g.world().input().queuePointer({engine::PointerEvent::Type::Down, p, 0});
  // Released at the very point of the press, so no movement turns the tap into a drag.
  g.world().input().queuePointer({engine::PointerEvent::Type::Up, p, 0});
  g.frames(1);
}

TEST(LevelBoards, AListGivesOneCardPerEntryFromTheSecondOn) {
  // 1 entry is the edge case with no cards at all; 31 entries give 30 cards with levels 1 to 30.
  for (std::size_t entries : {1u, 31u}) {
    Lists lists;
    lists.challenge = copies(entries);
    Game g(lists);
    g.setPlayer(R"("bestLevel": 40, "isTutorial": false)");
    g.launch();
    auto& fever = board<game::ChallengesUI>(g);
    EXPECT_TRUE(fever.cards().empty()) << "cards are built at the first opening";
    fever.openPanel();
    g.frames(1);
    ASSERT_EQ(fever.cards().size(), entries - 1);
    for (std::size_t i = 0; i < fever.cards().size(); ++i) EXPECT_EQ(fever.cards()[i]->level, static_cast<int>(i) + 1);
  }
}

TEST(LevelBoards, ACardIsLockedWhileTheBestLevelIsBelowItsRequiredLevel) {
  // The harness gives entry i the required level i.
  struct Case {
    int best;
    bool locked;
  };
  // The two cases sit on either side of the boundary: a best level equal to the required 12 opens
  // the card, and 11, one short, locks it.
  for (const Case c : {Case{12, false}, Case{11, true}}) {
    Lists lists;
    lists.challenge = copies(20);
    Game g(lists);
    g.setPlayer(R"("bestLevel": )" + std::to_string(c.best) + R"(, "isTutorial": false)");
    g.launch();
    auto& fever = board<game::ChallengesUI>(g);
    fever.openPanel();
    fever.scrollToCard(12);
    g.frames(1);
    game::LevelCard* card = fever.card(12);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->locked(), c.locked) << "best level " << c.best;
    EXPECT_EQ(card->lockImage->activeSelf(), c.locked);
    EXPECT_EQ(card->button->interactable, !c.locked);
    if (c.locked) {
      EXPECT_EQ(card->requiredLevelText->text, "Level 12");
    }
  }
}

TEST(LevelBoards, PreviewColumnsFollowTheTubeCount) {
  // Builds a level whose filled tubes hold one layer each: level(3, 1) gives the tubes [0], [1],
  // [2] and one empty tube. The comma goes before each tube but the first, to keep the JSON valid.
  auto level = [](int filled, int empty) {
    std::string tubes;
    for (int i = 0; i < filled; ++i) tubes += std::string(i ? ", " : "") + "[" + std::to_string(i % 14) + "]";
    return R"({"tubeDatas": [)" + tubes + R"(], "empetyTubeCount": )" + std::to_string(empty) + R"(, "tubeToComplete": 0})";
  };
  struct Case {
    int filled, empty, columns;
  };
  // Filled and empty tubes count together: the totals 6, 10, 11 and 4 give 4, 5, 6 and 5 columns.
  const std::vector<Case> cases{{4, 2, 4}, {7, 3, 5}, {9, 2, 6}, {3, 1, 5}};  // 4 tubes: the grid's own 5
  Lists lists;
  // Fills entry 0, which has no card, so that cases[i] lands on card i + 1.
  lists.lucky = {kTutorial0};
  for (const Case& c : cases) lists.lucky.push_back(level(c.filled, c.empty));
  Game g(lists);
  g.setPlayer(R"("bestLevel": 40, "isTutorial": false)");
  g.launch();
  auto& mystery = board<game::LuckyChallengesUI>(g);
  mystery.openPanel();
  g.frames(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const game::LevelCard* card = mystery.card(static_cast<int>(i) + 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->grid->constraintCount(), cases[i].columns) << cases[i].filled << " + " << cases[i].empty;
    EXPECT_EQ(card->grid->gameObject().children().size(), static_cast<std::size_t>(cases[i].filled + cases[i].empty));
  }
}

TEST(LevelBoards, APreviewShowsEveryLayerBottomFirstAndTheEmptyTubesLast) {
  // Red is colour 0, blue 8; a mystery level shows every colour, covers or not.
  Lists lists;
  lists.lucky = {kTutorial0, R"({"tubeDatas": [[0, 8], [8, 0, 0, 0]], "empetyTubeCount": 2, "tubeToComplete": 0})"};
  Game g(lists);
  g.setPlayer(R"("bestLevel": 40, "isTutorial": false)");
  g.launch();
  auto& mystery = board<game::LuckyChallengesUI>(g);
  mystery.openPanel();
  g.frames(1);
  const std::string red = "#E53935FF", blue = "#2F5BE8FF";
  // The second tube, [8, 0, 0, 0], reads blue and then three reds. The two empty lists at the end
  // stand for the empty tubes, so a missing or misplaced miniature fails the comparison as well.
  const std::vector<std::vector<std::string>> expected{{red, blue}, {blue, red, red, red}, {}, {}};
  EXPECT_EQ(preview(*mystery.card(1)), expected);
}

TEST(LevelBoards, ACardBuildsItsPreviewWhenItFirstScrollsIntoViewAndKeepsIt) {
  Lists lists;
  lists.lucky = copies(300, R"({"tubeDatas": [[0, 0], [0, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  Game g(lists);
  // The board opens on the player's current card, so a low best level leaves card 250 far out of
  // view at first.
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  auto& mystery = board<game::LuckyChallengesUI>(g);
  mystery.openPanel();
  g.frames(1);
  game::LevelCard* far = mystery.card(250);
  ASSERT_NE(far, nullptr);
  // activeSelf reads the card's own switch, which the board turns off for distant rows;
  // activeInHierarchy further down also needs the card's parents to be active.
  EXPECT_FALSE(far->gameObject().activeSelf());
  EXPECT_EQ(far->previewBuilder(), nullptr) << "not built before it was shown";
  EXPECT_TRUE(far->grid->gameObject().children().empty());
  // Flung down to it by a drag of the board, then back to the top and down again.
  mystery.scrollToCard(250);
  g.frames(1);
  EXPECT_TRUE(far->gameObject().activeInHierarchy());
  // Two filled tubes and one empty one make 3 miniatures.
  EXPECT_EQ(far->grid->gameObject().children().size(), 3u);
  mystery.scrollToCard(1);
  g.frames(1);
  EXPECT_FALSE(far->gameObject().activeSelf()) << "far behind, switched off again";
  mystery.scrollToCard(250);
  g.frames(1);
  // Had the second showing added a new set to the first, there would be 6 here.
  EXPECT_EQ(far->grid->gameObject().children().size(), 3u) << "built once";
  // Only rows near the view are active.
  int active = 0;
  for (const game::LevelCard* c : mystery.cards()) active += c->gameObject().activeSelf() ? 1 : 0;
  // The list has 299 cards, so a count below 40 shows that rows away from the view are switched
  // off.
  EXPECT_LT(active, 40);
}

TEST(LevelBoards, TheBoardOpensOnThePlayersCurrentCardHighlighted) {
  Lists lists;
  lists.lucky = mysteryList(200);
  Game g(lists);
  g.setPlayer(R"("bestLevel": 120, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 90);  // a card chosen earlier: the launch plays the best level
  g.launch();
  // The highlight checks below rest on this: the level being played is 120, not the stored 90.
  ASSERT_EQ(g.gc().level, 120);
  auto& mystery = board<game::LuckyChallengesUI>(g);
  mystery.openPanel();
  g.frames(1);
  game::LevelCard* current = mystery.card(120);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->current());
  EXPECT_EQ(current->face->sprite, current->currentSprite);
  // The neighbouring card guards against a highlight that is off by one.
  EXPECT_FALSE(mystery.card(119)->current());
  // Its row is in the middle of the view.
  const engine::ScrollView& view = *mystery.scrollView;
  // cardCentreY is measured along the whole scrolled content; taking off the offset gives the
  // distance from the top of the view. It may differ from the view's middle by up to one cell
  // height.
  const float centre = mystery.cardCentreY(120) - view.offset();
  EXPECT_NEAR(centre, view.viewportHeight() / 2, mystery.cardGrid->cellSize.y);
  EXPECT_TRUE(current->gameObject().activeInHierarchy());
}

TEST(LevelBoards, TappingAnUnlockedMysteryCardPlaysItsLevelAndALockedOneDoesNothing) {
  Lists lists;
  lists.lucky = mysteryList(40);
  // Two filled tubes and one empty one, so the tube count of 3 checked at the end identifies this
  // level.
  lists.lucky[17] = R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  Game g(lists);
  g.setPlayer(R"("bestLevel": 30, "isTutorial": false)");
  g.launch();
  auto& mystery = board<game::LuckyChallengesUI>(g);
  mystery.openPanel();
  // With best level 30, card 35 is locked and card 17 is open.
  mystery.scrollToCard(35);
  g.frames(1);
  tapCard(g, *mystery.card(35));
  g.frames(2);
  // The key may be absent or hold another level; only a stored 35 would mean that the locked card
  // was chosen.
  EXPECT_FALSE(g.prefs().hasKey("ChallengeLevel3") && g.prefs().getInt("ChallengeLevel3", 0) == 35);
  EXPECT_TRUE(mystery.isOpen()) << "a locked card does nothing";

  mystery.scrollToCard(17);
  g.frames(1);
  tapCard(g, *mystery.card(17));
  g.frames(3);
  EXPECT_EQ(g.prefs().getInt("ChallengeLevel3", 0), 17);
  EXPECT_EQ(g.prefs().getInt("GameMode", 0), 3);
  EXPECT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  EXPECT_EQ(g.gc().level, 17);
  EXPECT_EQ(g.gc().tubeCount, 3) << "entry 17's level";
}

TEST(LevelBoards, ADragThatMovedDoesNotChooseTheCardItStartedOn) {
  Lists lists;
  lists.challenge = copies(60);
  Game g(lists);
  // Card 1 requires level 1, so it is unlocked here and a plain tap would start it. Only the
  // movement can keep it from being chosen.
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  auto& fever = board<game::ChallengesUI>(g);
  fever.openPanel();
  g.frames(1);
  const auto* rt = fever.card(1)->gameObject().getComponent<engine::RectTransform>();
  const engine::Rect r = rt->canvasRect();
  const engine::Vec2 p = rt->canvas()->canvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
  auto& in = g.world().input();
  in.queuePointer({engine::PointerEvent::Type::Down, p, 0});
  g.frames(1);
  // Ten moves of 30 pixels, one per frame, carry the pointer 300 pixels up; the release below
  // happens at the last of these points.
  for (int i = 1; i <= 10; ++i) {
    in.queuePointer({engine::PointerEvent::Type::Move, {p.x, p.y - 30.0f * static_cast<float>(i)}, 0});
    g.frames(1);
  }
  in.queuePointer({engine::PointerEvent::Type::Up, {p.x, p.y - 300}, 0});
  g.frames(2);
  EXPECT_GT(fever.scrollView->offset(), 100.0f) << "the drag scrolled the board";
  // Without a choice, best level 1 plays the Default mode; choosing the card would have changed it
  // to Challenge.
  EXPECT_EQ(g.gc().gameMode, game::GameMode::Default) << "and chose nothing";
  EXPECT_TRUE(fever.isOpen());
}

TEST(LevelBoards, TheModeEntriesOpenTheBoardsAndCloseHidesThemAfterTheirAnimation) {
  Lists lists;
  lists.challenge = copies(5);
  lists.lucky = mysteryList(5);
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  ASSERT_TRUE(g.click("ChallengeButton"));
  auto& fever = board<game::ChallengesUI>(g);
  EXPECT_TRUE(fever.isOpen());
  EXPECT_EQ(fever.cards().size(), 4u);
  ASSERT_TRUE(g.click("ChallengeBoardCloseButton"));
  // isOpen stays true while the closing animation runs: still open after 6 frames, closed after 26
  // in all.
  g.frames(6);
  EXPECT_TRUE(fever.isOpen()) << "still closing";
  g.frames(20);
  EXPECT_FALSE(fever.isOpen());
  // Reopened, it keeps its cards.
  ASSERT_TRUE(g.click("ChallengeButton"));
  // Still 4 cards: reopening must not build a second set, which would make 8.
  EXPECT_EQ(fever.cards().size(), 4u);
  ASSERT_TRUE(g.click("LuckyChallengeButton"));
  EXPECT_TRUE(board<game::LuckyChallengesUI>(g).isOpen());
}

TEST(LevelBoards, EscapeClosesAnOpenBoard) {
  Lists lists;
  lists.challenge = copies(5);
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  auto& fever = board<game::ChallengesUI>(g);
  fever.openPanel();
  g.frames(20);
  g.key("Escape");
  // Long enough for the closing animation to end, since isOpen stays true until then.
  g.frames(30);
  EXPECT_FALSE(fever.isOpen());
}

TEST(LevelBoards, ThePopupsFeverAndMysteryEntriesOpenTheBoards) {
  Lists lists;
  lists.challenge = copies(5);
  lists.lucky = mysteryList(30);
  Game g(lists);
  // Best level 20 is past the popup's unlock levels for fever (10) and mystery (15), so both
  // entries can be clicked.
  g.setPlayer(R"("bestLevel": 20, "isTutorial": false)");
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  for (const char* entry : {"FeverEntryButton", "MysteryEntryButton"}) {
    ASSERT_TRUE(g.click("SelectModeButton"));
    ASSERT_TRUE(g.click(entry)) << entry;
    // Gives the popup time to close before the next round opens it again. The fever board stays
    // open meanwhile, so both boards are open at the end.
    g.frames(30);
  }
  EXPECT_TRUE(board<game::ChallengesUI>(g).isOpen());
  EXPECT_TRUE(board<game::LuckyChallengesUI>(g).isOpen());
  // Mystery was already the mode after the launch, so it is the fever entry that would reveal an
  // unwanted switch.
  EXPECT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge) << "opening a board switches nothing";
}

}  // namespace
