/*
 * Loads content folders through game::loadContent and checks the records that come out, or the
 * error lines when a file breaks a rule. ContentCopy gives a test its own copy of the content
 * files; the test changes files on disk, calls load() and then looks at the returned Content or at
 * errors_. The kBreakages table feeds BrokenContent, where one entry is one fault and one expected
 * message. TutorialLevels leaves the files alone and replays pours in memory on the loaded levels.
 * The last tests cover pictures, shaders and pour effects, which have checks of their own that run
 * after a load.
 */
#include "game/content/content_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/board/pour_rules.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Paths relative to the content folder. Pictures and shaders are not copied, yet the copies load:
// loadContent does not ask for them, and the tests of checkItemAssets and checkItemEffects create
// what they need.
const char* const kContentFiles[] = {game::kPaletteFile, game::kItemsFile,  game::kLevelsFile,
                                     game::kLuckyFile,   game::kChallengeFile, game::kDailyFile,
                                     game::kAdsFile};

// Puts one error on a line, so that a failed assertion shows the whole outcome of a load at once.
std::string allErrors(const std::vector<game::ContentError>& errors) {
  std::string out;
  for (const game::ContentError& e : errors) out += e.toString() + "\n";
  return out;
}

// A private copy of the shipped content files, to be broken one way at a time.
class ContentCopy : public ::testing::Test {
 public:
  // The folder name joins the process id, the suite and the test, so tests running side by side do
  // not share files. The suite and test names of a parameterised test hold slashes, as in
  // Mutations/BrokenContent; they become underscores, or the name would turn into nested folders
  // and TearDown would leave the outer ones behind.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / ("colorpour_content_" + std::to_string(::getpid()) + "_" + name);
    // Clears what a stopped run may have left under the same name: copy_file without options fails
    // when its target exists.
    fs::remove_all(dir_);
    for (const char* file : kContentFiles) {
      fs::create_directories((dir_ / file).parent_path());
      fs::copy_file(fs::path(COLORPOUR_TEST_CONTENT) / file, dir_ / file);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string text(const char* file) const {
    // Binary mode, here and in writeText, keeps the bytes as they are, which the line and column
    // numbers in the expected errors depend on. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(dir_ / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeText(const char* file, const std::string& content) const {
    // The stream is a temporary that closes at the end of this statement, so a load that follows
    // sees the complete file.
    std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << content;
  }
  json read(const char* file) const { return json::parse(text(file)); }
  void write(const char* file, const json& doc) const { writeText(file, doc.dump(2)); }
  // Changes a file as a parsed document and writes it all back with an indent of two. The original
  // spacing is lost, and a key can occur just once in an object, so faults in the text itself go
  // through writeText instead.
  void edit(const char* file, const std::function<void(json&)>& change) const {
    json doc = read(file);
    change(doc);
    write(file, doc);
  }

  // Reads the copy in full, the main level list included. The errors of an earlier load are
  // dropped first, so errors_ speaks of the latest one. The caller owns the result, and the record
  // pointers taken from it last as long as it does.
  std::unique_ptr<game::Content> load() {
    errors_.clear();
    return game::loadContent(dir_, errors_);
  }

  // Public, like the helpers above, because the breakages are free lambdas that reach into the
  // fixture from outside.
  fs::path dir_;
  std::vector<game::ContentError> errors_;
};

TEST(ShippedContent, LoadsWithoutErrors) {
  std::vector<game::ContentError> errors;
  const auto content = game::loadContent(COLORPOUR_TEST_CONTENT, errors);
  ASSERT_NE(content, nullptr) << allErrors(errors);
  EXPECT_TRUE(errors.empty()) << allErrors(errors);
  // Tied to the shipped palette: adding a colour means changing the 14 here and the one in the
  // count line expected by the next test.
  EXPECT_EQ(content->colorDatabase().colorDatas.size(), 14u);
  const game::ItemData* tube = content->itemDatabase().getItemById(1);
  ASSERT_NE(tube, nullptr);
  EXPECT_EQ(tube->itemType, game::ItemType::Tube);
  EXPECT_EQ(tube->price, 0);
  EXPECT_EQ(tube->shader, "shaders/liquid");
  EXPECT_TRUE(tube->useWave);
  const game::ItemData* watchAd = content->itemDatabase().getItemById(3);
  ASSERT_NE(watchAd, nullptr);
  // A price below zero is accepted for an item, next to zero and positive prices.
  EXPECT_LT(watchAd->price, 0);
  ASSERT_NE(content->itemDatabase().getItemById(101), nullptr);
  EXPECT_EQ(content->itemDatabase().getItemById(101)->itemType, game::ItemType::Background);
  EXPECT_EQ(content->adSettings.provider, "house");
  EXPECT_EQ(content->adSettings.house.rewardedSeconds, 5);
}

TEST(ShippedContent, CheckReportsTheCounts) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(game::checkContentMain(COLORPOUR_TEST_CONTENT, out, err), 0) << err.str();
  // MatchesRegex has to match the whole text, final newline included. Colours and items are fixed
  // numbers, while the four level counts are left open, so levels can be added without touching
  // this test.
  EXPECT_THAT(out.str(), ::testing::MatchesRegex(
                             "content ok: 14 colours, 23 items, levels [0-9]+, lucky [0-9]+, "
                             "challenge [0-9]+, daily [0-9]+\n"));
  EXPECT_EQ(err.str(), "");
}

// Replays the tutorial's scripted pours on the shipped tutorial levels with the board's pour rules,
// comparing colours by value as the tubes do.
class TutorialLevels : public ::testing::Test {
 protected:
  // Slots run from the bottom up, so back() is the top layer that pours first. A default Tube is
  // an empty one, which build() uses for the level's empty tubes.
  struct Tube {
    std::vector<engine::Color> slots;
    bool completed = false;
  };

