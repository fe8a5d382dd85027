// The booster table as the record reads it: every row's numbers under the row's keys.
#include "game/progress/booster_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/progress/user_data.h"

namespace game {
namespace {

TEST(BoosterTable, RowsHaveDistinctNamesAndKeys) {
  std::set<std::string> names, keys;
  for (const Booster& b : boosters()) {
    EXPECT_TRUE(names.insert(b.name).second) << b.name;
    for (const char* key : {b.allowanceKey, b.maximumKey, b.hintFlagKey}) EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_EQ(findBooster(b.name), &b);
    EXPECT_EQ(&booster(b.id), &b);
    ASSERT_NE(b.use, nullptr) << b.name;
  }
  EXPECT_EQ(findBooster("Nothing"), nullptr);
}

TEST(BoosterTable, ANewRecordStartsEachBoosterFullWithItsHintToShow) {
  const UserData fresh;
  for (const Booster& b : boosters()) {
    EXPECT_EQ(fresh.maximum(b), b.maximum) << b.name;
    EXPECT_EQ(fresh.allowance(b), b.maximum) << b.name;
    EXPECT_TRUE(fresh.hintFlag(b)) << b.name;
  }
}

// Each row's numbers set apart from the others, written, and read back under the row's keys: a row
// whose keys are not the record's own (or a booster kept in the wrong place) shows.
TEST(BoosterTable, EveryRowIsStoredAndReadUnderItsKeys) {
  UserData d;
  int32_t n = 40;
  for (const Booster& b : boosters()) {
    d.allowance(b) = n++;
    d.maximum(b) = n++;
    d.hintFlag(b) = false;
  }
  const nlohmann::json stored = nlohmann::json::parse(d.ToJSonString());
  for (const Booster& b : boosters()) {
    EXPECT_EQ(stored.at(b.allowanceKey), d.allowance(b)) << b.name;
    EXPECT_EQ(stored.at(b.maximumKey), d.maximum(b)) << b.name;
    EXPECT_EQ(stored.at(b.hintFlagKey), false) << b.name;
  }
  const UserData back = UserData::FromJSonString(d.ToJSonString());
  for (const Booster& b : boosters()) {
    EXPECT_EQ(back.allowance(b), d.allowance(b)) << b.name;
    EXPECT_EQ(back.maximum(b), d.maximum(b)) << b.name;
    EXPECT_FALSE(back.hintFlag(b)) << b.name;
  }
  std::string handWritten;
  d.writeJson(handWritten);
  EXPECT_EQ(handWritten, d.ToJSonString());
}

TEST(BoosterTable, TheRefillSetsEveryAllowanceToItsMaximum) {
  UserData d;
  for (const Booster& b : boosters()) {
    d.maximum(b) = 2;
    d.allowance(b) = b.id == BoosterId::Undo ? 7 : -1;  // raised by ads, or spent below nothing
  }
  d.refillBoosters();
  for (const Booster& b : boosters()) EXPECT_EQ(d.allowance(b), 2) << b.name;
}

}  // namespace
}  // namespace game
