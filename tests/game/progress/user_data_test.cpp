/*
 * Holds the stored player record to its contract: exact JSON text out, tolerant reading back in,
 * gold listeners, and saving under a key in the current preference store. The plain tests work on
 * records in memory and mostly compare whole JSON texts, so one changed field, key or order fails
 * them. The RecordStoreTest cases add a real store on a temporary file, which must be installed
 * before SaveData or LoadData is called. SaveData puts the text in the store, and the file appears
 * only when the store itself is saved. Failures are observed through the shared log, so tests
 * clear it before counting error lines.
 */
#include "game/progress/user_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "game/progress/saved_data.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The baseline for most JSON tests: a new record must write exactly this, and input that is
// ignored must leave a record that still writes it. Key order counts because the comparison is on
// text, so a field added to the record has to be added here in the same place. Gold is stored
// under "_goldAmount", not under the name of its accessor.
const std::string kFirstLaunchJson =
    R"({"isTutorial":true,"currentLevel":0,"bestLevel":0,"ownedItems":[],"currentEquipTubeID":1,)"
    R"("currentEquipBGID":101,"enableMusic":true,"enableSFX":true,"isTutorialUndo":true,)"
    R"("isTutorialSkip":true,"isTutorialSpeedUp":true,"isTutorialExtraTube":true,)"
    R"("bestScoreDailyChallenge":0,"_goldAmount":500,"skipChance":3,"MAXSKIPCHANCE":3,)"
    R"("speedChance":0,"MAXSPEEDCHANCE":0,"undoChance":3,"MAXUNDOCHANCE":3,"extraTubeChance":3,)"
    R"("MAXEXTRATUBECHANCE":3,"isSpeedingUp":false,"maxAvailableLevelSpeedingUp":0,)"
    R"("currentEquipPourID":202,"isTutorialMystery":true,"enableSymbols":false,"hintChance":3,"MAXHINTCHANCE":3,)"
    R"("isTutorialHint":true})";

// Counts the lines logged at Error level since the last Log::clear(). Each comparison yields true
// or false, which adds 1 or 0.
size_t errorCount() {
  size_t n = 0;
  for (const auto& line : engine::Log::lines()) n += line.level == engine::LogLevel::Error;
  return n;
}

// A preference store on a fresh file, installed as the current store.
class RecordStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal. The unique directory keeps runs from seeing each other's preferences.
    char tmpl[] = "/tmp/colorpour-record-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    store_ = std::make_unique<engine::PreferenceStore>(dir_ / "prefs.json");
    engine::PreferenceStore::setCurrent(store_.get());
    engine::Log::setEcho(false);
    engine::Log::clear();
  }
  void TearDown() override {
    // The store is uninstalled before it is destroyed, so the current pointer never refers to a
    // dead object. The directory goes last, once nothing is using the file in it.
    engine::PreferenceStore::setCurrent(nullptr);
    store_.reset();
    fs::remove_all(dir_);
    engine::Log::setEcho(true);
  }

  fs::path dir_;
  std::unique_ptr<engine::PreferenceStore> store_;
};

TEST(UserDataJson, FirstLaunchRecordHasEveryStoredFieldInOrder) {
  EXPECT_EQ(UserData().ToJSonString(), kFirstLaunchJson);
}

// Each field set apart from its initial value and from the others, so a swapped or missed key shows.
UserData distinctRecord() {
  UserData d;
  d.isTutorial = false;
  d.currentLevel = 11;
  d.bestLevel = 12;
  // Repeats, a negative id and unsorted order are deliberate: the list must come back element for
  // element, neither sorted nor reduced to a set.
  d.ownedItems = {1, 202, 101, 101, -4};
  d.currentEquipTubeID = 13;
  d.currentEquipBGID = 14;
  d.enableMusic = false;
  d.enableSFX = false;
  d.isTutorialUndo = false;
  d.isTutorialSkip = false;
  d.isTutorialSpeedUp = false;
  d.isTutorialExtraTube = false;
  d.bestScoreDailyChallenge = 15;
  d.setGoldAmount(16);
  d.skipChance = 17;
  d.MAXSKIPCHANCE = 18;
  d.speedChance = 19;
  d.MAXSPEEDCHANCE = 20;
  d.undoChance = 21;
  d.MAXUNDOCHANCE = 22;
  d.extraTubeChance = 23;
  d.MAXEXTRATUBECHANCE = 1000000000;
  d.isSpeedingUp = true;
  d.maxAvailableLevelSpeedingUp = 24;
  d.isTutorialMystery = false;
  d.enableSymbols = true;
  return d;
}

