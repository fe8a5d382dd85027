/*
 * Builds the daily run's interface: the clock and score strip, the start card and the result card.
 * The strip's labels, clock chip and root are stored in the DailyChallengeController, which
 * rewrites them as the run goes on. The start card reads the same controller through a pointer,
 * and the result card gets its own score labels and new-best marker. buildDailyPanels runs the
 * three steps in order and returns the buttons and panels in one DailyPanelsParts, which the last
 * two steps fill between them.
 */
#include "game/modes/daily_panels.h"

#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr float kHudY = -350;  // the strip's centre, from the top edge: under the mode row
constexpr engine::Vec2 kChipSize{280, 130};
constexpr engine::Vec2 kClockChipSize{340, 150};
// The side chips, 280 wide, cover 210 to 490 on each side and the clock chip reaches 170, so 40
// stays free between them and the strip's 1000 is enough.
constexpr float kChipX = 350;
// The clock chip is the tallest, so it sets the strip's lower edge: 350 + 150 / 2 = 425 below the
// top. Moving or resizing it fails the build until kDailyHudBottom is changed to match.
static_assert(-kHudY + kClockChipSize.y / 2 == kDailyHudBottom);
constexpr engine::Color kCaption{0.78f, 0.83f, 1, 0.9f};
constexpr engine::Color kGold{1, 0.84f, 0.36f, 1};

constexpr engine::Vec2 kStartCardSize{820, 1060};
// The half height is 480: the title reaches up to 435 and the replay hint down to -420, so both
// stay on the card.
constexpr engine::Vec2 kResultSize{820, 960};
constexpr float kTimeUpPause = 0.7f;
constexpr engine::Vec2 kWideButton{460, 126};

engine::GameObject* rect(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return o;
}

engine::Text* text(engine::World& w, engine::GameObject* parent, const char* name, const char* words, float size,
                   engine::Vec2 pos, engine::Vec2 box) {
  return panels::label(rect(w, parent, name, pos, box), words, size);
}

engine::Image* image(engine::World& w, engine::GameObject* parent, const char* name, const char* sprite, engine::Vec2 pos,
                     engine::Vec2 size) {
  auto* i = rect(w, parent, name, pos, size)->addComponent<engine::Image>();
  i->sprite = sprite;
  return i;
}

// A chip with a caption over its value; returns the value label.
engine::Text* chip(engine::World& w, engine::GameObject* hud, const char* name, const char* caption, const char* valueName,
                   float x) {
  engine::GameObject* o = rect(w, hud, name, {x, 0}, kChipSize);
  o->addComponent<engine::Image>()->sprite = "images/chip.png";
  text(w, o, "Caption", caption, 34, {0, 30}, {240, 44})->color = kCaption;
  return text(w, o, valueName, "0", 56, {0, -18}, {250, 70});
}

void buildHud(engine::World& w, engine::GameObject* canvas, DailyChallengeController& daily) {
  engine::GameObject* hud = w.createObject("DailyHud", canvas);
  auto* rt = hud->addComponent<engine::RectTransform>();
  // Both anchors sit at the middle of the canvas's top edge, so kHudY counts down from there
  // whatever the canvas height.
  rt->setAnchors({0.5f, 1}, {0.5f, 1});
  rt->setAnchoredPosition({0, kHudY});
  rt->setSizeDelta({1000, kClockChipSize.y});
  daily.scoreText = chip(w, hud, "ScoreChip", "Score", "ScoreText", -kChipX);
  daily.hScoreText = chip(w, hud, "BestChip", "Best", "BestScoreText", kChipX);
  daily.hScoreText->color = kGold;
  engine::GameObject* clock = rect(w, hud, "ClockChip", {0, 0}, kClockChipSize);
  clock->addComponent<engine::Image>()->sprite = "images/chip_wide.png";
  image(w, clock, "Stopwatch", "images/mode_daily.png", {-104, 0}, {96, 96});
  // The text matches the controller's default timer of 150 seconds, 2 minutes and 30 seconds; its
  // start() writes the real value over it.
  daily.timerText = text(w, clock, "TimerText", "02:30", 80, {44, -2}, {220, 110});
  // The label's own colour is kept as the normal one, so showClock can put it back when added time
  // ends the warning.
  daily.clockColour = daily.timerText->color;
  daily.clockChip = clock;
  daily.hud = hud;
  // Hidden until the controller's update() finds the daily mode being played; from then on
  // update() alone matches it to the mode.
  hud->setActive(false);
}

