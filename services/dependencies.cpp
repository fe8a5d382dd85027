/*
 * Tells whether the data folder can hold files and passes the answer to a callback through the
 * main-loop queue, with one process-wide pointer naming the checker in use. The status is settled
 * during the call itself; the queue just delays telling it.
 */
#include "services/dependencies.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "engine/platform/private_files.h"

namespace services {
namespace {
DependencyChecker* currentChecker = nullptr;
}

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

DependencyChecker* DependencyChecker::current() { return currentChecker; }
void DependencyChecker::setCurrent(DependencyChecker* checker) { currentChecker = checker; }

DependencyStatus LocalDependencyChecker::check(const std::filesystem::path& dataDir) {
  std::error_code ec;
  engine::makePrivateDirectories(dataDir);
  if (!std::filesystem::is_directory(dataDir, ec)) return DependencyStatus::UnavailableMissing;
  const std::filesystem::path probe = dataDir / ".services-check";
  // Creating a real file tests the folder directly, where reading its mode bits could mislead, as
  // on a read-only mount. A failed open counts as UnavailablePermission whatever errno says.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return DependencyStatus::UnavailablePermission;
  ::close(fd);
  std::filesystem::remove(probe, ec);
  return DependencyStatus::Available;
}

void LocalDependencyChecker::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  const DependencyStatus s = check(dir_);
  // The job holds the status and callback but not `this`, so it can still run after the checker is
  // gone.
  queue_.post([s, done = std::move(done)] {
    if (done) done(s);
  });
}

void ScriptedDependencyChecker::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // After script(UnavailableMissing), two checks in a row report UnavailableMissing, then
  // Available.
  const DependencyStatus s = std::exchange(next_, DependencyStatus::Available);
  queue_.post([s, done = std::move(done)] {
    if (done) done(s);
  });
}

}  // namespace services
