/*
 * Runs an ad network inside the game on one clock, HouseAds::now_, which moves only when
 * HouseAdView::update calls tick. Work queued with after (load answers, show events, link
 * openings) runs at the start of a tick; the tick then refreshes the banner and the full-screen
 * card. attach builds the whole view once and leaves both parts hidden, so show and tick merely
 * fill in texts and switch objects on and off. card_ holds the one card on screen, and a nonzero
 * card_.ad marks it as showing. Presses reach the view as a pointer target, become button clicks
 * there, and end in closeCard, clickCard or clickBanner.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/alpha_group.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace services {

namespace {
constexpr int kSortingOrder = 20000;           // above every panel and effect of the game
constexpr int kPointerOrder = 1'000'000;       // takes presses before anything of the game
constexpr double kBannerRotateSeconds = 30;    // a new banner promotion (and impression) this often
constexpr double kInitSeconds = 0.25;          // the network's start-up
// A card's alpha climbs from 0 to 1 over this time, in real seconds.
constexpr float kFadeSeconds = 0.2f;
constexpr float kBannerPillWidth = 340;        // room for "Play mystery levels"
const engine::Color kBackdropColour{0.02f, 0.02f, 0.06f, 0.88f};
const engine::Color kInk{0.16f, 0.11f, 0.30f, 1};
const engine::Color kInkSoft{0.30f, 0.24f, 0.46f, 1};
}  // namespace

// Built once on the first call and kept until the program ends, so the indices and link pointers
// taken from it stay valid. The order here is the order of rotation in nextPromotion.
const std::vector<HousePromotion>& housePromotions() {
  static const std::vector<HousePromotion> list{
      {"images/ad_fever.png", "Fever mode", "Hand-made boards, each hotter", "Play fever mode", "mode/fever"},
      {"images/ad_mystery.png", "Mystery levels", "What hides under the covers?", "Play mystery levels", "mode/mystery"},
      {"images/ad_skin.png", "The crystal tube", "Pour through cut glass", "See it in the shop", "shop/tubes"},
      {"images/ad_daily.png", "The daily run", "A fresh timed board every day", "Play the daily run", "mode/daily"},
      {"images/ad_theme.png", "Ocean theme", "Sort your colours by the sea", "See it in the shop", "shop/themes"},
  };
  return list;
}

// ---- the view ----------------------------------------------------------------------------------------

class HouseAdView : public engine::Component, public engine::PointerTarget {
 public:
  // Set by attach and cleared by the HouseAds destructor, hence the tests before each use.
  HouseAds* network = nullptr;

  // attach fills this and the pointers below. hitTestScreen and controlAt use full and banner
  // without a null test, so both must be set before pointer events arrive.
  engine::GameObject* banner = nullptr;
  engine::Image* bannerPicture = nullptr;
  engine::Text* bannerTitle = nullptr;
  engine::Text* bannerLine = nullptr;
  engine::Button* bannerButton = nullptr;
  engine::Text* bannerAction = nullptr;
  engine::GameObject* bannerActionPill = nullptr;

  engine::GameObject* full = nullptr;
  engine::AlphaGroup* fade = nullptr;
  engine::Text* header = nullptr;
  engine::Image* picture = nullptr;
  engine::Text* title = nullptr;
  engine::Text* line = nullptr;
  engine::Text* timer = nullptr;
  engine::GameObject* closeObj = nullptr;
  engine::Button* closeButton = nullptr;
  engine::GameObject* actionObj = nullptr;
  engine::Button* actionButton = nullptr;
  engine::Text* actionLabel = nullptr;
  engine::GameObject* progress = nullptr;
  engine::RectTransform* progressFill = nullptr;
  engine::Text* footer = nullptr;
  engine::Text* countdown = nullptr;  // the rewarded card's big seconds
  // The number last written into the countdown texts, so tick rewrites them only when the whole
  // second changes; -1 means no number is on show.
  int shownSeconds_ = -1;

  engine::PointerLayer pointerLayer() const override { return engine::pointerLayerOf(gameObject()); }
  int pointerOrder() const override { return kPointerOrder; }

  bool hitTestScreen(engine::Vec2 screen) const override {
    if (full->activeSelf()) return true;  // a full-screen card takes every press
    // With no card up, presses outside the strip are not claimed and stay with the game.
    return banner->activeSelf() && inside(banner, screen);
  }
  void onPointerDown(const engine::PointerEvent& e) override {
    pressed_ = controlAt(e.screen);
    if (pressed_) pressed_->pressed = true;
  }
  // A click needs the press and the release on the same control: sliding off before letting go
  // cancels it, and so does the control being hidden in between. pressed_ is cleared before click
  // runs its callbacks.
  void onPointerUp(const engine::PointerEvent& e) override {
    engine::Button* b = pressed_;
    pressed_ = nullptr;
    if (!b) return;
    b->pressed = false;
    if (controlAt(e.screen) == b) b->click();
  }
  void onEnable() override { world().addPointerTarget(this); }
  void onDisable() override { world().removePointerTarget(this); }
  void onDestroy() override {
    // attach may already have put another view in view_, so only the view still in use may mark
    // the card as gone.
    if (network && network->view_.get() == this) network->card_.ad = 0;
  }

  void update() override {
    // Unscaled time is required: show sets the time scale to 0, and on scaled time the card's own
    // fade and countdown would stop with the game.
    if (network) network->tick(world().time().unscaledDeltaTime);
  }

  static void showPromotion(engine::Image* img, int index) {
    img->sprite = housePromotions()[static_cast<std::size_t>(index)].picture;
  }

  // False when the object has no RectTransform or no canvas. The screen point is converted first
  // because canvasRect is in canvas units.
  static bool inside(const engine::GameObject* o, engine::Vec2 screen) {
    const auto* rt = o->getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas && rt->canvasRect().contains(canvas->screenToCanvas(screen));
  }

 private:
  engine::Button* controlAt(engine::Vec2 screen) const {
    if (full->activeSelf()) {
      // The action button is hidden on a rewarded card until the reward is earned, and the close
      // button on an interstitial until its delay is over, so hidden ones are passed over.
      for (engine::Button* b : {closeButton, actionButton})
        if (b->gameObject().activeInHierarchy() && inside(&b->gameObject(), screen)) return b;
      // A card hides the banner from presses even where the strip lies under the finger.
      return nullptr;
    }
    if (banner->activeSelf() && inside(banner, screen)) return bannerButton;
    return nullptr;
  }
  engine::Button* pressed_ = nullptr;
};

namespace {

// The anchor doubles as the pivot, so pos is the gap between the same point of parent and child.
// The close button with anchor {1, 1} and pos {-24, -24} has its top right corner 24 units in from
// the card's top right corner.
engine::GameObject* rect(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 anchor,
                         engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setAnchors(anchor, anchor);
  rt->setPivot(anchor);
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return o;
}

// Drawing order inside the view: the banner, then the backdrop, the card, what is on the card.
enum Layer : int { kBannerImage = 10, kBannerText = 11, kBackdrop = 100, kCard = 110, kOnCard = 120, kCardText = 130,
                   kButtonText = 140 };

// The default layer suits text lying on the card; banner and button labels have to pass their own.
engine::Text* text(engine::GameObject* o, float size, engine::Color colour, engine::TextAnchor align = engine::TextAnchor::Center,
                   bool shadow = false, int layer = kCardText) {
  auto* t = o->addComponent<engine::Text>();
  t->sortingOrder = layer;
  t->fontSize = size;
  t->color = colour;
  t->alignment = align;
  t->shadow = shadow;
  return t;
}

engine::Image* image(engine::GameObject* o, const char* sprite, int layer, engine::Color colour = {1, 1, 1, 1}) {
  auto* img = o->addComponent<engine::Image>();
  img->sortingOrder = layer;
  img->sprite = sprite;
  img->color = colour;
  return img;
}

}  // namespace

// ---- the network -------------------------------------------------------------------------------------

HouseAds::HouseAds(HouseAdSettings settings, uint64_t seed) : settings_(std::move(settings)), rng_(seed ^ 0x9e3779b97f4a7c15ull) {
  // A random start, so that sessions with different seeds need not open alike. nextPromotion steps
  // on before it picks, so the entry chosen here is normally not the first one shown.
  promotion_ = static_cast<int>(rng_() % housePromotions().size());
}

// The view belongs to the world and can outlive the network; with the pointer cleared, its update
// no longer calls tick.
HouseAds::~HouseAds() {
  if (HouseAdView* v = view_.get()) v->network = nullptr;
}

void HouseAds::attach(engine::World& w) {
  // Tasks still waiting are dropped without running, so loads in flight do not answer. now_ is not
  // reset; bannerShown_ at 0 makes the next tick fill the new view's banner.
  tasks_.clear();
  card_ = {};
  bannerShown_ = 0;
  engine::GameObject* root = w.createObject("HouseAds");
  w.dontDestroyOnLoad(root);
  root->addComponent<engine::RectTransform>();
  root->addComponent<engine::Canvas>()->portraitColumn = true;
  root->addComponent<engine::SortingGroup>()->sortingOrder = kSortingOrder;
  auto* v = root->addComponent<HouseAdView>();
  v->network = this;
  view_ = v;

  // The banner strip along the bottom.
  v->banner = w.createObject("AdBannerStrip", root);
  auto* brt = v->banner->addComponent<engine::RectTransform>();
  // Anchored to both bottom corners, so a width delta of 0 means the full width and only the
  // height is fixed.
  brt->setAnchors({0, 0}, {1, 0});
  brt->setPivot({0.5f, 0});
  brt->setSizeDelta({0, kBannerReserve});
  image(v->banner, "images/ad_banner.png", kBannerImage);
  v->bannerButton = v->banner->addComponent<engine::Button>();
  v->bannerButton->onClick.push_back([this] { clickBanner(); });
  v->banner->setName("AdBanner");
  v->bannerPicture = image(rect(w, v->banner, "AdBannerPicture", {0, 0.5f}, {36, 0}, {110, 110}), "", kBannerImage + 1);
  v->bannerTitle = text(rect(w, v->banner, "AdBannerTitle", {0, 0.5f}, {170, 22}, {520, 60}), 46, kInk, engine::TextAnchor::Left, false, kBannerText);
  v->bannerLine = text(rect(w, v->banner, "AdBannerLine", {0, 0.5f}, {170, -30}, {520, 44}), 30, kInkSoft, engine::TextAnchor::Left, false, kBannerText);
  engine::GameObject* pill = rect(w, v->banner, "AdBannerAction", {1, 0.5f}, {-30, 0}, {kBannerPillWidth, 88});
  image(pill, "images/button.png", kBannerImage + 1);
  v->bannerAction = text(rect(w, pill, "Label", {0.5f, 0.5f}, {0, 0}, {kBannerPillWidth, 88}), 32, {1, 1, 1, 1}, engine::TextAnchor::Center, true, kBannerText + 1);
  v->bannerActionPill = pill;
  text(rect(w, v->banner, "AdBannerTag", {1, 1}, {-10, -6}, {60, 28}), 22, kInkSoft, engine::TextAnchor::Center, false, kBannerText)->text = "AD";
  v->banner->setActive(false);

  // The full-screen card over a dark backdrop.
  v->full = w.createObject("AdFullScreen", root);
  auto* frt = v->full->addComponent<engine::RectTransform>();
  frt->setAnchors({0, 0}, {1, 1});
  frt->setSizeDelta({0, 0});
  v->full->addComponent<engine::FillScreen>();  // the backdrop dims the whole screen
  image(v->full, "", kBackdrop, kBackdropColour);
  v->fade = v->full->addComponent<engine::AlphaGroup>();
  engine::GameObject* card = rect(w, v->full, "AdCard", {0.5f, 0.5f}, {0, -20}, {920, 1500});
  image(card, "images/ad_card.png", kCard);
  text(rect(w, card, "AdTag", {0, 1}, {56, -44}, {360, 50}), 32, kInkSoft, engine::TextAnchor::Left)->text = "AD  |  colorpour";
  v->header = text(rect(w, card, "AdHeader", {0.5f, 0.5f}, {0, 590}, {860, 110}), 76, {1, 1, 1, 1}, engine::TextAnchor::Center, true);
  v->picture = image(rect(w, card, "AdPicture", {0.5f, 0.5f}, {0, 210}, {520, 520}), "", kOnCard);
  v->title = text(rect(w, card, "AdTitle", {0.5f, 0.5f}, {0, -160}, {860, 120}), 96, kInk);
  v->line = text(rect(w, card, "AdLine", {0.5f, 0.5f}, {0, -250}, {860, 70}), 46, kInkSoft);
  v->timer = text(rect(w, card, "AdTimer", {1, 1}, {-170, -44}, {360, 60}), 40, kInkSoft, engine::TextAnchor::Right);
  v->closeObj = rect(w, card, "AdCloseButton", {1, 1}, {-24, -24}, {104, 104});
  image(v->closeObj, "images/ad_close.png", kOnCard);
  v->closeButton = v->closeObj->addComponent<engine::Button>();
  v->closeButton->onClick.push_back([this] { closeCard(); });
  v->actionObj = rect(w, card, "AdActionButton", {0.5f, 0.5f}, {0, -480}, {560, 150});
  image(v->actionObj, "images/button.png", kOnCard);
  v->actionButton = v->actionObj->addComponent<engine::Button>();
  v->actionButton->onClick.push_back([this] { clickCard(); });
  v->actionLabel = text(rect(w, v->actionObj, "Label", {0.5f, 0.5f}, {0, 0}, {560, 150}), 56, {1, 1, 1, 1}, engine::TextAnchor::Center, true, kButtonText);
  v->progress = rect(w, card, "AdProgress", {0.5f, 0.5f}, {0, -345}, {700, 26});
  image(v->progress, "", kOnCard, {0.16f, 0.11f, 0.30f, 0.18f});
  // Anchored and pivoted at the left edge with width 0, so it grows to the right as tick widens it
  // up to the 700 of its track.
  engine::GameObject* fill = rect(w, v->progress, "AdProgressFill", {0, 0.5f}, {0, 0}, {0, 26});
  image(fill, "", kOnCard + 1, {0.98f, 0.55f, 0.25f, 1});
  // Shares its place with the action button. The two take turns: on a rewarded card the button
  // stays off until earnReward clears this text.
  v->countdown = text(rect(w, card, "AdCountdown", {0.5f, 0.5f}, {0, -480}, {400, 170}), 150, {0.98f, 0.50f, 0.22f, 1});
  v->footer = text(rect(w, card, "AdFooter", {0.5f, 0}, {0, 70}, {860, 56}), 38, kInkSoft);
  v->progressFill = fill->getComponent<engine::RectTransform>();
  v->full->setActive(false);
}

// The delay counts from now_. Even with 0 seconds the task waits for a later tick when added by
// another task, because tick collects the due ones before it runs them.
void HouseAds::after(double seconds, std::function<void()> run) { tasks_.push_back({now_ + seconds, std::move(run)}); }

double HouseAds::loadDelay() {
  // The distribution requires its lower bound not to exceed the upper. With settings of min 2 and
  // max 1 the max lifts the upper bound to 2 and the delay is 2 seconds.
  std::uniform_real_distribution<double> d(settings_.loadSecondsMin, std::max(settings_.loadSecondsMin, settings_.loadSecondsMax));
  return d(rng_);
}

// The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 fills each time.
bool HouseAds::fills() { return std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.fillRate; }

HouseLinkOffer HouseAds::offerFor(int promotion) const {
  // The default offer is Open with no line.
  if (!linkOffer) return {};
  return linkOffer(housePromotions()[static_cast<std::size_t>(promotion)].link);
}

// Banner and cards share promotion_, so they take turns through one rotation. With 5 entries and
// promotion_ at 3 the order tried is 4, 0, 1, 2, 3; the current one comes last, so it repeats if
// it is the only one not hidden.
int HouseAds::nextPromotion(HouseLinkOffer& offer) {
  const int n = static_cast<int>(housePromotions().size());
  for (int k = 1; k <= n; ++k) {
    const int i = (promotion_ + k) % n;
    offer = offerFor(i);
    if (offer.kind == HouseLinkOffer::Kind::Hidden) continue;
    promotion_ = i;
    return i;
  }
  promotion_ = (promotion_ + 1) % n;
  // Clears the Hidden answer left by the last try, so that callers treat the entry as open.
  offer = {};
  return promotion_;
}

bool HouseAds::backKey() {
  HouseAdView* v = view_.get();
  if (!card_.ad || !v) return false;
  // Goes through the button so that the key and a press share one path to closeCard.
  if (v->closeObj->activeInHierarchy()) v->closeButton->click();
  return true;
}

AdValue HouseAds::paid(AdFormat f) const {
  // The format's enum value is the index, so paidMicros must keep the order of AdFormat.
  return {settings_.paidMicros[static_cast<std::size_t>(f)], settings_.precision, settings_.currency};
}

void HouseAds::initialize(std::function<void()> done) { after(kInitSeconds, std::move(done)); }

AdHandle HouseAds::createBanner(std::string_view adUnitId, AdSize size) {
  Ad& ad = newAd(AdFormat::Banner, adUnitId);
  ad.size = size;
  return ad.handle;
}

void HouseAds::loadBanner(AdHandle banner) {
  // Captures the handle and not the Ad, and looks it up when the answer is due, since the banner
  // may have been destroyed while the load was waiting.
  after(loadDelay(), [this, banner] {
    Ad* ad = find(banner);
    if (!ad) return;
    if (fills()) {
      ad->loaded = true;
      if (ad->handlers.loaded) ad->handlers.loaded();
    } else if (ad->handlers.failedToLoad) {
      ad->handlers.failedToLoad({3, "No fill."});
    }
  });
}

void HouseAds::destroyBanner(AdHandle banner) { destroy(banner); }

void HouseAds::load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) {
  // Banners load through loadBanner; asked for here, nothing happens and done is not called.
  if (format == AdFormat::Banner) return;
  // The unit id is copied into a string because the view passed in need not live until the answer.
  after(loadDelay(), [this, format, unit = std::string(adUnitId), done = std::move(done)] {
    if (!fills()) {
      if (done) done({0, AdError{3, "No fill."}, ""});
      return;
    }
    Ad& ad = newAd(format, unit);
    ad.loaded = true;
    const AdHandle h = ad.handle;
    if (done) done({h, std::nullopt, "house " + std::string(adFormatName(format)) + " ad " + std::to_string(h) + " for " + unit});
  });
}

// Says nothing about another card being on screen; show tests that separately through card_.ad.
bool HouseAds::canShow(AdHandle h) const {
  const Ad* ad = find(h);
  return ad && ad->format != AdFormat::Banner && ad->loaded && !ad->shown && view_;
}

void HouseAds::show(AdHandle h, std::function<void(const AdReward&)> onReward) {
  Ad* ad = find(h);
  if (!ad || ad->format == AdFormat::Banner) return;
  HouseAdView* v = view_.get();
  if (!canShow(h) || card_.ad) {
    // A refused show still opens a record, so that endShow can close it as "fail" on a later tick.
    const std::size_t rec = beginShow(*ad);
    const AdError e = card_.ad ? AdError{4, "Another ad is showing."} : AdError{1, "The ad has already been shown."};
    // If showing_ names the refused ad, it goes back to the card really on screen, or to 0 when
    // there is none.
    if (showing_ == h) showing_ = card_.ad;
    // The error is captured by value, so the pointer handed to endShow refers to the task's own
    // copy and not to a local that is gone by then.
    after(0, [this, h, rec, e] { endShow(h, rec, "fail", &e); });
    return;
  }
  card_ = {};
  card_.ad = h;
  card_.format = ad->format;
  card_.record = beginShow(*ad);
  card_.onReward = std::move(onReward);
  card_.openedAt = now_;
  HouseLinkOffer offer;
  card_.promotion = nextPromotion(offer);
  card_.later = offer.kind == HouseLinkOffer::Kind::Later;
  engine::Time& time = v->world().time();
  // The scale is saved rather than taken to be 1, so a game already slowed or paused gets its own
  // value back in closeCard.
  card_.savedTimeScale = time.timeScale;
  time.timeScale = 0;  // the game stands still under the card

  const HousePromotion& p = housePromotions()[static_cast<std::size_t>(card_.promotion)];
  v->showPromotion(v->picture, card_.promotion);
  v->title->text = p.title;
  v->line->text = card_.later ? offer.line : p.line;
  v->header->text = card_.format == AdFormat::AppOpen ? "Welcome back!" : "";
  // The format decides before the offer: app-open says "Continue" even for a later promotion. A
  // rewarded card's label is replaced by "Collect" in earnReward before its button appears.
  v->actionLabel->text = card_.format == AdFormat::AppOpen ? "Continue" : card_.later ? "Keep playing" : p.action;
  v->actionObj->setActive(card_.format != AdFormat::Rewarded);
  v->progress->setActive(card_.format == AdFormat::Rewarded);
  // Rewarded and app-open cards can be closed from the start. An interstitial can only when its
  // delay is zero or negative; otherwise tick brings the button out.
  v->closeObj->setActive(card_.format != AdFormat::Interstitial || settings_.interstitialCloseAfter <= 0);
  v->timer->text.clear();
  v->countdown->text.clear();
  v->footer->text = card_.format == AdFormat::Rewarded ? "Watch to the end to earn your reward" : "Your game is paused";
  // Forces the next tick to write the countdown even if the last card stopped on the same number.
  v->shownSeconds_ = -1;
  v->fade->alpha = 0;
  v->full->setActive(true);
  const AdFormat format = card_.format;
  after(0, [this, h, format] {
    Ad* a = find(h);
    if (!a) return;
    // Copied because a handler may destroy the ad, which empties ad->handlers while they are still
    // being called.
    const AdEventHandlers handlers = a->handlers;
    if (handlers.opened) handlers.opened();
    if (handlers.impression) handlers.impression();
    if (handlers.paid) handlers.paid(paid(format));
  });
}

// Later events find no handlers to call. card_ is left alone, so a card on screen stays until it
// is closed.
void HouseAds::destroy(AdHandle h) {
  if (Ad* ad = find(h)) {
    ad->destroyed = true;
    ad->handlers = {};
  }
}

AdsSdkBase::Ad* HouseAds::visibleBanner() {
  Ad* b = current(AdFormat::Banner);
  return b && b->loaded ? b : nullptr;
}

void HouseAds::tick(double realSeconds) {
  now_ += realSeconds;
  // Due tasks, in order; a task may add more (they wait for a later tick).
  due_.clear();
  // Due tasks move to due_ before any runs, because a task may call after and grow tasks_ during
  // the loop. They run in the order they were added, not by due time: of two tasks due at 1.2 and
  // 1.1 in the same tick, the first added goes first. After an erase the next task sits at i, so i
  // does not advance.
  for (std::size_t i = 0; i < tasks_.size();) {
    if (tasks_[i].at <= now_) {
      due_.push_back(std::move(tasks_[i]));
      tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Task& t : due_)
    if (t.run) t.run();
  due_.clear();

  HouseAdView* v = view_.get();
  if (!v) return;

  // The banner: shown while the newest view is loaded; a new promotion every half minute.
  Ad* b = visibleBanner();
  v->banner->setActive(b != nullptr);
  // A new promotion is due when a different banner becomes the visible one or 30 real seconds have
  // passed. This goes on under a full-screen card too.
  if (b && (b->handle != bannerShown_ || now_ - bannerSince_ >= kBannerRotateSeconds)) {
    bannerShown_ = b->handle;
    bannerSince_ = now_;
    HouseLinkOffer offer;
    bannerPromotion_ = nextPromotion(offer);
    bannerLater_ = offer.kind == HouseLinkOffer::Kind::Later;
    const HousePromotion& p = housePromotions()[static_cast<std::size_t>(bannerPromotion_)];
    v->showPromotion(v->bannerPicture, bannerPromotion_);
    v->bannerTitle->text = p.title;
    v->bannerLine->text = bannerLater_ ? offer.line : p.line;
    v->bannerAction->text = p.action;
    v->bannerActionPill->setActive(!bannerLater_);  // nothing to press into yet
    const AdEventHandlers handlers = b->handlers;
    if (handlers.impression) handlers.impression();
    if (handlers.paid) handlers.paid(paid(AdFormat::Banner));
  }
  // Forgets the handle, so a banner that comes back gets a fresh promotion and impression at once
  // instead of waiting out the old interval.
  if (!b) bannerShown_ = 0;

  // The full-screen card.
  if (!card_.ad) return;
  const double shown = now_ - card_.openedAt;
  // After 0.1 s of the 0.2 s fade the alpha is 0.5; the min holds it at 1 from then on.
  v->fade->alpha = std::min(1.0f, static_cast<float>(shown) / kFadeSeconds);
  int seconds = -1;
  if (card_.format == AdFormat::Interstitial && !v->closeObj->activeSelf()) {
    const double left = settings_.interstitialCloseAfter - shown;
    if (left <= 0) {
      v->closeObj->setActive(true);
      v->timer->text.clear();
    } else {
      // Rounded up, so the text never reads 0 while the button is still hidden: with a delay of 5
      // and 3.2 s shown, 1.8 s are left and it says "Close in 2".
      seconds = static_cast<int>(std::ceil(left));
      if (seconds != v->shownSeconds_) v->timer->text = "Close in " + std::to_string(seconds);
    }
  } else if (card_.format == AdFormat::Rewarded && !card_.earned) {
    const double total = settings_.rewardedSeconds;
    const double left = total - shown;
    // The width is the share of time passed: 2.5 s of 10 gives 175 of 700. The clamp keeps a long
    // frame from drawing past the track.
    v->progressFill->setSizeDelta({static_cast<float>(700 * std::clamp(shown / total, 0.0, 1.0)), 26});
    if (left <= 0) {
      earnReward();
    } else {
      seconds = static_cast<int>(std::ceil(left));
      if (seconds != v->shownSeconds_) {
        v->timer->text = "Reward in " + std::to_string(seconds) + " s";
        v->countdown->text = std::to_string(seconds);
      }
    }
  }
  // Back at -1 once no countdown runs.
  v->shownSeconds_ = seconds;
}

void HouseAds::earnReward() {
  HouseAdView* v = view_.get();
  // Set before the callback. tick enters its rewarded branch only while this is false, so the
  // reward is given once per card.
  card_.earned = true;
  if (v) {
    v->timer->text = "Reward earned!";
    v->countdown->text.clear();
    v->footer->text = "Collect it and play on";
    // tick no longer sizes the bar after this, so the full width is set here.
    v->progressFill->setSizeDelta({700, 26});
    v->actionLabel->text = "Collect";
    v->actionObj->setActive(true);
  }
  if (card_.onReward) card_.onReward(AdReward{"Reward", 1});
}

void HouseAds::closeCard() {
  if (!card_.ad) return;
  // The card is copied and cleared, and the time scale restored, before endShow. If the end of
  // this show leads straight to another show, that call then finds no card in the way and saves
  // the game's real time scale rather than 0.
  const Card c = card_;
  card_ = {};
  if (HouseAdView* v = view_.get()) {
    v->full->setActive(false);
    v->world().time().timeScale = c.savedTimeScale;
  }
  // A rewarded card closed before its countdown ended is reported as "close", like the other
  // formats.
  endShow(c.ad, c.record, c.format == AdFormat::Rewarded && c.earned ? "reward" : "close");
}

void HouseAds::clickCard() {
  if (!card_.ad) return;
  // The action button: on an interstitial a click on the ad, which closes the card and leads to what
  // it promotes; on a rewarded card it collects the reward earned, on the welcome-back card it only
  // takes the player back to the game.
  // A promotion of what opens later has no way in yet: its "Keep playing" only closes the card.
  const AdFormat format = card_.format;
  // Format, later and link are read now because closeCard resets card_.
  const bool later = card_.later;
  const char* link = housePromotions()[static_cast<std::size_t>(card_.promotion)].link;
  // Counts as an ad click on app-open cards and on interstitials the player can use now, not for
  // collecting a reward or for "Keep playing". It is reported before the card closes.
  if (format != AdFormat::Rewarded && !(format == AdFormat::Interstitial && later))
    if (Ad* ad = find(card_.ad); ad && ad->handlers.clicked) ad->handlers.clicked();
  closeCard();
  if (format == AdFormat::Interstitial && !later) follow(link);
}

void HouseAds::clickBanner() {
  Ad* b = visibleBanner();
  if (!b || bannerLater_) return;  // a promotion of what opens later leads nowhere yet
  if (b->handlers.clicked) b->handlers.clicked();
  follow(housePromotions()[static_cast<std::size_t>(bannerPromotion_)].link);
  // Moving the start 30 s back makes the interval test in tick true: at now_ = 100 it becomes 70,
  // and 100 - 70 reaches the limit.
  bannerSince_ = now_ - kBannerRotateSeconds;  // the next promotion at once
}

// Keeping the bare pointer is enough, as the links passed in are string literals from
// housePromotions.
void HouseAds::follow(const char* link) {
  // After the click's report, which the ad manager hears at the start of the next frame.
  after(0, [this, link] {
    // Tested when the task runs, so without an openLink set at that time the click leads nowhere.
    if (openLink) openLink(link);
  });
}

}  // namespace services
