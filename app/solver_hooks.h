#pragma once
// The exact solver's services to the game beyond the dead-end check: the par search of a level and
// the hint's search of a position.
namespace app {

// Installs the shortest search behind game::ParTracker (one search kept for the whole run, so its
// room carries from level to level).
void installParSearch();
// Installs the same search behind game::HintController, run from the position on the board, with the
// depth-first proof (on the dead-end check's budget) for a good move when its budget runs out.
void installHintSearch();

}  // namespace app
