#pragma once
// The service family's dependency check: whether what the analytics, remote-configuration and
// crash-report services need is in place, repaired where it can be. The result comes on the main loop.
//   LocalDependencyChecker     the data folder exists (made if missing) and takes files
//   ScriptedDependencyChecker  the next result set by the caller (tests, the automation driver)
#include <filesystem>
#include <functional>
#include <string>

#include "services/main_loop.h"

namespace services {

enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

const char* dependencyStatusName(DependencyStatus s);

class DependencyChecker {
 public:
  virtual ~DependencyChecker() = default;
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;

  // The checker the game uses; null until the application installs one.
  static DependencyChecker* current();
  static void setCurrent(DependencyChecker* checker);
};

class LocalDependencyChecker : public DependencyChecker {
 public:
  LocalDependencyChecker(MainLoopQueue& queue, std::filesystem::path dataDir) : queue_(queue), dir_(std::move(dataDir)) {}
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  // The check itself, at once.
  static DependencyStatus check(const std::filesystem::path& dataDir);

 private:
  MainLoopQueue& queue_;
  std::filesystem::path dir_;
};

// The next check ends with the status set; later ones find everything available again.
class ScriptedDependencyChecker : public DependencyChecker {
 public:
  explicit ScriptedDependencyChecker(MainLoopQueue& queue) : queue_(queue) {}
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void script(DependencyStatus next) { next_ = next; }

 private:
  MainLoopQueue& queue_;
  DependencyStatus next_ = DependencyStatus::Available;
};

}  // namespace services
