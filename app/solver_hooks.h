#pragma once
// The exact solver's services to the game beyond the dead-end check: the par search of a level.
namespace app {

// Installs the shortest search behind game::ParTracker (one search kept for the whole run, so its
// room carries from level to level).
void installParSearch();

}  // namespace app
