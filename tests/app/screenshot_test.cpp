// What the player sees: a fresh level rendered offscreen shows each tube's liquid colours inside its
// outline, layer by layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/color.h"
#include "engine/render/image_io.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Both tests run the game binary as a child process: commands go into in.jsonl, one JSON object
// per line, and one JSON reply per line comes back on its standard output. Replies are matched to
// commands by position, so adding or moving a command shifts the indices and the expected count.
// The first test compares pixels of the saved picture with the colours and positions in the state
// reply; the second checks the replies to screenshots that cannot be written. Each skips when its
// first screenshot fails.
TEST(Screenshot, EveryTubeShowsItsLayersInItsOwnColours) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-shot-" + std::to_string(::getpid()));
  // A skip or failed ASSERT returns before the removal at the end, so a directory left under a
  // reused process id is cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The level edit below goes into this copy, leaving the shared test content unchanged.
  fs::copy(COLORPOUR_TEST_CONTENT, dir / "content", fs::copy_options::recursive);
  {
    json challenge = json::parse(std::ifstream(dir / "content" / "levels" / "challenge.json"));
    // Four full tubes and one empty one give the 5 tubes and 16 layers expected later; colours 0
    // to 13 all appear, with 0 and 4 twice.
    challenge["levels"][0]["levelData"] = {{"tubeDatas", {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 0, 4}}},
                                           {"empetyTubeCount", 1},
                                           {"tubeToComplete", 0}};
    std::ofstream(dir / "content" / "levels" / "challenge.json") << challenge.dump();
  }
  const std::string png = (dir / "shot.png").string();
  {
    std::ofstream in(dir / "in.jsonl");
    // No frames are requested between screenshot (reply 6) and state (reply 7), so the reported
    // positions belong to the picture.
    for (const json& c : {json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel":1,"isTutorial":false})"}},
                          json{{"cmd", "relaunch"}}, json{{"cmd", "frames"}, {"n", 40}},
                          json{{"cmd", "setPref"}, {"key", "GameMode"}, {"int", 1}}, json{{"cmd", "reload"}},
                          json{{"cmd", "frames"}, {"n", 60}}, json{{"cmd", "screenshot"}, {"path", png}},
                          json{{"cmd", "state"}}, json{{"cmd", "quit"}}})
      in << c.dump() << "\n";
  }
  const std::string cmd = std::string(COLORPOUR_BINARY) + " --headless --driver --data-dir '" + (dir / "data").string() +
                          "' --content-dir '" + (dir / "content").string() + "' < '" + (dir / "in.jsonl").string() +
                          "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output is read to its end first, since a child blocked on a full pipe would never exit for
  // pclose to collect.
  ASSERT_EQ(pclose(p), 0);
  std::vector<json> replies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  ASSERT_EQ(replies.size(), 9u);
  if (!replies[6]["ok"].get<bool>()) GTEST_SKIP() << "no offscreen GL here: " << replies[6]["error"];

  engine::ImageRgba img;
  std::string error;
  ASSERT_TRUE(engine::readImage(png, img, &error)) << error;
  // The sampling below uses reported screen positions as pixel coordinates and 1080 as the row
  // length, so both rely on this exact size.
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  const json& tubes = replies[7]["state"]["tubes"];
  ASSERT_EQ(tubes.size(), 5u);
  // A layer is 0.85 world units = 85 reference pixels; the inner room's bottom is 170 px below the
  // tube's centre. Sample each band a little right of the centre line (clear of the highlight).
  int checked = 0;
  for (const json& t : tubes) {
    const float cx = t["screen"][0].get<float>() + 12, cy = t["screen"][1].get<float>();
    const auto layers = t["layers"].get<std::vector<std::string>>();
    for (std::size_t k = 0; k < layers.size(); ++k) {
      // Layers count from the bottom up, and y grows downwards: layer 0 is sampled at cy + 127.5,
      // layer 3 at cy - 127.5, each the middle of its band.
      const int x = static_cast<int>(cx), y = static_cast<int>(cy + 170 - 85 * (static_cast<float>(k) + 0.5f));
      const std::uint8_t* px = &img.pixels[(static_cast<std::size_t>(y) * 1080 + static_cast<std::size_t>(x)) * 4];
      const engine::Color want = *engine::fromHex(layers[k]);
      const float dr = std::abs(px[0] / 255.0f - want.r), dg = std::abs(px[1] / 255.0f - want.g),
                  db = std::abs(px[2] / 255.0f - want.b);
      // The worst channel decides: 0.22 allows a difference of up to 56 out of 255.
      EXPECT_LT(std::max({dr, dg, db}), 0.22f) << "tube " << t["instanceIndex"] << " layer " << k << " want "
                                               << layers[k] << " got " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
      ++checked;
    }
    if (layers.empty()) {  // an empty tube shows the background through clear glass, not liquid
      // This height lies inside the bottom layer's band, cy + 85 to cy + 170, where any liquid
      // would show first.
      const int y = static_cast<int>(cy + 120);
      const std::uint8_t* px = &img.pixels[(static_cast<std::size_t>(y) * 1080 + static_cast<std::size_t>(cx)) * 4];
      EXPECT_LT(px[0] + px[1] + px[2], 3 * 140);
    }
  }
  // Without this count, a state reply with missing layers would pass by comparing nothing.
  EXPECT_EQ(checked, 16);
  fs::remove_all(dir);
}

// A screenshot that cannot be written whole answers an error naming the file and the reason, and
// leaves nothing behind that could pass for a picture (a full disk used to answer ok:true and leave
// an empty file).
TEST(Screenshot, AWriteThatCannotCompleteIsAnError) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-shot-full-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string good = (dir / "good.png").string();
  {
    std::ofstream in(dir / "in.jsonl");
    // The good path comes first to show that rendering works, so the later errors concern writing.
    // On Linux /dev/full opens but refuses every write, while the "missing" directory is never
    // created, so opening fails there.
    for (const json& c : {json{{"cmd", "frames"}, {"n", 10}}, json{{"cmd", "screenshot"}, {"path", good}},
                          json{{"cmd", "screenshot"}, {"path", "/dev/full"}},
                          json{{"cmd", "screenshot"}, {"path", (dir / "missing" / "shot.png").string()}},
                          json{{"cmd", "quit"}}})
      in << c.dump() << "\n";
  }
  const std::string cmd = std::string(COLORPOUR_BINARY) + " --headless --driver --data-dir '" + (dir / "data").string() +
                          "' < '" + (dir / "in.jsonl").string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0);
  std::vector<json> replies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  ASSERT_EQ(replies.size(), 5u);
  if (!replies[1]["ok"].get<bool>()) GTEST_SKIP() << "no offscreen GL here: " << replies[1]["error"];
  EXPECT_GT(fs::file_size(good), 1000u);
  // Comparing the whole object also rejects extra fields in the reply.
  EXPECT_EQ(replies[2], (json{{"ok", false}, {"error", "screenshot failed: cannot write /dev/full: No space left on device"}}));
  EXPECT_EQ(replies[3]["ok"], false);
  EXPECT_NE(replies[3]["error"].get<std::string>().find("No such file or directory"), std::string::npos) << replies[3];
  fs::remove_all(dir);
}

}  // namespace
