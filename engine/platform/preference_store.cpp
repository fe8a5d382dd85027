/*
 * Keeps typed preferences in memory and mirrors them to one JSON file. Setters change only the map
 * and mark it unsaved; save() and saveInBackground() turn the whole map into text, skip the write
 * when the file already holds that text, and otherwise replace the file through a temporary one.
 * Background writes run on a single writer thread started on first use, which shares the text
 * buffers and its last result under mutex_. That result is logged and counted only when the
 * calling thread next runs collectSaves(). The map has no lock, so one thread must make the calls.
 * A file that cannot be loaded is moved aside, or saving is refused until a reload.
 */
#include "engine/platform/preference_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/private_files.h"

namespace engine {
namespace {

using nlohmann::json;

// Not owned: setCurrent() stores the pointer as given, and the destructor clears it when the store
// that dies is the current one.
PreferenceStore* gCurrent = nullptr;

// Written by encodeFileInto() and required by decodeFile(); with a new value here, files saved
// under the old one no longer load and are moved aside.
constexpr int kFormat = 1;

std::string errnoText(int err) { return std::strerror(err); }

// A bare "prefs.json" has an empty parent path, which cannot be opened as a directory, so it
// becomes ".".
std::filesystem::path directoryOf(const std::filesystem::path& file) {
  const auto parent = file.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

// Temporary files for `file` are named "<name>.tmp-<pid>-<n>"; this is the part before the pid.
std::string temporaryPrefix(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp-";
}

// --- the file format -------------------------------------------------------------------------------

std::optional<float> decodeFloat(const json& v) {
  // JSON has no literal for NaN or the infinities, so they travel as these three texts, the same
  // ones encodeFileInto() writes. Another text makes the entry malformed.
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The range is checked before narrowing, because converting a double beyond the float range is
  // undefined. 1e39 is refused, since FLT_MAX is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(d);
}

// The parser stores non-negative integers as unsigned and negative ones as signed, hence two range
// checks: 2147483648 is refused by the first, -2147483648 passes the second. A number with a
// fraction or exponent, even 3.0, is neither kind and is refused.
std::optional<int32_t> decodeInt(const json& v) {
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
  // With exceptions off, bad text gives a discarded value instead of a throw, so a damaged file
  // takes the ordinary failure path.
  const json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    reason = "not valid JSON";
    return false;
  }
  // Both members must be known to exist before the lookups below, since operator[] on a const json
  // object has no defined result for a missing key.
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
    // An entry has exactly one member, whose name gives the type, as in {"int": 5}. With two
    // members, or an unknown name, `value` stays empty and the whole file is rejected, not just
    // that entry.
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

// The file's text, as nlohmann::json's dump(1) of {"entries":{...},"format":1} writes it (followed by a
// newline), made into `out` by hand so that a save allocates nothing once `out` has room. Keys and texts
// must be UTF-8; false with `reason` set otherwise.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  // True when the byte at `at` exists and lies in lo..hi. A sequence cut short by the end of the
  // text therefore fails without reading past it.
  const auto cont = [&](std::size_t at, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at >= s.size()) return false;
    const auto c = static_cast<unsigned char>(s[at]);
    return c >= lo && c <= hi;
  };
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    if (c < 0x80) {
      // The lead byte decides the length, and 0 means invalid. The euro sign, E2 82 AC, gives 3; a
      // stray continuation byte such as 0x80, or C0 and C1, which could only start overlong forms,
      // match no branch and stay 0.
      length = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = cont(i + 1) ? 2 : 0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F would
      // be a surrogate (U+D800 to U+DFFF).
      const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      length = cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
      // U+10FFFF, the last code point.
      const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      length = cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void appendQuoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The same values must give the same bytes each time, because the save paths compare this text
// with the last one to decide whether to write. On failure `out` may hold a partial text and must
// not be written.
template <class Map>
bool encodeFileInto(const Map& values, std::string& out, std::string& reason) {
  out.clear();
  out += "{\n \"entries\": {";
  bool first = true;
  char number[64];
  for (const auto& [key, value] : values) {
    // Null unless the value is a text. The last branch below may use it unchecked because int and
    // float are handled before it.
    const std::string* text = std::get_if<std::string>(&value);
    if (!validUtf8(key) || (text && !validUtf8(*text))) {
      reason = "a key or text is not valid UTF-8 (key \"";
      // The key itself may be the invalid text, so its non-ASCII bytes become '?' to keep the log
      // line readable.
      for (const char c : key) reason += static_cast<unsigned char>(c) < 0x80 ? c : '?';
      reason += "\")";
      return false;
    }
    out += first ? "\n  " : ",\n  ";
    first = false;
    appendQuoted(out, key);
    out += ": {\n   ";
    if (const auto* i = std::get_if<int32_t>(&value)) {
      out += "\"int\": ";
      const auto r = std::to_chars(number, number + sizeof number, *i);
      out.append(number, static_cast<std::size_t>(r.ptr - number));
    } else if (const auto* f = std::get_if<float>(&value)) {
      out += "\"float\": ";
      // NaN and infinity are written as quoted texts, since bare ones would make the file invalid
      // JSON and the next load would reject it.
      if (std::isnan(*f)) {
        out += "\"nan\"";
      } else if (std::isinf(*f)) {
        out += *f > 0 ? "\"inf\"" : "\"-inf\"";
      } else {
        // The library's own shortest form of the double, as its dump() writes numbers.
        const char* end = nlohmann::detail::to_chars(number, number + sizeof number, static_cast<double>(*f));
        out.append(number, static_cast<std::size_t>(end - number));
      }
    } else {
      out += "\"text\": ";
      appendQuoted(out, *text);
    }
    out += "\n  }";
  }
  // `first` is still true when there were no values, which gives "{}" on one line, as dump(1)
  // writes an empty object.
  out += first ? "}," : "\n },";
  out += "\n \"format\": ";
  const auto r = std::to_chars(number, number + sizeof number, kFormat);
  out.append(number, static_cast<std::size_t>(r.ptr - number));
  out += "\n}\n";
  return true;
}

// --- files -----------------------------------------------------------------------------------------

enum class ReadResult { Missing, Read, Failed };

// Missing is kept apart from Failed because load() treats it as a normal first start, while Failed
// makes it move the file aside.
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
  // The kind is asked of the open descriptor, not the path, so the answer is about the very file
  // that is read below.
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
      // errno is turned into text before close(), which may change it.
      reason = errnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

// write() may take only part of what it is given: if 4096 of 10000 bytes go out, the next turn
// continues at 4096. On false, errno still holds the cause for the caller.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Renames `from` to `to` unless `to` exists. Returns 0 or an errno (EEXIST when taken).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two say that the kernel or the file system lacks the no-replace rename, so the check by
  // hand below takes over. Other errors, EEXIST among them, are final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  struct stat info {};
  // lstat() does not follow links, so a symbolic link that points nowhere still counts as a taken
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
  for (int n = 0; n < 1000; ++n) {
    // The first try has no suffix; files moved aside within the same second get "-1" up to "-999".
    // Only a taken name leads to another try, since other errors would repeat.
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

// dir_ is computed from file_, so file_ has to be initialised before it.
PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)), dir_(directoryOf(file_)) {
  load();
}

PreferenceStore::~PreferenceStore() {
  // The writer finishes a text already handed over before it stops, and collectSaves() then
  // reports how that went. Changes never given to a save are not written here.
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    collectSaves();
  }
  if (gCurrent == this) gCurrent = nullptr;
}

PreferenceStore* PreferenceStore::current() { return gCurrent; }
void PreferenceStore::setCurrent(PreferenceStore* store) { gCurrent = store; }

// The one path for a new key or a change of type. Setting an equal value leaves unsaved_ and
// changes_ alone, so repeated sets cause no saves.
void PreferenceStore::assign(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // Floats compare by their bits, so that writing a NaN again is no change.
    const auto bitsOf = [](float f) {
      std::uint32_t u = 0;
      std::memcpy(&u, &f, sizeof u);
      return u;
    };
    // The type is compared first: an int 1 replaced by a float 1.0 is a change. By bits, 0.0 and
    // -0.0 differ too.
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
  ++changes_;
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
  assign(key, value);
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second);
  // A key that holds another type gives the default, just as a missing key does; nothing is
  // converted. The other getters follow the same rule.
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

// Unlike setString(), this copies into the string already held, so a text that fits its room
// allocates nothing. A missing key or one of another type goes through assign().
void PreferenceStore::setText(std::string_view key, std::string_view text) {
  const auto it = values_.find(key);
  std::string* held = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  if (!held) {
    assign(key, std::string(text));
    return;
  }
  if (*held == text) return;
  held->assign(text);
  unsaved_ = true;
  ++changes_;
}

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

// Copies into the caller's string so that its room is reused. On false, `out` is emptied and keeps
// no earlier text.
bool PreferenceStore::readString(std::string_view key, std::string& out) const {
  const auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  if (!v) {
    out.clear();
    return false;
  }
  out.assign(*v);
  return true;
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::deleteKey(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    unsaved_ = true;
    ++changes_;
  }
}

void PreferenceStore::deleteAll() {
  // Clearing an empty store is not a change and must not mark it unsaved.
  if (!values_.empty()) {
    unsaved_ = true;
    ++changes_;
  }
  values_.clear();
}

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

// Device, inode, size and modification time in nanoseconds together tell whether the file was
// touched since it was last read or written; 5 s and 20 ns become 5000000020. Nothing is returned
// for a missing path or one that is not a regular file.
std::optional<PreferenceStore::FileStamp> PreferenceStore::stampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Must run on the calling thread: it changes the count and the last error without a lock, which is
// why the writer leaves its result for collectSaves() instead.
void PreferenceStore::finished(bool ok, const std::string& reason) {
  ++savesFinished_;
  if (ok)
    lastSaveError_.clear();
  else
    lastSaveError_ = reason;
}

// Writes the temporary file in full, flushes it, then renames it over the real one, so a reader
// finds either the old text or the new, never a part. Runs on the calling thread from save() and
// on the writer thread otherwise, so it leaves the members alone and hands the cause back in
// `reason`.
bool PreferenceStore::writeFile(const std::string& bytes, const std::filesystem::path& temp,
                                std::string& reason) const {
  // O_EXCL makes the open fail when the name exists, so bytes never go into a file or through a
  // link that is already there.
  const auto openTemp = [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); };
  int fd = openTemp();
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // The folder is not there (a first save, or it was taken away): made again for the owner only.
    if (const int err = makePrivateDirectories(dir_); err != 0) {
      reason = "cannot create directory " + dir_.string() + ": " + errnoText(err);
      return false;
    }
    fd = openTemp();
  }
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = openTemp();  // one of ours, left behind
  if (fd < 0) {
    reason = "cannot create " + temp.string() + ": " + errnoText(errno);
    return false;
  }
  // The umask can take bits from the mode given to open(), so it is set again. The fsync must come
  // before the rename; otherwise a power cut could leave the real name on a file whose data never
  // reached the disk.
  const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeErr = errno;
  // close() can report a write error of its own, so it counts as well. The earlier errno was kept
  // because close() may overwrite it.
  if (::close(fd) != 0 || !written) {
    const int err = written ? errno : writeErr;
    ::unlink(temp.c_str());
    reason = "cannot write " + temp.string() + ": " + errnoText(err);
    return false;
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    reason = "cannot replace " + file_.string() + ": " + errnoText(err);
    return false;
  }
  // Make the rename itself durable. Some file systems cannot sync a directory (EINVAL); the rename
  // is still in place there.
  const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dirFd);
    // The new file is already in place here, but false is returned because the rename may not
    // survive a power cut.
    if (!synced) {
      reason = "cannot flush directory " + dir_.string() + ": " + errnoText(err);
      return false;
    }
  }
  return true;
}

