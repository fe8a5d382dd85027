/*
 * Flattens the four level lists into one sequence of entries and judges each against what play
 * needs. Worker threads search the levels first; once they have joined, the calling thread turns
 * outcomes into errors, looks for duplicates and applies the rules of the separate lists. Entries,
 * puzzles and outcomes are parallel vectors sharing one index, so a missing level keeps its slot.
 * Two command entry points sit on top: one loads all content and prints a summary or the errors,
 * the other loads the palette and a single level and prints its winning pours. Both return 0 on
 * success and 1 on failure.
 */
#include "tools/content_proof.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "tools/puzzle.h"
#include "tools/puzzle.h"
#include "game/board/solver.h"

namespace tools {

using game::Solver;
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string displayPath(const fs::path& dir, const char* relative) { return (dir / relative).string(); }

// One level of one list, with the names its errors carry.
struct Entry {
  const char* list;  // levels, lucky, challenge, daily
  std::string file;
  std::string where;
  // Position within its own list, not within the combined vector; the tutorial and first-card
  // rules depend on that.
  std::size_t index = 0;
  // Points at a record held elsewhere, so the content must outlive the entries. Null marks a
  // missing record, which every pass has to test for.
  const game::LevelData* level = nullptr;
  std::int32_t requiredLevel = 0;
};

// The order of the four calls at the end fixes the order of the errors, and it keeps each list's
// entries adjacent and ascending, which the check for falling required levels relies on.
std::vector<Entry> entriesOf(const game::Content& content, const fs::path& dir) {
  const game::LevelDatabase& db = content.levelDatabase();
  std::vector<Entry> out;
  auto plain = [&](const char* list, const char* file, const std::vector<const game::LevelData*>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      out.push_back({list, displayPath(dir, file), "levels[" + std::to_string(i) + "]", i, v[i], 0});
    }
  };
  // Generic because the two boarded lists may differ in element type; both need only `levelData`
  // and `requiredLevel`. The longer `where` points at the nested level, as in
  // "levels[3].levelData".
  auto boarded = [&](const char* list, const char* file, const auto& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      out.push_back({list, displayPath(dir, file), "levels[" + std::to_string(i) + "].levelData", i,
                     v[i].levelData, v[i].requiredLevel});
    }
  };
  plain("levels", game::kLevelsFile, db.levels);
  boarded("lucky", game::kLuckyFile, db.luckyChallengeLevels);
  boarded("challenge", game::kChallengeFile, db.challengeLevels);
  plain("daily", game::kDailyFile, db.dailyLevels);
  return out;
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A default-constructed outcome has no error and so reads as proved. Callers must therefore rule
// out a null level before looking at its slot.
struct ProofOutcome {
  std::optional<std::string> error;
  std::uint64_t states = 0;
};

// Proves one puzzle winnable, or says why it is not.
ProofOutcome prove(const Puzzle& puzzle, std::uint64_t maxStates) {
  ProofOutcome out;
  if (const std::optional<std::string> why = Solver::supports(puzzle)) {
    out.error = "cannot be checked: " + *why;
    return out;
  }
  // The solver is local to the call, so concurrent workers do not share one.
  const Solver solver(Solver::Limits{maxStates});
  const Solver::Result r = solver.solve(puzzle);
  out.states = r.states;
  switch (r.outcome) {
    case Solver::Outcome::Solved: {
      // The moves are replayed on a separate board, so a solution counts only if that board
      // agrees. A refused pour ends the replay, and the test below then reports a fault unless the
      // board had already been won.
      PlayBoard board(puzzle);
      for (const Move& m : r.moves) {
        if (board.pour(m.source, m.target) == 0) break;
      }
      if (!board.won()) out.error = "the solver's winning pours do not replay on the board (solver fault)";
      break;
    }
    case Solver::Outcome::Unsolvable:
      // A completion target below one is worded as one, so a target of 0 reads "completes 1 tube".
      out.error = "cannot be won: no sequence of pours completes " +
                  plural(static_cast<std::uint64_t>(std::max(1, puzzle.tubesToComplete)), "tube", "tubes") +
                  " (all " + plural(r.states, "position", "positions") + " reachable were tried)";
      break;
    case Solver::Outcome::OutOfBudget:
      out.error = "not proved winnable within " + plural(r.states, "position", "positions");
      break;
  }
  return out;
}