TEST(UserDataJson, EveryStoredFieldReadsBack) {
  // Equal texts alone would not reveal a value lost while writing, since both sides would lack it.
  // A few fields are therefore also checked directly against the numbers set in distinctRecord().
  const std::string text = distinctRecord().ToJSonString();
  const UserData back = UserData::FromJSonString(text);
  EXPECT_EQ(back.ToJSonString(), text);
  EXPECT_EQ(back.goldAmount(), 16);
  EXPECT_EQ(back.ownedItems, (std::vector<int32_t>{1, 202, 101, 101, -4}));
  EXPECT_EQ(back.MAXSKIPCHANCE, 18);
  EXPECT_EQ(back.maxAvailableLevelSpeedingUp, 24);
  EXPECT_EQ(back.MAXEXTRATUBECHANCE, 1000000000);  // the largest count a record holds
  EXPECT_TRUE(back.enableSymbols);
}

// The record written by hand, as the game does twice a second, is ToJSonString()'s text exactly.
TEST(UserDataJson, TheHandWrittenTextIsToJSonStringsText) {
  // The ends of the 32-bit range test the digit writer: INT32_MIN has no positive counterpart in
  // 32 bits, so negating it before printing would fail. The record with an emptied list covers the
  // case with no elements and no commas.
  UserData extremes;
  extremes.ownedItems = {INT32_MIN, 0, INT32_MAX};
  extremes.currentEquipTubeID = INT32_MIN;
  UserData noItems = distinctRecord();
  noItems.ownedItems.clear();
  // writeJson has to replace what the string holds. The same string is reused for each record, so
  // appending, or leaving the tail of a longer earlier text, would show up.
  std::string out = "left over from before";
  for (const UserData& d : {UserData(), distinctRecord(), extremes, noItems}) {
    d.writeJson(out);
    EXPECT_EQ(out, d.ToJSonString());
  }
}

TEST(UserDataJson, StoredMaximumWinsOverTheNewRecordsValue) {
  const UserData d = UserData::FromJSonString(R"({"MAXSKIPCHANCE":5})");
  EXPECT_EQ(d.MAXSKIPCHANCE, 5);
  EXPECT_EQ(d.skipChance, 3);  // the allowance was copied before the stored maximum was read
}

TEST(UserDataJson, MissingKeysKeepInitialValuesAndUnknownKeysAreIgnored) {
  // An empty object is still a record, so it reads as a first launch and not as a failure.
  EXPECT_EQ(UserData::FromJSonString("{}").ToJSonString(), kFirstLaunchJson);
  // Near misses of real keys: "goldAmount" lacks the underscore of the stored key and "ISTUTORIAL"
  // differs in case, so neither may match. The nested value under "extra" has to be skipped as a
  // whole for reading to go on past it.
  const UserData d = UserData::FromJSonString(
      R"({"bestLevel":7,"goldAmount":1,"lastTimeResetToolChance":99,"OnGoldChange":null,)"
      R"("extra":{"deep":[1,2]},"ISTUTORIAL":false})");
  EXPECT_EQ(d.bestLevel, 7);
  EXPECT_EQ(d.goldAmount(), 500);
  EXPECT_EQ(d.LastTimeResetToolChance().toBinary(), 0);
  EXPECT_TRUE(d.isTutorial);
}

