#pragma once
// The player record: progress, gold, settings, booster allowances and equipped items, kept as one JSON
// record under "PlayerData". Fields are listed in their stored order; every public field except the
// gold listeners is stored under its own name (the gold under "_goldAmount"). The refill time is not
// stored, so it reads as 0001-01-01 again whenever a record is created or loaded.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/date_time.h"
#include "game/progress/booster_table.h"
#include "game/progress/storage_data_base.h"

namespace game {

class UserData : public StorageDataBase<UserData> {
 private:
  // Listeners belong to the object they were attached to: a copy starts with none, and assigning
  // another record's values keeps the target's own listeners.
  class GoldListeners {
   public:
    GoldListeners() = default;
    GoldListeners(const GoldListeners&) {}
    GoldListeners& operator=(const GoldListeners&) { return *this; }

    int add(std::function<void()> listener);
    void remove(int token);
    void invoke();

   private:
    std::vector<std::pair<int, std::function<void()>>> entries_;
    int nextToken_ = 1;
  };

 public:
  bool isTutorial = true;
  int32_t currentLevel = 0;
  int32_t bestLevel = 0;
  std::vector<int32_t> ownedItems;
  int32_t currentEquipTubeID = 1;
  int32_t currentEquipBGID = 101;
  bool enableMusic = true;
  bool enableSFX = true;
  bool isTutorialUndo = true;
  bool isTutorialSkip = true;
  bool isTutorialSpeedUp = true;
  bool isTutorialExtraTube = true;
  int32_t bestScoreDailyChallenge = 0;
  // Read and write through goldAmount() and setGoldAmount() so that listeners hear of changes.
  int32_t _goldAmount = 0;

 private:
  GoldListeners OnGoldChange;

 public:
  // The four first boosters' allowances and maxima (their rows in booster_table.h point here; the
  // constructor fills them from the rows).
  int32_t skipChance = 0;
  int32_t MAXSKIPCHANCE = 0;
  int32_t speedChance = 0;
  int32_t MAXSPEEDCHANCE = 0;
  int32_t undoChance = 0;
  int32_t MAXUNDOCHANCE = 0;
  int32_t extraTubeChance = 0;
  int32_t MAXEXTRATUBECHANCE = 0;

 private:
  // The packed date-time of the last allowance refill.
  int64_t lastTimeResetToolChance = 0;

 public:
  bool isSpeedingUp = false;
  int32_t maxAvailableLevelSpeedingUp = 0;
  // The pour effect in use; its default pours each tube skin's own stream. Stored after the older
  // fields, under its own key, so a record written before pour effects could be equipped reads as the
  // default.
  static constexpr int32_t kDefaultPourEffectID = 202;
  int32_t currentEquipPourID = kDefaultPourEffectID;
  // The covers of the mystery levels are still to be explained (a card at the first one). Stored after
  // it, under a key of its own that readers without it pass over.
  bool isTutorialMystery = true;
  // A symbol on every layer, a shape for each colour (the settings panel's "Colour symbols"); off until
  // switched on. Stored after it, under a key that readers without it pass over.
  bool enableSymbols = false;
  // The most stars a win has earned on each level, by list index: the main list (as the mystery board
  // shows it) and the fever cards. Stored last, under "bestStars" ({"lucky": {"12": 3}, "challenge":
  // {"4": 2}}), a key that readers without it pass over.
  std::map<int32_t, int32_t> luckyStars;
  std::map<int32_t, int32_t> challengeStars;
  // The numbers of a booster whose row names no field of its own (one added after the four above), by
  // booster; stored under the row's keys after isTutorialMystery, so older readers pass them over and
  // an older record reads as a new player's allowance.
  struct BoosterStock {
    int32_t allowance = 0;
    int32_t maximum = 0;
    bool hintFlag = true;
  };
  std::array<BoosterStock, kBoosterCount> laterBoosters{};

  // A booster's allowance left, the maximum the refill sets it to, and its one-time hint flag, wherever
  // the record keeps them.
  int32_t& allowance(const Booster& b);
  int32_t allowance(const Booster& b) const;
  int32_t& maximum(const Booster& b);
  int32_t maximum(const Booster& b) const;
  bool& hintFlag(const Booster& b);
  bool hintFlag(const Booster& b) const;
  // Every allowance set to its maximum (which also lowers one that ads raised above it).
  void refillBoosters();

  // A new record: 500 gold, and each booster's maximum taken from its row and its allowance filled to it.
  UserData();

  int32_t goldAmount() const { return _goldAmount; }
  // Stores the value, then runs every attached listener, even when the value did not change.
  void setGoldAmount(int32_t value);
  // Attaches a listener to gold changes and returns the token that detaches it. An empty function
  // attaches nothing and gives 0. A listener may attach or detach listeners while it runs; one
  // detached that way is not run afterwards.
  int addGoldListener(std::function<void()> listener);
  void removeGoldListener(int token);

  engine::DateTime LastTimeResetToolChance() const;
  // Stores the packed form of `time` unless the field already holds exactly that.
  void setLastTimeResetToolChance(const engine::DateTime& time);

  void toJson(nlohmann::ordered_json& out) const;
  void fromJson(const nlohmann::json& in);
  // ToJSonString()'s text, made into `out` by hand: nothing is allocated once `out` has room (the game
  // writes the record this way twice a second).
  void writeJson(std::string& out) const;

 private:
  // Calls visit(key, field) for every stored field, in stored order.
  template <class Visit>
  void forEachStored(Visit&& visit) const;

 public:
};

}  // namespace game
