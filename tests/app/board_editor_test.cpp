// Boards of the player's own, driven through the automation driver in process: the editor painted,
// proved, shared and played to the win; its draft kept over a restart; level codes played and refused.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "game/modes/board_editor.h"
#include "game/modes/custom_board.h"
#include "harness.h"

namespace {

using nlohmann::ordered_json;
using json = nlohmann::ordered_json;

class BoardEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<testing_support::Game>();
    game->setPlayer(R"("bestLevel": 1, "isTutorial": false)");
    game->launch();
    driver = std::make_unique<app::Driver>(game->app());
  }
  json send(const json& c) {
    json r = driver->handle(c.dump());
    EXPECT_TRUE(r["ok"]) << c.dump() << " -> " << r.dump();
    return r;
  }
  void click(const std::string& control) { send({{"cmd", "click"}, {"control", control}}); }
  void frames(int n) { send({{"cmd", "frames"}, {"n", n}}); }
  json state() { return send({{"cmd", "state"}})["state"]; }
  json editor() { return state()["editor"]; }
  void openEditor() {
    click("SelectModeButton");
    frames(20);
    click("CreateEntryButton");
    frames(20);
    ASSERT_FALSE(editor().is_null());
  }
  // Runs frames until the editor's proof of the draft is in (it runs on a thread of its own).
  json proved() {
    for (int i = 0; i < 2000; ++i) {
      frames(1);
      json e = editor();
      if (!e["proving"]) return e;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the proof never came";
    return editor();
  }
  // Paints `layers` (tube by tube, bottom first) on an editor of that many filled tubes.
  void paint(const std::vector<std::vector<int>>& layers) {
    for (std::size_t t = 0; t < layers.size(); ++t)
      for (std::size_t k = 0; k < layers[t].size(); ++k) {
        click("EditorColour" + std::to_string(layers[t][k]));
        click("EditorSlot" + std::to_string(t) + "_" + std::to_string(k));
      }
  }
  bool panelOpen(const std::string& name) {
    const json s = state();
    for (const auto& p : s["panels"])
      if (p == name) return true;
    return false;
  }

  std::unique_ptr<testing_support::Game> game;
  std::unique_ptr<app::Driver> driver;
};

TEST_F(BoardEditing, APaintedBoardIsProvedSharedPlayedAndWon) {
  openEditor();
  // From the first draft (6 tubes, 2 empty) to 4 tubes, 2 of them empty.
  click("EditorTubesMinus");
  click("EditorTubesMinus");
  json e = editor();
  EXPECT_EQ(e["tubes"], 4);
  EXPECT_EQ(e["emptyTubes"], 2);
  EXPECT_EQ(e["line"], "Tap a colour, then a place in a tube");

  // Red 0, blue 8: one layer short, the line says which colour.
  paint({{0, 8, 0, 8}, {8, 0, 8}});
  e = editor();
  EXPECT_EQ(e["line"], "Each colour needs 4 layers: red has 3");
  EXPECT_EQ(e["layers"], json::parse("[[0,8,0,8],[8,0,8],[],[]]"));
  EXPECT_TRUE(e["verdict"].is_null());
  // Play and Share wait for a proved board.
  EXPECT_FALSE(driver->handle(R"({"cmd":"click","control":"EditorPlayButton"})")["ok"]);

  // A tap on a layer of the chosen colour clears it; the layers above settle down.
  click("EditorColour8");
  click("EditorSlot0_1");
  EXPECT_EQ(editor()["layers"][0], json::parse("[0,0,8]"));
  click("EditorColour0");
  click("EditorSlot0_2");  // a layer of another colour is painted over
  EXPECT_EQ(editor()["layers"][0], json::parse("[0,0,0]"));
  // Back to the board it was, then the last layer.
  click("EditorClearButton");
  EXPECT_EQ(editor()["layers"], json::parse("[[],[],[],[]]"));
  paint({{0, 8, 0, 8}, {8, 0, 8, 0}});
  e = proved();
  ASSERT_EQ(e["verdict"]["kind"], "winnable") << e.dump();
  EXPECT_EQ(e["line"], "Winnable in " + std::to_string(e["verdict"]["pours"].get<int>()) + " pours");
  EXPECT_GE(e["verdict"]["pours"].get<int>(), 6);

  // Share shows the code; the driver's levelCode reads the same from the draft.
  click("EditorShareButton");
  e = editor();
  ASSERT_TRUE(e["code"].is_string());
  const std::string code = e["code"];
  EXPECT_EQ(send({{"cmd", "levelCode"}})["code"], code);

  // Play: the board in its own mode.
  // Far enough on that a won main level would show an interstitial.
  game->player().bestLevel = 6;
  const int bestLevel = game->player().bestLevel;
  click("EditorPlayButton");
  frames(40);
  json s = state();
  EXPECT_EQ(s["mode"], "Custom");
  EXPECT_EQ(s["levelText"], "Your board");
  EXPECT_TRUE(s["editor"].is_null());
  ASSERT_EQ(s["tubes"].size(), 4u);
  EXPECT_EQ(s["tubesToComplete"], 2);
  EXPECT_EQ(send({{"cmd", "levelCode"}})["code"], code);
  // Won by taps alone.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {1, 3}, {1, 2}, {0, 3}}) {
    send({{"cmd", "tap"}, {"tube", a}});
    frames(1);
    send({{"cmd", "tap"}, {"tube", b}});
    frames(120);
  }
  frames(90);
  s = state();
  EXPECT_EQ(s["completedTube"], 2);
  EXPECT_TRUE(panelOpen("CustomComplete"));
  EXPECT_FALSE(panelOpen("LevelComplete"));
  // Nothing moved on: no progress, no interstitial, nothing stored as the mode to resume.
  EXPECT_EQ(game->player().bestLevel, bestLevel);
  const json ads = send({{"cmd", "ads"}})["ads"];
  for (const auto& show : ads["shows"]) EXPECT_NE(show["format"], "interstitial");
  EXPECT_NE(game->prefs().getInt("GameMode", 0), 4);

  // Play again: the same board afresh.
  click("CustomAgainButton");
  frames(40);
  s = state();
  EXPECT_EQ(s["mode"], "Custom");
  EXPECT_EQ(s["completedTube"], 0);
  // Edit: the editor, on this board; then Quit from the mode row: the main levels.
  click("CustomBoardEditButton");
  frames(20);
  EXPECT_EQ(editor()["layers"], json::parse("[[0,8,0,8],[8,0,8,0],[],[]]"));
  click("EditorCloseButton");
  frames(20);
  click("CustomBoardQuitButton");
  frames(40);
  EXPECT_NE(state()["mode"], "Custom");
  EXPECT_FALSE(game::CustomBoard::active());
}

