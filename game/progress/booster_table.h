#pragma once
// The boosters of the panel under the board, one row each. Everything that lists boosters reads this
// table: the player record (allowance, maximum and one-time hint flag, each under its stored key), the
// panel (a button per row, in row order, with its count and ad badge), the two-hourly refill, the
// automation driver's controls, the art tool (an icon per row) and README (checked by a test).
//
// Adding a booster is one row here and its action in booster_table.cpp: the record keeps a later
// booster's numbers itself (UserData::laterBoosters), stored under the row's keys after the older
// fields, and the panel builds its button, count and badge from the row.
//
// A press, for every booster (UIToolZone::press):
//   1. its one-time hint flag set: clear it, open the guide with the row's hint, and nothing else;
//   2. no allowance left: offer a rewarded video; when the reward is earned the row's reward event is
//      logged (before or after), the allowance rises by one and the booster's display refreshes;
//   3. otherwise the row's action (which spends the allowance when it acts);
//   4. after 2 or 3 every display refreshes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

class UserData;
class UIToolZone;

// Row order is the panel's order, left to right.
enum class BoosterId : std::uint8_t { Undo, Hint, ExtraTube, SpeedUp, Skip };
inline constexpr std::size_t kBoosterCount = 5;

struct Booster {
  BoosterId id;
  // The controls' stem: <name>Button, <name>Count (the disc behind the count), <name>CountText and
  // <name>ByAds.
  const char* name;
  const char* caption;  // under the button
  const char* icon;     // content image on the button
  const char* hint;     // shown by the guide on the first press: "Name: what it does"
  // The record: the allowance left, the value the refill sets it to, and the one-time hint flag, under
  // these stored keys. A new record starts with `maximum` and the allowance filled to it.
  const char* allowanceKey;
  const char* maximumKey;
  const char* hintFlagKey;
  std::int32_t maximum;
  // The booster's named fields in the record; null for a booster the record keeps in laterBoosters.
  std::int32_t UserData::*allowanceField;
  std::int32_t UserData::*maximumField;
  bool UserData::*hintFlagField;
  // Step 3 of a press: use the booster (its allowance is above 0). Spends the allowance when it acts.
  void (*use)(UIToolZone& zone, UserData& user);
  // The reward event, logged when a watched ad raises the allowance (null: none), and whether it is
  // logged before the raise.
  const char* rewardEvent;
  bool rewardEventFirst;
  // What the display shows beyond the count and the badge (when the button takes presses), or null.
  void (*refresh)(UIToolZone& zone, const UserData& user);
};

// Every booster, in panel order; boosters()[i].id is BoosterId(i).
std::span<const Booster> boosters();
const Booster& booster(BoosterId id);
// The booster whose controls are named `<name>...`, or null.
const Booster* findBooster(std::string_view name);

}  // namespace game
