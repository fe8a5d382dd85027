// The layering check (cmake/layers.cmake) run on small planted trees and on the real one: an include
// that runs up the layers stops it, naming the file, the line and the rule; every downward or
// sideways include within a folder passes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int code;
  std::string out;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result checkTree(const fs::path& root) {
  const std::string cmd = quote(CMAKE_COMMAND) + " -DCP_LAYERS_ROOT=" + quote(root.string()) + " -P " +
                          quote(std::string(COLORPOUR_SOURCE_DIR) + "/cmake/layers.cmake") + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class LayerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("colorpour-layers-" + std::to_string(getpid()));
    fs::remove_all(root_);
    // A tree that keeps to the rules: each file includes a neighbour and something beneath it.
    plant("engine/core/object.h", "#pragma once\n#include <vector>\n");
    plant("engine/ui/widgets.h", "#pragma once\n#include \"engine/core/object.h\"\n");
    plant("services/ads.h", "#pragma once\n#include \"engine/ui/widgets.h\"\n");
    plant("game/board/tube.h", "#pragma once\n#include \"engine/ui/widgets.h\"\n");
    plant("game/board/tube.cpp", "#include \"game/board/tube.h\"\n#include <nlohmann/json.hpp>\n");
    plant("game/modes/daily.cpp", "#include \"game/board/tube.h\"\n#include \"services/ads.h\"\n");
    plant("app/main.cpp", "#include \"game/modes/daily.h\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  void plant(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }

  fs::path root_;
};

TEST_F(LayerCheck, ATreeThatKeepsToTheLayersPasses) {
  const Result r = checkTree(root_);
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(LayerCheck, AnIncludeUpTheLayersIsRefusedWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* include;
  };
  const Case cases[] = {
      {"game/board/tube.cpp", "game/modes/daily.h"},      // the board reaching into the modes
      {"game/board/tube.h", "game/progress/record.h"},    // ... into the progress
      {"game/board/tube.cpp", "services/ads.h"},          // ... into the services
      {"engine/core/object.h", "engine/ui/widgets.h"},    // the engine's core reaching up the engine
      {"engine/ui/widgets.h", "game/board/tube.h"},       // the engine reaching into the game
      {"services/ads.h", "game/board/tube.h"},            // a service reaching into the game
      {"game/modes/daily.cpp", "scenes/scenes.h"},        // the game reaching into the scenes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
    SetUp();
    plant(c.file, "#pragma once\n\n#include \"engine/core/object.h\"\n#  include \"" + std::string(c.include) + "\"\n");
    const Result r = checkTree(root_);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(std::string(c.file) + ":4: includes \"" + c.include + "\""), std::string::npos) << r.out;
  }
}

TEST(LayerCheckOfTheSource, TheGameKeepsToItsLayers) {
  const Result r = checkTree(COLORPOUR_SOURCE_DIR);
  EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace
