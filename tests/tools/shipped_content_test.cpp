// The shipped level lists: what the game and the issue ask of them, beyond the proof that
// `colorpour --check-content` runs.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/content/content_loader.h"
#include "tools/content_proof.h"
#include "tools/puzzle.h"

namespace {

// The tests share one content object, loaded once before the first test and deleted after the
// last. Each test asserts that the pointer is set before using it, so a null result ends that test
// instead of being dereferenced. Together they check list lengths, run the content proof and
// measure the main list's boards.
class ShippedContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<game::ContentError> errors;
    // release() gives up the smart pointer's ownership, so TearDownTestSuite has to delete the
    // object.
    content_ = game::loadContent(COLORPOUR_TEST_CONTENT, errors).release();
    for (const auto& e : errors) ADD_FAILURE() << e.toString();
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }
  static game::Content* content_;
};
game::Content* ShippedContent::content_ = nullptr;

TEST_F(ShippedContent, ListsAreLongEnough) {
  ASSERT_NE(content_, nullptr);
  const game::LevelDatabase& db = content_->levelDatabase();
  EXPECT_GE(db.luckyChallengeLevels.size(), 1000U);
  EXPECT_GE(db.levels.size(), 1000U);
  EXPECT_LE(db.levels.size(), db.luckyChallengeLevels.size());
  EXPECT_GE(db.challengeLevels.size(), 61U);
  EXPECT_GE(db.dailyLevels.size(), 31U);
  EXPECT_GE(content_->colorDatabase().colorDatas.size(), 14U);
}

TEST_F(ShippedContent, IsProved) {
  ASSERT_NE(content_, nullptr);
  const tools::ProofReport report = tools::proveContent(*content_, COLORPOUR_TEST_CONTENT);
  for (const auto& e : report.errors) ADD_FAILURE() << e.toString();
}

TEST_F(ShippedContent, MainListMeetsEveryBoardSize) {
  ASSERT_NE(content_, nullptr);
  // Column groups of the slot grid: up to 5 tubes, 6-8, 9-10, 11-12, 13 and more.
  std::set<int> groups;
  int maxColours = 0;
  int maxTubes = 0;
  const auto& main = content_->levelDatabase().luckyChallengeLevels;
  for (std::size_t i = 0; i < main.size(); ++i) {
    const tools::Puzzle p = game::Board::fromLevel(*main[i].levelData);
    const int n = static_cast<int>(p.tubes.size());
    // The first bound that holds picks the group: 9 tubes fail 5 and 8 but pass 10, giving group
    // 2.
    groups.insert(n <= 5 ? 0 : n <= 8 ? 1 : n <= 10 ? 2 : n <= 12 ? 3 : 4);
    maxColours = std::max(maxColours, tools::colourCount(p));
    maxTubes = std::max(maxTubes, n);
    // Indices 2 to 11 are held to three colours; the first two entries are exempt.
    if (i >= 2 && i < 12) {
      EXPECT_LE(tools::colourCount(p), 3) << "early level " << i;
    }
  }
  EXPECT_EQ(groups.size(), 5U);
  // Exact match: a list peaking at 13 or 15 colours fails alike.
  EXPECT_EQ(maxColours, 14);
  EXPECT_EQ(maxTubes, 16);
}

}  // namespace
