#pragma once
// One kept copy of each text asked for (object names, content paths): the same text gives the same
// string, which lives as long as the program. Asking again for a text seen before takes nothing from
// the heap. Thread-safe.
#include <string>
#include <string_view>

namespace engine {

const std::string& interned(std::string_view text);

}  // namespace engine
