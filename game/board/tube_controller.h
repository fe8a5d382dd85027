#pragma once
// One tube of the board: its stack of up to four liquid layers and every rule about them. The model
// settles a pour the moment it begins (counts, colour slots, amount); the animation only shows what
// has already happened and calls back in at fixed points.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/physics2d.h"
#include "engine/core/routine.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/catalogues.h"
#include "game/board/pour_rules.h"

namespace game {

class BoardController;
class LayerSymbols;
class PourParticle;

class TubeController : public engine::Component {
 public:
  static constexpr int kCapacity = rules::kCapacity;  // the layers a tube holds

  BoardController* gc = nullptr;
  int32_t instanceIndex = 0;
  const TubeData* tubeData = nullptr;
  std::array<engine::Color, kCapacity> bottleColors{};  // template colours until startUp writes the layers
  engine::AnimationCurve scaleAndRotationMultiplierCurve;
  engine::AnimationCurve fillAmountCurve;
  engine::AnimationCurve rotationSpeedMultiplier;
  std::array<float, 5> fillAmounts{};
  std::array<float, 4> rotationValues{};
  int32_t rotationIndex = 0;
  int32_t numberOfColorsInBottle = 4;
  engine::Color topColor{};
  int32_t numberOfTopColorLayers = 1;
  engine::Ref<TubeController> tubeControllerRef;
  int32_t numberOfColorsToTransfer = 0;
  engine::GameObject* leftRotationPoint = nullptr;
  engine::GameObject* rightRotationPoint = nullptr;
  engine::GameObject* choosenRotationPoint = nullptr;
  float directionMultiplier = 1;
  engine::Vec3 originalPos{};
  engine::Vec3 startPosition{};
  engine::Vec3 endPosition{};
  std::function<engine::GameObject*(engine::World&, engine::GameObject*)> pourParticlePf;
  bool isCompleted = false;
  float timeToRotate = 0.5f;
  float moveSpeed = 4;
  bool interactable = true;
  bool canMove = true;
  engine::GameObject* posPoint = nullptr;
  bool isMoving = false;
  bool useWave = false;
  engine::GameObject* waveFx = nullptr;
  // How far the wave's crest reaches above the level, as a share of the inner room's height (the
  // template's): the wave flattens when less room than that is left under the brim.
  float waveCrest = 0;
  std::vector<TubeController*> fillingTubes;
  // Pours into this tube whose source has not yet stood upright again, the moment the completion test
  // runs: counted up when a pour into it begins, down when its source is upright.
  int32_t pendingCompleteChecks = 0;
  std::array<std::string_view, 2> specialTubeSprites{};  // content paths (the template's literals)
  // The liquid's masks of the two special looks (their outlines glow outside the glass).
  std::array<std::string_view, 2> specialTubeMasks{};
  float extraTime = 0;
  int32_t extraScore = 0;
  std::array<engine::GameObject*, 3> blocks{};      // active: the rules keep that layer covered
  std::array<engine::GameObject*, 3> coverLooks{};  // the covers drawn (until the liquid above has left)
  int32_t blockIndex = 0;
  engine::BoxCollider2D* collider = nullptr;

  engine::SpriteRenderer* borderSR = nullptr;
  // The outline again, dark and a little larger, behind everything: a rim that keeps clear glass in
  // sight on light backgrounds.
  engine::SpriteRenderer* shadeSR = nullptr;
  engine::SpriteMask* fillMask = nullptr;
  engine::SpriteRenderer* fillSR = nullptr;
  // The colour symbols over the liquid, drawn while the player has them switched on.
  LayerSymbols* symbolsSR = nullptr;
  engine::Animator* anim = nullptr;
  engine::SortingGroup* sortingGroup = nullptr;  // the tube's drawing order
  engine::GameObject* body = nullptr;     // what is drawn (lifted, popped in and shaken as one)
  // A completed tube's look, shown once its sparkle has played: a halo and a stopper in its colour.
  engine::GameObject* doneLook = nullptr;
  engine::SpriteRenderer* doneGlow = nullptr;
  engine::SpriteRenderer* doneCap = nullptr;
  static constexpr double kDoneLookDelay = 0.7;  // the completion sparkle's length

