/*
 * Loads and saves the window's place as a small JSON object. Both directions apply the same
 * inclusive ranges, so a place that saving accepts also passes the checks on loading.
 */
#include "app/window_place.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/private_files.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool side(int v) { return v >= kMinWindowSide && v <= kMaxWindowSide; }
bool coordinate(int v) { return v >= -kMaxWindowCoordinate && v <= kMaxWindowCoordinate; }

// The error code keeps a failed rename from throwing; the load still returns no place.
void moveAside(const fs::path& file) {
  std::error_code ec;
  fs::rename(file, fs::path(file.string() + ".corrupt"), ec);
}

}  // namespace

std::optional<WindowPlace> loadWindowPlace(const fs::path& dataDir, std::string* error) {
  const fs::path file = dataDir / kWindowPlaceFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // Closed before any move aside, because Windows can refuse to rename an open file.
  in.close();
  // With exceptions off, bad JSON yields a discarded value, which fails the is_object test below
  // like any other wrong shape.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  auto integer = [&j](const char* key) -> std::optional<int> {
    if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
    const auto v = j[key].get<long long>();
    // Checked while still a long long: 4294967396 narrowed first could wrap to 100 and pass.
    if (v < -kMaxWindowCoordinate || v > kMaxWindowCoordinate) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto x = integer("x"), y = integer("y"), w = integer("width"), h = integer("height");
  if (!x || !y || !w || !h || !coordinate(*x) || !coordinate(*y) || !side(*w) || !side(*h)) {
    if (error) *error = file.string() + ": not a window place (x, y, width, height as whole numbers); moved aside";
    moveAside(file);
    return std::nullopt;
  }
  return WindowPlace{*x, *y, *w, *h};
}

bool saveWindowPlace(const fs::path& dataDir, const WindowPlace& p, std::string* error) {
  // Refused before anything is written, so a width of 150, under the minimum of 200, leaves the
  // earlier file in place.
  if (!coordinate(p.x) || !coordinate(p.y) || !side(p.width) || !side(p.height)) {
    if (error) *error = "not a window place to keep";
    return false;
  }
  std::string why;
  const std::string text = nlohmann::json{{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}}.dump() + "\n";
  if (!engine::writePrivateFile(dataDir / kWindowPlaceFile, text, why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace app
