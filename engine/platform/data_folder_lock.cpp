/*
 * Tries to claim the data folder by making it, opening the lock file inside it and locking that
 * without waiting. The open descriptor is the lock: the returned object owns it and gives it up by
 * closing it. The early failures leave the outcome at its default, Unusable, and fill in the
 * error.
 */
#include "engine/platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/platform/private_files.h"

namespace engine {

DataFolderLock::Result DataFolderLock::acquire(const std::filesystem::path& dataDir) {
  Result r;
  if (const int err = makePrivateDirectories(dataDir); err != 0) {
    r.error = "cannot create " + dataDir.string() + ": " + std::strerror(err);
    return r;
  }
  const std::filesystem::path file = dataDir / kLockFileName;
  // No O_TRUNC here: until the lock is ours, the file may hold the other holder's id. O_CLOEXEC
  // keeps a program started by the game from inheriting the lock.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    r.error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return r;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char text[32] = {};
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      long pid = 0;
      // "4321\n" gives 4321; an empty file or a failed read gives 0.
      for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && pid < 100'000'000; ++i) pid = pid * 10 + (text[i] - '0');
      r.outcome = Outcome::HeldByOther;
      r.holder = static_cast<pid_t>(pid);
    } else {
      r.error = "cannot lock " + file.string() + ": " + std::strerror(err);
    }
    ::close(fd);
    return r;
  }
  // Ours: the file says so. A failure here leaves the lock held all the same.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
  (void)::fchmod(fd, 0600);
  r.outcome = Outcome::Taken;
  r.lock.reset(new DataFolderLock(fd));
  return r;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
