/*
 * Carries a text command from input to a JSON reply and builds the reports that describe the
 * running game. Driver::run reads a line, handle parses it and turns exceptions into an "ok" false
 * reply, and dispatch finds the row in the command table and calls its function, which may call
 * back into the report methods here. The reports read the live world afresh on each call, so they
 * show the moment of the command. Within the driver only the quit flag steers the loop: a command
 * sets it, and run tests it before reading on.
 */
#include "app/driver.h"
#include "app/driver_boards.h"
#include "app/driver_command.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "engine/core/camera.h"
#include "game/board/colour_symbols.h"
#include "game/board/layer_symbols.h"
#include "game/progress/par_tracker.h"
#include "game/shell/play_sfx_when_click.h"
#include "game/modes/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/board/tube_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/select_mode_popup.h"
#include "game/board/tube_display.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"
#include "game/progress/game_manager.h"
#include "game/progress/hint_controller.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/ui_guide.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/ads_manager.h"
#include "game/progress/shop_ui.h"
#include "game/shell/main_ui.h"
#include "game/shell/save_notice.h"
#include "game/shell/settings_ui.h"

namespace app {
namespace {
using json = nlohmann::ordered_json;

// Reads the object's own switch, not its parents', so a part can count as shown here while
// something above it is hidden. A missing object counts as not shown.
bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }

// Reports the widgets as they stand, such as the price label's text and which buttons are switched
// on, so a reply can reveal a tile whose look disagrees with its itemState.
json shopState(const game::ShopUI& shop) {
  json tiles = json::array();
  for (const game::ShopItemUI* t : shop.tiles()) {
    // The row below reads the id through itemData, so a tile with no item has nothing to report
    // and is left out; positions in "tiles" can therefore differ from those in shop.tiles().
    if (!t->itemData) continue;
    tiles.push_back({{"id", t->itemData->id},
                     {"itemType", game::itemTypeText(t->itemType)},
                     {"itemState", game::itemStateName(t->itemState)},
                     {"priceText", t->price ? json(t->price->text) : json(nullptr)},
                     {"note", t->noteText()},
                     {"shows",
                      {{"price", shown(t->buttonPurchase)},
                       {"watch", shown(t->buttonWatchADs)},
                       {"use", shown(t->buttonUse)},
                       {"inUse", shown(t->labelInUse)},
                       {"equippedBorder", shown(t->borderEquiped)},
                       {"equippedTick", shown(t->iconEquiped)},
                       {"lock", shown(t->borderLock)}}}});
  }
  static const char* const kTabNames[] = {"Tube", "Background", "PourEffect"};
  // openCategory() indexes kTabNames, so the range test below must grow with that array. Category
  // 1 gives "Background"; -1 or 3 gives null instead of reading outside the array.
  const int32_t tab = shop.openCategory();
  return json{{"gold", shop.currentGold ? json(shop.currentGold->text) : json(nullptr)},
              {"tab", tab >= 0 && tab < 3 ? json(kTabNames[tab]) : json(nullptr)},
              {"tiles", tiles}};
}

// A card's button is reported with its card under state.board, not among the controls.
bool onACard(const engine::GameObject& o) { return o.parent() && o.parent()->getComponent<game::LevelCard>(); }

// Gives one array of colours for each miniature tube, in the order of the grid's children. A card
// without a grid gives an empty array, not null, so "previewTubes" is an array in both cases.
json previewOf(const game::LevelCard& card) {
  json tubes = json::array();
  const engine::GameObject* preview = card.grid ? &card.grid->gameObject() : nullptr;
  if (!preview) return tubes;
  for (const engine::GameObject* mini : preview->children()) {
    const auto* display = mini->getComponent<game::TubeDisplay>();
    if (!display) continue;
    json layers = json::array();
    for (const engine::ImageLayer* l : display->colorImages)
      if (l && l->enabled) layers.push_back(engine::toHex(l->color));
    // Pushed even when no layer was enabled: an empty miniature stays in the list as [] and the
    // tubes after it keep their positions.
    tubes.push_back(layers);
  }
  return tubes;
}

// The object's own text wins, then that of the first direct child that has one. Deeper descendants
// are not searched, and a control without such a label gives an empty string.
std::string textOf(const engine::GameObject& o) {
  if (auto* t = o.getComponent<engine::Text>()) return t->text;
  for (auto* c : o.children())
    if (auto* t = c->getComponent<engine::Text>()) return t->text;
  return "";
}
}  // namespace

