// The driver's presses: frames, taps, keys, controls by name, the shop's tiles and the level boards.
#include <cmath>
#include <cstdint>

#include "app/driver.h"
#include "app/driver_command.h"
#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"
#include "game/progress/shop_ui.h"
#include "game/progress/ui_tool_zone.h"

namespace app {
namespace {
using json = nlohmann::ordered_json;

// A handler refuses bad input by throwing CommandError before it changes the game. clickCard is
// the exception: its last check comes after it has scrolled the board and run a frame, so a
// refusal there leaves both done.
const DriverCommand kCommands[] = {
    {"frames", "`n` (1), `dt` (1/60)", "runs n frames of dt seconds; replies frame",
     [](Driver& d, const json& cmd) -> json {
       const int64_t n = cmd.contains("n") ? needInt(cmd, "n") : 1;
       const double dt = optNumber(cmd, "dt", 1.0 / 60);
       // An n of 0 is accepted: the loop runs nothing and the reply gives the current frame count.
       if (n < 0 || n > 10'000'000) throw CommandError("\"n\" must be from 0 to 10000000");
       // Written as a negation because NaN fails an ordered comparison: dt < 0 would let it
       // through, while !(dt >= 0) refuses it.
       if (!(dt >= 0) || dt > 10) throw CommandError("\"dt\" must be from 0 to 10 seconds");
       for (int64_t i = 0; i < n; ++i) d.app().frame(dt);
       json r = ok();
       r["frame"] = d.app().world().time().frameCount;
       return r;
     }},

    {"tap", "`tube`", "press and release at the centre of that tube (its place in state.tubes), through the hit test",
     [](Driver& d, const json& cmd) -> json {
       const int64_t i = needInt(cmd, "tube");
       auto* gc = controller();
       if (!gc) throw CommandError("no level is loaded");
       // Compared as a signed 64-bit number before the cast to size_t below, which would turn -1
       // into a huge index.
       if (i < 0 || i >= static_cast<int64_t>(gc->tubes.size()))
         throw CommandError("no tube " + std::to_string(i) + " (the board has " + std::to_string(gc->tubes.size()) + ")");
       engine::Camera* cam = engine::Camera::main();
       if (!cam) throw CommandError("no camera");
       d.tapScreen(cam->worldToScreen(gc->tubes[static_cast<std::size_t>(i)]->transform().position()));
       return ok();
     }},

    {"tapAt", "`x`, `y`", "the same at a screen pixel (origin top left, 1080 x 1920)",
     [](Driver& d, const json& cmd) -> json {
       // NaN marks a missing coordinate, since 0 is a real pixel and could not stand for "not
       // given".
       const double x = optNumber(cmd, "x", NAN), y = optNumber(cmd, "y", NAN);
       if (std::isnan(x) || std::isnan(y)) throw CommandError("\"x\" and \"y\" are required numbers");
       d.tapScreen({static_cast<float>(x), static_cast<float>(y)});
       return ok();
     }},

    {"key", "`key`", "presses and releases a key (such as \"3\" or \"Escape\") in the next frame",
     [](Driver& d, const json& cmd) -> json {
       const std::string key = needText(cmd, "key");
       if (key.empty()) throw CommandError("\"key\" must not be empty");
       // Only queued here, the press before the release: neither has an effect until a frame runs.
       d.app().world().input().queueKeyDown(key);
       d.app().world().input().queueKeyUp(key);
       return ok();
     }},

    {"click", "`control`", "presses the UI control of that name (see state.controls)",
     [](Driver& d, const json& cmd) -> json {
       const std::string control = needText(cmd, "control");
       for (auto& o : d.app().world().objects()) {
         // An object marked for destruction can still be in the list, so it is passed over for a
         // live one of the same name. A namesake with neither a Button nor a Toggle is passed over
         // too, by failing both tests below.
         if (o->name() != control || o->destroyPending()) continue;
         if (auto* b = o->getComponent<engine::Button>()) {
           // The first live button of that name decides: if it is inactive the command fails, and
           // no second one is looked for.
           if (!b->isActiveAndEnabled()) throw CommandError("control \"" + control + "\" is not active");
           if (!b->interactable) throw CommandError("control \"" + control + "\" is not interactable");
           b->click();
           return ok();
         }
         if (auto* t = o->getComponent<engine::Toggle>()) {
           if (!t->isActiveAndEnabled()) throw CommandError("control \"" + control + "\" is not active");
           if (!t->interactable) throw CommandError("control \"" + control + "\" is not interactable");
           t->click();
           return ok();
         }
       }
       throw CommandError("no control named \"" + control + "\"");
     }},

    {"undo", "", "presses the undo button (an error while it is not interactable)",
     [](Driver&, const json&) -> json {
       auto* gc = controller();
       if (!gc || !gc->moveRecorder || !gc->toolZone) throw CommandError("no level is loaded");
       // The press goes to toolZone and not through the button, so the button's own state has to
       // be asked here. A controller with no undoButton is let through.
       if (gc->undoButton && !gc->undoButton->interactable) throw CommandError("the undo button is not interactable");
       gc->toolZone->UndoButtonClick();
       return ok();
     }},

    {"clickItem", "`id`", "presses the open shop's tile of item `id` (buy, watch to unlock, or equip)",
     [](Driver& d, const json& cmd) -> json {
       const int64_t id = needInt(cmd, "id");
       const game::ShopUI* shop = openShop(d.app().world());
       if (!shop) throw CommandError("the shop is not open");
       for (game::ShopItemUI* t : shop->tiles()) {
         if (!t->itemData || t->itemData->id != id) continue;
         auto* b = t->gameObject().getComponent<engine::Button>();
         // A tile that is found but cannot be pressed gets its own message, apart from an id that
         // no tile carries, which runs out of the loop.
         if (!b || !b->isActiveAndEnabled()) throw CommandError("item " + std::to_string(id) + " is not on the open tab");
         b->click();
         return ok();
       }
       throw CommandError("the shop has no item " + std::to_string(id));
     }},

    {"scroll", "`dy`", "scrolls the open level board by dy reference pixels, as a drag let go",
     [](Driver& d, const json& cmd) -> json {
       game::LevelBoardUI* board = openBoard(d.app().world());
       if (!board || !board->scrollView) throw CommandError("no board is open");
       const double dy = optNumber(cmd, "dy", NAN);
       if (std::isnan(dy)) throw CommandError("\"dy\" is a required number");
       board->scrollView->dragBy(static_cast<float>(dy));
       return ok();
     }},

    {"clickCard", "`level`", "scrolls the open board's card of that level into view and presses it",
     [](Driver& d, const json& cmd) -> json {
       game::LevelBoardUI* board = openBoard(d.app().world());
       if (!board || !board->scrollView) throw CommandError("no board is open");
       const int64_t level = needInt(cmd, "level");
       // The range is tested before narrowing: level 4294967297 would otherwise become 1 and press
       // the wrong card.
       game::LevelCard* card = level >= INT32_MIN && level <= INT32_MAX ? board->card(static_cast<int32_t>(level)) : nullptr;
       if (!card) throw CommandError("the board has no card " + std::to_string(level));
       // Into view, one frame to show it, then a tap at its centre through the hit test (next frame).
       board->scrollToCard(card->level);
       // This is a full GameApp frame: the world steps and the autosave has its turn, so the
       // command itself moves the game on by 1/60 s.
       d.app().frame(1.0 / 60);
       const auto* rt = card->gameObject().getComponent<engine::RectTransform>();
       const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
       if (!canvas || !card->gameObject().activeInHierarchy())
         throw CommandError("card " + std::to_string(level) + " is not shown");
       // The rectangle is in canvas units, so its centre is converted before the tap: x 100 with
       // width 200 gives canvas x 200, which canvasToScreen turns into a screen position.
       const engine::Rect r = rt->canvasRect();
       d.tapScreen(canvas->canvasToScreen({r.x + r.width / 2, r.y + r.height / 2}));
       return ok();
     }},
};
}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const DriverCommand> inputCommands() { return kCommands; }

}  // namespace app
