#pragma once
// The whole of a file, read with the system's own calls: a read error (a failing disk's EIO, a file
// under /proc that refuses to be read) is an answer with its reason, never an exception thrown from
// deep inside a stream buffer. Only regular files are read; a FIFO or device in a file's place is
// turned away at once instead of holding the caller at open().
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class FileText { Read, Missing, Failed };

// Reads `path` into `text`. Missing: there is no such file (`reason` says so). Failed: it is not a
// regular file, cannot be opened or read, or is longer than `maxBytes`; `reason` says which.
FileText readFileText(const std::filesystem::path& path, std::string& text, std::string& reason,
                      std::size_t maxBytes = static_cast<std::size_t>(-1));

}  // namespace engine
