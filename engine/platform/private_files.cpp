/*
 * Replaces files whole: missing parent folders are made, the bytes go into a temporary sibling,
 * and rename runs only after write, fsync and close have all succeeded. Failures travel as errno
 * values until writePrivateFile turns them into text. Once the temporary is open, a failing step
 * also unlinks it.
 */
#include "engine/platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

int makePrivateDirectories(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      // mkdir's mode is narrowed by the umask, never widened: 0700 stands as asked.
      continue;
    }
    // Saved before stat can overwrite it. mkdir also fails on folders that exist, so stat decides:
    // for "/a/b", "/" fails but is a directory, and the walk goes on.
    const int err = errno;
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0) return err;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  }
  return 0;
}

int openPrivateFile(const std::filesystem::path& file, int flags) {
  const int fd = ::open(file.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  // open applies its mode only to a file it creates, so an existing 0644 file needs fchmod.
  // Devices and pipes keep their mode.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

bool writePrivateFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (const int err = makePrivateDirectories(dir); err != 0) {
    error = "cannot create " + dir.string() + ": " + std::strerror(err);
    return false;
  }
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  const int fd = openPrivateFile(temp, O_TRUNC);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  int err = 0;
  // write may take only part: 4 of 10 bytes leaves done at 4, and the next call sends the other 6.
  // EINTR retries; a zero return becomes EIO, so the loop cannot spin.
  for (std::size_t done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n == 0)
      err = EIO;
    else if (errno != EINTR)
      err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // close runs even after an error, but the first error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    error = "cannot write " + temp.string() + ": " + std::strerror(err);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