const game::ShopUI* openShop(engine::World& w) {
  // A shop already marked for destruction is passed over, so one on its way out is not reported as
  // open.
  for (auto& o : w.objects())
    if (const auto* shop = o->getComponent<game::ShopUI>(); shop && !o->destroyPending() && shop->isActiveAndEnabled())
      return shop;
  return nullptr;
}

game::LevelBoardUI* openBoard(engine::World& w) {
  game::LevelBoardUI* found = nullptr;
  // The callback has no way to end the walk early, so the test on `found` is what keeps the first
  // open board instead of the last.
  w.forEach<game::LevelBoardUI>([&](game::LevelBoardUI& b) {
    if (!found && b.isOpen()) found = &b;
  });
  return found;
}

int Driver::run(std::istream& in, std::ostream& out) {
  std::string line;
  // quit_ is tested before getline, so after a quit command the loop ends at once instead of
  // waiting for another line.
  while (!quit_ && std::getline(in, line)) {
    // A blank line gets no reply at all, so a caller that counts replies must count only lines
    // with content. The "\r" in the set makes an empty line with a Windows ending blank too.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const json reply = handle(line);
    app_.waitForSaves();  // what the reply shows as done is on disk before it is read
    // A reply may quote the line back; bytes that are not UTF-8 are replaced, never thrown over.
    out << reply.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // The other side may wait for this reply before it sends its next line. Left in the buffer,
    // the reply would keep both sides waiting.
    out.flush();
  }
  if (!quit_) app_.quit();  // end of input: leave as the application does
  return 0;
}

json Driver::handle(const std::string& line) {
  json cmd;
  // Parsing has its own try block so that only malformed input is reported as "bad JSON". A JSON
  // exception thrown later, inside a command, is reported with its own message.
  try {
    cmd = json::parse(line);
  } catch (const json::exception& e) {  // a syntax error, or a number beyond the double range
    return json{{"ok", false}, {"error", std::string("bad JSON: ") + e.what()}};
  }
  if (!cmd.is_object()) return json{{"ok", false}, {"error", "a command is a JSON object"}};
  // The order of the handlers matters: CommandError and json::exception both derive from
  // std::exception, so the general handler must come last or it would take them and add its "the
  // command failed" prefix.
  try {
    return dispatch(cmd);
  } catch (const CommandError& e) {
    return json{{"ok", false}, {"error", e.what()}};
  } catch (const json::exception& e) {
    return json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    return json{{"ok", false}, {"error", std::string("the command failed: ") + e.what()}};
  }
}

// Down is queued before Up and both at the same point, so the press has no travel between its two
// ends. Nothing has reacted when this returns: a state read before the next frame still shows the
// game before the tap.
void Driver::tapScreen(engine::Vec2 p) {
  auto& in = app_.world().input();
  in.queuePointer({engine::PointerEvent::Type::Down, p, 0});
  in.queuePointer({engine::PointerEvent::Type::Up, p, 0});
}

json Driver::dispatch(const json& cmd) {
  // `cmd` is const, and operator[] on a const JSON object must not be given an absent key, hence
  // contains() first. A missing name, a name that is not text and an empty one all end as "" and
  // share one refusal.
  const std::string name = cmd.contains("cmd") && cmd["cmd"].is_string() ? cmd["cmd"].get<std::string>() : "";
  if (name.empty()) throw CommandError("missing \"cmd\"");
  const DriverCommand* command = findDriverCommand(name);
  if (!command) throw CommandError("unknown command \"" + name + "\"");
  // The whole object is passed on: the row's function reads and checks its own fields, and its
  // return value becomes the reply unchanged.
  return command->run(*this, cmd);
}