int tubeTotal(const game::LevelData& level) {
  // A negative empty count adds nothing: 10 filled tubes with a count of -1 make 10, with a count
  // of 2 they make 12.
  return static_cast<int>(level.tubeDatas.size()) + std::max(0, static_cast<int>(level.empetyTubeCount));
}

// The tutorial script on entry 0 (first) or 1 (second) of the main list; empty when it fits.
std::vector<std::string> tutorialFaults(const Puzzle& puzzle, int which) {
  std::vector<std::string> faults;
  // The first script touches tubes 0 and 1, the second tubes 0 to 2. Returning early when they are
  // not there keeps the fixed indexes used below within range.
  const int needed = which == 0 ? 2 : 3;
  if (static_cast<int>(puzzle.tubes.size()) < needed) {
    faults.push_back("tutorial level " + std::to_string(which) + " needs tubes 0 to " +
                     std::to_string(needed - 1));
    return faults;
  }
  PlayBoard board(puzzle);
  // A scripted pour: the tutorial lifts `source` and taps `target`. Returns false (with a fault)
  // when the game would not pour.
  auto scriptedPour = [&](int source, int target, const std::string& step) {
    // Checking the lift before the pour lets the fault blame the source tube; a refusal after this
    // point is about the target.
    if (board.tube(source).empty() || board.isCompleted(source)) {
      faults.push_back(step + ": tube " + std::to_string(source) + " cannot be lifted (" +
                       (board.tube(source).empty() ? "it is empty" : "it is completed") + ")");
      return false;
    }
    if (board.pour(source, target) == 0) {
      faults.push_back(step + ": tube " + std::to_string(target) + " does not take tube " +
                       std::to_string(source) + "'s top colour");
      return false;
    }
    return true;
  };
  if (which == 0) {
    // A refused pour has already added its own fault, so the win test is skipped and one cause
    // gives one message.
    if (scriptedPour(0, 1, "pouring tube 0 into tube 1") && !board.won()) {
      faults.push_back("pouring tube 0 into tube 1 does not complete the level");
    }
    return faults;
  }
  if (!scriptedPour(0, 1, "the first pour, tube 0 into tube 1")) return faults;
  // This must be tested between the two pours: after the second one, an early win could no longer
  // be told from the intended one.
  if (board.won()) {
    faults.push_back("the first pour, tube 0 into tube 1, already completes the level");
    return faults;
  }
  if (scriptedPour(0, 2, "the second pour, tube 0 into tube 2") && !board.won()) {
    faults.push_back("pouring tube 0 into tube 1 and then into tube 2 does not complete the level");
  }
  // Tube 2 is shown as the wrong first target.
  PlayBoard wrong(puzzle);
  // A fresh board is needed because `board` has already taken the scripted pours. If tube 2
  // refuses the pour, it is a wrong target already and no search is run.
  if (wrong.pour(0, 2) > 0 && !wrong.won()) {
    // The rest of the level after that pour: completed tubes are out of play.
    Puzzle after;
    for (int t = 0; t < wrong.tubeCount(); ++t) {
      if (!wrong.isCompleted(t)) after.tubes.push_back(wrong.tube(t));
    }
    // Completed tubes were dropped above, so their completions come off the target too: with 3
    // required and 1 done, the remaining puzzle needs 2.
    after.tubesToComplete = std::max(1, puzzle.tubesToComplete) - wrong.completions();
    const Solver::Result r = Solver(Solver::Limits{200'000}).solve(after);
    // Only a solution that was actually found is a fault; the other outcomes add no message.
    if (r.outcome == Solver::Outcome::Solved) {
      faults.push_back("tube 2 is shown as the wrong first target, but pouring tube 0 into it first "
                       "still lets the level be won");
    }
  } else if (wrong.won()) {
    faults.push_back("tube 2 is shown as the wrong first target, but pouring tube 0 into it wins");
  }
  return faults;
}

}  // namespace

ProofReport proveContent(const game::Content& content, const fs::path& contentDir,
                         const ProofOptions& options) {
  ProofReport report;
  const std::vector<Entry> entries = entriesOf(content, contentDir);
  std::vector<Puzzle> puzzles(entries.size());
  // Converted once up front, then only read by the workers and the later passes. A null level
  // leaves a default puzzle in its slot to keep the indexes aligned.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].level != nullptr) puzzles[i] = game::Board::fromLevel(*entries[i].level);
  }

  // Solvability, spread over threads; each entry's outcome lands in its own slot.
  std::vector<ProofOutcome> outcomes(entries.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&]() {
    // The atomic increment gives each index to exactly one worker, so long levels do not hold up a
    // fixed share of the work. Every worker overshoots once before stopping: 3 entries and 2
    // workers leave the counter at 5.
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      if (entries[i].level == nullptr) continue;
      outcomes[i] = prove(puzzles[i], options.maxStates);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                         : std::max(1U, std::thread::hardware_concurrency());
  // More threads than entries would find nothing to do: 8 threads for 3 entries become 3. An empty
  // list still gives one.
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, entries.size())));
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread runs the worker too.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // Joining must come before any outcome is read; it is what makes the workers' writes visible
  // here.
  for (std::thread& t : pool) t.join();

  auto fail = [&report](const Entry& e, std::string message) {
    report.errors.push_back({e.file, e.where, std::move(message)});
  };

  // Errors are added only after the join and in entry order, so the order does not depend on
  // thread timing.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.level == nullptr) {
      fail(e, "missing level record");
      continue;
    }
    report.states += outcomes[i].states;
    if (outcomes[i].error) {
      fail(e, *outcomes[i].error);
    } else {
      ++report.levelsProved;
    }
    // Independent of the proof: a level can count as proved and still be reported for its size.
    if (tubeTotal(*e.level) > kMaxBoardTubes) {
      fail(e, "a board holds at most " + std::to_string(kMaxBoardTubes) + " tubes (this level has " +
                  std::to_string(tubeTotal(*e.level)) + ")");
    }
  }

  // Duplicates anywhere in the shipped lists.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> byShape;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].level == nullptr) continue;
    // Equal hashes only nominate candidates; isRenamingOf decides. Levels with different hashes
    // are not compared at all, so shapeHash must give renamed or reordered copies the same value.
    std::vector<std::size_t>& same = byShape[shapeHash(puzzles[i])];
    for (std::size_t j : same) {
      if (isRenamingOf(puzzles[j], puzzles[i])) {
        fail(entries[i], "the same level as " + entries[j].file + ": " + entries[j].where +
                             " (tubes reordered and colours renamed count as the same)");
        // One match is enough. Since every entry joins its bucket, three equal levels at 2, 7 and
        // 9 give two errors, both naming 2.
        break;
      }
    }
    same.push_back(i);
  }

  const game::LevelDatabase& db = content.levelDatabase();
  const std::int32_t mainLength = static_cast<std::int32_t>(db.luckyChallengeLevels.size());
  std::int32_t previousRequired = 0;
  const std::size_t paletteSize = content.colorDatabase().colorDatas.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.level == nullptr) continue;
    // Copied into a string so that the comparisons below compare text rather than pointers.
    const std::string list = e.list;
    if (list == "lucky" && e.index < 2) {
      for (const std::string& f : tutorialFaults(puzzles[i], static_cast<int>(e.index))) fail(e, f);
    }
    if (list == "lucky" && e.index >= 2) {
      for (std::size_t t = 0; t < e.level->tubeDatas.size(); ++t) {
        // Layers past the fourth are ignored, so 6 counts as 4. Empty tubes pass, and the first
        // tube with 1 to 3 layers ends the scan with one error per level.
        const std::size_t layers = std::min<std::size_t>(4, e.level->tubeDatas[t].colorDatas.size());
        if (layers > 0 && layers < 4) {
          fail(e, "tube " + std::to_string(t) + " holds " + std::to_string(layers) +
                      (layers == 1 ? " layer" : " layers") +
                      ": on a covered level every filled tube needs four, or it shows no colour at all");
          break;
        }
      }
    }
    if (list == "lucky" || list == "challenge") {
      // Past the first entry, the value must lie below the list length: with 30 levels, 29 is
      // accepted and 30 is reported.
      if (e.requiredLevel >= mainLength && e.index > 0) {
        fail(e, "requiredLevel " + std::to_string(e.requiredLevel) +
                    " can never be reached: the main list has " + std::to_string(mainLength) +
                    " levels");
      }
    }
    if (list == "challenge") {
      if (e.index > 0 && e.requiredLevel < previousRequired) {
        fail(e, "requiredLevel " + std::to_string(e.requiredLevel) +
                    " falls below the previous card's " + std::to_string(previousRequired));
      }
      // Updated even after a fault, so each card is measured against its neighbour: 5, 3, 4
      // reports only the 3. Equal values are allowed.
      previousRequired = e.requiredLevel;
    }
    if (list == "daily") {
      // Colours are told apart by pointer, which works only while layers of one colour point at
      // the same palette record.
      std::vector<const game::ColorData*> used;
      for (const game::TubeData& t : e.level->tubeDatas) {
        for (std::size_t k = 0; k < t.colorDatas.size() && k < 4; ++k) {
          if (std::find(used.begin(), used.end(), t.colorDatas[k]) == used.end()) used.push_back(t.colorDatas[k]);
        }
      }
      // The guard stops the unsigned subtraction from wrapping to a huge count. A palette of 12
      // with 10 used leaves 2, which is reported.
      const std::size_t free = paletteSize > used.size() ? paletteSize - used.size() : 0;
      if (free < static_cast<std::size_t>(kDailyFreeColours)) {
        fail(e, "a daily level must leave at least " + std::to_string(kDailyFreeColours) +
                    " palette colours free for the refills (uses " + std::to_string(used.size()) +
                    " of " + std::to_string(paletteSize) + ")");
      }
      if (tubeTotal(*e.level) > kDailyMaxTubes) {
        fail(e, "a daily level may hold at most " + std::to_string(kDailyMaxTubes) +
                    " tubes so that refills have room (has " + std::to_string(tubeTotal(*e.level)) + ")");
      }
    }
  }
  return report;
}

