// Fuzz target: any bytes in place of the preference file. The store must load (or move the file
// aside) without crashing, and whatever it loaded must save and load back to the same entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = fs::temp_directory_path() / ("colorpour-fuzz-prefs-" + std::to_string(::getpid()));
  static const bool quiet = (engine::Log::setEcho(false), true);
  (void)quiet;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Log::clear();
  engine::PreferenceStore store(file);
  const auto loaded = store.entries();
  if (store.save()) {
    engine::PreferenceStore again(file);
    const auto back = again.entries();
    if (back.size() != loaded.size()) __builtin_trap();
    for (std::size_t i = 0; i < back.size(); ++i)
      if (back[i].key != loaded[i].key || back[i].type != loaded[i].type || back[i].i != loaded[i].i ||
          back[i].s != loaded[i].s)
        __builtin_trap();
  }
  return 0;
}