// The level's keys are written in both branches below, with null (or an empty array for "tubes")
// when no level is loaded, so a reader can rely on them. A key added to one branch must be added
// to the other. "shop" and "board" differ: they are left out while closed.
json Driver::state() {
  engine::World& w = app_.world();
  json s;
  s["scene"] = w.activeScene();
  s["paused"] = app_.paused();
  auto* gc = controller();
  engine::Camera* cam = engine::Camera::main();
  // Both tests are needed: the controller can be there while it has no level data, and then the
  // other branch answers.
  if (gc && gc->levelData) {
    s["mode"] = game::gameModeName(gc->gameMode);
    s["level"] = gc->level;
    s["levelText"] = gc->levelText ? json(gc->levelText->text) : json(nullptr);
    s["tubesToComplete"] = gc->tubesToComplete;
    s["completedTube"] = gc->completedTube;
    s["tubeCount"] = gc->tubeCount;
    json selected = nullptr;
    json tubes = json::array();
    for (std::size_t i = 0; i < gc->tubes.size(); ++i) {
      const game::TubeController* t = gc->tubes[i];
      // Each tube adds exactly one row to "tubes", so this index also points at the right row of
      // the reply. It stays null when no tube is the firstBottle.
      if (t == gc->firstBottle) selected = i;
      json layers = json::array();
      for (int k = 0; k < t->numberOfColorsInBottle; ++k) layers.push_back(engine::toHex(t->bottleColors[static_cast<std::size_t>(k)]));
      // Holds the positions that are covered, not flags: covers active at 0 and 2 give [0, 2], and
      // a tube without active covers gives [].
      json covered = json::array();
      for (int k = 0; k < 3; ++k)
        if (t->blocks[static_cast<std::size_t>(k)] && t->blocks[static_cast<std::size_t>(k)]->activeSelf()) covered.push_back(k);
      json coversShown = json::array();  // drawn: a cover stays until the liquid above it has poured out
      for (int k = 0; k < 3; ++k)
        if (t->coverLooks[static_cast<std::size_t>(k)] && t->coverLooks[static_cast<std::size_t>(k)]->activeSelf()) coversShown.push_back(k);
      // The colour symbol on each layer while the player has them on (null on a covered layer).
      json symbols = nullptr;
      // Null for the whole list means the symbols are switched off; a null inside the list means
      // that one layer has no symbol to show.
      if (game::LayerSymbols::switchedOn()) {
        symbols = json::array();
        for (int k = 0; k < t->numberOfColorsInBottle; ++k) {
          const int sym = t->layerSymbol(k);
          symbols.push_back(sym >= 0 ? json(std::string(game::symbols::nameOf(sym))) : json(nullptr));
        }
      }
      // Without a camera both positions stay empty arrays, and "slot" also stays empty when the
      // tube has no posPoint, so a reader must check the length before taking x and y.
      json screen = json::array();
      json slot = json::array();
      if (cam) {
        const engine::Vec2 p = cam->worldToScreen(t->transform().position());
        screen = {p.x, p.y};
        if (t->posPoint) {
          // Goes through the same camera as "screen", so the two can be compared directly to see
          // whether the tube stands at its posPoint.
          const engine::Vec2 q = cam->worldToScreen(t->posPoint->transform().position());
          slot = {q.x, q.y};
        }
      }
      tubes.push_back({{"instanceIndex", t->instanceIndex},
                       {"layers", layers},
                       {"covered", covered},
                       {"coversShown", coversShown},
                       {"symbols", symbols},
                       {"completed", t->isCompleted},
                       {"interactable", t->interactable},
                       {"canMove", t->canMove},
                       {"liftable", gc->liftable(*t)},
                       {"selected", t == gc->firstBottle},
                       {"screen", screen},
                       {"slot", slot},
                       {"skin", t->skinID}});
    }
    s["selected"] = selected;
    s["tubes"] = tubes;
    s["background"] = gc->backgroundID;
    s["pourStream"] = gc->pourLook;
    s["extraTubeCount"] = gc->extraTubeCount;
    if (const game::DailyChallengeController* d = gc->dailyChallengeCon)
      s["daily"] = {{"isActive", d->isActive}, {"isAvailable", d->isAvailable}, {"timer", d->timer},
                    {"score", d->score}, {"spawnSpace", d->spawnSpace},
                    {"timerText", d->timerText ? json(d->timerText->text) : json(nullptr)},
                    {"clockWarning", d->clockWarning()}};
    else
      s["daily"] = nullptr;
    s["lastResult"] = nullptr;
    // "lastResult" is null until the tracker holds a result. Within a result, "shortest" is null
    // when no value is held, and a star count of 0 becomes null, so a number in "stars" is at
    // least 1.
    if (const game::ParTracker* par = game::ParTracker::instance.get(); par && par->lastResult) {
      const game::ParTracker::Result& r = *par->lastResult;
      s["lastResult"] = {{"pours", r.pours},
                         {"shortest", r.shortest ? json(*r.shortest) : json(nullptr)},
                         {"stars", r.stars > 0 ? json(r.stars) : json(nullptr)}};
    }
    s["hint"] = nullptr;
    if (const game::HintController* h = game::HintController::instance.get(); h && h->showing())
      s["hint"] = {{"from", h->shownFrom()}, {"to", h->shownTo()}};
  } else {
    s["mode"] = nullptr;
    s["level"] = nullptr;
    s["levelText"] = nullptr;
    s["tubesToComplete"] = nullptr;
    s["completedTube"] = nullptr;
    s["tubeCount"] = nullptr;
    s["selected"] = nullptr;
    s["tubes"] = json::array();
    s["background"] = nullptr;
    s["pourStream"] = nullptr;
    s["extraTubeCount"] = nullptr;
    s["daily"] = nullptr;
    s["lastResult"] = nullptr;
    s["hint"] = nullptr;
  }
  json controls = json::array();
  json panels = json::array();
  // One pass over the world fills both lists, so rows follow object order. A name may occur more
  // than once, and hidden controls are listed too, with "active" false.
  for (auto& o : w.objects()) {
    if (o->destroyPending()) continue;
    // The `continue` drops a card's button from the whole pass, including the touch area below.
    // The else-if chain then gives an object at most one row, as a button first and a toggle
    // otherwise.
    if (auto* b = o->getComponent<engine::Button>(); b && onACard(*o))
      continue;
    else if (b)
      controls.push_back({{"name", o->name()}, {"active", o->activeInHierarchy()}, {"interactable", b->interactable}, {"text", textOf(*o)}});
    else if (auto* t = o->getComponent<engine::Toggle>())
      controls.push_back({{"name", o->name()}, {"active", o->activeInHierarchy()}, {"interactable", t->interactable},
                          {"text", textOf(*o)}, {"isOn", t->isOn()}});
    // controls.back() below is this object's own row only because the chain above has just added
    // one for a button or toggle. Without the component test here, the touch area would land on
    // another control's row, or on an empty list.
    if (const auto* p = o->getComponent<game::PlaySFXWhenClick>();
        p && (o->getComponent<engine::Button>() || o->getComponent<engine::Toggle>())) {
      const engine::Rect r = p->touchRect();
      controls.back()["touch"] = {r.x, r.y, r.width, r.height};
    }
    if (const auto* ui = o->getComponent<game::MainUI>(); ui && ui->isActiveAndEnabled() && ui->isOpen())
      panels.push_back(o->name());
    // Open or closed is judged by the settings panel, but the name reported is that of the object
    // that carries the component.
    if (const auto* s = o->getComponent<game::SettingsUI>(); s && s->panel && s->panel->activeInHierarchy())
      panels.push_back(o->name());
    // The labels and badges that show booster state.
    if (const auto* z = o->getComponent<game::UIToolZone>()) {
      // Hides the file's own shown() inside this block. It adds a row without "interactable",
      // since these are marks to read and not controls to press, and it skips a missing component.
      auto shown = [&](const engine::Component* c, const std::string& text) {
        if (c) controls.push_back({{"name", c->gameObject().name()}, {"active", c->gameObject().activeInHierarchy()}, {"text", text}});
      };
      // The text argument is worked out before the lambda can test for null, so the label needs
      // its own check here.
      for (const game::UIToolZone::BoosterWidgets& b : z->widgets) shown(b.countText, b.countText ? b.countText->text : "");
      for (const game::UIToolZone::BoosterWidgets& b : z->widgets) shown(b.byAds, "");
      const game::GameController* g = controller();
      if (g && g->speedUpCon && g->speedUpCon->runningMark)
        shown(g->speedUpCon->runningMark->getComponent<engine::Image>(), "");
    }
    // The hint's words and its mark on the button while it searches.
    if (const auto* h = o->getComponent<game::HintController>()) {
      if (h->note)
        controls.push_back({{"name", h->note->gameObject().name()}, {"active", h->note->gameObject().activeInHierarchy()},
                            {"text", h->note->text}});
      if (h->thinking) controls.push_back({{"name", h->thinking->name()}, {"active", h->thinking->activeInHierarchy()}, {"text", ""}});
    }
    if (const auto* b = o->getComponent<game::LevelBoardUI>(); b && b->isOpen()) panels.push_back(o->name());
    if (const auto* n = o->getComponent<game::SaveNotice>(); n && n->message)
      controls.push_back({{"name", n->message->gameObject().name()}, {"active", n->message->gameObject().activeInHierarchy()},
                          {"text", n->message->text}});
    // Title and content are separate rows, each under its own object's name; a missing one is
    // skipped.
    if (const auto* g = o->getComponent<game::UIGuide>())
      for (const engine::Text* t : {g->title, g->content})
        if (t)
          controls.push_back({{"name", t->gameObject().name()}, {"active", t->gameObject().activeInHierarchy()}, {"text", t->text}});
    // The lock hints of the mode popup's entries.
    if (const auto* popup = o->getComponent<game::SelectModePopup>())
      for (const engine::Text* hint : {popup->unlockTextDaily, popup->unlockTextFever, popup->unlockTextMystery})
        if (hint)
          controls.push_back({{"name", hint->gameObject().name()}, {"active", hint->gameObject().activeInHierarchy()},
                              {"text", hint->text}});
  }
  {
    const game::UserData* u = game::GameManager::instance ? game::GameManager::instance->userData.get() : nullptr;
    // Taken from the controller even when it has no level data, unlike the level keys above.
    const game::SpeedUpController* speed = gc ? gc->speedUpCon : nullptr;
    // Two sources side by side: "isActive" comes from the level's controller and "isSpeedingUp"
    // from the player's data, so they can differ. Without their source the flags are false and the
    // count is 0.
    s["speedUp"] = {{"isActive", speed && speed->isActive},
                    {"isSpeedingUp", u && u->isSpeedingUp},
                    {"maxAvailableLevelSpeedingUp", u ? u->maxAvailableLevelSpeedingUp : 0}};
  }
  s["controls"] = controls;
  s["panels"] = panels;
  if (const game::ShopUI* shop = openShop(w)) s["shop"] = shopState(*shop);
  if (game::LevelBoardUI* board = openBoard(w)) s["board"] = boardState(*board);
  s["editor"] = editorState();
  // The ad on screen: the full-screen format covering the game (null: none), and the banner strip.
  const auto fullScreen = app_.ads().showingFullScreen();
  const game::AdsManager* ads = game::AdsManager::instance.get();
  s["ad"] = {{"showing", fullScreen ? json(std::string(services::adFormatName(*fullScreen))) : json(nullptr)},
             {"banner", ads && ads->slotState(services::AdFormat::Banner) == services::AdSlotState::Showing}};
  // The player's data arrives as JSON text and is parsed again so that it nests as an object
  // rather than a quoted string. Text that did not parse would throw, and handle() would then
  // answer with an error instead of any state.
  if (game::GameManager::instance && game::GameManager::instance->userData)
    s["player"] = json::parse(game::GameManager::instance->userData->ToJSonString());
  else
    s["player"] = nullptr;
  s["saveError"] = app_.saveError().empty() ? json(nullptr) : json(app_.saveError());
  return s;
}