  // What the tube shows, as last written (the renderers and the material hold the same values).
  std::string borderSprite;    // outline image (the mask shows the same)
  int32_t skinID = 0;          // the tube-skin item these looks came from
  std::string fillShader;
  std::string waveShader;
  float fillAmount = 0;        // "_FillAmount"
  float sarm = 1;              // "_SARM"
  engine::Color waveColor{1, 1, 1, 1};
  std::array<engine::Color, 4> layerColors{};  // "_C1".."_C4"
  int sortingOrder = 0;
  bool selectedLook = false;   // the lifted look ("Selected")

  void startUp(const TubeData& data);
  // Whether a tap may make this the lifted tube: it holds liquid and is not completed, not pouring,
  // not being poured into, and not full of one colour while a pour into it still awaits the
  // completion test (it completes then, and must not have poured out in between).
  bool canBeLifted() const;
  // Four layers of one colour.
  bool isFullOfOneColour() const;
  void updateTopColorValues();
  bool fillBottleCheck(const engine::Color& colorToCheck) const;
  void startColorTransfer();
  void completeCheck();
  void setSpecialTube();
  // Lifts the tube ("Selected") with the sound "lift", or silently.
  void select(bool withSound = true);
  void deselect();
  // A pour this tube cannot take: a short shake and the soft sound "no".
  void refuse();
  // Takes the slot's place as this tube's home, and fits the hit area to the size the tube is drawn.
  void getOriginalPos();
  void fitHitArea();
  static constexpr float kSmallestHitScale = 0.75f;
  static constexpr float kWidestHit = 1.6f;
  void move();

  // Presentation.
  // The level ("_FillAmount"); the wave, when shown, stands on it.
  void toFill(float f);
  // The level raised by `fillAmountToAdd`.
  void fillUp(float fillAmountToAdd);
  void setSarm(float v);
  void setSortingOrder(int order);
  void setWaveColor(const engine::Color& c);
  // The outline image (and so the mask's), by content path.
  void setBorderSprite(const std::string& path);
  // The liquid's mask alone, by content path (an outline whose halo lies outside the glass has one).
  void setMaskSprite(const std::string& path);
  std::string maskSprite;  // as last written
  // The liquid's and the wave's shaders, by name.
  void setShaders(const std::string& fill, const std::string& wave);
  void updateColorsOnShader();
  void setLayerColor(int n, const engine::Color& c);
  // The colour symbol (its place in symbols::kNames) drawn on layer slot 0..3 while symbols are on:
  // that of the palette colour the slot shows, -1 for a slot under a cover or of no palette colour.
  int layerSymbol(int slot) const;
  void chooseRotationPointAndDirection();

  // The pour's path. While it pours into `receiver`, tilted by `degrees` (unsigned) over the pivot it
  // has chosen, this tube stands with that pivot (its mouth) just inside the receiver's mouth, as high
  // above the receiver's rim as keeps the tilted body clear of the caps of the receiver's row (so it
  // sinks towards the rim as it tilts further), kept under the board's upper edge (the lower edge of the
  // board's `pourCeiling`) where that leaves less room, and never less than kLowestPour above
  // the rim. World units (the board may scale its tubes); taken while the tube stands upright or tilted.
  engine::Vec3 pourPivot(const TubeController& receiver, float degrees) const;
  // The highest point of the pour into `receiver` at the tilt `rotationValues[tiltIndex]` (its
  // rotationIndex: 3 less the layers it keeps), over the whole tilt, and the board's upper edge.
  struct PourPose {
    engine::Vec3 at;     // the chosen pivot at the full tilt
    float top = 0;       // the highest point it reaches while tilting there
    float ceiling = 0;   // the board's upper edge (+infinity when the scene has none)
  };
  PourPose pourPose(const TubeController& receiver, int32_t tiltIndex) const;
  // The tilt (unsigned degrees, up to the pour's full tilt) at which the liquid of `fill` reaches the
  // pouring rim: the glide tilts the tube this far on its way, so the stream starts on arrival.
  float tiltWhereItFlows(float fill, float fullTilt) const;

