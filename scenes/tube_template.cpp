// The tube template and its tuning: the glass, the liquid and its wave, the pour's tilt and fill
// curves, the lift, the done look and the mystery covers.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/alpha_group.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/core/physics2d.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/layer_symbols.h"
#include "game/board/tube_controller.h"
#include "game/board/tube_pos_ui.h"
#include "scenes/scenes.h"

namespace game::scenes {

namespace {

// ---- tuning ----------------------------------------------------------------------------------------
// Tube body, world units (1 unit = 100 reference pixels).
constexpr float kTubeWidth = 1.1f;
constexpr float kTubeHeight = 3.7f;
static_assert(kTubeHeight == TubePosUI::kTubeBody);
// The dark rim behind the glass: its outline again, this much larger, in this colour.
constexpr engine::Vec3 kGlassShadeScale{1.06f, 1.02f, 1};
constexpr engine::Color kGlassShade{0.07f, 0.08f, 0.2f, 0.66f};
// The room inside the glass that the liquid fills (the tube images are drawn to these sizes).
constexpr float kInnerHeight = 3.4f;
// The wave's quad (world units high), how far it is tucked under the level (a share of the inner room),
// and the highest its crest rolls in any skin's wave shader (a share of the quad, its smooth edge included).
constexpr float kWaveHeight = 0.32f;
constexpr float kWaveTuck = 0.03f;
constexpr float kWaveCrestOfQuad = 0.72f;
// Liquid fill for 0..4 layers, and the tilt for each pour (indexed by layers the source keeps: 3..0).
// The fill amount is the liquid's share of the tube's inner height; the tilts are where a tube of
// inner width/height 0.3 holding 3, 2, 1 or 0 layers has its surface at the pouring rim, so the stream
// runs exactly while the level passes the rim.
constexpr std::array<float, 5> kFillAmounts{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr std::array<float, 4> kRotationValues{59.0f, 73.3f, 81.5f, 90.0f};
// How far a lifted tube rises (world units), and the share of full size a tube pops in from, so the
// first frame of a level already shows its board.
constexpr float kLiftHeight = 0.35f;
constexpr float kAppearFrom = 0.55f;

// Curves over the signed tilt angle (degrees), symmetric for pours to the left.
engine::AnimationCurve symmetric(std::initializer_list<std::pair<float, float>> half) {
  // Keys at -x and +x with slopes from the neighbouring keys (smooth, no overshoot at the ends).
  std::vector<std::pair<float, float>> pts(half);
  std::vector<engine::Keyframe> keys;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    float slope = 0;
    if (i > 0 && i + 1 < n) slope = (pts[i + 1].second - pts[i - 1].second) / (pts[i + 1].first - pts[i - 1].first);
    keys.push_back({pts[i].first, pts[i].second, slope, slope});
    if (pts[i].first != 0) keys.push_back({-pts[i].first, pts[i].second, -slope, -slope});
  }
  return engine::AnimationCurve(std::move(keys));
}

const engine::AnimationCurve& fillCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 1.0f}, {35, 0.93f}, {kRotationValues[0], 0.75f},
                                                     {kRotationValues[1], 0.5f}, {kRotationValues[2], 0.25f},
                                                     {kRotationValues[3], 0.0f}});
  return c;
}
// How much the liquid band must stretch so its surface stays level at this tilt: 1 / cos(angle) while the
// surface crosses both walls, flattening out as the tube nears horizontal.
const engine::AnimationCurve& sarmCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 1.0f}, {30, 1.155f}, {45, 1.414f}, {59, 1.942f}, {70, 2.924f}, {90, 3.3f}});
  return c;
}
// How fast the tilt runs: brisk while nothing flows, slower while the stream pours.
const engine::AnimationCurve& speedCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 2.2f}, {50, 1.4f}, {75, 0.9f}, {84, 0.6f}, {90, 0.5f}});
  return c;
}

}  // namespace