  // A fatal failure in SetUp keeps the test body from running, so the tests can index entries 0
  // and 1 of the lucky list without checking again.
  void SetUp() override {
    std::vector<game::ContentError> errors;
    content_ = game::loadContent(COLORPOUR_TEST_CONTENT, errors);
    ASSERT_NE(content_, nullptr) << allErrors(errors);
    ASSERT_GE(content_->levelDatabase().luckyChallengeLevels.size(), 2u);
  }

  // Sets the board up afresh from one entry of the lucky list. The listed tubes come first and the
  // empty ones after them, so with 2 listed tubes and 1 empty the empty one is tube 2. The
  // tutorial tests name tubes by these positions.
  void build(std::size_t entry) {
    level_ = content_->levelDatabase().luckyChallengeLevels[entry].levelData;
    tubes_.clear();
    completions_ = 0;
    for (const game::TubeData& data : level_->tubeDatas) {
      Tube t;
      for (const game::ColorData* c : data.colorDatas) t.slots.push_back(c->color);
      tubes_.push_back(t);
    }
    for (int i = 0; i < level_->empetyTubeCount; ++i) tubes_.push_back({});
  }

  // Asks the shared rules how many layers would move, without moving them; 0 means the pour is
  // refused. The indices are not checked against the board, which is why the tests assert the
  // number of tubes first.
  int pourSize(std::size_t from, std::size_t to) const {
    const Tube& s = tubes_[from];
    const Tube& t = tubes_[to];
    return game::rules::pourSize(s.slots.data(), static_cast<int>(s.slots.size()), s.completed,
                                 t.slots.data(), static_cast<int>(t.slots.size()), t.completed,
                                 engine::sameColor);
  }

  // Carries out one pour as the board would and records a completed tube. The assertion leaves
  // this function but not the test that called it, so after a refused pour the test goes on to its
  // next check with the tubes unchanged.
  void pour(std::size_t from, std::size_t to) {
    const int k = pourSize(from, to);
    ASSERT_GT(k, 0) << "tube " << from << " cannot pour into tube " << to;
    // The amount is fixed before the loop because moving a layer changes both tubes. With k = 2, a
    // source of 4 layers ends with 2 and a target of 2 ends with 4.
    for (int i = 0; i < k; ++i) {
      tubes_[to].slots.push_back(tubes_[from].slots.back());
      tubes_[from].slots.pop_back();
    }
    // Just the receiving tube is examined: the source has lost at least one layer and cannot be
    // full. A tube that starts out full of one colour is not counted, since completions_ grows
    // here and nowhere else.
    Tube& t = tubes_[to];
    if (game::rules::isFullOfOneColour(t.slots.data(), static_cast<int>(t.slots.size()),
                                       engine::sameColor)) {
      t.completed = true;
      ++completions_;
    }
  }

  // The second argument counts the tubes listed in the level and leaves out the empty ones that
  // build() adds for empetyTubeCount.
  bool won() const {
    return game::rules::isWon(completions_,
                              game::rules::requiredCompletions(
                                  level_->tubeToComplete, static_cast<int>(level_->tubeDatas.size())));
  }

  // Owns the level that level_ points at, so it has to outlive the replay. The tubes hold copies
  // of the colour values and do not depend on it.
  std::unique_ptr<game::Content> content_;
  const game::LevelData* level_ = nullptr;
  std::vector<Tube> tubes_;
  int completions_ = 0;
};

TEST_F(TutorialLevels, FirstLevelIsWonByPouringTube0IntoTube1) {
  build(0);
  ASSERT_GE(tubes_.size(), 2u);
  // Shows that the win comes from the pour and that the board is not won as dealt.
  EXPECT_FALSE(won());
  pour(0, 1);
  EXPECT_TRUE(won());
}

// The lesson rests on the order of the two pours. Tube 2 does not change between the two questions
// about it, so its answer turns from 0 to a positive amount because the first pour has changed the
// top of tube 0.
TEST_F(TutorialLevels, SecondLevelIsWonByTube0IntoTube1ThenIntoTube2) {
  build(1);
  ASSERT_GE(tubes_.size(), 3u);
  EXPECT_EQ(pourSize(0, 2), 0) << "tube 2 is shown as the wrong first target";
  pour(0, 1);
  EXPECT_FALSE(won());
  EXPECT_GT(pourSize(0, 2), 0);
  pour(0, 2);
  EXPECT_TRUE(won());
}

// Compares parsed values and not text, so spacing and the order of keys do not matter. What this
// does catch is a field that loading or writing drops or alters.
TEST_F(ContentCopy, LevelWritesBackToTheSameFileForm) {
  const auto content = load();
  ASSERT_NE(content, nullptr) << allErrors(errors_);
  const json lucky = read(game::kLuckyFile);
  const auto& entries = content->levelDatabase().luckyChallengeLevels;
  // Asserted before the loop because indexing a const json array past its end is not checked. The
  // daily list gets the same treatment further down.
  ASSERT_EQ(entries.size(), lucky["levels"].size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(game::levelDataToJson(*entries[i].levelData), lucky["levels"][i]["levelData"]) << i;
    EXPECT_EQ(entries[i].requiredLevel, lucky["levels"][i]["requiredLevel"].get<int>());
  }
  const json daily = read(game::kDailyFile);
  ASSERT_EQ(content->levelDatabase().dailyLevels.size(), daily["levels"].size());
  // Daily entries are bare levels, without the levelData and requiredLevel wrapper of the lucky
  // list, so the entry itself is compared.
  EXPECT_EQ(game::levelDataToJson(*content->levelDatabase().dailyLevels[1]), daily["levels"][1]);
}

