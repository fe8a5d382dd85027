// Level codes: every shipped level survives the trip to a code and back, codes stay within their
// length, and a code that is mistyped or names an impossible board is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>

#include "game/content/content_loader.h"
#include "game/modes/level_code.h"

namespace {

using game::BoardSpec;

// The fixture keeps one loaded content for the whole suite instead of loading it for each test;
// its tests read it through const references.
class LevelCodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<game::ContentError> errors;
    // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete it.
    // Loading errors are added below as non-fatal failures, which lets the tests still run.
    content_ = game::loadContent(COLORPOUR_TEST_CONTENT, errors).release();
    for (const auto& e : errors) ADD_FAILURE() << e.toString();
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }
  static game::Content* content_;
};
game::Content* LevelCodes::content_ = nullptr;

// The ASSERT_ macros return from this helper only, so a level that fails here does not stop the
// caller's loop, and the levels after it are still checked. The where text names the failing
// entry.
void expectRoundTrip(const game::LevelData& level, const game::ColorDatabase& palette, const std::string& where) {
  const BoardSpec board = game::boardOf(level);
  ASSERT_EQ(game::boardFault(board, &palette), std::nullopt) << where;
  const std::string code = game::encodeLevelCode(board);
  // An empty string is how the encoder refuses a board, and it would pass the length and character
  // checks below.
  ASSERT_FALSE(code.empty()) << where;
  EXPECT_LE(code.size(), static_cast<std::size_t>(game::kLevelCodeMaxLength)) << where;
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
  const game::LevelCodeReading read = game::decodeLevelCode(code);
  ASSERT_TRUE(read.board) << where << ": " << read.error;
  EXPECT_EQ(*read.board, board) << where;
  // Case does not matter.
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const game::LevelCodeReading readLower = game::decodeLevelCode(lower);
  ASSERT_TRUE(readLower.board) << where;
  EXPECT_EQ(*readLower.board, board);
  // And back to the very level record.
  const game::LevelData again = game::levelOf(*read.board, palette);
  // The sizes must match before the loop indexes both lists with the same t.
  ASSERT_EQ(again.tubeDatas.size(), level.tubeDatas.size());
  for (std::size_t t = 0; t < level.tubeDatas.size(); ++t) EXPECT_EQ(again.tubeDatas[t].colorDatas, level.tubeDatas[t].colorDatas);
  EXPECT_EQ(again.empetyTubeCount, level.empetyTubeCount);
  EXPECT_EQ(again.tubeToComplete, level.tubeToComplete);
}

TEST_F(LevelCodes, EveryShippedLevelRoundTrips) {
  // Failures added during the suite's set-up do not stop the test, so a null content has to be
  // caught before it is dereferenced.
  ASSERT_NE(content_, nullptr);
  const game::LevelDatabase& db = content_->levelDatabase();
  const game::ColorDatabase& palette = content_->colorDatabase();
  int checked = 0;
  for (std::size_t i = 0; i < db.levels.size(); ++i) {
    expectRoundTrip(*db.levels[i], palette, "levels[" + std::to_string(i) + "]");
    ++checked;
  }
  for (std::size_t i = 0; i < db.luckyChallengeLevels.size(); ++i, ++checked)
    expectRoundTrip(*db.luckyChallengeLevels[i].levelData, palette, "lucky[" + std::to_string(i) + "]");
  for (std::size_t i = 0; i < db.challengeLevels.size(); ++i, ++checked)
    expectRoundTrip(*db.challengeLevels[i].levelData, palette, "challenge[" + std::to_string(i) + "]");
  for (std::size_t i = 0; i < db.dailyLevels.size(); ++i, ++checked)
    expectRoundTrip(*db.dailyLevels[i], palette, "daily[" + std::to_string(i) + "]");
  // Without a floor on the count, empty level lists would pass with nothing checked.
  EXPECT_GT(checked, 2000);
}

// The boards that need the longest codes: every colour, 16 tubes, and the layer counts spread as
// loosely as they can be (16 filled tubes), or every tube full with two empty.
TEST(LevelCodeLength, SixteenTubeBoardsFitIn48Characters) {
  // A fixed seed makes the rounds repeatable with a given standard library; std::shuffle may still
  // order the layers differently in another one.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    // Every third round takes all 14 colours, the others 10 to 14. At four layers a colour that
    // makes 40 to 56 layers.
    const int colours = round % 3 == 0 ? 14 : 10 + static_cast<int>(rng() % 5);
    std::vector<std::int32_t> layers;
    for (int c = 0; c < colours; ++c)
      for (int k = 0; k < 4; ++k) layers.push_back(c);
    std::shuffle(layers.begin(), layers.end(), rng);
    const int layerCount = static_cast<int>(layers.size());
    // Filled tubes: from every tube full up to 16 (never more than the layers).
    const int minFilled = (layerCount + 3) / 4;
    // The modulus gives 0 to 16 - minFilled, so filled lies between minFilled and 16. With 14
    // colours there are 56 layers, minFilled is 14 and the draw modulo 3 gives 14, 15 or 16 tubes.
    const int filled = std::min(16, minFilled + static_cast<int>(rng() % static_cast<unsigned>(17 - minFilled)));
    std::vector<int> lengths(static_cast<std::size_t>(filled), 1);
    // Each tube already holds one layer, and the rest are dealt out at random. A full tube is
    // drawn again without lowering left. The loop ends because the tubes have room for every
    // layer: 56 layers in 16 tubes leave 40 to place in 48 free spaces.
    for (int left = layerCount - filled; left > 0;) {
      int& l = lengths[rng() % lengths.size()];
      if (l < 4) { ++l; --left; }
    }
    BoardSpec b;
    std::size_t at = 0;
    for (int l : lengths) {
      // Each tube takes the next slice of the shuffled layers. The lengths add up to layerCount,
      // so the last slice ends exactly at the end of the list.
      b.tubes.emplace_back(layers.begin() + static_cast<long>(at), layers.begin() + static_cast<long>(at + static_cast<std::size_t>(l)));
      at += static_cast<std::size_t>(l);
    }
    b.emptyTubes = 16 - filled;
    // The count is explicit, from 1 to the number of colours. A 0 stands for the default, which is
    // refused when it asks for more tubes than there are colours, as the last case of
    // RefusesBoardsNoCodeCanHold shows.
    b.tubeToComplete = 1 + static_cast<std::int32_t>(rng() % static_cast<unsigned>(colours));
    const std::string code = game::encodeLevelCode(b);
    ASSERT_FALSE(code.empty());
    EXPECT_LE(code.size(), 48u) << code;
    const auto read = game::decodeLevelCode(code);
    ASSERT_TRUE(read.board) << read.error;
    EXPECT_EQ(*read.board, b);
  }
}