TEST(UserDataJson, ValuesOfTheWrongTypeKeepTheInitialValue) {
  // Each text is well-formed JSON whose one value is unusable, so that key is dropped and the
  // record survives. 2147483648 is one more than an int32 can hold and must not wrap to a negative
  // number. A list with one bad element is refused entirely: [1,"2",3] gives an empty list, not
  // [1,3].
  const std::string kWrong[] = {
      R"({"bestLevel":"7"})",
      R"({"bestLevel":7.5})",
      R"({"bestLevel":2147483648})",
      R"({"bestLevel":-2147483649})",
      R"({"bestLevel":null})",
      R"({"bestLevel":true})",
      R"({"isTutorial":0})",
      R"({"isTutorial":"false"})",
      R"({"ownedItems":5})",
      R"({"ownedItems":[1,"2",3]})",
      R"({"ownedItems":[1,2.5]})",
      R"({"ownedItems":{"0":1}})",
      R"({"_goldAmount":[500]})",
      // Counts outside 0 .. 1e9, where the game's own steps (an undo, a gold reward) would overflow.
      R"({"undoChance":-2147483648})",
      R"({"bestLevel":-1})",
      R"({"_goldAmount":2147483647})",
      R"({"MAXSKIPCHANCE":-3})",
      // Nesting deep enough to overflow a recursive reader.
      "{\"ownedItems\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
  };
  for (const std::string& text : kWrong) {
    // Comparing the whole text also proves that the bad value disturbed no other field.
    EXPECT_EQ(UserData::FromJSonString(text).ToJSonString(), kFirstLaunchJson) << text;
  }
  // Whole-number values written with an exponent are still not integers in JSON terms.
  EXPECT_EQ(UserData::FromJSonString(R"({"bestLevel":1e2})").bestLevel, 0);
}

TEST(UserDataJson, TextThatIsNotAJsonObjectGivesNoRecord) {
  // Here the text as a whole is unusable: blank, cut short, with a trailing comma, of another JSON
  // type, or with a second value after the first. The two readers report this differently, one
  // with an empty optional and the other with an exception.
  const char* const kBad[] = {"", "   ", "{", R"({"bestLevel":1,})", "[]", "null", "5", R"("{}")",
                              "{} {}"};
  for (const char* text : kBad) {
    EXPECT_FALSE(UserData::TryFromJSonString(text).has_value()) << text;
    EXPECT_THROW(UserData::FromJSonString(text), std::invalid_argument) << text;
  }
}

TEST(UserDataGold, EveryListenerHearsEverySetEvenOfTheSameValue) {
  UserData d;
  std::vector<std::string> heard;
  // The listeners read the amount from the record while they run, so the new value has to be
  // stored before the first one is called. They run in the order they were attached.
  d.addGoldListener([&] { heard.push_back("a" + std::to_string(d.goldAmount())); });
  d.addGoldListener([&] { heard.push_back("b" + std::to_string(d.goldAmount())); });
  d.setGoldAmount(500);
  d.setGoldAmount(700);
  EXPECT_EQ(heard, (std::vector<std::string>{"a500", "b500", "a700", "b700"}));
}

TEST(UserDataGold, WithoutListenersASetOnlyStores) {
  UserData d;
  d.setGoldAmount(42);
  EXPECT_EQ(d.goldAmount(), 42);
  EXPECT_EQ(d._goldAmount, 42);
  // An empty function is not attached and gets token 0. Had it been kept, the next set would call
  // an empty std::function, which throws.
  EXPECT_EQ(d.addGoldListener({}), 0);
  d.setGoldAmount(43);
  EXPECT_EQ(d.goldAmount(), 43);
}

