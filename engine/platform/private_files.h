#pragma once
// The player's files are the player's alone: every folder the game creates is its owner's only (0700)
// and every file it writes is readable and writable by its owner only (0600), whatever the umask. A
// folder that already exists (one the player named, a home folder) is left exactly as it is.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Creates each missing folder of `dir`, outermost first, with mode 0700; folders that exist are not
// touched. Returns 0, or the errno of the first failure (ENOTDIR when a part of the path is a file).
int makePrivateDirectories(const std::filesystem::path& dir);

// Opens `file` for writing with `flags` (O_WRONLY, O_CREAT and O_CLOEXEC are added), mode 0600; a file
// that already existed with a wider mode is narrowed to 0600. Returns the descriptor, or -1 with errno.
int openPrivateFile(const std::filesystem::path& file, int flags);

// Replaces `file` with `bytes` as a whole: written to a temporary file beside it (0600), flushed to
// disk and renamed over it, so a crash leaves the old file or the new one, never a part. Missing
// folders are made as makePrivateDirectories does. On failure: false, `error` naming the file and the
// reason, and the old file untouched.
bool writePrivateFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace engine
