// Legibility on every background of the shop: each label's letters against what is drawn behind them
// (measured on a real screenshot taken without the letters), and an empty tube's glass against the
// background beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/color.h"
#include "engine/render/image_io.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// WCAG relative luminance of an sRGB colour (components 0..1).
double luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

struct Shot {
  int background = 0;
  std::string screen;
  engine::ImageRgba image;
  json labels;  // as the driver reports them
  json state;
};

std::vector<int> backgroundIds() {
  std::vector<int> ids;
  const json items = json::parse(std::ifstream(fs::path(COLORPOUR_TEST_CONTENT) / "items.json"));
  for (const json& i : items["items"])
    if (i["itemType"] == "Background") ids.push_back(i["id"].get<int>());
  return ids;
}

// The screens whose labels stand on the background: a mystery level (title, booster captions), the
// tutorial (its hint line) and the daily run (its strip); each from a fresh record with `background`.
std::vector<std::pair<std::string, std::vector<json>>> screens(int background) {
  auto player = [background](int best, bool tutorial) {
    return json{{"cmd", "setPref"},
                {"key", "PlayerData"},
                {"text", json{{"bestLevel", best},
                              {"isTutorial", tutorial},
                              {"isTutorialMystery", false},
                              {"currentEquipBGID", background}}
                             .dump()}};
  };
  const json settle{{"cmd", "frames"}, {"n", 90}};
  return {{"level", {player(30, false), json{{"cmd", "setPref"}, {"key", "ChallengeLevel3"}, {"int", 30}},
                     json{{"cmd", "relaunch"}}, settle}},
          {"tutorial", {player(0, true), json{{"cmd", "relaunch"}}, settle}},
          // The stored mode is honoured below best level 2 (the start screen stores the default one).
          {"daily", {player(1, false), json{{"cmd", "relaunch"}}, settle,
                     json{{"cmd", "setPref"}, {"key", "GameMode"}, {"int", 2}}, json{{"cmd", "reload"}}, settle}}};
}

// Runs the game under the driver in `dir`: `setup`, then a screenshot without letters and the state.
// Returns an error, "" on success; "skip: ..." when this machine cannot draw offscreen.
std::string shoot(const std::vector<json>& setup, const fs::path& dir, Shot& out) {
  fs::create_directories(dir);
  const fs::path png = dir / "shot.png";
  {
    std::ofstream in(dir / "in.jsonl");
    for (const json& c : setup) in << c.dump() << "\n";
    in << json{{"cmd", "screenshot"}, {"path", png.string()}, {"letters", false}}.dump() << "\n"
       << json{{"cmd", "state"}}.dump() << "\n"
       << json{{"cmd", "quit"}}.dump() << "\n";
  }
  const std::string cmd = std::string(COLORPOUR_BINARY) + " --headless --driver --data-dir '" + (dir / "data").string() +
                          "' --content-dir '" + COLORPOUR_TEST_CONTENT + "' < '" + (dir / "in.jsonl").string() +
                          "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  if (pclose(p) != 0) return "the driver failed";
  std::vector<json> replies;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  if (replies.size() != setup.size() + 3) return "the driver answered " + std::to_string(replies.size()) + " commands";
  const json& shot = replies[setup.size()];
  if (!shot["ok"].get<bool>()) return "skip: " + shot["error"].get<std::string>();
  out.labels = shot["labels"];
  out.state = replies[setup.size() + 1]["state"];
  std::string why;
  return engine::readImage(png.string(), out.image, &why) ? "" : why;
}