// Every label drawn: its name, text, colour as drawn (alpha included) and where its letters go on the
// 1080 x 1920 screenshot (left, top, width, height in pixels); `disabled` when it names a control that
// takes no presses (drawn faded, as inactive controls are).
json Driver::labels() {
  json list = json::array();
  for (auto& o : app_.world().objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    const auto* t = o->getComponent<engine::Text>();
    engine::Rect r;
    // The order of the tests matters: lettersRect() is called only on a text that exists and is
    // enabled, and it is what fills `r` for the row below.
    if (!t || !t->enabled() || !t->lettersRect(r)) continue;
    const auto* b = o->getComponent<engine::Button>();
    // A label may sit on the button itself or directly under it. Only those two levels are
    // searched, so text nested deeper is reported as not disabled.
    if (!b && o->parent()) b = o->parent()->getComponent<engine::Button>();
    const bool disabled = b && !b->interactable;
    engine::Color c = t->color;
    // The fade scales the label's own alpha instead of replacing it: 0.8 becomes 0.36.
    if (disabled) c.a *= 0.45f;
    constexpr float kHalfW = engine::kReferenceWidth / 2, kHalfH = engine::kReferenceHeight / 2;
    // Turns a rectangle measured from the centre with y upwards into one measured from the top
    // left with y downwards. On 1080 x 1920 the halves are 540 and 960, so x -100, y 50, width
    // 200, height 40 gives left 440 and top 960 - 90 = 870.
    list.push_back({{"name", o->name()},
                    {"text", t->text},
                    {"color", engine::toHex(c)},
                    {"rect", {kHalfW + r.x, kHalfH - (r.y + r.height), r.width, r.height}},
                    {"disabled", disabled}});
  }
  return list;
}

