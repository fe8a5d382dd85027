/*
 * Runs the par search in slices beside play and joins its answer with the win, whichever comes
 * first. update() begins the search once level data exists and steps it until it finishes, while
 * levelWon() stores the pour count and shows it alone. If the search is still running at the win,
 * update() calls settle() later; otherwise levelWon() calls it at once. settle() fills lastResult
 * before showOnCards() reads it.
 */
#include "game/progress/par_tracker.h"

#include <algorithm>
#include <cstdio>

#include "game/modes/game_controller.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/game_manager.h"
#include "game/shell/panel_builder.h"
#include "game/progress/user_data.h"

namespace game {

namespace {
constexpr engine::Color kStarWon{1, 1, 1, 1};
constexpr engine::Color kStarMissed{0.16f, 0.18f, 0.30f, 0.85f};

// Any mode but Challenge gets the lucky map, so callers must turn the daily mode away first, as
// keepBestStars does.
std::map<int32_t, int32_t>& starsOf(UserData& user, GameMode mode) {
  return mode == GameMode::Challenge ? user.challengeStars : user.luckyStars;
}
}  // namespace

int32_t ParTracker::stars(int32_t pours, int32_t shortest) {
  // Pours against a par of 0 or less earn nothing, while 0 pours against a par of 0 go on to earn
  // three stars.
  if (shortest <= 0 && pours > 0) return 0;
  if (pours <= shortest) return 3;
  // Integer division rounds down: par 24 allows 24 + 6 = 30 pours for two stars, and par 3 adds 0,
  // so 4 pours already earn one.
  if (pours <= shortest + shortest / 4) return 2;  // floor(1.25 x par)
  return 1;
}

int32_t ParTracker::bestStars(const UserData& user, GameMode mode, int32_t level) {
  const auto& kept = mode == GameMode::Challenge ? user.challengeStars : user.luckyStars;
  const auto it = kept.find(level);
  return it == kept.end() ? 0 : it->second;
}

void ParTracker::keepBestStars(UserData& user, GameMode mode, int32_t level, int32_t earned) {
  if (earned <= 0 || mode == GameMode::DailyChallenge) return;
  // Indexing adds a 0 entry for a level not yet in the map, so the first win and later ones share
  // the max below.
  int32_t& best = starsOf(user, mode)[level];
  best = std::max(best, std::min(earned, 3));
}

void ParTracker::awake() {
  if (!instance) instance = this;
  line_.reserve(64);
  for (const CardLine& c : cardLines)
    if (c.text) c.text->text.reserve(64);  // the longest line fits: a win writes it without the heap
}

void ParTracker::onDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ParTracker::update() {
  if (!gc_) gc_ = GameController::instance.get();
  if (!gc_ || !search) return;
  if (!begun_) {
    if (!gc_->levelData) return;
    // Set before the daily check, so a daily run passes here once and leaves searching_ false.
    begun_ = true;
    if (gc_->gameMode == GameMode::DailyChallenge) return;
    search->begin(*gc_->levelData);
    searching_ = true;
  }
  if (!searching_) return;
  if (!search->step(kExpansionsPerFrame)) return;
  searching_ = false;
  shortest_ = search->shortest();
  if (wonWith_) settle();
}

void ParTracker::levelWon(int32_t pours) {
  // Only the first win counts: wonWith_ marks one waiting for its par, lastResult one already
  // settled.
  if (wonWith_ || lastResult) return;
  if (!gc_) gc_ = GameController::instance.get();
  if (!gc_ || gc_->gameMode == GameMode::DailyChallenge) return;
  wonWith_ = pours;
  // Until the par is known the card shows the count alone.
  char line[64];
  std::snprintf(line, sizeof line, "Solved in %d %s", static_cast<int>(pours), pours == 1 ? "pour" : "pours");
  line_.assign(line);
  for (const CardLine& c : cardLines) {
    if (c.text) c.text->text = line_;
    for (engine::Image* s : c.stars)
      if (s) s->gameObject().setActive(false);
  }
  if (!searching_) settle();
}

void ParTracker::settle() {
  Result r;
  r.pours = *wonWith_;
  wonWith_.reset();
  // shortest_ counts only when a search began and ended; a win before that settles without a par.
  if (begun_ && !searching_) r.shortest = shortest_;
  // A win shorter than the proved shortest cannot happen; should the two disagree (the board
  // changed under the count), no par is claimed.
  if (r.shortest && r.pours < *r.shortest) r.shortest.reset();
  r.stars = r.shortest ? stars(r.pours, *r.shortest) : 0;
  lastResult = r;
  if (r.stars > 0 && GameManager::instance && GameManager::instance->userData)
    keepBestStars(*GameManager::instance->userData, gc_->gameMode, gc_->level, r.stars);
  showOnCards();
}

void ParTracker::showOnCards() {
  const Result& r = *lastResult;
  char line[96];
  int n = std::snprintf(line, sizeof line, "Solved in %d %s", static_cast<int>(r.pours), r.pours == 1 ? "pour" : "pours");
  // The suffix is written only if the first part fitted, which keeps the remaining size above
  // zero.
  if (r.shortest && n > 0 && static_cast<std::size_t>(n) < sizeof line)
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " \u00b7 best %d", static_cast<int>(*r.shortest));
  line_.assign(line);
  for (const CardLine& c : cardLines) {
    if (c.text) c.text->text = line_;
    for (std::size_t i = 0; i < c.stars.size(); ++i) {
      engine::Image* s = c.stars[i];
      if (!s) continue;
      s->gameObject().setActive(r.stars > 0);
      // With two stars earned, indices 0 and 1 are lit and index 2 is dimmed.
      s->color = static_cast<int32_t>(i) < r.stars ? kStarWon : kStarMissed;
    }
  }
}

ParTracker::CardLine buildParLine(engine::World& w, engine::GameObject* dialog, float textY, float starsY) {
  ParTracker::CardLine line;
  line.text = panels::label(panels::centred(w, dialog, "ParLine", {760, 60}, textY), "", 42);
  line.text->color = {0.86f, 0.90f, 1.0f, 1};
  engine::GameObject* row = panels::centred(w, dialog, "ParStars", {240, 72}, starsY);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* o = w.createObject(("Star" + std::to_string(i + 1)).c_str(), row);
    panels::rectAt(o, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 78.0f, i == 1 ? 6.0f : 0.0f}, {68, 68});
    auto* star = o->addComponent<engine::Image>();
    star->sprite = "images/best_star.png";
    star->preserveAspect = true;
    o->setActive(false);
    line.stars[static_cast<std::size_t>(i)] = star;
  }
  return line;
}

}  // namespace game
