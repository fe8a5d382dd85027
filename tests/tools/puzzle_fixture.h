#pragma once
// Boards for the tool tests, written briefly.
#include <string>
#include <vector>

#include "tools/puzzle.h"

namespace testing_support {

// Tubes written as digit strings, bottom first; "" is an empty tube. `toComplete` is the resolved
// winning count (a count of 0 still needs one completion, as in the game).
inline tools::Puzzle puzzle(const std::vector<std::string>& tubes, int toComplete) {
  tools::Puzzle p;
  for (const std::string& t : tubes) {
    std::vector<int> layers;
    for (char c : t) layers.push_back(c - '0');
    p.tubes.push_back(layers);
  }
  p.tubesToComplete = toComplete;
  return p;
}

}  // namespace testing_support