TEST_F(BoardEditing, TheDraftSurvivesARestartAndAnUnreadableOneIsKeptAside) {
  openEditor();
  click("EditorTubesPlus");
  paint({{3, 3, 5}});
  const json before = editor();
  EXPECT_EQ(before["tubes"], 7);
  frames(60);  // the autosave's half second
  send({{"cmd", "relaunch"}});
  frames(40);
  openEditor();
  const json after = editor();
  EXPECT_EQ(after["tubes"], before["tubes"]);
  EXPECT_EQ(after["layers"], before["layers"]);
  EXPECT_EQ(after["colour"], 5);

  send({{"cmd", "setPref"}, {"key", "EditorDraft"}, {"text", R"({"tubes": 40, "empty": 1, "layers": []})"}});
  send({{"cmd", "relaunch"}});
  frames(40);
  openEditor();
  EXPECT_EQ(editor()["tubes"], 6);
  EXPECT_EQ(game->prefs().getString("EditorDraftCorrupt"), R"({"tubes": 40, "empty": 1, "layers": []})");
}

TEST_F(BoardEditing, RandomPutsAWinnableBoardOfTheChosenSizeOnTheEditor) {
  openEditor();
  click("EditorTubesPlus");  // 7 tubes, 2 empty: five colours
  click("EditorRandomButton");
  json e = proved();
  for (int i = 0; i < 50 && !e["verdict"].is_object(); ++i) e = proved();
  ASSERT_EQ(e["verdict"]["kind"], "winnable") << e.dump();
  EXPECT_EQ(e["tubes"], 7);
  EXPECT_EQ(e["emptyTubes"], 2);
  for (int t = 0; t < 5; ++t) EXPECT_EQ(e["layers"][t].size(), 4u);
}

TEST_F(BoardEditing, ACodeIsPlayedOrRefusedWithItsReasonAndTheGameGoesOn) {
  const json before = state();
  const json bad = driver->handle(R"({"cmd":"playCode","code":"not a code"})");
  EXPECT_FALSE(bad["ok"]);
  EXPECT_NE(bad["error"].get<std::string>().find("letters and digits only"), std::string::npos);
  // An unwinnable board: two full tubes of mixed colours and no room to pour.
  const std::string stuck = game::encodeLevelCode(game::BoardSpec{{{0, 1, 0, 1}, {1, 0, 1, 0}}, 0, 0});
  const json lost = driver->handle(json{{"cmd", "playCode"}, {"code", stuck}}.dump());
  EXPECT_FALSE(lost["ok"]);
  EXPECT_NE(lost["error"].get<std::string>().find("cannot be won"), std::string::npos);
  frames(5);
  const json after = state();
  EXPECT_EQ(after["mode"], before["mode"]);
  EXPECT_EQ(after["level"], before["level"]);

  const std::string code = game::encodeLevelCode(game::BoardSpec{{{2, 3, 2, 3}, {3, 2, 3, 2}}, 1, 0});
  send({{"cmd", "playCode"}, {"code", code}});
  frames(40);
  const json s = state();
  EXPECT_EQ(s["mode"], "Custom");
  EXPECT_EQ(s["tubes"].size(), 3u);
  // A relaunch is a new process: the board of a code is not resumed.
  send({{"cmd", "relaunch"}});
  frames(40);
  EXPECT_NE(state()["mode"], "Custom");
}

}  // namespace