bool PreferenceStore::save() {
  // A background write still under way could otherwise rename its older text over the one saved
  // here. Its result is collected first, so that outcomes are reported in order.
  waitForSaves();
  collectSaves();
  auto fail = [&](const std::string& reason) {
    Log::error("preferences: could not save " + file_.string() + ": " + reason);
    finished(false, reason);
    return false;
  };
  if (saveRefused_) {
    return fail("the unreadable file there is kept as it is (reload once it can be read)");
  }
  // The writer is idle (waited for above), so the stamp and the buffers are this thread's; the text is
  // made in the room of the last one.
  std::string& bytes = encoded_;
  std::string reason;
  if (!encodeFileInto(values_, bytes, reason)) return fail(reason);

  // The stamp must be tested for presence first: two empty optionals compare equal, so without
  // that a missing file would seem unchanged. A file edited or replaced by another program has a
  // different stamp and is written again.
  if (onDiskStamp_ && bytes == onDiskBytes_ && stampOf(file_) == onDiskStamp_) {
    unsaved_ = false;  // the file holds this already
    finished(true, {});
    if (savedListener()) savedListener()();
    return true;
  }
  // Dropped before the write, so that after a failure the next save cannot take the file for known
  // and skip.
  onDiskStamp_.reset();

  static unsigned counter = 0;
  const std::filesystem::path temp =
      dir_ / (temporaryPrefix(file_) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  if (!writeFile(bytes, temp, reason)) return fail(reason);
  onDiskStamp_ = stampOf(file_);
  // The old text's buffer becomes encoded_, and the next save builds its text in that room.
  onDiskBytes_.swap(bytes);
  unsaved_ = false;
  finished(true, {});
  if (savedListener()) savedListener()();
  return true;
}

void PreferenceStore::saveInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  if (!writer_.joinable()) {  // no threads in this build: always
    save();
    return;
  }
#endif
  // Reports the previous write before a new one is queued. This is where a game that only saves in
  // the background learns of a failure.
  collectSaves();
  std::string reason;
  if (saveRefused_) {
    reason = "the unreadable file there is kept as it is (reload once it can be read)";
  } else if (!encodeFileInto(values_, encoded_, reason)) {
    // reason says why
  } else {
    // Held from the comparison to the hand-over, so the writer cannot take pending_ or change the
    // disk stamp in between.
    std::unique_lock lock(mutex_);
    // The newest text handed over, or the file as last written: the same again writes nothing.
    const std::string* latest = hasPending_ ? &pending_ : busy_ ? &writing_ : nullptr;
    const bool same = latest ? *latest == encoded_
                             : onDiskStamp_ && encoded_ == onDiskBytes_ && stampOf(file_) == onDiskStamp_;
    unsaved_ = false;
    if (same) {
      // When the text equals one still waiting or being written, that write reports the result, so
      // nothing is counted here.
      if (!latest) finished(true, {});
      return;
    }
    // A text still waiting is replaced, not queued behind: three quick saves during one slow write
    // lead to a single further write, of the newest text.
    pending_.swap(encoded_);
    hasPending_ = true;
    if (!writer_.joinable()) {
      // The texts go round four buffers (made, handed over, being written, on disk): each gets room
      // for a good deal more than this one now, so that later saves allocate nothing.
      const std::size_t room = 2 * pending_.size() + 4096;
      for (std::string* buffer : {&encoded_, &pending_, &writing_, &onDiskBytes_}) buffer->reserve(room);
      // One fixed name is enough, as the single writer uses it for one write at a time. The "-w"
      // keeps it apart from the numbered names of save().
      writerTemp_ = dir_ / (temporaryPrefix(file_) + std::to_string(::getpid()) + "-w");
      writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_one();
    return;
  }
  Log::error("preferences: could not save " + file_.string() + ": " + reason);
  finished(false, reason);
}

void PreferenceStore::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate is checked before sleeping, so a text handed over while the writer was busy is
    // not missed. A pending text wins over stopping_, so the last one is still written.
    wake_.wait(lock, [this] { return hasPending_ || stopping_; });
    if (!hasPending_) return;  // stopping, with nothing left to write
    writing_.swap(pending_);
    hasPending_ = false;
    busy_ = true;
    // The slow file work runs unlocked, so saveInBackground() can hand over a newer text
    // meanwhile. busy_ marks writing_ as in use: others may read it under the lock but not change
    // it.
    lock.unlock();
    std::string reason;
    const bool ok = writeFile(writing_, writerTemp_, reason);
    const std::optional<FileStamp> stamp = ok ? stampOf(file_) : std::nullopt;
    lock.lock();
    if (ok) {
      onDiskBytes_.swap(writing_);
      onDiskStamp_ = stamp;
    } else {
      onDiskStamp_.reset();
    }
    writerOk_ = ok;
    writerReason_ = std::move(reason);
    busy_ = false;
    // Raised after the result is stored and still under the lock, so whoever sees the new count
    // finds the matching outcome.
    writerFinished_.fetch_add(1, std::memory_order_release);
    // With another text waiting the store is not idle yet, and waitForSaves() goes on waiting.
    if (!hasPending_) idle_.notify_all();
  }
}

