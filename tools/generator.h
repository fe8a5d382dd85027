#pragma once
// Seeded level generator: random levels of a requested shape, kept only when the exact solver proves
// them winnable, and chosen by measured difficulty (tools/difficulty.h).
//
// A shape is a number of colours (four layers each), of filled tubes and of empty tubes. With as many
// filled tubes as colours every filled tube is full; with more, the layers are spread so that every
// filled tube holds one to four of them, and the winning count is written out (one per colour)
// because the game's default, one per filled tube, could never be reached. No generated tube starts
// as four layers of one colour.
//
// Everything is a pure function of the seed and the arguments: the same call on any machine gives
// the same level.
#include <cstdint>
#include <optional>

#include "tools/difficulty.h"
#include "tools/puzzle.h"
#include "tools/rng.h"

namespace tools {

struct LevelShape {
  int colours = 2;
  int filledTubes = 2;
  int emptyTubes = 2;
  int tubes() const { return filledTubes + emptyTubes; }
  friend bool operator==(const LevelShape&, const LevelShape&) = default;
};

struct GeneratedLevel {
  Puzzle puzzle;
  Difficulty difficulty;
  int emptyTubes = 0;      // the puzzle's last emptyTubes tubes are the level's empty tubes
  int tubeToComplete = 0;  // as written to the level file (0 = the game's default)
};

struct GeneratorOptions {
  std::uint64_t maxProofStates = 30'000;  // a level whose proof needs more is not kept
  DifficultyOptions difficulty;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed, GeneratorOptions options = {});

  // A random layout of the shape (not yet known to be winnable). Needs 1 <= colours <= 15,
  // colours <= filledTubes <= 4 * colours and emptyTubes >= 0; throws std::invalid_argument
  // otherwise.
  Puzzle layout(const LevelShape& shape);

  // Among up to `candidates` winnable layouts of the shape, the one whose difficulty score is
  // closest to `target`; none when `attempts` layouts produced no winnable one.
  std::optional<GeneratedLevel> makeNear(const LevelShape& shape, double target, int candidates,
                                         int attempts = 400);

 private:
  Rng rng_;
  GeneratorOptions options_;
};

}  // namespace tools