TEST(UserDataGold, DetachedListenersStopHearing) {
  UserData d;
  int a = 0, b = 0, c = 0;
  const int tokenA = d.addGoldListener([&] { ++a; });
  // Declared before the lambda and captured by reference, because the token exists only after
  // addGoldListener returns.
  int tokenB = 0;
  tokenB = d.addGoldListener([&] {
    ++b;
    d.removeGoldListener(tokenB);  // detaches itself while running
  });
  const int tokenC = d.addGoldListener([&] {
    ++c;
    d.removeGoldListener(tokenA);  // too late for this round: a has already run
  });
  EXPECT_NE(tokenA, tokenB);
  // The first set runs a, b and c; b removes itself and c removes a. The second set reaches only
  // c, giving a = 1, b = 1, c = 2. Removal in the middle of a round must therefore not make the
  // loop skip or repeat a listener.
  d.setGoldAmount(1);
  d.setGoldAmount(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  d.removeGoldListener(tokenC);
  d.removeGoldListener(12345);  // unknown tokens are harmless
  d.setGoldAmount(3);
  EXPECT_EQ(c, 2);
}

TEST(UserDataGold, ListenerDetachedByAnEarlierOneDoesNotRun) {
  UserData d;
  int later = 0;
  int laterToken = 0;
  // The token is still 0 when this lambda is created, but it is read through the reference during
  // the set, when it already names the second listener. The round must notice the removal and not
  // run from a copy taken at its start.
  d.addGoldListener([&] { d.removeGoldListener(laterToken); });
  laterToken = d.addGoldListener([&] { ++later; });
  d.setGoldAmount(1);
  EXPECT_EQ(later, 0);
}

TEST(UserDataGold, ListenersStayWithTheObjectTheyWereAttachedTo) {
  UserData live;
  int heard = 0;
  live.addGoldListener([&] { ++heard; });

  UserData copy = live;  // a copy starts without listeners
  copy.setGoldAmount(1);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(copy.goldAmount(), 1);

  UserData loaded = UserData::FromJSonString(R"({"_goldAmount":900})");
  // Assignment changes the gold without going through the setter's notification, so heard stays 0
  // until the next real set.
  live = loaded;  // takes the values, keeps its own listener
  EXPECT_EQ(live.goldAmount(), 900);
  EXPECT_EQ(heard, 0);
  live.setGoldAmount(901);
  EXPECT_EQ(heard, 1);
  loaded.setGoldAmount(5);
  EXPECT_EQ(heard, 1);
}

TEST(UserDataRefillTime, PacksTheDateTimeAndIsNeverStored) {
  UserData d;
  EXPECT_EQ(d.LastTimeResetToolChance().toBinary(), 0);
  EXPECT_EQ(d.LastTimeResetToolChance().toText(), "0001-01-01 00:00:00");

  const engine::DateTime when(2025, 3, 4, 5, 6, 7, engine::DateTimeKind::Local);
  // The half second is checked in ticks because text in whole seconds would hide its loss.
  d.setLastTimeResetToolChance(when.addSeconds(0.5));
  EXPECT_EQ(d.LastTimeResetToolChance().ticks(), when.ticks() + engine::DateTime::TicksPerSecond / 2);
  EXPECT_EQ(d.LastTimeResetToolChance().kind(), engine::DateTimeKind::Local);

  // The same instant with another kind is a different packed value, so it is stored.
  d.setLastTimeResetToolChance(engine::DateTime(when.ticks(), engine::DateTimeKind::Utc));
  EXPECT_EQ(d.LastTimeResetToolChance().kind(), engine::DateTimeKind::Utc);
  d.setLastTimeResetToolChance(d.LastTimeResetToolChance());
  EXPECT_EQ(d.LastTimeResetToolChance().toBinary(),
            engine::DateTime(when.ticks(), engine::DateTimeKind::Utc).toBinary());

  // The refill time lives in memory only, so a record read back starts again at zero.
  const std::string text = d.ToJSonString();
  EXPECT_EQ(text.find("lastTime"), std::string::npos);
  EXPECT_EQ(text.find("OnGoldChange"), std::string::npos);
  EXPECT_EQ(text, kFirstLaunchJson);
  EXPECT_EQ(UserData::FromJSonString(text).LastTimeResetToolChance().toBinary(), 0);
}

TEST_F(RecordStoreTest, SaveStoresTextWithoutWritingTheFile) {
  UserData d;
  d.bestLevel = 9;
  d.SaveData("PlayerData");
  EXPECT_EQ(store_->getString("PlayerData"), d.ToJSonString());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));

  const auto loaded = UserData::LoadData("PlayerData");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->bestLevel, 9);
  // A key that was never stored is an ordinary first launch, so it logs no error, unlike stored
  // text that can't be read.
  EXPECT_FALSE(UserData::LoadData("Missing").has_value());
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(RecordStoreTest, UnnamedSaveAndLoadUseSaveName) {
  EXPECT_EQ(UserData::saveName, "StorageData");
  EXPECT_FALSE(UserData::LoadData().has_value());
  UserData d;
  d.bestLevel = 4;
  d.SaveData();
  EXPECT_TRUE(store_->hasKey("StorageData"));
  ASSERT_TRUE(UserData::LoadData().has_value());
  EXPECT_EQ(UserData::LoadData()->bestLevel, 4);
}