// A list written in a form the quick scan leaves to the full reader (an escaped key) reads the same.
TEST_F(ContentCopy, EveryWayOfWritingAListReadsTheSameLevels) {
  // Loaded before the files are altered, and kept as the reference. It owns its records, so the
  // second load does not disturb it.
  const auto plain = load();
  ASSERT_NE(plain, nullptr) << allErrors(errors_);
  for (const char* file : {game::kLevelsFile, game::kLuckyFile}) {
    std::string t = text(file);
    // Turning one side into a std::string makes this compare the text of the file names; two plain
    // pointers would be compared by address. The two lists need different keys because lucky
    // entries wrap their level in levelData.
    const std::string key = file == std::string(game::kLuckyFile) ? "\"levelData\"" : "\"tubeDatas\"";
    const std::string spelled = file == std::string(game::kLuckyFile) ? "\"level\\u0044ata\"" : "\"tube\\u0044atas\"";
    const std::size_t at = t.find(key);
    ASSERT_NE(at, std::string::npos);
    writeText(file, t.replace(at, key.size(), spelled));
  }
  const auto spelledOut = load();
  ASSERT_NE(spelledOut, nullptr) << allErrors(errors_);
  const auto& a = plain->levelDatabase();
  const auto& b = spelledOut->levelDatabase();
  ASSERT_EQ(a.levels.size(), b.levels.size());
  for (std::size_t i = 0; i < a.levels.size(); ++i)
    ASSERT_EQ(game::levelDataToJson(*a.levels[i]), game::levelDataToJson(*b.levels[i])) << "levels " << i;
  ASSERT_EQ(a.luckyChallengeLevels.size(), b.luckyChallengeLevels.size());
  for (std::size_t i = 0; i < a.luckyChallengeLevels.size(); ++i) {
    ASSERT_EQ(game::levelDataToJson(*a.luckyChallengeLevels[i].levelData),
              game::levelDataToJson(*b.luckyChallengeLevels[i].levelData)) << "lucky " << i;
    ASSERT_EQ(a.luckyChallengeLevels[i].requiredLevel, b.luckyChallengeLevels[i].requiredLevel) << "lucky " << i;
  }
}

// Play counts the main list's entries without reading them: a fault inside an entry is the content
// check's to name, but a file that is not plainly a list of entries is read in full and refused as always.
TEST_F(ContentCopy, PlayCountsTheMainListAndReadsInFullOnlyWhatIsNotPlainlyAList) {
  // One text for the main list and what play makes of it. Where refused is empty, count is the
  // number of entries play must find; in the refused cases count is not looked at.
  struct Case {
    const char* name;
    std::string text;     // levels.json
    const char* refused;  // by play; empty: play loads it
    std::size_t count;
  };
  const std::string entry = R"({"tubeDatas": [[0, 0, 0, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  // Faulty in a way that counting must step over. The string holds closing and opening brackets
  // around an escaped quote, so a scan that ignored strings or escapes would lose its place. The
  // 99 is an id the palette does not have, which the full read reports.
  const std::string odd = R"({"tubeDatas": [[0, 99, "]}\"[{"]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  // The columns count from 1 in a file of one line. The opening takes 12 characters and the good
  // entry 72, so the entry ends at column 84. With "]}" and a space after it, the stray x stands
  // at 88. In the unclosed case the second entry begins at 87, and its brace at 105 arrives while
  // the outer tube list is still open.
  const Case cases[] = {
      {"an entry breaking a rule", "{\"levels\": [" + entry + ", " + odd + ", " + entry + "]}\n", "", 3},
      {"no entries", R"({"levels": [ ]})", "levels/levels.json: levels: the list needs at least 1 level (has 0)", 0},
      {"an entry that is not an object", "{\"levels\": [" + entry + ", 7]}", "levels/levels.json: levels[1]: expected an object", 0},
      {"brackets that do not close", "{\"levels\": [" + entry + ", {\"tubeDatas\": [[0]}]}", "levels/levels.json: line 1, column 105: invalid JSON", 0},
      {"another key", "{\"levels\": [" + entry + "], \"extra\": 1}", "levels/levels.json: extra: unknown key", 0},
      {"text after the list", "{\"levels\": [" + entry + "]} x", "levels/levels.json: line 1, column 88: invalid JSON", 0},
  };
  for (const Case& c : cases) {
    writeText(game::kLevelsFile, c.text);
    errors_.clear();
    // Calls the loader directly, since load() reads the main list in full. For the same reason
    // errors_ has to be cleared by hand.
    const auto played = game::loadContent(dir_, errors_, game::MainList::CountOnly);
    if (*c.refused == '\0') {
      ASSERT_NE(played, nullptr) << c.name << "\n" << allErrors(errors_);
      const auto& levels = played->levelDatabase().levels;
      EXPECT_EQ(levels.size(), c.count) << c.name;
      // After a count the list has its real length but holds null in place of levels. Code that
      // runs on content loaded this way may ask for the size and must not follow the pointers.
      EXPECT_EQ(std::count(levels.begin(), levels.end(), nullptr), static_cast<std::ptrdiff_t>(c.count)) << c.name;
      // This load clears errors_ before it fills it, so the next check sees the errors of the full
      // read alone.
      EXPECT_EQ(load(), nullptr) << c.name;  // the full read names the fault
      EXPECT_THAT(allErrors(errors_), testing::HasSubstr("levels/levels.json: levels[1].tubeDatas[0][1]: unknown colour id 99"));
    } else {
      EXPECT_EQ(played, nullptr) << c.name;
      EXPECT_THAT(allErrors(errors_), testing::HasSubstr(c.refused)) << c.name;
    }
  }
}

