#pragma once
// Every finished pour is recorded; Undo takes back the most recent one, completion included.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace game {

class BoardController;
class TubeController;

struct TubeMoveRecord {
  int32_t firstTubeId = 0;
  int32_t secondTubeId = 0;
  engine::Color color{};
  int32_t colorAmount = 0;
  bool firstTubeIsCompleted = false;
  bool secondTubeIsCompleted = false;
  // The two tubes themselves, which undo takes the pour back from: a rule may remove a tube after the
  // pour (the daily run takes completed tubes away), and a pour whose tubes are gone cannot be taken
  // back.
  engine::Ref<TubeController> firstTube;
  engine::Ref<TubeController> secondTube;
};

class MoveRecorder : public engine::Component {
 public:
  BoardController* gc = nullptr;
  std::vector<TubeMoveRecord> moveList;
  static constexpr std::size_t kMovesReserved = 256;  // room made when the level starts
  bool undoAllowed = true;
  // Whether the mode in play offers undo at all (the daily run does not: its completed tubes leave
  // the board).
  bool undoOffered = true;

  // At the moment a source's stream stops.
  void record(TubeController& source, TubeController& receiver);
  // `receiver` was completed by the newest pour into it.
  void markCompleted(const TubeController& receiver);
  // Takes back the newest pour, unless none is recorded, liquid is still streaming into a tube, or a
  // tube of that pour no longer exists. An undo that acts puts the lifted tube down first, and tells
  // the board's listeners (the undo booster spends its allowance then).
  void Undo();

  void start() override;
};

}  // namespace game
