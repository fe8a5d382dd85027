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
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
  // Stops being current() if it is.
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
  // The stored text into `out` (its room reused), or false and `out` emptied when there is none.
  bool readString(std::string_view key, std::string& out) const;

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Every entry, sorted by key (byte order).
  std::vector<PrefEntry> entries() const;

  // Something was set or deleted (a set to the value already held does not count) since the last
  // successful save or load.
  bool unsaved() const { return unsaved_; }

  // Writes everything to the file. On failure: one error line naming the file and the reason, false,
  // and the values in memory are kept. When the file already holds exactly what would be written (as
  // this store last read or wrote it, and untouched since), nothing is written.
  bool save();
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

  std::filesystem::path file_;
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
};

}  // namespace engine