  // The pour, a chain of routines on the source started by startColorTransfer.
  engine::Routine moveBottle();
  engine::Routine rotateBottle();
  engine::Routine rotateBottleBack();
  engine::Routine moveBottleBack();
  engine::Routine hideWaveFx();
  engine::Routine shake(std::uint32_t serial);
  engine::Routine showDoneLook();
  // Makes the routine memory of `pours` pours in flight at once (at most kPreparedPours): each routine
  // is made and dropped before it starts, and its frame stays on the routine free lists for the pours
  // of play to take. Done while the level loads.
  void preparePourRoutines(int pours);
  static constexpr int kPreparedPours = 8;

  // Undo's look. The counts and levels of an undone pour are settled at the press; this tube (the one
  // that received) then shows its old level `shownFrom`, and `into` (the tube that poured) its old level
  // `intoShownFrom`, and the liquid goes back: with both tubes at rest, a short reverse pour (this tube
  // rises, glides over `into`, tilts and streams the layers back, turns upright and goes home, in about
  // kPourBackSeconds, quicker than a pour); otherwise the two levels alone run down and up.
  void pourBack(TubeController& into, float shownFrom, float intoShownFrom);
  // Ends a running pour back at once: both tubes at their levels, this one upright in its place.
  void finishPourBack();
  bool pouringBack() const { return pourBackActive_; }
  // Ends every pour back on the board (an undo or a pour cuts the one running short).
  static void finishPourBacks(const BoardController* gc);
  static constexpr float kPourBackSeconds = 0.62f;
  // The level the material shows: the fill amount, except while a pour back shows the way there.
  float shownFill() const { return shownFill_; }

  void setColliderEnabled(bool on);
  void update() override;

  // The glide to a new slot when the board is laid out again (seconds at the initial moveSpeed 4); a
  // tube whose slot is in another row (its height changes by more than kRowChange, unscaled units)
  // lifts kSlotLift over the others on the way, drawn in front of them (its index + kLiftOverOrder, or
  // more once a long daily run has given out more indexes than that).
  static constexpr float kSlotGlideSeconds = 0.38f;
  static constexpr float kRowChange = 1.0f;
  static constexpr float kSlotLift = 1.1f;
  static constexpr int kLiftOverOrder = 50;
  bool liftingOver() const { return liftingOver_; }
  // A tube added in play is drawn once the others have made room (until then it is not shown).
  bool waitingToAppear() const { return appearWait_ >= 0; }

  static constexpr float kCapHeight = 0.15f;   // the cap above the pivots (world units)
  static constexpr float kLowestPour = 0.25f;  // a pouring rim stays this far above the receiver's
  // A tilted body keeps this far above the caps of the receiver's row (world units, unscaled).
  static constexpr float kCapClearance = 0.12f;
  // The glides to the receiver and home (seconds at the initial moveSpeed 4; the speed-up halves them),
  // and how far the path rises above the higher of its ends (world units, unscaled).
  static constexpr float kGlideSeconds = 0.26f;
  static constexpr float kGlideLift = 0.55f;
  static constexpr float kGlideReach = 9.0f;
  static constexpr float kLongestGlide = 2.0f;
  // A tube passes between two tubes of a row with this much room on either side (world units).
  static constexpr float kGapMargin = 0.08f;
  // Where the pouring pivot stands inside the receiver's mouth, from its centre line (unscaled).
  static constexpr float kMouthInset = 0.14f;
  // A tilt that starts this share of the way to its full angle or later runs slower in proportion.
  static constexpr float kShortestPourShare = 0.45f;
  // How much higher a pour stands for each other pour whose body it would otherwise cross (unscaled).
  static constexpr float kPoseLane = 1.3f;
  // The longest a pour waits for another in its way (seconds).
  static constexpr float kLongestWait = 2.0f;