void PreferenceStore::waitForSaves() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasPending_ && !busy_; });
}

void PreferenceStore::collectSaves() {
  const std::uint64_t done = writerFinished_.load(std::memory_order_acquire);
  // The usual case, nothing new, costs one atomic read and no lock, so frequent calls are cheap.
  if (done == writerTaken_) return;
  bool ok = true;
  std::string reason;
  {
    std::lock_guard lock(mutex_);
    // Read again under the lock so that count and outcome belong together. Several writes finished
    // since the last call give one report: going from 3 to 5 reports only the fifth.
    writerTaken_ = writerFinished_.load(std::memory_order_relaxed);
    ok = writerOk_;
    if (!ok) reason = writerReason_;
  }
  if (!ok) Log::error("preferences: could not save " + file_.string() + ": " + reason);
  finished(ok, reason);
  // Called after the lock is released, because a listener that saves again would otherwise block
  // on mutex_ for good.
  if (ok && savedListener()) savedListener()();
}

std::function<void()>& PreferenceStore::savedListener() {
  // One listener serves all stores, and it is built on first use, so it can be set before any
  // store exists.
  static std::function<void()> listener;
  return listener;
}

void PreferenceStore::setSavedListener(std::function<void()> fn) { savedListener() = std::move(fn); }

void PreferenceStore::reload() { load(); }