int proveContentMain(const fs::path& contentDir, std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<game::ContentError> errors;
  const std::unique_ptr<game::Content> content = game::loadContent(contentDir, errors);
  if (content != nullptr) {
    ProofReport report = proveContent(*content, contentDir);
    // The list now holds proof errors; if loading failed it still holds the loader's. The shared
    // tail below prints either.
    errors = std::move(report.errors);
    if (errors.empty()) {
      const game::LevelDatabase& db = content->levelDatabase();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Formatted in a separate stream so that the fixed notation and precision do not stick to
      // the caller's `out`.
      std::ostringstream time;
      time << std::fixed << std::setprecision(2) << seconds;
      out << "content ok: " << content->colorDatabase().colorDatas.size() << " colours, "
          << content->itemDatabase().itemDatas.size() << " items, levels " << db.levels.size()
          << ", lucky " << db.luckyChallengeLevels.size() << ", challenge " << db.challengeLevels.size()
          << ", daily " << db.dailyLevels.size() << "\n"
          << "content proved: all " << report.levelsProved << " levels can be won ("
          << report.states << " positions searched), no duplicates, tutorial levels fit their script ("
          << time.str() << " s)\n";
      return 0;
    }
  }
  for (const game::ContentError& e : errors) err << e.toString() << '\n';
  err << "content check failed: " << plural(errors.size(), "error", "errors") << '\n';
  return 1;
}

