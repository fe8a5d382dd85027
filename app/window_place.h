#pragma once
// Where the desktop window stood and how big it was, kept between runs in the data folder as
// "window.json" ({"x": .., "y": .., "width": .., "height": ..}, screen coordinates). Written atomically
// (a temporary file renamed over the old one); a file that cannot be read is moved aside as
// "window.json.corrupt" and the window opens at its default place.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

inline constexpr const char* kWindowPlaceFile = "window.json";
inline constexpr int kMinWindowSide = 200, kMaxWindowSide = 16384, kMaxWindowCoordinate = 65536;

// The saved place, or none (no file, or one that is not a place: then moved aside, `error` says why).
std::optional<WindowPlace> loadWindowPlace(const std::filesystem::path& dataDir, std::string* error = nullptr);
// False (and why) when it cannot be written; an earlier file stays as it was.
bool saveWindowPlace(const std::filesystem::path& dataDir, const WindowPlace& place, std::string* error = nullptr);

}  // namespace app
