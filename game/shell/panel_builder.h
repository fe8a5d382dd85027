#pragma once
// Building blocks for the in-game panels, in canvas units (reference pixels, y up): rectangles that
// fill or centre in their parent, labels, glass buttons, and a modal dialog card over a dimmed backdrop.
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace game::panels {

// `o`'s rectangle (added if missing): anchored at `anchor` of its parent (0..1, y up), its pivot there
// too, moved by `pos`, of `size`.
engine::RectTransform* rectAt(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A child filling its parent.
engine::GameObject* stretched(engine::World& w, engine::GameObject* parent, const char* name);
// A child of `size`, centred `y` above its parent's centre.
engine::GameObject* centred(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 size, float y);
// Stretches `o` (a child filling a panel in the banner-safe area) down over the ad banner's band.
void dimAlsoTheBannerBand(engine::GameObject* o);
// A label on `o` (which needs a rectangle).
engine::Text* label(engine::GameObject* o, const std::string& text, float size);
// A glass pill with a label that clicks on release and plays the click sound on press.
engine::Button* button(engine::World& w, engine::GameObject* parent, const char* name, const std::string& text,
                       engine::Vec2 size, float y);
engine::Image* glassButton(engine::GameObject* o);

// Legibility on every background: a pill's glass is tinted deep enough, and opaque, for its white
// label to reach 4.5:1 even over its highlight; a label standing on the background itself sits on a
// dark plate.
inline constexpr engine::Color kGlassTint{0.72f, 0.72f, 0.84f, 1};
// A dark rounded plate of `size`, centred `pos` from its parent's centre, drawn under the parent's
// labels: the daily chips' glass, its round ends kept round at any width.
engine::GameObject* plate(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 size,
                          engine::Vec2 pos = {});

// Drawing orders above the board: a modal's dimmed backdrop, the win effects, the modal's card.
inline constexpr int kBackdropOrder = 5000;
inline constexpr int kWinEffectOrder = 5100;
inline constexpr int kCardOrder = 5200;
// A panel opened over a card already showing (as from an ad's link after a won level): its backdrop
// dims that card, its own card comes above.
inline constexpr int kFrontBackdropOrder = 5300;
inline constexpr int kFrontCardOrder = 5400;
// A result card waits this long after the winning completion: the glide home (about 0.15 s) and the
// completion sparkle (0.8 s).
inline constexpr float kResultCardDelay = 0.95f;

// Celebration sparkles over a result card burst in the band between the top bars (restart, settings,
// the mode row: kTopBarsHeight reference pixels from the top edge) and the top edge of a modal's card
// `cardHeight` high, never over a button: each burst's ring (kSparkleRadius world units) stays below
// the bars and inside the screen's sides; a burst at the card's edge is half hidden behind the card,
// which is drawn above the sparkles. The area is in world units, for an ExplosionSpawner.
inline constexpr float kTopBarsHeight = 298;
// The celebration burst's reach: its fastest sparkles leave at 3.52 units a second against a drag of
// 1.5 and the longest-lived last 0.88 s, so they travel 3.52 / 1.5 * (1 - e^-1.32) = 1.72 units, plus
// half of the largest sparkle (0.39).
inline constexpr float kSparkleRadius = 1.95f;
struct SparkleArea {
  engine::Vec2 min, max;
};
SparkleArea sparklesAboveCard(float cardHeight);
// Sparkles that burst at random in that area while `panel` shows (every quarter to 0.7 s).
void addCardSparkles(engine::GameObject* panel, std::function<engine::GameObject*(engine::World&, engine::GameObject*)> sparkle,
                     float cardHeight);

// A full-screen modal: `holder` (always active, drawn above everything, with the panel animation),
// its hidden child `panel` (taking every tap; its child "Backdrop" dims the screen) and the card `dialog` of `size` centred on it.
struct Modal {
  engine::GameObject* holder = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* dialog = nullptr;
};
// `openDelay`: seconds an opening shows nothing first (the panel is open, and takes taps, at once).
Modal modal(engine::World& w, engine::GameObject* canvas, const char* name, engine::Vec2 size, float closeSeconds,
            float openDelay = 0);

// Draws the panel held by `holder` (a modal's or a level board's) above every other panel from now on.
void bringToFront(engine::GameObject& holder);

}  // namespace game::panels
