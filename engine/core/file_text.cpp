/*
 * Reads a file through a descriptor in chunks, checking its type after opening so that the check
 * applies to the very file being read. Each failure sets the reason and leaves the text empty; a
 * successful read leaves the reason untouched.
 */
#include "engine/core/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

FileText readFileText(const std::filesystem::path& path, std::string& text, std::string& reason, std::size_t maxBytes) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, since later library calls may overwrite errno.
    const int e = errno;
    reason = e == ENOENT || e == ENOTDIR ? "file not found" : std::strerror(e);
    return e == ENOENT || e == ENOTDIR ? FileText::Missing : FileText::Failed;
  }
  // Closes the descriptor on every return below, and if growing the text throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    return FileText::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return FileText::Failed;
  }
  // Reads are blocking from here on (a regular file never blocks; the flag was for open()).
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The reported size only saves reallocations; the loop trusts what read returns, as the file may
  // grow or report 0.
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) <= maxBytes)
    text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // Exactly maxBytes is accepted; one byte more discards everything read so far.
      if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
        text.clear();
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
        return FileText::Failed;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      // End of file is the only successful way out; a read interrupted by a signal (EINTR) just
      // goes round again.
      return FileText::Read;
    } else if (errno != EINTR) {
      reason = std::strerror(errno);
      text.clear();
      return FileText::Failed;
    }
  }
}

}  // namespace engine
