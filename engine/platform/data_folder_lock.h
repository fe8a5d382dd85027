#pragma once
// One copy of the game per data folder. Two copies on one folder would overwrite each other's saves
// without a word, so the first takes an exclusive lock (flock) on the file kLockFileName in the folder
// and holds it for as long as it runs; the lock goes with the process however it ends, kill -9
// included. The file holds the holder's process id, so a second copy can say who has the folder.
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kLockFileName = "colorpour.lock";

  enum class Outcome {
    Taken,      // this process holds the folder
    HeldByOther,  // another process does: `holder` is its id (0 when it has not written it yet)
    Unusable,   // the lock file cannot be made or locked (a read-only folder, say): `error` says why
  };
  struct Result {
    Outcome outcome = Outcome::Unusable;
    std::unique_ptr<DataFolderLock> lock;  // set when taken
    pid_t holder = 0;
    std::string error;
  };

  // Makes the folder if it is missing (for its owner only) and tries to take the lock, without waiting.
  static Result acquire(const std::filesystem::path& dataDir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
