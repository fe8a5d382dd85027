/*
 * Keeps preferences in a map in memory and mirrors them to one JSON file. load() replaces the map
 * from the file, at construction and on reload(); the setters change memory only and mark it
 * unsaved, and save() writes the whole map to a temporary file that is renamed over the old one. A
 * file that cannot be read or decoded is moved aside, and when even that fails saving is refused,
 * so that its contents are not overwritten. The bytes and the stamp of the file last read or
 * written let save() skip a write that would change nothing.
 */
#include "engine/platform/preference_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/date_time.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Not owned. The destructor clears it when it still points to the store being destroyed, so it is
// not left dangling, and leaves it alone when another store has become current.
PreferenceStore* gCurrent = nullptr;

// Written into each file and required on reading. A file with another number counts as unusable
// and is moved aside, so raising this needs code that still reads the old format.
constexpr int kFormat = 1;

std::string errnoText(int err) { return std::strerror(err); }

// A bare file name has an empty parent, and opendir(), mkdir() and open() fail on an empty path,
// so "." stands in for it.
std::filesystem::path directoryOf(const std::filesystem::path& file) {
  const auto parent = file.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

// Temporary files for `file` are named "<name>.tmp-<pid>-<n>"; this is the part before the pid.
std::string temporaryPrefix(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp-";
}

// --- the file format -------------------------------------------------------------------------------

json encodeFloat(float f) {
  // JSON has no way to write NaN or infinity as numbers, so they are stored as text that
  // decodeFloat() recognises.
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Widening to double is exact, so the same float comes back on reading: 0.1f is written as
  // 0.10000000149011612.
  return static_cast<double>(f);
}

std::optional<float> decodeFloat(const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // A value such as 1e39 fits a double but no float, and the cast would be undefined. It makes the
  // entry malformed and does not turn into infinity.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int32_t> decodeInt(const json& v) {
  // Unsigned has to be tested first, as is_number_integer() is true for unsigned values too and a
  // huge one would turn negative when read as int64_t. The limits are exact: 2147483647 is
  // accepted and 2147483648 is not. A number written with a fraction, such as 3.0, is no integer
  // and is refused.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// What the "format" member holds, for the error line: a number as written, anything else by its kind
// alone, so the message never grows with (or recurses into) what the file holds.
std::string describeFormat(const json& v) {
  if (v.is_number()) return v.dump();
  if (v.is_string()) return "(a text)";
  if (v.is_array()) return "(a list)";
  if (v.is_object()) return "(an object)";
  if (v.is_boolean()) return "(a boolean)";
  return "(null)";
}

// Fills `out` from the file's text; on failure says why in `reason` and leaves `out` unspecified.
template <class Map>
bool decodeFile(const std::string& bytes, Map& out, std::string& reason) {
  const json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    reason = "not valid JSON";
    return false;
  }
  // The later lookups use operator[] on a const object, which requires the key to exist, so both
  // members are checked here first.
  if (!doc.is_object() || !doc.contains("format") || !doc.contains("entries")) {
    reason = "not a preference file";
    return false;
  }
  if (doc["format"] != kFormat) {
    reason = "unknown format " + describeFormat(doc["format"]);
    return false;
  }
  const json& entries = doc["entries"];
  if (!entries.is_object()) {
    reason = "\"entries\" is not an object";
    return false;
  }
  for (const auto& [key, entry] : entries.items()) {
    std::optional<typename Map::mapped_type> value;
    // An entry is an object with exactly one member, whose name gives the type, such as {"int":
    // 5}. An unknown name or a value out of range leaves `value` empty, and a single such entry
    // rejects the whole file.
    if (entry.is_object() && entry.size() == 1) {
      if (entry.contains("int")) {
        if (auto i = decodeInt(entry["int"])) value = *i;
      } else if (entry.contains("float")) {
        if (auto f = decodeFloat(entry["float"])) value = *f;
      } else if (entry.contains("text") && entry["text"].is_string()) {
        value = entry["text"].template get<std::string>();
      }
    }
    if (!value) {
      reason = "entry \"" + key + "\" is malformed";
      return false;
    }
    out.insert_or_assign(key, std::move(*value));
  }
  return true;
}

template <class Map>
std::string encodeFile(const Map& values) {
  // The library keeps an object's keys sorted, so equal preferences give equal bytes. save()
  // relies on this to recognise an unchanged file.
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
      entries[key] = {{"int", *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      entries[key] = {{"float", encodeFloat(*f)}};
    } else {
      entries[key] = {{"text", std::get<std::string>(value)}};
    }
  }
  const json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
  return doc.dump(1) + "\n";  // throws for text that is not UTF-8
}

// --- files -----------------------------------------------------------------------------------------

enum class ReadResult { Missing, Read, Failed };

ReadResult readWholeFile(const std::filesystem::path& path, std::string& bytes,
                         std::string& reason) {
  // Non-blocking, so that a FIFO or device in the file's place cannot hold the launch at open();
  // the kind check below then turns it away like any unreadable file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR: a part of the directory path is a file, so there is no file here either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    reason = errnoText(errno);
    return ReadResult::Failed;
  }
  struct stat info {};
  // Looks at the open descriptor and not at the path again, so the file checked is the one that is
  // read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  bytes.clear();
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Taken before close(), which may change errno.
      reason = errnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may accept only a part, so each round goes on from `done`: when 4096 of 10000 bytes
    // are taken, the next call offers the other 5904. On failure errno is left for the caller to
    // report.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates each missing directory of `dir` for the owner only. Returns 0 or the errno of the failure.
int makeDirectories(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. mkdir() also fails for a directory that
    // is already there, and not always with EEXIST, so stat() decides whether the failure matters.
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    // Kept because stat() may overwrite errno, and the reason mkdir() gave is the one to report.
    const int err = errno;
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0) return err;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  }
  return 0;
}