// Every background with the screens named, each shot by a game of its own, a few at a time.
class Legibility : public ::testing::Test {
 protected:
  static std::vector<Shot> shootAll(const std::vector<std::string>& which, std::string& error) {
    const fs::path root = fs::temp_directory_path() / ("colorpour-contrast-" + std::to_string(::getpid()));
    std::vector<Shot> shots;
    std::vector<std::vector<json>> setups;
    for (const int bg : backgroundIds())
      for (auto& [screen, setup] : screens(bg))
        if (std::find(which.begin(), which.end(), screen) != which.end()) {
          Shot s;
          s.background = bg;
          s.screen = screen;
          shots.push_back(std::move(s));
          setups.push_back(setup);
        }
    std::vector<std::string> errors(shots.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
      for (std::size_t i = next++; i < shots.size(); i = next++)
        errors[i] = shoot(setups[i], root / std::to_string(i), shots[i]);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    fs::remove_all(root);
    for (const std::string& e : errors)
      if (!e.empty()) error = e;
    return shots;
  }
  // Shots of `which` into `out`; false (the test skipped or failed) when they could not all be taken.
  static bool shots(const std::vector<std::string>& which, std::vector<Shot>& out, std::string& error) {
    out = shootAll(which, error);
    return error.empty();
  }
};

// Every label that names no disabled control reaches 4.5:1 against at least nine in ten of the pixels
// behind its letters (the rest: a star, a sparkle, the edge of a picture).
TEST_F(Legibility, EveryLabelReadsOnEveryBackground) {
  std::vector<Shot> all;
  std::string error;
  if (!shots({"level", "tutorial", "daily"}, all, error)) {
    if (error.rfind("skip: ", 0) == 0) GTEST_SKIP() << error;
    FAIL() << error;
  }
  int measured = 0;
  for (const Shot& s : all) {
    const int bg = s.background;
    const std::string& screen = s.screen;
    if (screen == "daily") {
      EXPECT_EQ(s.state["mode"], "DailyChallenge");
    }
    for (const json& l : s.labels) {
      if (l["disabled"].get<bool>()) continue;
      const engine::Color c = *engine::fromHex(l["color"].get<std::string>());
      const auto& r = l["rect"];
      const int x0 = std::max(0, static_cast<int>(r[0].get<double>())), y0 = std::max(0, static_cast<int>(r[1].get<double>()));
      const int x1 = std::min(s.image.width, static_cast<int>(r[0].get<double>() + r[2].get<double>()));
      const int y1 = std::min(s.image.height, static_cast<int>(r[1].get<double>() + r[3].get<double>()));
      if (x1 <= x0 || y1 <= y0) continue;  // off screen
      std::vector<double> ratios;
      for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
          const std::uint8_t* px = &s.image.pixels[(static_cast<std::size_t>(y) * s.image.width + x) * 4];
          const double br = px[0] / 255.0, bgc = px[1] / 255.0, bb = px[2] / 255.0;
          // The letters as drawn over this pixel (a label's alpha lets the background through).
          const double tr = c.a * c.r + (1 - c.a) * br, tg = c.a * c.g + (1 - c.a) * bgc, tb = c.a * c.b + (1 - c.a) * bb;
          ratios.push_back(contrast(luminance(tr, tg, tb), luminance(br, bgc, bb)));
        }
      std::sort(ratios.begin(), ratios.end());
      const double tenth = ratios[ratios.size() / 10];
      EXPECT_GE(tenth, 4.5) << "background " << bg << ", " << screen << ": \"" << l["text"].get<std::string>()
                            << "\" (" << l["name"].get<std::string>() << ") reaches " << tenth << ":1";
      ++measured;
    }
  }
  EXPECT_GT(measured, 100);
}

// An empty tube stays in sight: somewhere across its glass it differs from the background beside it
// by at least 3:1, as a control's outline should.
TEST_F(Legibility, EmptyGlassShowsOnEveryBackground) {
  std::vector<Shot> levels;
  std::string error;
  if (!shots({"level"}, levels, error)) {
    if (error.rfind("skip: ", 0) == 0) GTEST_SKIP() << error;
    FAIL() << error;
  }
  for (const Shot& s : levels) {
    const int bg = s.background;
    int empty = 0;
    for (const json& t : s.state["tubes"]) {
      if (!t["layers"].empty()) continue;
      ++empty;
      const int cx = static_cast<int>(t["screen"][0].get<double>()), cy = static_cast<int>(t["screen"][1].get<double>());
      auto lum = [&](int x, int y) {
        const std::uint8_t* px = &s.image.pixels[(static_cast<std::size_t>(y) * s.image.width + x) * 4];
        return luminance(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0);
      };
      // The background just beside the tube (its glass is 110 px wide), on both sides.
      const double outside = (lum(cx - 90, cy) + lum(cx + 90, cy)) / 2;
      double best = 1;
      for (int x = cx - 60; x <= cx + 60; ++x) best = std::max(best, contrast(lum(x, cy), outside));
      EXPECT_GE(best, 3.0) << "background " << bg << ": the empty tube at " << cx << ", " << cy << " reaches " << best
                           << ":1";
    }
    EXPECT_GT(empty, 0) << "level 30 has empty tubes";
  }
}

}  // namespace