TEST_F(ContentCopy, FourColoursInATubeAreAcceptedAndRecordsKeepFileOrder) {
  edit(game::kLevelsFile, [](json& d) {
    // Pairs that begin with a string make an object and the plain numbers make a list. The empty
    // tube is spelled json::array() because bare braces would not give a list. The entry also
    // tries the edges of the other fields: no empty tubes, and -1 for tubeToComplete.
    d["levels"][0] = {{"tubeDatas", {{13, 12, 11, 10}, json::array()}},
                      {"empetyTubeCount", 0},
                      {"tubeToComplete", -1}};
  });
  const auto content = load();
  ASSERT_NE(content, nullptr) << allErrors(errors_);
  const game::LevelData& level = *content->levelDatabase().levels[0];
  ASSERT_EQ(level.tubeDatas.size(), 2u);
  ASSERT_EQ(level.tubeDatas[0].colorDatas.size(), 4u);
  EXPECT_EQ(level.tubeDatas[0].colorDatas[0]->id, 13);  // bottom first
  EXPECT_EQ(level.tubeDatas[0].colorDatas[3]->id, 10);
  EXPECT_TRUE(level.tubeDatas[1].colorDatas.empty());
  EXPECT_EQ(level.tubeToComplete, -1);
  // Layers reference the palette records themselves, so equal ids are bit-identical colours.
  EXPECT_EQ(level.tubeDatas[0].colorDatas[0], content->colorDatabase().getColorById(13));
}

// One fault to put into a fresh copy. The name becomes part of a test name, so it must be unique
// and made of letters, digits and underscores.
struct Breakage {
  const char* name;
  std::function<void(ContentCopy&)> apply;
  const char* expected;  // substring of one error line
};

// Found by GoogleTest when it prints the parameter of a failed test; without it the output would
// be the raw bytes of the struct.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

// ContentCopy brings the folder and the parameter interface brings GetParam(). A new fixture is
// made for every parameter, so one breakage does not carry over into the next.
class BrokenContent : public ContentCopy, public ::testing::WithParamInterface<Breakage> {};

// The load has to fail and at least one error line has to contain the expected text. Further lines
// are allowed, because a single fault can break more than one rule; the tests after the table
// check exact counts.
TEST_P(BrokenContent, IsRejectedNamingFileAndEntry) {
  GetParam().apply(*this);
  EXPECT_EQ(load(), nullptr);
  bool found = false;
  for (const game::ContentError& e : errors_) {
    found = found || e.toString().find(GetParam().expected) != std::string::npos;
  }
  EXPECT_TRUE(found) << "expected an error containing\n  " << GetParam().expected << "\ngot\n"
                     << allErrors(errors_);
}

using game::kChallengeFile;
using game::kDailyFile;
using game::kItemsFile;
using game::kLevelsFile;
using game::kLuckyFile;
using game::kPaletteFile;

// The returned function holds its own copy of the change, since it runs long after the table is
// built. The file name is kept as a pointer, so it must be a constant such as those declared
// above.
auto editing(const char* file, std::function<void(json&)> change) {
  return [file, change](ContentCopy& c) { c.edit(file, change); };
}
// For faults that a parsed document cannot hold, such as the same key twice in one object: a
// change made through edit() would keep just one of them. The first occurrence of the text is
// replaced.
auto replacingText(const char* file, std::string from, std::string to) {
  return [file, from, to](ContentCopy& c) {
    ContentCopy& b = c;
    std::string t = b.text(file);
    const std::size_t at = t.find(from);
    // Stops here when the shipped file no longer contains the text, so the report names the text
    // that was sought and not just a load that unexpectedly succeeded.
    ASSERT_NE(at, std::string::npos) << from;
    b.writeText(file, t.replace(at, from.size(), to));
  };
}

