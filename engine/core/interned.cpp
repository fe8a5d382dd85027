#include "engine/core/interned.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace engine {

namespace {
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const std::string& interned(std::string_view text) {
  static std::mutex mutex;
  // Never destroyed: names are read by objects that static destructors may still take down.
  static auto* texts = new std::unordered_set<std::string, TextHash, std::equal_to<>>;
  std::lock_guard lock(mutex);
  if (auto it = texts->find(text); it != texts->end()) return *it;
  return *texts->emplace(text).first;
}

}  // namespace engine
