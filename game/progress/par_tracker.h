#pragma once
// Par: the fewest pours that win the level, proved by the exact shortest search, and the stars a win
// earns against it. The search of the level's start runs while the level is played, a slice of
// expanded states each frame, so no frame waits for it. A win counts the pours on the record (one taken
// back by undo no longer counts) and, once the search has finished, shows "Solved in 27 pours · best 24"
// and one to three stars on the result card and keeps the best stars of the level in the player record.
// Where the search could not prove a shortest length within its budget, no par and no stars are shown.
// The daily run has no par: its board changes as tubes leave and arrive.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/board/catalogues.h"

namespace game {

class GameController;
class UserData;
enum class GameMode : int32_t;

class ParTracker : public engine::Component {
 public:
  // The shortest search, installed by the app (the solver lives outside the game's own code).
  class Search {
   public:
    virtual ~Search() = default;
    // Starts a search of the level's start board (a running one is dropped).
    virtual void begin(const LevelData& level) = 0;
    // Runs at most `expansions` expanded states; true once the search has finished.
    virtual bool step(std::int64_t expansions) = 0;
    // The proved shortest number of pours, once finished; none when it is not proved (the budget ran
    // out, or the level cannot be won).
    virtual std::optional<int32_t> shortest() const = 0;
  };
  static inline std::shared_ptr<Search> search;
  static inline engine::Ref<ParTracker> instance;

  static constexpr std::int64_t kExpansionsPerFrame = 250;  // a millisecond or two of a frame
  static constexpr std::uint64_t kStateBudget = 400'000;

  // Three stars at par (or under), two up to floor(1.25 x par) pours, one otherwise; 0 without a par.
  static int32_t stars(int32_t pours, int32_t shortest);

  struct Result {
    int32_t pours = 0;
    std::optional<int32_t> shortest;  // none: no proved par
    int32_t stars = 0;                // 0 with no par
  };
  // The level just won, once its par is settled (null before a win, and while the search still runs).
  std::optional<Result> lastResult;
  bool searching() const { return searching_; }

  // One line and three stars per result card that shows the par (configured).
  struct CardLine {
    engine::Text* text = nullptr;
    std::array<engine::Image*, 3> stars{};
  };
  std::vector<CardLine> cardLines;

  // The best stars kept for a level of a mode (0 when none), and the update that keeps the best.
  static int32_t bestStars(const UserData& user, GameMode mode, int32_t level);
  static void keepBestStars(UserData& user, GameMode mode, int32_t level, int32_t stars);

  // The level is won with `pours` pours on the record.
  void levelWon(int32_t pours);

  void awake() override;
  void onDestroy() override;
  void update() override;

 private:
  void settle();
  void showOnCards();

  GameController* gc_ = nullptr;
  bool begun_ = false;
  bool searching_ = false;
  std::optional<int32_t> shortest_;
  std::optional<int32_t> wonWith_;  // pours of the win, until it is settled
  std::string line_;
};

// The par line of a result card, built into its dialog above the card's button: the pour count and,
// below it, three stars (hidden until a par is known); `textY`, `starsY`: their centres in the dialog.
ParTracker::CardLine buildParLine(engine::World& w, engine::GameObject* dialog, float textY = -8, float starsY = -72);

}  // namespace game