// The positions and names in these entries follow the shipped files. The duplicate colour value,
// for example, is copied from colors[3] to colors[7], and the message is expected to call the
// earlier one lime. Reordering the palette, the items or the first levels means updating the
// entries that point at them.
const Breakage kBreakages[] = {
    // Files and syntax.
    {"missing_palette", [](ContentCopy& c) { fs::remove(c.dir_ / kPaletteFile); },
     "palette.json: file not found"},
    {"daily_is_a_folder",
     [](ContentCopy& c) {
       // The file has to go first, because a folder cannot be created where a file already has
       // that name.
       const fs::path p = c.dir_ / kDailyFile;
       fs::remove(p);
       fs::create_directory(p);
     },
     "levels/daily.json: not a regular file"},
    {"syntax_error_line_column",
     [](ContentCopy& c) {
       // On the third line four spaces come first, the brace is column 5, the key fills 6 to 9,
       // the number is at 12 and the first comma at 13. The second comma, where a key should
       // begin, is therefore column 14.
       c.writeText(kItemsFile, "{\n  \"items\": [\n    {\"id\": 1,, }\n  ]\n}\n");
     },
     "items.json: line 3, column 14: invalid JSON"},
    {"empty_file", [](ContentCopy& c) { c.writeText(kChallengeFile, ""); },
     "levels/challenge.json: line 1, column 1: invalid JSON"},
    {"duplicate_key", replacingText(kLuckyFile, "\"tubeToComplete\": 1}", "\"tubeToComplete\": 1, \"tubeToComplete\": 2}"),
     "levels/lucky.json: levels[0].levelData.tubeToComplete: key appears more than once"},
    {"root_is_a_list", editing(kLevelsFile, [](json& d) { d = json::array(); }),
     "levels/levels.json: expected an object, found a list"},
    {"root_without_levels", editing(kChallengeFile, [](json& d) { d = json::object(); }),
     "levels/challenge.json: missing key \"levels\""},
    {"unknown_root_key", editing(kPaletteFile, [](json& d) { d["colours"] = json::array(); }),
     "palette.json: colours: unknown key \"colours\""},
    // Palette.
    {"duplicate_colour_id", editing(kPaletteFile, [](json& d) { d["colors"][5]["id"] = 2; }),
     "palette.json: colors[5].id: colour id 2 is already used by colors[2]"},
    {"duplicate_colour_value",
     editing(kPaletteFile, [](json& d) { d["colors"][7]["color"] = d["colors"][3]["color"]; }),
     "palette.json: colors[7].color: colour #A6E22EFF is the same as colors[3] (lime)"},
    {"duplicate_colour_value_written_differently",
     editing(kPaletteFile, [](json& d) { d["colors"][9]["color"] = "#e53935"; }),
     "palette.json: colors[9].color: colour #E53935FF is the same as colors[0]"},
    {"malformed_hex", editing(kPaletteFile, [](json& d) { d["colors"][0]["color"] = "#E5393G"; }),
     "palette.json: colors[0].color: malformed colour \"#E5393G\""},
    {"colour_as_numbers", editing(kPaletteFile, [](json& d) { d["colors"][1]["color"] = {1, 0, 0, 1}; }),
     "palette.json: colors[1].color: expected a string, found a list"},
    {"colour_id_too_large", editing(kPaletteFile, [](json& d) { d["colors"][0]["id"] = 4294967296LL; }),
     "palette.json: colors[0].id: integer 4294967296 does not fit in 32 bits"},
    {"colour_without_id", editing(kPaletteFile, [](json& d) { d["colors"][4].erase("id"); }),
     "palette.json: colors[4]: missing key \"id\""},
    {"misspelt_colour_key", editing(kPaletteFile, [](json& d) { d["colors"][2]["nmae"] = "x"; }),
     "palette.json: colors[2].nmae: unknown key \"nmae\" (allowed: id, name, color, symbol)"},
    {"unknown_symbol", editing(kPaletteFile, [](json& d) { d["colors"][6]["symbol"] = "squircle"; }),
     "palette.json: colors[6].symbol: unknown symbol \"squircle\" (known: circle, square,"},
    {"shared_symbol", editing(kPaletteFile, [](json& d) { d["colors"][9]["symbol"] = d["colors"][8]["symbol"]; }),
     "palette.json: colors[9].symbol: symbol \"square\" is already the symbol of colors[8] (blue)"},
    {"colour_without_symbol", editing(kPaletteFile, [](json& d) { d["colors"][3].erase("symbol"); }),
     "palette.json: colors[3]: missing key \"symbol\""},
    // Items.
    {"default_tube_missing",
     editing(kItemsFile, [](json& d) { d["items"].erase(0); }),
     "items.json: items: item 1 (the default tube skin) is missing"},
    {"default_background_missing", editing(kItemsFile, [](json& d) { d["items"][4]["id"] = 104; }),
     "items.json: items: item 101 (the default background) is missing"},
    {"default_background_of_wrong_kind",
     editing(kItemsFile, [](json& d) { d["items"][4]["itemType"] = "PourEffect"; }),
     "items.json: items[4]: item 101 is the default background and must be a Background (is PourEffect)"},
    {"unknown_item_type", editing(kItemsFile, [](json& d) { d["items"][5]["itemType"] = "Tub"; }),
     "items.json: items[5].itemType: unknown itemType \"Tub\""},
    {"item_type_as_number", editing(kItemsFile, [](json& d) { d["items"][5]["itemType"] = 1; }),
     "items.json: items[5].itemType: expected a string, found an integer"},
    {"item_without_sprite", editing(kItemsFile, [](json& d) { d["items"][6].erase("sprite"); }),
     "items.json: items[6]: missing key \"sprite\""},
    {"item_with_empty_sprite", editing(kItemsFile, [](json& d) { d["items"][7]["sprite"] = ""; }),
     "items.json: items[7].sprite: must not be empty"},
    {"sprite_outside_content", editing(kItemsFile, [](json& d) { d["items"][2]["sprite"] = "../secret.png"; }),
     "items.json: items[2].sprite: sprite \"../secret.png\" must be a relative path inside the content folder"},
    {"sprite_absolute", editing(kItemsFile, [](json& d) { d["items"][2]["sprite"] = "/etc/passwd"; }),
     "items.json: items[2].sprite: sprite \"/etc/passwd\" must be a relative path"},
    {"tube_without_shader", editing(kItemsFile, [](json& d) { d["items"][1].erase("shader"); }),
     "items.json: items[1]: missing key \"shader\" (a Tube item needs it)"},
    // A pour effect may leave the stream to each skin; a skin may not.
    {"tube_without_pour_stream", editing(kItemsFile, [](json& d) { d["items"][1].erase("pourParticle"); }),
     "items.json: items[1]: missing key \"pourParticle\" (a Tube item needs it)"},
    {"tube_wave_without_wave_shader", editing(kItemsFile, [](json& d) { d["items"][0].erase("waveShader"); }),
     "items.json: items[0]: missing key \"waveShader\" (useWave is true)"},
    {"use_wave_not_boolean", editing(kItemsFile, [](json& d) { d["items"][0]["useWave"] = 1; }),
     "items.json: items[0].useWave: expected true or false, found an integer"},
    {"price_fractional", editing(kItemsFile, [](json& d) { d["items"][1]["price"] = 299.5; }),
     "items.json: items[1].price: expected an integer, found a fractional number"},
    {"duplicate_item_id", editing(kItemsFile, [](json& d) { d["items"][3]["id"] = 2; }),
     "items.json: items[3].id: item id 2 is already used by items[1]"},
    // A tile counts as equipped when its id is either equipped id: a background may not take a skin's id.
    {"icon_outside_content", editing(kItemsFile, [](json& d) { d["items"][0]["icon"] = "../icon.png"; }),
     "items.json: items[0].icon: icon \"../icon.png\" must be a relative path inside the content folder"},
    {"background_takes_a_tube_skin_id", editing(kItemsFile, [](json& d) { d["items"][5]["id"] = 1; }),
     "items.json: items[5].id: item id 1 is already used by items[0]"},
    // Levels.
    {"five_colours_in_a_tube",
     editing(kLuckyFile, [](json& d) { d["levels"][3]["levelData"]["tubeDatas"][1].push_back(0); }),
     "levels/lucky.json: levels[3].levelData.tubeDatas[1][4]: a tube holds at most 4 colours (has 5)"},
    {"unknown_colour_id", editing(kLevelsFile, [](json& d) { d["levels"][2]["tubeDatas"][0][1] = 14; }),
     "levels/levels.json: levels[2].tubeDatas[0][1]: unknown colour id 14"},
    {"colour_id_as_string", editing(kLevelsFile, [](json& d) { d["levels"][2]["tubeDatas"][0][1] = "8"; }),
     "levels/levels.json: levels[2].tubeDatas[0][1]: expected an integer, found a string"},
    {"tube_as_object",
     editing(kDailyFile, [](json& d) { d["levels"][2]["tubeDatas"][0] = {{"colorDatas", {1, 2}}}; }),
     "levels/daily.json: levels[2].tubeDatas[0]: a tube must be a list of colour ids, found an object"},
    {"tube_as_number", editing(kDailyFile, [](json& d) { d["levels"][1]["tubeDatas"][2] = 7; }),
     "levels/daily.json: levels[1].tubeDatas[2]: a tube must be a list of colour ids, found an integer"},
    {"negative_empty_tubes",
     editing(kChallengeFile, [](json& d) { d["levels"][1]["levelData"]["empetyTubeCount"] = -1; }),
     "levels/challenge.json: levels[1].levelData.empetyTubeCount: empetyTubeCount must not be negative (is -1)"},
    {"level_without_tubes", editing(kDailyFile, [](json& d) { d["levels"][1]["tubeDatas"] = json::array(); }),
     "levels/daily.json: levels[1].tubeDatas: a level needs at least one filled tube"},
    {"level_without_tube_to_complete", editing(kLevelsFile, [](json& d) { d["levels"][4].erase("tubeToComplete"); }),
     "levels/levels.json: levels[4]: missing key \"tubeToComplete\""},
    {"misspelt_level_key",
     editing(kLevelsFile, [](json& d) { d["levels"][1]["tubeToCompelte"] = 2; }),
     "levels/levels.json: levels[1].tubeToCompelte: unknown key \"tubeToCompelte\""},
    {"board_entry_not_an_object", editing(kLuckyFile, [](json& d) { d["levels"][2] = 5; }),
     "levels/lucky.json: levels[2]: expected an object, found an integer"},
    {"board_entry_without_level", editing(kLuckyFile, [](json& d) { d["levels"][2].erase("levelData"); }),
     "levels/lucky.json: levels[2]: missing key \"levelData\""},
    {"plain_list_given_board_entries",
     editing(kDailyFile, [](json& d) { d["levels"][2] = {{"requiredLevel", 0}, {"levelData", d["levels"][2]}}; }),
     "levels/daily.json: levels[2].requiredLevel: unknown key \"requiredLevel\""},
    {"required_level_as_string",
     editing(kChallengeFile, [](json& d) { d["levels"][0]["requiredLevel"] = "2"; }),
     "levels/challenge.json: levels[0].requiredLevel: expected an integer, found a string"},
    {"negative_required_level", editing(kLuckyFile, [](json& d) { d["levels"][4]["requiredLevel"] = -3; }),
     "levels/lucky.json: levels[4].requiredLevel: requiredLevel must not be negative (is -3)"},
    {"empty_tubes_beyond_the_board",
     editing(kLevelsFile, [](json& d) { d["levels"][3]["empetyTubeCount"] = 2147483647; }),
     "levels/levels.json: levels[3].empetyTubeCount: empetyTubeCount must be at most 16 (is 2147483647)"},
    {"more_tubes_than_the_board_holds",
     editing(kChallengeFile, [](json& d) {
       // Makes the total one more than the board holds: with 9 filled tubes it asks for 8 empty
       // ones, 17 together. As a level has at least one filled tube, the number of empty tubes
       // stays within 16 and the limit on that field alone is not what fails.
       json& level = d["levels"][1]["levelData"];
       level["empetyTubeCount"] = 16 - static_cast<int>(level["tubeDatas"].size()) + 1;
     }),
     "levels/challenge.json: levels[1].levelData: a board holds at most 16 tubes"},
    // Rules across a list or across files.
    {"empty_challenge_list", editing(kChallengeFile, [](json& d) { d["levels"] = json::array(); }),
     "levels/challenge.json: levels: the list needs at least 1 level (has 0)"},
    {"empty_main_list", editing(kLevelsFile, [](json& d) { d["levels"] = json::array(); }),
     "levels/levels.json: levels: the list needs at least 1 level (has 0)"},
    {"one_daily_level", editing(kDailyFile, [](json& d) { d["levels"] = json::array({d["levels"][0]}); }),
     "levels/daily.json: levels: the daily list needs at least 2 levels, since entry 0 is never played (has 1)"},
    {"lucky_shorter_than_levels",
     [](ContentCopy& c) {
       // The levels file is rewritten while the lucky file is just read, so the lucky list stays
       // as shipped and its length is the measure.
       ContentCopy& b = c;
       b.edit(kLevelsFile, [&b](json& d) {
         const json lucky = json::parse(b.text(kLuckyFile));
         d["levels"] = json::array();
         // The loop includes the end value, so the main list becomes one entry longer than the
         // lucky list: 10 lucky entries would give 11 levels. The repeated level is one the lucky
         // list already holds, which leaves the lengths as the fault.
         for (std::size_t i = 0; i <= lucky["levels"].size(); ++i) d["levels"].push_back(lucky["levels"][2]["levelData"]);
       });
     },
     "levels/lucky.json: levels: the lucky list must have at least as many entries as"},
    {"tutorial_entry_1_missing",
     [](ContentCopy& c) {
       // Both lists are cut to one entry. If the main list kept its length, the lucky list would
       // also be shorter than it, and that separate rule would be broken too.
       ContentCopy& b = c;
       b.edit(kLuckyFile, [](json& d) { d["levels"] = json::array({d["levels"][0]}); });
       b.edit(kLevelsFile, [](json& d) { d["levels"] = json::array({d["levels"][0]}); });
     },
     "levels/lucky.json: levels: entries 0 and 1 are the tutorial levels and must exist (has 1)"},
    {"tutorial_level_1_too_few_tubes",
     editing(kLuckyFile, [](json& d) { d["levels"][1]["levelData"]["tubeDatas"].erase(2); }),
     "levels/lucky.json: levels[1].levelData: tutorial level 1 needs at least 3 tubes (has 2)"},
    // The ad settings.
    {"ads_unknown_provider", editing(game::kAdsFile, [](json& d) { d["provider"] = "admob"; }),
     "ads.json: provider: unknown provider \"admob\" (allowed: house, scripted, none)"},
    {"ads_missing_unit", editing(game::kAdsFile, [](json& d) { d["adUnits"].erase("rewarded"); }),
     "ads.json: adUnits: missing key \"rewarded\""},
    {"ads_empty_unit", editing(game::kAdsFile, [](json& d) { d["adUnits"]["banner"] = ""; }),
     "ads.json: adUnits.banner: must not be empty"},
    {"ads_fill_rate", editing(game::kAdsFile, [](json& d) { d["house"]["fillRate"] = 1.5; }),
     "ads.json: house.fillRate: 1.5 is outside 0.0 to 1.0"},
    {"ads_load_range", editing(game::kAdsFile, [](json& d) { d["house"]["loadSeconds"] = json::array({2, 1}); }),
     "ads.json: house.loadSeconds: the shortest load is longer than the longest"},
    {"ads_precision", editing(game::kAdsFile, [](json& d) { d["house"]["precision"] = "Exact"; }),
     "ads.json: house.precision: unknown precision \"Exact\""},
    {"ads_threshold_moved", editing(game::kAdsFile, [](json& d) { d["LevelToShowInterstitial"] = 5; }),
     "ads.json: LevelToShowInterstitial: unknown key \"LevelToShowInterstitial\""},
    {"ads_unknown_key", editing(game::kAdsFile, [](json& d) { d["house"]["fill"] = 1; }),
     "ads.json: house.fill: unknown key \"fill\""},
};