// A valid code to spoil: the shape of a small level.
BoardSpec smallBoard() { return BoardSpec{{{0, 1, 0, 1}, {1, 0, 1, 0}}, 2, 0}; }

TEST(LevelCodeReading, RefusesMalformedCodesWithTheirReason) {
  const std::string good = game::encodeLevelCode(smallBoard());
  ASSERT_FALSE(good.empty());
  std::string changed = good;
  // A middle character that is already Z becomes Y, so the string always differs from the good
  // one.
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'Z' ? 'Y' : 'Z';
  std::string dropped = good;
  dropped.erase(dropped.size() / 2, 1);
  // Positions in the reasons count from 1: the dash inserted after three characters is character
  // 4. Bytes are given as unsigned decimals, so C3 reads 195. The control byte's literal is split
  // in two because the hex escape would otherwise take the C as another digit.
  const struct {
    const char* what;
    std::string code;
    const char* reason;
  } cases[] = {
      {"empty", "", "the code is empty"},
      {"spaces only", "   ", "the code is empty"},
      {"a dash", good.substr(0, 3) + "-" + good.substr(3), "letters and digits only: '-' at character 4"},
      {"a control byte", "AB\x01" "C", "letters and digits only: byte 1 at character 3"},
      {"not ASCII", "AB\xC3\xA9", "letters and digits only: byte 195 at character 3"},
      {"too long", std::string(49, 'A'), "too long: 49 characters, a code has at most 48"},
      {"one character changed", changed, "does not check out"},
      {"one character dropped", dropped, "does not check out"},
      {"one character added", good + "7", "does not check out"},
      {"zero", "0", "or it comes from a newer version"},
  };
  for (const auto& c : cases) {
    const game::LevelCodeReading r = game::decodeLevelCode(c.code);
    EXPECT_FALSE(r.board) << c.what;
    // Only a part of the message is matched, so the wording around it may change freely.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }
  // Surrounding spaces are not part of the code.
  EXPECT_TRUE(game::decodeLevelCode("  " + good + "\n").board);
}

TEST(LevelCodeBoards, RefusesBoardsNoCodeCanHold) {
  game::Content content;
  // The palette holds just colours 0 and 1, and the name given here is the one expected in the
  // reason "red has 3".
  content.addColor({0, {1, 0, 0, 1}, "red"});
  content.addColor({1, {0, 0, 1, 1}, "blue"});
  // Each board is built to break the rule its reason names. The five-layer board still has four
  // layers of each colour, 17 tubes are one filled and 16 empty, and "three reds" has two in the
  // first tube and one in the second.
  const struct {
    const char* what;
    BoardSpec board;
    const char* reason;
  } cases[] = {
      {"no filled tube", BoardSpec{{}, 3, 0}, "at least one filled tube"},
      {"an empty filled tube", BoardSpec{{{0, 0, 0, 0}, {}}, 1, 0}, "filled tube 2 has no layers"},
      {"17 tubes", BoardSpec{{{0, 0, 0, 0}}, 16, 0}, "at most 16 tubes (has 17)"},
      {"five layers", BoardSpec{{{0, 0, 0, 0, 1}, {1, 1, 1}}, 1, 0}, "more than 4 layers"},
      {"a colour off the palette", BoardSpec{{{0, 0, 0, 0}, {14, 14, 14, 14}}, 1, 0}, "colour 14 is not in the palette"},
      {"three reds", BoardSpec{{{0, 1, 0}, {1, 1, 1, 0}}, 1, 0}, "Each colour needs 4 layers: red has 3"},
      {"too many completions", BoardSpec{{{0, 0, 0, 0}, {1, 1, 1, 1}}, 1, 3}, "asks for 3 completed tubes but has 2 colours"},
      {"default completions unreachable", BoardSpec{{{0, 0}, {0, 0}, {1, 1}, {1, 1}}, 1, 0}, "asks for 4 completed tubes"},
  };
  for (const auto& c : cases) {
    const auto fault = game::boardFault(c.board, &content.colorDatabase());
    ASSERT_TRUE(fault) << c.what;
    EXPECT_NE(fault->find(c.reason), std::string::npos) << c.what << ": " << *fault;
    // The encoder gets no palette, yet it must refuse the same boards, including the one with
    // colour 14.
    EXPECT_EQ(game::encodeLevelCode(c.board), "") << c.what;
  }
}

}  // namespace
