/*
 * Words a verdict for the player and decides whether a board may be played. playRefusal asks
 * boardFault first, since the prover must only get boards it accepts, then refuses everything but
 * a proved win. Without an installed prover, prove gives a default verdict, Unknown, so every
 * board is refused.
 */
#include "game/modes/board_check.h"

namespace game {

std::string BoardVerdict::line() const {
  switch (kind) {
    case Kind::Winnable: return "Winnable in " + std::to_string(pours) + (pours == 1 ? " pour" : " pours");
    case Kind::Unwinnable: return "Cannot be won";
    case Kind::Unknown: break;
  }
  return "Too big to prove: change a tube";
}

BoardVerdict BoardCheck::prove(const BoardSpec& board, std::uint64_t states) {
  if (!prover) return {};
  return prover(board, states);
}

std::optional<std::string> playRefusal(const BoardSpec& board, const ColorDatabase& palette) {
  if (auto fault = boardFault(board, &palette)) return fault;
  switch (BoardCheck::prove(board).kind) {
    case BoardVerdict::Kind::Winnable: return std::nullopt;
    case BoardVerdict::Kind::Unwinnable: return "this board cannot be won";
    case BoardVerdict::Kind::Unknown: break;
  }
  return "this board could not be proved winnable";
}

}  // namespace game