void PreferenceStore::load() {
  // The writer might otherwise replace the file while it is read, or set the disk stamp after it
  // is cleared below.
  waitForSaves();
  collectSaves();
  values_.clear();
  unsaved_ = false;
  // Each load tries afresh, so reload() allows saving again once the file can be read or moved
  // aside.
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
        // Remembering the text and stamp as loaded lets a save without real changes skip the
        // write. Where the file is spaced differently from encodeFileInto()'s output, the first
        // save still writes.
        onDiskStamp_ = stampOf(file_);
        onDiskBytes_ = std::move(bytes);
        return;
      }
      // Decoding may have stopped halfway, and the entries before the bad one must not stay.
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
    // The unreadable file is still under its own name, and a save would destroy what may be its
    // only copy. Both save paths check this flag.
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
  if (listing == nullptr) return;
  const std::string prefix = temporaryPrefix(file_);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    // The pid lies before the first dash: "4321-7" gives 4321. At most nine digits are taken, and
    // 999999999 still fits a 32-bit pid_t. Names without a pid are left alone.
    if (dash == std::string_view::npos || dash == 0 || dash > 9) continue;
    pid_t pid = 0;
    bool digits = true;
    for (const char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH means it is
    // gone; EPERM means it runs under another user, and its file stays.
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink((dir / std::string(name)).c_str());
  }
  ::closedir(listing);
}

}  // namespace engine