DailyPanelsParts buildStartCard(engine::World& w, engine::GameObject* canvas, DailyChallengeController& daily) {
  DailyPanelsParts parts;
  const panels::Modal m = panels::modal(w, canvas, "DailyStartCard", kStartCardSize, static_cast<float>(MainUI::kCloseSeconds));
  text(w, m.dialog, "Title", "Daily run", 84, {0, 420}, {760, 120});
  image(w, m.dialog, "Icon", "images/mode_daily.png", {0, 230}, {220, 220});
  text(w, m.dialog, "Rule1", "Two and a half minutes on the clock.", 42, {0, 70}, {760, 60});
  text(w, m.dialog, "Rule2", "Every sorted tube scores and adds time;", 42, {0, 18}, {760, 60});
  text(w, m.dialog, "Rule3", "fresh tubes keep coming.", 42, {0, -34}, {760, 60});
  engine::Text* status = text(w, m.dialog, "DailyStatusText", "", 44, {0, -120}, {780, 64});
  status->color = kGold;
  engine::Text* best = text(w, m.dialog, "DailyBestText", "", 44, {0, -185}, {760, 60});
  best->color = kCaption;
  parts.startButton = panels::button(w, m.dialog, "DailyStartButton", "Start", kWideButton, -300);
  parts.startButton->interactable = false;  // until the run is available
  parts.startCloseButton = panels::button(w, m.dialog, "DailyCloseButton", "Close", {360, 110}, -435);

  auto* card = m.holder->addComponent<DailyStartUI>();
  card->panel = m.panel;
  card->useAnimation = true;
  // The card keeps a plain pointer, so the controller must outlive it.
  card->daily = &daily;
  card->statusText = status;
  card->bestText = best;
  // This has to be set before the controller's start() runs: start() enables the button when the
  // stored daily flag is 1, and without the reference the button would stay disabled.
  daily.startButton = parts.startButton;
  parts.startCard = card;
  parts.startCloseButton->onClick.push_back([card] { card->closePanel(); });
  return parts;
}

void buildResult(engine::World& w, engine::GameObject* canvas, const ObjectTemplate& sparkles, DailyPanelsParts& parts) {
  // The card waits for the time-up chime's falling bells before it shows.
  const panels::Modal m = panels::modal(w, canvas, "DailyChallengeComplete", kResultSize, 0.25f, kTimeUpPause);
  text(w, m.dialog, "Title", "Time's up!", 90, {0, 370}, {760, 130});
  text(w, m.dialog, "ScoreCaption", "Your score", 44, {0, 245}, {760, 60})->color = kCaption;
  engine::Text* score = text(w, m.dialog, "DailyScoreText", "0", 130, {0, 140}, {760, 160});
  // The star and the words share one parent, so switching this single object shows or hides both.
  // It starts hidden and goes to the panel as iconBestScore.
  engine::GameObject* marker = rect(w, m.dialog, "NewBestMarker", {0, 20}, {420, 90});
  image(w, marker, "Star", "images/best_star.png", {-150, 0}, {90, 90});
  text(w, marker, "Words", "New best!", 56, {40, 0}, {300, 80})->color = kGold;
  marker->setActive(false);
  text(w, m.dialog, "BestCaption", "Best score", 40, {0, -75}, {760, 56})->color = kCaption;
  engine::Text* best = text(w, m.dialog, "DailyBestScoreText", "0", 64, {0, -135}, {760, 80});
  best->color = kGold;

  // The replay costs an advertisement: its mark on the button's left, the word right of it.
  engine::GameObject* replay = rect(w, m.dialog, "ReplayButton", {-185, -290}, {340, 126});
  panels::glassButton(replay);
  image(w, replay, "AdMark", "images/ad_video.png", {-108, 0}, {64, 64});
  // The label has its own box, shifted 36 to the right, where panels::stretched would centre the
  // word over the whole button and its mark.
  text(w, replay, "Label", "Replay", 56, {36, 0}, {240, 110});
  replay->addComponent<PlaySFXWhenClick>();
  parts.replayButton = replay->addComponent<engine::Button>();
  parts.quitButton = panels::button(w, m.dialog, "DailyQuitButton", "Quit", {340, 126}, -290);
  // panels::button sets only the y, so Quit is moved to mirror Replay: at -185 and 185, each 340
  // wide, they leave 30 between them.
  parts.quitButton->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({185, -290});
  text(w, m.dialog, "ReplayHint", "Watch a short video to run again", 34, {0, -395}, {760, 50})->color = kCaption;

  // An empty template is allowed and leaves the card without sparkles.
  if (sparkles) {
    panels::addCardSparkles(m.panel, sparkles, kResultSize.y);
  }
  auto* panel = m.holder->addComponent<UIDailyChallengeComplete>();
  panel->panel = m.panel;
  panel->useAnimation = true;
  panel->scoreTxt = score;
  panel->bestscoreTxt = best;
  // The same pause was given to panels::modal above; keep the two equal when changing it.
  panel->appearDelay = kTimeUpPause;
  panel->iconBestScore = marker;
  parts.result = panel;
  parts.replayButton->onClick.push_back([panel] { panel->ButtonReplay(); });
  parts.quitButton->onClick.push_back([panel] { panel->ButtonQuit(); });
}

}  // namespace

// buildStartCard creates the parts and buildResult completes them by reference, so the result
// fields are set only after the last call.
DailyPanelsParts buildDailyPanels(engine::World& w, engine::GameObject* canvas, DailyChallengeController& daily,
                                  const ObjectTemplate& sparkles) {
  buildHud(w, canvas, daily);
  DailyPanelsParts parts = buildStartCard(w, canvas, daily);
  buildResult(w, canvas, sparkles, parts);
  return parts;
}

}  // namespace game
