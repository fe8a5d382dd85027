#pragma once
// The pour rules of the board, in one place. The tube component, the board value (board.h) and the
// solver, and through them the generator, the content proof and the hints, all call these functions,
// so the game and its level proofs agree.
//
// A tube is a stack of at most kCapacity layers, given as a pointer to its slots (slot 0 is the
// bottom) and a count of the layers that exist. Colours are compared only through the caller's
// `same` predicate (the tube compares four floats exactly; the board value compares colour indexes).
//
// Contracts:
//  - topRunLength: number of equal layers on top, counted downwards from slot count-1; 0 when empty.
//  - canReceive: whether a tube accepts a layer of `colour` on top: an empty tube accepts any
//    colour, a full tube none, otherwise only a colour equal to its top. It does not look at
//    completion (see pourSize) nor at how much fits: a tube with one free slot still accepts a run
//    of three, and only part of it moves.
//  - pourAmount: layers that move, min(source top run, free room of the target).
//  - isFullOfOneColour: exactly kCapacity layers, all equal.
//  - pourSize: the whole legality test of a pour between two distinct tubes, returning the amount
//    (0 = refused). A completed tube never pours and never receives; an empty tube never pours.
//  - A tube becomes completed only when a pour INTO it leaves it full of one colour. A tube that
//    starts as four equal layers is not completed: it may still pour (into an empty tube, or part
//    of its run onto a matching top), and the tube it fills may complete.
//  - requiredCompletions: completions that win a level; tubeToComplete <= 0 means one per filled
//    tube record of the level.
//  - isWon: the win is tested when a tube completes, so it takes at least one completion even when
//    the required count is 0.
#include <cstdint>

namespace game::rules {

inline constexpr int kCapacity = 4;

template <class C, class Eq>
constexpr int topRunLength(const C* slots, int count, Eq same) {
  if (count <= 0) return 0;
  if (count > kCapacity) count = kCapacity;
  int run = 1;
  while (run < count && same(slots[count - 1 - run], slots[count - 1])) ++run;
  return run;
}

template <class C, class Eq>
constexpr bool canReceive(const C* slots, int count, const C& colour, Eq same) {
  if (count <= 0) return true;
  if (count >= kCapacity) return false;
  return same(slots[count - 1], colour);
}

constexpr int pourAmount(int sourceTopRun, int targetCount) {
  const int room = kCapacity - targetCount;
  const int amount = sourceTopRun < room ? sourceTopRun : room;
  return amount > 0 ? amount : 0;
}

template <class C, class Eq>
constexpr bool isFullOfOneColour(const C* slots, int count, Eq same) {
  if (count != kCapacity) return false;
  for (int i = 1; i < kCapacity; ++i) {
    if (!same(slots[i], slots[0])) return false;
  }
  return true;
}

template <class C, class Eq>
constexpr int pourSize(const C* source, int sourceCount, bool sourceCompleted, const C* target,
                       int targetCount, bool targetCompleted, Eq same) {
  if (sourceCompleted || targetCompleted || sourceCount <= 0) return 0;
  if (sourceCount > kCapacity) sourceCount = kCapacity;
  if (!canReceive(target, targetCount, source[sourceCount - 1], same)) return 0;
  return pourAmount(topRunLength(source, sourceCount, same), targetCount);
}

constexpr int requiredCompletions(std::int32_t tubeToComplete, int filledTubeCount) {
  return tubeToComplete > 0 ? static_cast<int>(tubeToComplete) : filledTubeCount;
}

constexpr bool isWon(int completions, int required) {
  return completions >= 1 && completions >= required;
}

}  // namespace game::rules