 private:
  // Asks the board's listeners for a sound of the sound table.
  void playSound(std::string_view name) const;
  std::uint32_t shakeSerial_ = 0;
  engine::Vec2 hitSize_{};  // the hit area as the template made it (local units)
  void uncover(int slot);
  // Covers uncovered by the rules but still drawn: each pops away (with the sound "reveal") and its
  // layer shows its colour once the level shown has fallen to that layer's top.
  std::array<bool, 3> revealPending_{};
  std::array<int, 4> paletteSymbol_{-1, -1, -1, -1};  // of the colour each slot shows
  void showSymbols();  // symbols on or off as the player has them, each layer's brought up to date
  void revealDue(bool all = false);
  engine::Routine popCover(int slot);
  // Drawing orders. A tube at rest draws at its instance index, below every index given so far (the
  // end); a pour's stream draws just above that, its receiver above the stream, and a pouring tube
  // above them all (100 over its index, or more once a long daily run has given out that many).
  int restingOrdersEnd() const;
  int pouringOrder() const;
  // A glide to a new slot waited for the pour this tube was in; it starts from where the pour left it.
  bool heldInPour_ = false;
  // Turns the tube about the z axis through `pivot` (world) by `degrees` (counter-clockwise positive).
  void rotateAround(engine::Vec3 pivot, float degrees);
  // Stands the tube tilted by `signedDegrees` (a pour's angle: positive tips it to the right) with its
  // chosen pivot at `pivot` (world).
  void standPivotAt(engine::Vec3 pivot, float signedDegrees);
  // A glide of the chosen pivot from where it is to `to`, by the lanes between the rows: up out of the
  // row it stands in (lane `fromRow`: the lane above that row of the board) into the lane over it,
  // along lanes and up or down through the gaps between the tubes of the rows on the way, to the lane
  // over row `toRow`, and there to `to`: down into the slot on the way home; to a pour, turning from
  // `fromDegrees` to `toDegrees` (signed) on the last run, at the pose's height for each angle. Corners
  // are rounded.
  struct Glide {
    static constexpr int kMostPoints = 16;
    std::array<engine::Vec3, kMostPoints> points{};
    int count = 0;
    float length = 0;
    float turnFrom = 0;  // the way's length before the turn starts
    float fromDegrees = 0, toDegrees = 0;
    bool tiltLate = true;  // the turn on the last part of the way (to a pour), else on the first
  };
  Glide planGlide(engine::Vec3 to, float fromDegrees, float toDegrees, bool tiltLate) const;
  // The glide at progress u (0..1, eased here).
  void glideStep(const Glide& g, float u);
  // Seconds a glide takes at the initial moveSpeed: kGlideSeconds for a way of kGlideReach (scaled),
  // longer ways in proportion, up to kLongestGlide times that.
  float glideSeconds(const Glide& g) const;
  // Aims this pour's stream from the pouring pivot at the receiver's liquid surface.
  void aimStream(PourParticle* stream) const;
  // The world point of the receiver's liquid surface under x (its level as shown now).
  engine::Vec3 surfaceUnder(float x) const;
  bool gliding_ = false;
  // Where this pour's tilted body sweeps (world box), while it glides there, tilts and turns back.
  struct PourArea {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool valid = false;
  };
  PourArea pourArea_;
  float poseLift_ = 0;  // lanes above the usual pose, to stay clear of another pour
  std::uint32_t pourSerial_ = 0;  // which pour began first
  PourArea poseArea(const TubeController& receiver, float dir, float lift) const;
  void keepClearOfOtherPours();
  // Whether another pour is in the way of a glide from here to the pivot position `to`.
  bool pathBlocked(engine::Vec3 to) const;
  engine::Vec3 slotFrom_{};
  float slotProgress_ = 0;
  bool liftingOver_ = false;
  int appearWait_ = -1;  // frames waited to appear; -1: shown
  void appearWhenRoomIsMade();
  float shownFill_ = 0;
  bool pourBackActive_ = false;
  bool pourBackFlies_ = false;
  engine::RoutineId pourBackId_{};
  engine::Ref<TubeController> pourBackInto_;
  engine::Ref<PourParticle> pourBackStream_;
  engine::Routine pourBackRoutine(float shownFrom, float intoShownFrom);
  void endPourBack();
  // Writes a level to the material (and the wave) without changing the fill amount.
  void showFill(float f);
  float preTilt_ = 0;  // the signed tilt the glide to the receiver ends at
  void releaseReceiver();
  void placeWave();
  // The board's upper edge (world y); +infinity without one.
  float pourCeilingY() const;

};

}  // namespace game
