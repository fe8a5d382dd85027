#pragma once
// The player's key-value preferences: 32-bit integers, floats and texts under text keys, held in memory
// and written to one file only when save() is called.
//
// The file is JSON: {"format":1,"entries":{"Key":{"int":3},"F":{"float":0.5},"T":{"text":"..."}}}.
// Floats come back bit for bit (infinities and NaN are written as "inf", "-inf" and "nan").
//
// Safety of the file:
// - save() never leaves a half-written file: it writes a temporary file beside the target, flushes
//   it to disk and renames it over the target. The file is readable by its owner only (0600); a missing
//   data directory is created for the owner only (0700).
// - A file that cannot be read or is not a preference file is never overwritten: it is renamed to
//   "<name>.corrupt-YYYYMMDD-HHMMSS" (with "-N" added if that name is taken), one error line says where
//   it went, and the store starts empty as on a first launch. If it cannot even be renamed, the store
//   starts empty and refuses to save over it until reload() finds the path usable.
// - Temporary files left by a process that died while saving are removed on load.
//
// Saving in the background (saveInBackground): the file's text is made on the calling thread into a
// buffer the store keeps, and a writer thread of the store's own puts it on disk as save() does, so the
// caller never waits for the disk. Once the buffers have room, neither side allocates. save(), load(),
// reload() and the destructor first wait for what the writer has in hand. The browser build has no
// threads: there saveInBackground() is save().
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, Text };

struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

class PreferenceStore {
 public:
  // Loads `file` if it exists (see above for a file that cannot be loaded).
  explicit PreferenceStore(std::filesystem::path file);
  // Waits for the writer thread's last write, then stops being current() if it is.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // A set replaces whatever the key held, of any type. A get returns `def` when the key is missing or
  // holds another type.
  void setInt(std::string_view key, int32_t value);
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  void setFloat(std::string_view key, float value);
  float getFloat(std::string_view key, float def = 0.0f) const;
  void setString(std::string_view key, std::string value);
  std::string getString(std::string_view key, std::string def = {}) const;
  // As setString, reusing the room the key's text already has: a text that changes without growing
  // past it allocates nothing.
  void setText(std::string_view key, std::string_view text);
  // The stored text into `out` (its room reused), or false and `out` emptied when there is none.
  bool readString(std::string_view key, std::string& out) const;

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Every entry, sorted by key (byte order).
  std::vector<PrefEntry> entries() const;

  // Something was set or deleted (a set to the value already held does not count) since the last
  // successful save, handing to the writer thread, or load.
  bool unsaved() const { return unsaved_; }
  // Counts every set or delete that changed something, from the store's creation on (a load does not
  // reset it): a watcher compares it with the count it last saw.
  std::uint64_t changes() const { return changes_; }

  // Writes everything to the file. On failure: one error line naming the file and the reason, false,
  // and the values in memory are kept. When the file already holds exactly what would be written (as
  // this store last read or wrote it, and untouched since), nothing is written.
  bool save();
  // As save(), but the disk is written by the store's writer thread (see the top of this file) and the
  // call returns at once. Texts handed over faster than the disk takes them are merged: only the newest
  // one is written. A failure is told by collectSaves() on the calling thread.
  void saveInBackground();
  // Returns once the writer thread has written everything handed to it (at once when it has nothing).
  void waitForSaves();
  // Takes in what the writer thread finished since the last call: a failure gets its error line (on
  // this thread) and becomes lastSaveError(). Cheap when nothing finished.
  void collectSaves();
  // Why the latest save that finished failed, by either way of saving; empty when it succeeded (or no
  // save has finished yet). savesFinished() counts those saves, so a watcher can tell a new outcome.
  const std::string& lastSaveError() const { return lastSaveError_; }
  std::uint64_t savesFinished() const { return savesFinished_; }

  // Forgets the values in memory and loads the file again.
  void reload();

  // The store the game uses; set by the application, null until then.
  static PreferenceStore* current();
  static void setCurrent(PreferenceStore* store);
  // Told after every successful save (the browser build copies the file to lasting storage then).
  static void setSavedListener(std::function<void()> fn);

 private:
  static std::function<void()>& savedListener();
  using Value = std::variant<int32_t, float, std::string>;

  void load();
  void removeStaleTemporaries() const;
  void assign(std::string_view key, Value value);
  void finished(bool ok, const std::string& reason);
  // Writes `bytes` to `temp` and renames it over the file (see save()); false with `reason` set.
  bool writeFile(const std::string& bytes, const std::filesystem::path& temp, std::string& reason) const;
  void writerLoop();

  std::filesystem::path file_;
  std::filesystem::path dir_;  // the folder that holds it
  std::map<std::string, Value, std::less<>> values_;
  // Which file the path names and when it last changed.
  struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> stampOf(const std::filesystem::path& file);
  // The file as this store last read or wrote it (none: unknown), so a save that would write the
  // same bytes over it again writes nothing.
  std::optional<FileStamp> onDiskStamp_;
  std::string onDiskBytes_;
  // The file on disk could neither be read nor moved aside; saving would destroy it.
  bool saveRefused_ = false;
  bool unsaved_ = false;
  std::uint64_t changes_ = 0;
  std::string lastSaveError_;
  std::uint64_t savesFinished_ = 0;

  // The writer thread. The main side makes the text in `encoded_` and swaps it into `pending_`; the
  // writer swaps that into `writing_` and, once it is on disk, into onDiskBytes_. The file stamp and
  // bytes above are guarded by `mutex_` while the writer runs.
  std::string encoded_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::thread writer_;
  std::filesystem::path writerTemp_;
  std::string pending_, writing_;
  bool hasPending_ = false, busy_ = false, stopping_ = false;
  // What the writer finished and the main side has not taken in yet.
  std::atomic<std::uint64_t> writerFinished_{0};
  std::uint64_t writerTaken_ = 0;
  bool writerOk_ = true;
  std::string writerReason_;
};

}  // namespace engine