// Uses the breakage's name in place of a running number, so a failure reads as
// Mutations/BrokenContent.IsRejectedNamingFileAndEntry/empty_file and one case can be picked by a
// filter.
INSTANTIATE_TEST_SUITE_P(Mutations, BrokenContent, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

// Three files get one fault apiece. Exactly three errors means both that reading goes on after the
// first bad file and that none of the faults brings extra errors along.
TEST_F(ContentCopy, EveryBrokenFileIsReportedInOnePass) {
  edit(kItemsFile, [](json& d) { d["items"][5]["itemType"] = "Tub"; });
  edit(kDailyFile, [](json& d) { d["levels"][2]["tubeDatas"][0][0] = 99; });
  edit(kChallengeFile, [](json& d) { d["levels"][0]["requiredLevel"] = -1; });
  EXPECT_EQ(load(), nullptr);
  EXPECT_EQ(errors_.size(), 3u) << allErrors(errors_);
}

// Without a palette, every colour id in the level files could be called unknown. The single error
// shows that the level checks hold back when there is nothing to compare the ids with.
TEST_F(ContentCopy, AnUnreadablePaletteDoesNotFloodTheLevelsWithUnknownColours) {
  writeText(kPaletteFile, "{ not json");
  EXPECT_EQ(load(), nullptr);
  ASSERT_EQ(errors_.size(), 1u) << allErrors(errors_);
  // The brace is column 1 and the space column 2. The n at column 3 could still begin the word
  // null; the o at column 4 cannot continue it, and that is the place reported.
  EXPECT_THAT(errors_[0].toString(), ::testing::HasSubstr("palette.json: line 1, column 4"));
}

// The colour is refused for its value, but its id still counts as defined, so levels that use it
// add no errors of their own.
TEST_F(ContentCopy, ABadColourValueDoesNotMakeItsIdUnknown) {
  edit(kPaletteFile, [](json& d) { d["colors"][0]["color"] = "red"; });
  EXPECT_EQ(load(), nullptr);
  EXPECT_EQ(errors_.size(), 1u) << allErrors(errors_);
}

// The command's contract on failure: it returns 1, leaves the normal output empty and writes one
// line per error and then a total. Here the file is given with its folder in front, written with
// forward slashes.
TEST_F(ContentCopy, CheckCommandPrintsErrorsAndFails) {
  edit(kLevelsFile, [](json& d) { d["levels"][2]["tubeDatas"][0][1] = 14; });
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(game::checkContentMain(dir_, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), (dir_ / kLevelsFile).generic_string() +
                           ": levels[2].tubeDatas[0][1]: unknown colour id 14\n"
                           "content check failed: 1 error\n");
}

// Loading succeeds with no pictures in the copy, so their presence is a separate question that
// checkItemAssets answers. The test supplies what the catalogue names except for two sprites, then
// tries catalogues built by hand.
TEST_F(ContentCopy, ItemAssetsMustExistAsFilesInsideTheContentFolder) {
  const auto content = load();
  ASSERT_NE(content, nullptr) << allErrors(errors_);
  const auto& items = content->itemDatabase().itemDatas;
  fs::create_directories(dir_ / "images");
  // The import settings of the picture sheets. Sprites written as file#name are looked up in them,
  // so without this copy the shipped sheet sprites would have nothing to be found in.
  fs::copy_file(fs::path(COLORPOUR_TEST_CONTENT) / "images" / "sprites.json", dir_ / "images" / "sprites.json",
                fs::copy_options::overwrite_existing);
  // Every shop picture present.
  for (const game::ItemData* item : items)
    if (!item->icon.empty()) {
      fs::create_directories((dir_ / item->icon).parent_path());
      // Three letters are enough to stand for a picture because the check asks whether the file
      // exists and does not decode it.
      std::ofstream(dir_ / item->icon) << "png";
    }
  // Every sprite present except the first item's (absent) and the second's (a folder).
  for (std::size_t i = 2; i < items.size(); ++i) {
    // Cuts "images/bg_sheet_a.jpg#aurora" down to "images/bg_sheet_a.jpg". With no # in the text,
    // find gives npos and substr returns the whole path, so single pictures take the same route.
    const std::string image = items[i]->sprite.substr(0, items[i]->sprite.find('#'));  // a sheet's file
    fs::create_directories((dir_ / image).parent_path());
    std::ofstream(dir_ / image) << "png";
  }
  // A folder at the sprite's path shows that existing is not enough: the path has to lead to a
  // file.
  fs::create_directories(dir_ / items[1]->sprite);

  std::vector<game::ContentError> missing;
  game::checkItemAssets(*content, dir_, missing);
  ASSERT_EQ(missing.size(), 2u) << allErrors(missing);
  EXPECT_EQ(missing[0].where, "items[0].sprite");
  EXPECT_THAT(missing[0].toString(), ::testing::HasSubstr("items.json: items[0].sprite: image \"images/tube_classic.png\" not found"));
  EXPECT_EQ(missing[1].where, "items[1].sprite");

  // A sprite of a sheet must be named in the sheet's import settings.
  game::Content sheets;
  // Both records point at one sheet that is present, so the name after the # decides. The index in
  // the error is the place in this small list, where the faulty record is entry 1.
  game::ItemData named, unnamed;
  named.sprite = "images/bg_sheet_a.jpg#aurora";
  unnamed.sprite = "images/bg_sheet_a.jpg#nowhere";
  unnamed.icon = items[2]->icon;  // present
  sheets.addItem(named);
  sheets.addItem(unnamed);
  std::vector<game::ContentError> unnamedErrors;
  game::checkItemAssets(sheets, dir_, unnamedErrors);
  ASSERT_EQ(unnamedErrors.size(), 1u) << allErrors(unnamedErrors);
  EXPECT_EQ(unnamedErrors[0].where, "items[1].sprite");
  EXPECT_THAT(unnamedErrors[0].message, ::testing::HasSubstr("names no sprite \"nowhere\""));

  game::Content handMade;
  game::ItemData outside;
  // Climbs out of the content folder and straight back in, so the path ends at a picture that
  // exists and is refused for its form, not for being absent. The loader already rejects such
  // paths; a record added by hand reaches this check without passing the loader.
  outside.sprite = "../" + dir_.filename().string() + "/" + items[2]->sprite;
  handMade.addItem(outside);
  std::vector<game::ContentError> escaped;
  game::checkItemAssets(handMade, dir_, escaped);
  ASSERT_EQ(escaped.size(), 1u);
  EXPECT_THAT(escaped[0].message, ::testing::HasSubstr("inside the content folder"));
}

TEST_F(ContentCopy, ItemShadersAndPourTemplatesMustBeKnown) {
  // items[0] Classic (liquid, wave, pour_splash), items[2] Flask (no wave), items[8] Sparkle (PourEffect).
  edit(kItemsFile, [](json& d) {
    // Names that nothing provides. The load below still succeeds, because the loader asks that the
    // keys be there but leaves the names to checkItemEffects.
    d["items"][0]["shader"] = "shaders/syrup";
    d["items"][0]["waveShader"] = "shaders/ripple";
    d["items"][2]["pourParticle"] = "pour_fountain";
    d["items"][8]["pourParticle"] = "pour_drizzle";
  });
  const auto content = load();
  ASSERT_NE(content, nullptr) << allErrors(errors_);
  // Every other shader and pour template the catalogue names is there.
  fs::create_directories(dir_ / "shaders");
  // Starts with two names in a fixed order because the error lists the known effects in the order
  // given. The rest are gathered from the catalogue, without the two invented names and without
  // repeats.
  std::vector<std::string> known{"pour_splash", "pour_sparkle"};
  for (const game::ItemData* item : content->itemDatabase().itemDatas) {
    // The inner list holds copies of both names, and an item without a wave shader gives an empty
    // one, which is skipped. The two invented shaders are left out too, or their files would be
    // created and nothing would be reported.
    for (const std::string& shader : {item->shader, item->waveShader})
      if (!shader.empty() && shader != "shaders/syrup" && shader != "shaders/ripple")
        for (const char* stage : {".vert", ".frag"}) std::ofstream(dir_ / (shader + stage)) << "void main() {}";
    if (!item->pourParticle.empty() && item->pourParticle != "pour_fountain" && item->pourParticle != "pour_drizzle" &&
        std::find(known.begin(), known.end(), item->pourParticle) == known.end())
      known.push_back(item->pourParticle);
  }
  // Leaves this shader half present, so its message must name the fragment file alone, while the
  // syrup shader lacks both stages and must name both.
  std::ofstream(dir_ / "shaders/ripple.vert") << "void main() {}";  // the fragment stage is missing

  std::vector<game::ContentError> errors;
  game::checkItemEffects(*content, dir_, errors, known);
  std::vector<std::string> lines;
  for (const auto& e : errors) lines.push_back(e.where + ": " + e.message);
  // ElementsAre fixes the number of errors and their order: by item, with the shader before the
  // wave shader. Brackets hold the position in the list and the message holds the id, so items[2]
  // is item 3. The pour lines are matched by their start because the remaining known names come
  // from the catalogue.
  EXPECT_THAT(lines, ::testing::ElementsAre(
                         "items[0].shader: item 1 (Classic): shader \"shaders/syrup\" not found (missing shaders/syrup.vert and shaders/syrup.frag)",
                         "items[0].waveShader: item 1 (Classic): shader \"shaders/ripple\" not found (missing shaders/ripple.frag)",
                         ::testing::StartsWith("items[2].pourParticle: item 3 (Flask): no pour effect named \"pour_fountain\" (known: pour_splash, pour_sparkle, "),
                         ::testing::StartsWith("items[8].pourParticle: item 203 (Sparkle): no pour effect named \"pour_drizzle\" (known: pour_splash, pour_sparkle, ")));
  EXPECT_THAT(errors[0].toString(), ::testing::HasSubstr("items.json: items[0].shader"));
}

}  // namespace
