// Fuzz target: any bytes as a level file for the solver, read with the shipped palette. Reading
// never crashes; a level it accepts fits the board (at most 16 tubes, at most 4 layers each).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/content/content_loader.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<game::Content> content = [] {
    std::vector<game::ContentError> errors;
    auto c = game::loadContent(COLORPOUR_SOURCE_CONTENT, errors);
    if (!c) __builtin_trap();
    return c;
  }();
  static const fs::path file =
      fs::temp_directory_path() / ("colorpour-fuzz-level-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<game::ContentError> errors;
  const auto level = game::readLevelFile(file, *content, errors);
  if (level) {
    if (level->tubeDatas.size() + static_cast<std::size_t>(level->empetyTubeCount) >
        static_cast<std::size_t>(game::kMaxBoardTubes))
      __builtin_trap();
    for (const auto& tube : level->tubeDatas)
      if (tube.colorDatas.size() > 4) __builtin_trap();
  }
  return 0;
}
