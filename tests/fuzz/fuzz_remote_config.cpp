// Fuzz target: any bytes as a remote-configuration document (a file or an HTTP answer). Reading never
// throws and never crashes: a document is taken whole or refused with a reason. Every value taken reads
// through each typed view, which either converts it or refuses it with std::invalid_argument, and the
// values written back as a document of texts read back the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/remote_config.h"

namespace {
template <class F>
void viewOrRefuse(F&& view) {
  try {
    (void)view();
  } catch (const std::invalid_argument&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto values = services::parseRemoteConfig(text, "fuzz.json", error);
  if (!values) {
    if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // a refusal always says where and why
    return 0;
  }
  nlohmann::json back = nlohmann::json::object();
  for (const auto& [key, value] : *values) {
    const services::ConfigValue v{value, services::ValueSource::Remote};
    viewOrRefuse([&] { return v.longValue(); });
    viewOrRefuse([&] { return v.doubleValue(); });
    viewOrRefuse([&] { return v.booleanValue(); });
    back[key] = value;
  }
  std::string again;
  const auto reread = services::parseRemoteConfig(back.dump(), "again", again);
  if (!reread || *reread != *values) __builtin_trap();
  return 0;
}
