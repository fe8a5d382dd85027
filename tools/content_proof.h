#pragma once
// The solver-backed content checks behind `colorpour --check-content` and `colorpour --solve`.
//
// proveContent judges loaded content by what the game needs of it beyond its format:
//  - every level of every list can be won with the tubes it provides (proved by the exact solver;
//    each solution found is replayed on the reference board before it counts);
//  - no level appears twice in the shipped lists, counting a level with its tubes reordered and its
//    colours renamed as the same level;
//  - the two tutorial levels (entries 0 and 1 of the main list) fit the tutorial's script: on the
//    first, lifting tube 0 and pouring it into tube 1 wins; on the second, tube 0 pours into tube 1
//    without winning yet, then into tube 2, which wins, and tube 2 is a wrong first target (it
//    refuses tube 0's colour, or pouring there first leaves the level unwinnable);
//  - a board holds at most kMaxBoardTubes tubes;
//  - every filled tube of a covered level of the main list (entry 2 on) holds four layers: the
//    covers hide the lowest three layers of a tube, so a shorter tube would show no colour at all;
//  - a daily level leaves at least kDailyFreeColours palette colours unused for the refills and
//    holds at most kDailyMaxTubes tubes, so the refill spawner has room;
//  - the required levels of the challenge board never fall along the list, and every card of both
//    boards can be unlocked (requiredLevel below the main list's length).
// Errors name the file and entry like the loader's errors do.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/board/catalogues.h"
#include "game/content/content_loader.h"

namespace tools {

inline constexpr int kMaxBoardTubes = 16;
inline constexpr int kDailyFreeColours = 3;
inline constexpr int kDailyMaxTubes = 12;

struct ProofOptions {
  std::uint64_t maxStates = 500'000;  // per level; a level needing more is reported unproved
  int threads = 0;                      // 0: one per hardware thread
};

struct ProofReport {
  std::vector<game::ContentError> errors;
  int levelsProved = 0;
  std::uint64_t states = 0;  // summed over all proofs
};

ProofReport proveContent(const game::Content& content, const std::filesystem::path& contentDir,
                         const ProofOptions& options = {});

// Loads the content under contentDir (format errors are reported as by the loader), then runs
// proveContent. Writes a summary line to `out` and returns 0 when all holds; otherwise writes one
// line per error and a count to `err` and returns 1.
int proveContentMain(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);

// `arg` is LIST:INDEX (LIST one of levels, lucky, challenge, daily) naming a shipped level, or the
// path of a JSON file holding one level in the content format (its colour ids are palette ids of
// contentDir). Prints the winning pours as numbered lines "1. tube 3 -> tube 0" (tube positions as
// in the level: filled tubes first, then empty ones) and returns 0; a level that cannot be won is
// reported on `err` with exit code 1, as is any fault of the argument or the level file. Reads only
// what the level needs: the palette and, for LIST:INDEX, that entry of its list (the whole list when
// it or the entry needs the full reader to name a fault); faults elsewhere in the content are the
// content check's to report.
int solveMain(const std::string& arg, const std::filesystem::path& contentDir, std::ostream& out,
              std::ostream& err);

}  // namespace tools