// Renames `from` to `to` unless `to` exists. Returns 0 or an errno (EEXIST when taken).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  // The kernel checks and renames in one step here. EINVAL or ENOSYS means that the file system or
  // the kernel lacks the flag, and only then is the separate check below used.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  struct stat info {};
  // lstat() does not follow links, so a symbolic link that points nowhere also counts as a taken
  // name.
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves an unusable file to "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" beside it. Returns the new path, or
// empty with `reason` set.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& reason) {
  const DateTime t = DateTime::now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(),
                t.hour(), t.minute(), t.second());
  const std::string base = file.filename().string() + ".corrupt-" + stamp;
  // Files moved aside within the same second get "-1", "-2" and so on up to "-999". Only a taken
  // name is worth another try; any other error ends the search.
  for (int n = 0; n < 1000; ++n) {
    auto target = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    const int err = renameNoReplace(file, target);
    if (err == 0) return target;
    if (err != EEXIST) {
      reason = errnoText(err);
      return {};
    }
  }
  reason = "too many earlier copies with the same name";
  return {};
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (gCurrent == this) gCurrent = nullptr;
}

PreferenceStore* PreferenceStore::current() { return gCurrent; }
void PreferenceStore::setCurrent(PreferenceStore* store) { gCurrent = store; }

