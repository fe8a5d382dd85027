// Fuzz target: any text as the stored player record. Parsing never crashes, and a record that
// parsed writes out a text that parses back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "game/progress/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::setEcho(false), true);
  (void)quiet;
  engine::Log::clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto record = game::UserData::TryFromJSonString(text);
  if (!record) return 0;
  const std::string written = record->ToJSonString();
  const auto back = game::UserData::TryFromJSonString(written);
  if (!back || back->ToJSonString() != written) __builtin_trap();
  return 0;
}
