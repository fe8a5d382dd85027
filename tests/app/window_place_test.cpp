// The window's place between runs: kept in the data folder, a broken file moved aside, nonsense refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/window_place.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own folder under the temp directory, named from the process id and the
// test name, so test processes running at once don't share files. SetUp leaves that folder
// missing, so the first save in a test also shows that saving creates it.
class WindowPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("colorpour-window-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process may have had the same id, so leftovers are cleared first; a missing
    // folder is no error for remove_all.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / app::kWindowPlaceFile) << text;
  }
  fs::path dir_;
};

TEST_F(WindowPlaceTest, WhatIsSavedComesBackAndReplacesTheEarlierPlace) {
  EXPECT_FALSE(app::loadWindowPlace(dir_));  // first run: nothing kept
  ASSERT_TRUE(app::saveWindowPlace(dir_, {120, 80, 600, 1000}));
  ASSERT_TRUE(app::saveWindowPlace(dir_, {-300, 40, 480, 860}));  // a screen left of the main one
  EXPECT_EQ(app::loadWindowPlace(dir_), (app::WindowPlace{-300, 40, 480, 860}));
  EXPECT_FALSE(fs::exists(dir_ / (std::string(app::kWindowPlaceFile) + ".tmp")));
}

TEST_F(WindowPlaceTest, AFileThatIsNoPlaceIsMovedAsideNamingTheFile) {
  // In turn: not JSON, height missing, width too small, a fractional x, a height far too large.
  for (const char* text : {"{not json", R"({"x": 1, "y": 2, "width": 600})", R"({"x": 1, "y": 2, "width": 5, "height": 900})",
                           R"({"x": 1.5, "y": 2, "width": 600, "height": 900})", R"({"x": 1, "y": 2, "width": 600, "height": 1e9})"}) {
    // Written anew for each text, because the load before it moved the file away. The earlier
    // .corrupt copy is still there, so the move must also cope with an existing target.
    write(text);
    std::string error;
    EXPECT_FALSE(app::loadWindowPlace(dir_, &error)) << text;
    EXPECT_NE(error.find(app::kWindowPlaceFile), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir_ / (std::string(app::kWindowPlaceFile) + ".corrupt"))) << text;
    EXPECT_FALSE(fs::exists(dir_ / app::kWindowPlaceFile)) << text;
  }
}

TEST_F(WindowPlaceTest, ASizeOutOfReasonIsNotKept) {
  ASSERT_TRUE(app::saveWindowPlace(dir_, {10, 10, 540, 960}));
  EXPECT_FALSE(app::saveWindowPlace(dir_, {10, 10, 0, 0}));  // a minimised window reports nothing useful
  EXPECT_EQ(app::loadWindowPlace(dir_), (app::WindowPlace{10, 10, 540, 960}));
}

}  // namespace