// The setters all end here. Writing the value a key already has leaves unsaved_ as it was.
void PreferenceStore::assign(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // Floats compare by their bits, so that writing a NaN again is no change.
    const auto bitsOf = [](float f) {
      std::uint32_t u = 0;
      std::memcpy(&u, &f, sizeof u);
      return u;
    };
    // The types are compared first because std::get throws on the wrong one. Replacing the int 1
    // by the float 1 is therefore a change, and so is 0.0 by -0.0, whose bits differ.
    const bool same = it->second.index() == value.index() &&
                      (std::holds_alternative<float>(value)
                           ? bitsOf(std::get<float>(it->second)) == bitsOf(std::get<float>(value))
                           : it->second == value);
    if (same) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  unsaved_ = true;
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
  assign(key, value);
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  // A key that holds another type counts as missing, with no conversion: getInt() on a stored 2.5
  // returns `def`. The float and string getters do the same.
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

void PreferenceStore::setFloat(std::string_view key, float value) {
  assign(key, value);
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

void PreferenceStore::setString(std::string_view key, std::string value) {
  assign(key, std::move(value));
}

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool PreferenceStore::readString(std::string_view key, std::string& out) const {
  const auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  if (!v) {
    // `out` is emptied so that a caller who reuses the string does not see the previous key's
    // text.
    out.clear();
    return false;
  }
  // Copies into the storage `out` already has, so reading repeatedly into one string need not
  // allocate each time.
  out.assign(*v);
  return true;
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::deleteKey(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    unsaved_ = true;
  }
}

void PreferenceStore::deleteAll() {
  // Tested before the map is cleared; emptying an empty store is no change to save.
  if (!values_.empty()) unsaved_ = true;
  values_.clear();
}

// The entries are copies, so later changes to the store do not reach them. Of the value fields
// only the one that `type` names is filled in.
std::vector<PrefEntry> PreferenceStore::entries() const {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    PrefEntry e;
    e.key = key;
    if (const auto* i = std::get_if<int32_t>(&value)) {
      e.type = PrefType::Int;
      e.i = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
      e.type = PrefType::Float;
      e.f = *f;
    } else {
      e.type = PrefType::Text;
      e.s = std::get<std::string>(value);
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Tells whether the file is still the one last seen. A file renamed into place has another inode,
// and an edit in place normally changes the size or the modification time, which is held in
// nanoseconds: 5 s and 7 ns make 5000000007. Empty when there is no regular file.
std::optional<PreferenceStore::FileStamp> PreferenceStore::stampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool PreferenceStore::save() {
  const std::string path = file_.string();
  auto fail = [&](const std::string& reason) {
    Log::error("preferences: could not save " + path + ": " + reason);
    return false;
  };
  // load() sets this when an unusable file could not be moved aside, and clears it when it runs
  // again.
  if (saveRefused_) {
    return fail("the unreadable file there is kept as it is (reload once it can be read)");
  }
  std::string bytes;
  // Encoding comes before any work on the disk, so text that cannot be encoded leaves the old file
  // untouched.
  try {
    bytes = encodeFile(values_);
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("a key or text is not valid UTF-8 (") + e.what() + ")");
  }

  // Equal bytes alone are not enough: another program may have replaced or deleted the file since,
  // and then it has to be written again. The first test keeps two empty stamps from counting as a
  // match.
  if (onDiskStamp_ && bytes == onDiskBytes_ && stampOf(file_) == onDiskStamp_) {
    unsaved_ = false;  // the file holds this already
    if (savedListener()) savedListener()();
    return true;
  }
  // Forgotten before the write, so that after a failure further down, even one that comes after
  // the rename, the next save() writes again and does not take the shortcut above.
  onDiskStamp_.reset();

  const std::filesystem::path dir = directoryOf(file_);
  if (const int err = makeDirectories(dir); err != 0) {
    return fail("cannot create directory " + dir.string() + ": " + errnoText(err));
  }

  // Together with the pid this gives each attempt its own name, such as "prefs.json.tmp-4711-1",
  // and O_EXCL refuses one that exists. The file lies in the target's directory because rename()
  // cannot cross file systems.
  static unsigned counter = 0;
  const std::filesystem::path temp =
      dir / (temporaryPrefix(file_) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + temp.string() + ": " + errnoText(errno));
  // fchmod() sets the mode exactly, since the umask may have taken bits from the one given to
  // open(). The data is flushed before the rename, or a crash could leave the final name on an
  // incomplete file. The chain stops at the first failure, whose errno is saved next.
  const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeErr = errno;
  // close() stands first so that it runs even when writing failed. It can itself report a late
  // write error, and in that case errno is the one to show.
  if (::close(fd) != 0 || !written) {
    const int err = written ? errno : writeErr;
    ::unlink(temp.c_str());
    return fail("cannot write " + temp.string() + ": " + errnoText(err));
  }
  // Replaces the old file in one step, so a reader finds either the whole old contents or the
  // whole new ones.
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail(errnoText(err));
  }
  // Make the rename itself durable. Some file systems cannot sync a directory (EINVAL); the rename
  // is still in place there.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened for reading is passed over and does not fail the save, as
  // the new file is already in place.
  if (dirFd >= 0) {
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dirFd);
    if (!synced) return fail("cannot flush directory " + dir.string() + ": " + errnoText(err));
  }
  onDiskStamp_ = stampOf(file_);
  onDiskBytes_ = std::move(bytes);
  unsaved_ = false;
  // Called last, when the store already counts as saved. A save that found nothing to write calls
  // the listener as well.
  if (savedListener()) savedListener()();
  return true;
}

// One listener shared by all stores. As a local static it is built on first use, so it is ready
// even for a store used while other statics are still being initialised.
std::function<void()>& PreferenceStore::savedListener() {
  static std::function<void()> listener;
  return listener;
}

void PreferenceStore::setSavedListener(std::function<void()> fn) { savedListener() = std::move(fn); }

void PreferenceStore::reload() { load(); }

void PreferenceStore::load() {
  // Everything is reset first: unsaved changes are dropped, and a missing file leaves an empty
  // store that can be saved.
  values_.clear();
  unsaved_ = false;
  saveRefused_ = false;
  onDiskStamp_.reset();
  removeStaleTemporaries();

  const std::string path = file_.string();
  std::string bytes;
  std::string reason;
  switch (readWholeFile(file_, bytes, reason)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Read:
      if (decodeFile(bytes, values_, reason)) {
        onDiskStamp_ = stampOf(file_);
        onDiskBytes_ = std::move(bytes);
        return;
      }
      // decodeFile() may have stored some entries before it met the bad one, and a half-read set
      // must not be kept.
      values_.clear();
      break;
    case ReadResult::Failed:
      break;
  }

  std::string moveReason;
  const std::filesystem::path moved = moveAside(file_, moveReason);
  if (!moved.empty()) {
    Log::error("preferences: could not load " + path + " (" + reason + "); moved it to " +
               moved.string() + " and starting with empty preferences");
  } else {
    // The unusable file is still in place, and a save would replace it with the nearly empty map.
    saveRefused_ = true;
    Log::error("preferences: could not load " + path + " (" + reason +
               ") nor move it aside (" + moveReason +
               "); starting with empty preferences and not saving over it");
  }
}

// A temporary file is stale when the process named in it no longer runs; this process's own are
// never stale here, since save() removes them itself.
void PreferenceStore::removeStaleTemporaries() const {
  const std::filesystem::path dir = directoryOf(file_);
  DIR* listing = ::opendir(dir.c_str());
  // Without a directory there is nothing to clean up. Problems in this step are not reported and
  // do not stop loading.
  if (listing == nullptr) return;
  const std::string prefix = temporaryPrefix(file_);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    // A pid is needed before the dash, and nine digits at most keep it within a 32-bit pid_t: the
    // largest is 999999999.
    if (dash == std::string_view::npos || dash == 0 || dash > 9) continue;
    pid_t pid = 0;
    bool digits = true;
    for (const char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means that it
    // is gone; EPERM, for one, means that it runs under another user, and its file is left alone.
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink((dir / std::string(name)).c_str());
  }
  ::closedir(listing);
}

}  // namespace engine