int solveMain(const std::string& arg, const fs::path& contentDir, std::ostream& out, std::ostream& err) {
  // A level needs the palette its colour ids name, and a shipped one its own list; nothing else of
  // the content is read.
  std::vector<game::ContentError> errors;
  // Captures the error list by reference, so it prints whatever the loaders have added by the time
  // it is called.
  auto refuse = [&](const std::string& why) {
    for (const game::ContentError& e : errors) err << e.toString() << '\n';
    err << "cannot solve " << arg << ": " << why << '\n';
    return 1;
  };
  const std::unique_ptr<game::Content> content = game::loadPaletteOnly(contentDir, errors);
  if (content == nullptr) return refuse("the palette under " + contentDir.string() + " does not load");

  // Declared at this level because `level` may point into it until the end of the function.
  std::optional<game::LevelData> fromFile;
  const game::LevelData* level = nullptr;
  // Splitting at the last colon is harmless for paths: a prefix that is not one of the four list
  // names leaves `listFile` null, and the whole argument is treated as a file.
  const std::size_t colon = arg.rfind(':');
  const std::string listName = colon == std::string::npos ? "" : arg.substr(0, colon);
  const char* listFile = listName == "levels"      ? game::kLevelsFile
                         : listName == "lucky"     ? game::kLuckyFile
                         : listName == "challenge" ? game::kChallengeFile
                         : listName == "daily"     ? game::kDailyFile
                                                   : nullptr;
  if (listFile != nullptr) {
    const std::string indexText = arg.substr(colon + 1);
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The number must use up the whole text: "3x" stops early, "-1" does not parse as unsigned,
    // and an overflowing value sets `ec`.
    if (indexText.empty() || ec != std::errc{} || end != indexText.data() + indexText.size()) {
      err << "cannot solve " << arg << ": \"" << indexText << "\" is not a level index\n";
      return 1;
    }
    const std::optional<game::ListEntry> entry = game::loadLevelListEntry(contentDir, listFile, index, *content, errors);
    if (!entry) return refuse("the " + listName + " list does not load");
    if (entry->level == nullptr) {
      err << "cannot solve " << arg << ": the " << listName << " list has " << entry->count << " levels\n";
      return 1;
    }
    // Read after `entry` has gone out of scope, so the record must live outside it.
    level = entry->level;
  } else {
    // With an error code, a failed lookup is reported as a missing file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(arg, ec)) {
      err << "cannot solve " << arg << ": no such level file, and not one of levels:N, lucky:N, challenge:N, daily:N\n";
      return 1;
    }
    fromFile = game::readLevelFile(arg, *content, errors);
    // The wording depends on the loader's message text: a lone error without a location that
    // starts with "cannot read file" means the file was unreadable.
    if (!fromFile)
      return refuse(errors.size() == 1 && errors[0].where.empty() && errors[0].message.rfind("cannot read file", 0) == 0
                        ? "the level file cannot be read"
                        : "the level breaks the content rules");
    level = &*fromFile;
  }

  const Puzzle puzzle = game::Board::fromLevel(*level);
  if (const std::optional<std::string> why = Solver::supports(puzzle)) {
    err << "cannot solve " << arg << ": " << *why << '\n';
    return 1;
  }
  const Solver solver(Solver::Limits{1'000'000});
  Solver::Result r = solver.solveShortest(puzzle);
  // Only an exhausted budget leads to the second search, which gives up the search for a shortest
  // answer. Its result replaces the first, so a later "gave up" message counts its positions
  // alone.
  if (r.outcome == Solver::Outcome::OutOfBudget) r = solver.solve(puzzle);
  if (r.outcome == Solver::Outcome::Unsolvable) {
    err << arg << " cannot be won: no sequence of pours completes "
        << plural(static_cast<std::uint64_t>(std::max(1, puzzle.tubesToComplete)), "tube", "tubes") << '\n';
    return 1;
  }
  if (r.outcome != Solver::Outcome::Solved) {
    err << "cannot solve " << arg << ": gave up after " << plural(r.states, "position", "positions") << '\n';
    return 1;
  }
  out << arg << ": " << puzzle.tubes.size() << " tubes, " << colourCount(puzzle) << " colours, "
      << plural(static_cast<std::uint64_t>(std::max(1, puzzle.tubesToComplete)), "completion", "completions")
      << " to win; " << plural(r.moves.size(), "pour", "pours") << (r.optimal ? " (shortest)" : "") << '\n'
      << formatMoves(r.moves);
  return 0;
}

}  // namespace tools