json Driver::ads() {
  json a;
  a["provider"] = app_.adsProvider();
  json formats = json::object();
  const game::AdsManager* m = game::AdsManager::instance.get();
  // Every format gets an entry: without an ads manager each reads as the Empty state, so the keys
  // do not depend on the manager.
  for (services::AdFormat f : services::kAdFormats)
    formats[std::string(services::adFormatName(f))] = std::string(services::adSlotStateName(m ? m->slotState(f) : services::AdSlotState::Empty));
  a["formats"] = formats;
  a["bannerViews"] = m ? m->bannerViewCount() : 0;
  json shows = json::array();
  // The record of shows is kept by AdsSdkBase, so a service of another kind fails the cast and
  // "shows" stays an empty list.
  if (auto* base = dynamic_cast<services::AdsSdkBase*>(&app_.ads()))
    for (const auto& s : base->shows()) shows.push_back({{"format", services::adFormatName(s.format)}, {"outcome", s.outcome}});
  a["shows"] = shows;
  return a;
}

json Driver::boardState(game::LevelBoardUI& board) {
  json b;
  b["mode"] = game::gameModeName(board.mode());
  const engine::ScrollView* view = board.scrollView;
  const engine::ScrollGridLayout* grid = board.cardGrid;
  b["scroll"] = view ? view->offset() : 0.0f;
  b["maxScroll"] = view ? view->maxOffset() : 0.0f;
  b["currentLevel"] = board.currentLevel();
  json cards = json::array();
  // Lists only cards in view, so a caller has to scroll to see the others. A board without its
  // view, grid or cards still replies, with an empty list.
  if (view && grid && !board.cards().empty()) {
    // The rows any part of which the viewport shows.
    const float top = view->offset(), bottom = view->offset() + view->viewportHeight();
    for (const game::LevelCard* c : board.cards()) {
      // Levels count from 1 and the grid's cells from 0, hence the minus one: level 1 is cell 0.
      const float rowTop = grid->rowTop(grid->rowOf(c->level - 1));
      // A row that only touches an edge is out. With offset 300 and a viewport 1000 high the
      // window is 300 to 1300: a row at 100 with height 200 ends at 300 and is skipped, while one
      // at 1250 is partly visible and kept.
      if (rowTop + grid->cellSize.y <= top || rowTop >= bottom) continue;
      cards.push_back({{"level", c->level},
                       {"locked", c->locked()},
                       {"requiredLevelText", c->requiredLevelText ? json(c->requiredLevelText->text) : json("")},
                       {"interactable", c->button && c->button->interactable},
                       {"current", c->current()},
                       {"stars", c->shownStars()},
                       {"previewTubes", previewOf(*c)}});
    }
  }
  b["cards"] = cards;
  return b;
}

json Driver::prefs() {
  json list = json::array();
  for (const auto& e : app_.store().entries()) {
    // The type decides which member of the entry holds the value, and "type" passes that on, so a
    // reader can tell a float that happens to be whole from an int.
    switch (e.type) {
      case engine::PrefType::Int: list.push_back({{"key", e.key}, {"type", "int"}, {"value", e.i}}); break;
      case engine::PrefType::Float: list.push_back({{"key", e.key}, {"type", "float"}, {"value", e.f}}); break;
      case engine::PrefType::Text: list.push_back({{"key", e.key}, {"type", "text"}, {"value", e.s}}); break;
    }
  }
  return list;
}

}  // namespace app