TEST_F(RecordStoreTest, StoredTextThatIsNotARecordCountsAsMissingWithOneErrorLine) {
  const char* const kBad[] = {"{\"bestLevel\":", "", "[1]"};
  for (const char* text : kBad) {
    // Cleared on each pass so that the single expected error line belongs to this text alone.
    engine::Log::clear();
    store_->setString("PlayerData", text);
    EXPECT_FALSE(UserData::LoadData("PlayerData").has_value()) << text;
    ASSERT_EQ(errorCount(), 1u) << text;
    EXPECT_NE(engine::Log::lines().back().text.find("\"PlayerData\""), std::string::npos);
  }
  engine::Log::clear();
  store_->setInt("PlayerData", 3);  // not text at all
  EXPECT_FALSE(UserData::LoadData("PlayerData").has_value());
  EXPECT_EQ(errorCount(), 1u);
}

TEST_F(RecordStoreTest, SavedDataKeepsTheOwnedItemsList) {
  SavedData saved;
  EXPECT_EQ(saved.ToJSonString(), R"({"ownedItems":[]})");
  saved.ownedItems = {1, 202, 101, 1, 202, 101};
  saved.SaveData("JsonSaveData");
  EXPECT_EQ(store_->getString("JsonSaveData"), R"({"ownedItems":[1,202,101,1,202,101]})");
  const auto back = SavedData::LoadData("JsonSaveData");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ownedItems, saved.ownedItems);
  EXPECT_TRUE(SavedData::FromJSonString(R"({"other":1})").ownedItems.empty());
  EXPECT_FALSE(SavedData::TryFromJSonString("").has_value());
}

TEST_F(RecordStoreTest, RecordSurvivesASavedAndReloadedStore) {
  const UserData original = distinctRecord();
  original.SaveData("PlayerData");
  // save() writes the file and reload() reads it again, so the record compared below has been
  // through the disk and not just the store's memory.
  ASSERT_TRUE(store_->save());
  store_->reload();
  const auto loaded = UserData::LoadData("PlayerData");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->ToJSonString(), original.ToJSonString());
}

TEST(RecordWithoutStore, SaveAndLoadSayThereIsNoStore) {
  // The previous store is put back at the end, because the current store is shared by all tests in
  // the process.
  engine::PreferenceStore* const previous = engine::PreferenceStore::current();
  engine::PreferenceStore::setCurrent(nullptr);
  engine::Log::setEcho(false);
  engine::Log::clear();
  UserData().SaveData("PlayerData");
  EXPECT_FALSE(UserData::LoadData("PlayerData").has_value());
  // One error line from the save and one from the load; neither call may crash without a store.
  EXPECT_EQ(errorCount(), 2u);
  engine::Log::setEcho(true);
  engine::PreferenceStore::setCurrent(previous);
}

}  // namespace
}  // namespace game