engine::GameObject* buildTube(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("Tube", parent);
  auto* t = o->addComponent<TubeController>();
  t->fillAmounts = kFillAmounts;
  t->rotationValues = kRotationValues;
  t->fillAmountCurve = fillCurve();
  t->scaleAndRotationMultiplierCurve = sarmCurve();
  t->rotationSpeedMultiplier = speedCurve();
  const engine::Color white{1, 1, 1, 1};
  t->bottleColors = {white, white, white, white};
  auto* col = o->addComponent<engine::BoxCollider2D>();
  col->size = {kTubeWidth + 0.3f, kTubeHeight + 0.3f};
  t->collider = col;
  t->sortingGroup = o->addComponent<engine::SortingGroup>();
  t->leftRotationPoint = w.createObject("LeftRotationPoint", o);
  t->leftRotationPoint->transform().setLocalPosition({-kTubeWidth / 2, kTubeHeight / 2, 0});
  t->rightRotationPoint = w.createObject("RightRotationPoint", o);
  t->rightRotationPoint->transform().setLocalPosition({kTubeWidth / 2, kTubeHeight / 2, 0});

  // Everything drawn sits on "Body", which the animator pops in and lifts while the tube stays put.
  engine::GameObject* body = w.createObject("Body", o);
  body->addComponent<engine::AlphaGroup>();
  t->body = body;
  t->anim = o->addComponent<engine::Animator>();
  t->anim->controller = engine::appearAndLiftController("Body", kLiftHeight, kAppearFrom);

  engine::GameObject* maskObj = w.createObject("FillMask", body);
  t->fillMask = maskObj->addComponent<engine::SpriteMask>();
  engine::GameObject* fill = w.createObject("Fill", body);
  t->fillSR = fill->addComponent<engine::SpriteRenderer>();
  t->fillSR->sprite = engine::Assets::shared().sprite("images/tube_fill.png");
  t->fillSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  t->fillSR->material = engine::Material::make();
  t->fillSR->sortingOrder = 1;
  // The colour symbols: just over the liquid (its order, made after it) and under the wave.
  engine::GameObject* symbolsObj = w.createObject("Symbols", body);
  t->symbolsSR = symbolsObj->addComponent<LayerSymbols>();
  t->symbolsSR->sprite = t->fillSR->sprite;
  t->symbolsSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  t->symbolsSR->sortingOrder = 1;
  t->symbolsSR->liquid = t->fillSR;
  t->symbolsSR->setEnabled(false);

  // The wave rides the level: its holder's y is the fill amount, in a frame spanning the inner room.
  engine::GameObject* liquidFrame = w.createObject("LiquidFrame", body);
  liquidFrame->transform().setLocalPosition({0, -kInnerHeight / 2, 0});
  liquidFrame->transform().setLocalScale({1, kInnerHeight, 1});
  t->waveFx = w.createObject("WaveFx", liquidFrame);
  engine::GameObject* wave = w.createObject("Wave", t->waveFx);
  wave->transform().setLocalScale({1, 1 / kInnerHeight, 1});
  wave->transform().setLocalPosition({0, -kWaveTuck, 0});  // tucked into the surface it rides on
  t->waveCrest = kWaveCrestOfQuad * kWaveHeight / kInnerHeight - kWaveTuck;
  auto* waveSR = wave->addComponent<engine::SpriteRenderer>();
  waveSR->sprite = engine::Assets::shared().sprite("images/wave.png");
  waveSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  waveSR->sortingOrder = 2;
  t->waveFx->setActive(false);

  engine::GameObject* border = w.createObject("Border", body);
  t->borderSR = border->addComponent<engine::SpriteRenderer>();
  t->borderSR->sortingOrder = 3;
  engine::GameObject* shade = w.createObject("GlassShade", body);
  shade->transform().setLocalScale(kGlassShadeScale);
  t->shadeSR = shade->addComponent<engine::SpriteRenderer>();
  t->shadeSR->color = kGlassShade;
  t->shadeSR->sortingOrder = -2;

  // Done: a halo behind the glass and a stopper on the lip, shown a moment after the tube completes.
  t->doneLook = w.createObject("DoneLook", body);
  t->doneLook->addComponent<engine::AlphaGroup>();
  engine::GameObject* glow = w.createObject("DoneGlow", t->doneLook);
  t->doneGlow = glow->addComponent<engine::SpriteRenderer>();
  t->doneGlow->sprite = engine::Assets::shared().sprite("images/done_glow.png");
  t->doneGlow->sortingOrder = -1;
  engine::GameObject* cap = w.createObject("DoneCap", t->doneLook);
  cap->transform().setLocalPosition({0, kTubeHeight / 2 + 0.02f, 0});
  t->doneCap = cap->addComponent<engine::SpriteRenderer>();
  t->doneCap->sprite = engine::Assets::shared().sprite("images/done_cap.png");
  t->doneCap->sortingOrder = 5;
  t->doneLook->setActive(false);

  const float layerHeight = kInnerHeight / 4;
  // The mystery covers: "Block" marks a layer the rules keep covered, "CoverLook" is the cover drawn,
  // which stays until the liquid above it has poured out and then pops away.
  for (int s = 0; s < 3; ++s) {
    const engine::Vec3 at{0, -kInnerHeight / 2 + layerHeight * (static_cast<float>(s) + 0.5f), 0};
    engine::GameObject* cover = w.createObject("Block" + std::to_string(s), body);
    cover->transform().setLocalPosition(at);
    cover->setActive(false);
    t->blocks[static_cast<std::size_t>(s)] = cover;
    engine::GameObject* look = w.createObject("CoverLook" + std::to_string(s), body);
    look->transform().setLocalPosition(at);
    auto* sr = look->addComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Assets::shared().sprite("images/cover_mystery.png");
    sr->sortingOrder = 4;
    look->setActive(false);
    t->coverLooks[static_cast<std::size_t>(s)] = look;
  }
  t->specialTubeSprites = {"images/tube_special_gold.png", "images/tube_special_rainbow.png"};
  t->specialTubeMasks = {"images/tube_special_gold_mask.png", "images/tube_special_rainbow_mask.png"};
  return o;
}

}  // namespace game::scenes
