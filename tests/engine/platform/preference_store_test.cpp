/*
 * Drives PreferenceStore through its public calls and checks what it leaves on disk: bytes, names,
 * modes and inode numbers. Most tests use a fixture with a fresh temporary root, change values in
 * memory, save, then open a second store on the same path to see what really reached the file. A
 * store reads its path in the constructor, so the failure tests plant a bad file, fifo, directory
 * or blocked path first and then construct. Log is shared by the tests, so it is cleared before a
 * step whose error lines are counted. Two tests fork: one to get a dead pid, one to kill a writer
 * in the middle of its saves.
 */
#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/data_paths.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode and the stream buffer copy keep NULs and line ends, so results can be compared with
// ==. A file that cannot be opened gives an empty string, not a failure.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Overwrites an existing file in place, so it keeps its inode, unlike a save by the store. The
// parent directory must already exist; a failed write is not reported.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Compares floats by representation where == is too weak: -0.0f == 0.0f holds, yet their bits are
// 0x80000000 and 0.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Returns copies, so the result stays usable after Log::clear(). Only lines logged since the last
// clear are seen, which is what lets tests expect an exact count.
std::vector<std::string> errorLines() {
  std::vector<std::string> out;
  for (const auto& line : Log::lines()) {
    if (line.level == LogLevel::Error) out.push_back(line.text);
  }
  return out;
}

// Names in `dir` that start with `prefix`.
std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  // Throws if `dir` does not exist, so callers need the directory in place. The order of names is
  // unspecified; tests look at counts or at a single name.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // With a start position of 0, rfind can match only at index 0, which makes this a starts-with
    // test. An empty prefix matches each name and so lists the whole directory.
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  return out;
}

// Root is not held back by permission bits, so tests that take permissions away prove nothing
// there and skip themselves.
bool runningAsRoot() { return ::geteuid() == 0; }

// Each test gets a fresh directory; the store file lives in a subdirectory that does not exist yet.
class PreferenceStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/colorpour-prefs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ / "data";
    file_ = dir_ / kPreferenceFileName;
    // Many tests provoke errors on purpose; without the echo they do not clutter the test output.
    // TearDown turns it on again.
    Log::setEcho(false);
    Log::clear();
  }
  void TearDown() override {
    std::error_code ec;
    // Rights come back before the removal, because a test may leave dir_ without write permission
    // and its entries could not be deleted then. Errors go into `ec` so that a failed cleanup does
    // not fail the test.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    if (fs::exists(dir_)) fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    Log::setEcho(true);
  }

  // Puts `bytes` where the store file goes, creating the directory.
  void plantFile(const std::string& bytes) {
    fs::create_directories(dir_);
    writeBytes(file_, bytes);
  }

  fs::path root_, dir_, file_;
};

TEST_F(PreferenceStoreTest, GetsReturnTheStoredValueOnlyForTheStoredType) {
  PreferenceStore store(file_);
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getInt("missing", 7), 7);
  EXPECT_EQ(store.getFloat("missing"), 0.0f);
  EXPECT_EQ(store.getString("missing"), "");
  EXPECT_EQ(store.getString("missing", "d"), "d");

  store.setInt("i", -12);
  store.setFloat("f", 0.25f);
  store.setString("s", "text");
  // The defaults passed here differ from the stored values, so a store that wrongly fell back to
  // the default would be caught.
  EXPECT_EQ(store.getInt("i", 5), -12);
  EXPECT_EQ(store.getFloat("f", 5), 0.25f);
  EXPECT_EQ(store.getString("s", "d"), "text");

  // A read as another type does not convert: the int -12 read as a float gives the caller's 1.5f,
  // not -12.0f.
  EXPECT_EQ(store.getFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(store.getString("i", "d"), "d");
  EXPECT_EQ(store.getInt("f", 9), 9);
  EXPECT_EQ(store.getString("f", "d"), "d");
  EXPECT_EQ(store.getInt("s", 9), 9);
  EXPECT_EQ(store.getFloat("s", 2.0f), 2.0f);
}

TEST_F(PreferenceStoreTest, SetReplacesAValueOfAnyType) {
  PreferenceStore store(file_);
  store.setInt("k", 3);
  store.setString("k", "now text");
  // A key has one value of one type. Setting text drops the int, so getInt falls back to its
  // default; the entry count of 1 below confirms that no older value lingers.
  EXPECT_EQ(store.getInt("k", -1), -1);
  EXPECT_EQ(store.getString("k"), "now text");
  store.setFloat("k", 2.5f);
  EXPECT_EQ(store.getString("k", "gone"), "gone");
  EXPECT_EQ(store.getFloat("k"), 2.5f);
  ASSERT_EQ(store.entries().size(), 1u);
  EXPECT_EQ(store.entries()[0].type, PrefType::Float);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
  PreferenceStore store(file_);
  store.setInt("a", 1);
  store.setString("b", "2");
  store.deleteKey("a");
  // Deleting a key that was never set must be harmless and leave the other entries alone.
  store.deleteKey("never there");
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_TRUE(store.hasKey("b"));
  EXPECT_EQ(store.getInt("a", 4), 4);
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("b"));
  EXPECT_TRUE(store.entries().empty());
}

TEST_F(PreferenceStoreTest, EntriesAreSortedByKey) {
  PreferenceStore store(file_);
  store.setString("b", "x");
  store.setInt("B", 1);
  store.setFloat("a", 1.0f);
  // The empty string is an ordinary key.
  store.setInt("", 0);
  const auto entries = store.entries();
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  // The order is by byte value, not by alphabet: "" comes first, then "B" (0x42) before "a"
  // (0x61).
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b"}));
  EXPECT_EQ(entries[1].type, PrefType::Int);
  EXPECT_EQ(entries[1].i, 1);
  EXPECT_EQ(entries[3].type, PrefType::Text);
  EXPECT_EQ(entries[3].s, "x");
}

TEST_F(PreferenceStoreTest, NothingReachesTheFileBeforeSave) {
  PreferenceStore store(file_);
  store.setInt("a", 1);
  EXPECT_FALSE(fs::exists(file_));
  // A second store knows only what is on disk, so it shows whether the first one wrote anything.
  PreferenceStore other(file_);
  EXPECT_FALSE(other.hasKey("a"));
}

// A save rewrites the file (a new one renamed into place) only when it would change: not when the file
// already holds what this store read or last wrote, unless something else replaced or removed it since.
TEST_F(PreferenceStoreTest, ASaveOverWhatTheFileHoldsRewritesItOnlyWhenSomethingChanged) {
  // Tells whether the file was replaced. A new file made while the old one still exists cannot
  // share its inode number, so a rename into place shows as a different number. A missing file
  // gives 0.
  auto inode = [this] {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  {
    PreferenceStore store(file_);
    store.setInt("a", 1);
    ASSERT_TRUE(store.save());
    const auto first = inode();
    ASSERT_TRUE(store.save());
    EXPECT_EQ(inode(), first);
    store.setInt("a", 2);
    ASSERT_TRUE(store.save());
    EXPECT_NE(inode(), first);
  }
  const auto written = inode();
  PreferenceStore store(file_);
  // This store has only read the file and changed nothing, so its save must succeed without
  // replacing it.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(inode(), written);
  // The values in memory are unchanged here, but the file is gone. A save that looked only at its
  // own changes would skip the write and lose everything.
  fs::remove(file_);
  EXPECT_TRUE(store.save());
  EXPECT_EQ(PreferenceStore(file_).getInt("a"), 2);
  writeBytes(file_, "{\"format\":1,\"entries\":{\"a\":{\"int\":7}}}");  // another writer's file
  // The store still holds 2 while the file now says 7. The save does not merge: what this store
  // holds replaces the other writer's value.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(PreferenceStore(file_).getInt("a"), 2);
}

TEST_F(PreferenceStoreTest, SavedValuesComeBackExactly) {
  // Values at the edges of the format: the smallest denormal, both extremes, negative zero and the
  // infinities. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded
  // to 16777216 before it is stored.
  const float kFloats[] = {0.1f,
                           -0.0f,
                           1.0f / 3.0f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           16777217.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  // The text with a NUL needs its length given (3 + 1 + 6 = 10); built from the bare literal it
  // would end after "nul".
  const std::string kTexts[] = {"", "plain", "quote \" backslash \\ slash /", "line\nbreak\ttab",
                                "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93", std::string("nul\0inside", 10),
                                R"({"isTutorial":true,"ownedItems":[1,2]})"};
  {
    PreferenceStore store(file_);
    store.setInt("min", std::numeric_limits<int32_t>::min());
    store.setInt("max", std::numeric_limits<int32_t>::max());
    for (size_t n = 0; n < std::size(kFloats); ++n) store.setFloat("f" + std::to_string(n), kFloats[n]);
    // Kept out of kFloats because that list is compared bit for bit, while for NaN the test asks
    // only that it is still NaN.
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (size_t n = 0; n < std::size(kTexts); ++n) store.setString("s" + std::to_string(n), kTexts[n]);
    store.setString("k\xC3\xA9y with spaces", "v");
    ASSERT_TRUE(store.save());
  }
  // Run twice: on a store that loaded the file in its constructor and again after reload(), since
  // both ways must give the same values.
  auto check = [&](const PreferenceStore& store) {
    EXPECT_EQ(store.getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.getInt("max"), std::numeric_limits<int32_t>::max());
    for (size_t n = 0; n < std::size(kFloats); ++n) {
      EXPECT_EQ(bitsOf(store.getFloat("f" + std::to_string(n))), bitsOf(kFloats[n])) << n;
    }
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    for (size_t n = 0; n < std::size(kTexts); ++n) {
      EXPECT_EQ(store.getString("s" + std::to_string(n)), kTexts[n]) << n;
    }
    EXPECT_EQ(store.getString("k\xC3\xA9y with spaces"), "v");
  };
  PreferenceStore fresh(file_);
  check(fresh);
  fresh.setInt("min", 0);
  fresh.setInt("extra", 1);
  // Reload throws away what was not saved: "min" returns from 0 to its saved value, and "extra"
  // disappears.
  fresh.reload();
  check(fresh);
  EXPECT_FALSE(fresh.hasKey("extra"));
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(PreferenceStoreTest, FileIsOwnerOnlyAndDirectoriesAreCreated) {
  const mode_t oldMask = ::umask(0);  // the modes must not depend on the caller's umask
  const fs::path deep = root_ / "a" / "b" / kPreferenceFileName;
  PreferenceStore store(deep);
  store.setInt("x", 1);
  // The result is kept and the umask restored before any assertion. A failing ASSERT returns at
  // once and would leave a umask of 0 for the tests that follow.
  const bool saved = store.save();
  ::umask(oldMask);
  ASSERT_TRUE(saved);
  struct stat info {};
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((root_ / "a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((root_ / "a" / "b").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // Saving again keeps the mode and leaves no temporary file behind.
  ASSERT_TRUE(store.save());
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(namesStartingWith(root_ / "a" / "b", ""), std::vector<std::string>{kPreferenceFileName});
}

// Text that must never be taken for preferences, each with a word the log line gives as the reason.
struct BadFile {
  // Shown through SCOPED_TRACE to tell which row failed; it is not compared with the log text.
  const char* what;
  std::string bytes;
};
// Several rows sit just past a limit: 2147483648 is one more than the largest int32_t, and 1e39 is
// above the largest float, about 3.4e38. The format 2 row is otherwise well formed, so only its
// number makes it unusable.
const BadFile kBadFiles[] = {
    {"empty", ""},
    {"truncated", R"({"format":1,"entries":{"a":{"int":3)"},
    {"garbage", "\x01\x02 not json"},
    {"array", "[1,2,3]"},
    {"no entries", R"({"format":1})"},
    {"newer format", R"({"format":2,"entries":{}})"},
    {"entries not object", R"({"format":1,"entries":[]})"},
    {"int as text", R"({"format":1,"entries":{"a":{"int":"3"}}})"},
    {"int too large", R"({"format":1,"entries":{"a":{"int":2147483648}}})"},
    {"int fraction", R"({"format":1,"entries":{"a":{"int":1.5}}})"},
    {"float too large", R"({"format":1,"entries":{"a":{"float":1e39}}})"},
    {"float word", R"({"format":1,"entries":{"a":{"float":"big"}}})"},
    {"two types", R"({"format":1,"entries":{"a":{"int":1,"float":1}}})"},
    {"unknown type", R"({"format":1,"entries":{"a":{"bool":true}}})"},
    {"text not string", R"({"format":1,"entries":{"a":{"text":5}}})"},
    {"bad utf-8", "{\"format\":1,\"entries\":{\"a\":{\"text\":\"\xff\"}}}"},
    // Nesting deep enough to overflow the stack of anything that recurses into it.
    {"deep format", "{\"format\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"entries\":{}}"},
    {"deep entry", "{\"format\":1,\"entries\":{\"a\":{\"int\":" + std::string(100000, '[') +
                       std::string(100000, ']') + "}}}"},
    {"deep list", std::string(100000, '[') + std::string(100000, ']')},
};

TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideAndKept) {
  for (const auto& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    // Starts each row with an empty directory, so exactly one moved copy can be expected below.
    fs::remove_all(dir_);
    plantFile(bad.bytes);
    Log::clear();

    PreferenceStore store(file_);
    EXPECT_TRUE(store.entries().empty());
    // The original name must be free again, or the save further down would meet the bad file.
    EXPECT_FALSE(fs::exists(file_));
    const auto moved = namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(dir_ / moved[0]), bad.bytes);

    const auto errors = errorLines();
    // One line per unusable file, naming both where it was and where it went, so that the kept
    // copy can be found from the log alone.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find((dir_ / moved[0]).string()), std::string::npos) << errors[0];

    // The store works as on a first launch and never touches the kept copy.
    store.setInt("fresh", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(PreferenceStore(file_).getInt("fresh"), 1);
    EXPECT_EQ(readBytes(dir_ / moved[0]), bad.bytes);
  }
}

TEST_F(PreferenceStoreTest, MovedAsideCopyNeverReplacesAnEarlierOne) {
  // Take the plain names for this second and the next, so the move has to number its copy.
  const DateTime now = DateTime::now();
  std::vector<std::string> taken;
  // The clock may tick between now() and the store's own look at it. Taking the names of both
  // seconds means the move collides whichever one it uses.
  for (const DateTime t : {now, now.addSeconds(1)}) {
    char stamp[32];
    // Eight date digits, a dash and six time digits make 15 characters, well within the buffer;
    // 09:05:07 ends in "-090507". It must match the store's own naming, or no name would collide.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(),
                  t.hour(), t.minute(), t.second());
    taken.push_back(std::string(kPreferenceFileName) + ".corrupt-" + stamp);
  }
  plantFile("not json");
  for (const auto& name : taken) writeBytes(dir_ / name, "earlier " + name);

  PreferenceStore store(file_);
  for (const auto& name : taken) EXPECT_EQ(readBytes(dir_ / name), "earlier " + name);
  // Either second may have been used, so a "-1" copy of either name will do. The count of three
  // below is the two planted files plus the new one.
  const bool numbered = fs::exists(dir_ / (taken[0] + "-1")) || fs::exists(dir_ / (taken[1] + "-1"));
  EXPECT_TRUE(numbered);
  EXPECT_EQ(namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt-").size(), 3u);
  EXPECT_EQ(errorLines().size(), 1u);
}

TEST_F(PreferenceStoreTest, FifoInPlaceOfTheFileIsMovedAsideWithoutWaitingForAWriter) {
  fs::create_directories(dir_);
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  PreferenceStore store(file_);  // would block in open() for a writer that never comes
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(errorLines().size(), 1u);
  const auto moved = namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt-");
  ASSERT_EQ(moved.size(), 1u);
  // The fifo itself is renamed and nothing is read from it. That frees the path, so the save below
  // can create a regular file.
  EXPECT_TRUE(fs::is_fifo(dir_ / moved[0]));
  store.setInt("a", 1);
  EXPECT_TRUE(store.save());
}

TEST_F(PreferenceStoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
  // Makes the store's own path a directory that is not empty, so moving it aside has to carry its
  // contents along.
  fs::create_directories(file_ / "inside");
  PreferenceStore store(file_);
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(errorLines().size(), 1u);
  const auto moved = namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(fs::exists(dir_ / moved[0] / "inside"));
  store.setInt("a", 1);
  EXPECT_TRUE(store.save());
}

TEST_F(PreferenceStoreTest, FileWithoutReadPermissionIsMovedAside) {
  if (runningAsRoot()) GTEST_SKIP() << "root reads every file";
  plantFile(R"({"format":1,"entries":{"a":{"int":3}}})");
  // Blocks reading but not the move: a rename needs write permission on the directory, not on the
  // file.
  fs::permissions(file_, fs::perms::none);
  PreferenceStore store(file_);
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt-").size(), 1u);
}

TEST_F(PreferenceStoreTest, FileThatCanNeitherBeReadNorMovedIsNeverSavedOver) {
  if (runningAsRoot()) GTEST_SKIP() << "root reads and renames every file";
  const std::string original = R"({"format":1,"entries":{"a":{"int":3}}})";
  plantFile(original);
  fs::permissions(file_, fs::perms::none);
  // Without write permission on the directory, names can still be looked up but not renamed, so
  // the move aside fails as well as the read.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);

  PreferenceStore store(file_);
  EXPECT_FALSE(store.hasKey("a"));
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_NE(errorLines()[0].find(file_.string()), std::string::npos);

  // Even with the directory writable again, saving would destroy the player's file: refused.
  fs::permissions(dir_, fs::perms::owner_all);
  store.setInt("b", 4);
  Log::clear();
  // The refusal comes from the failed load and outlasts the permission problem on the directory.
  // Only the one error is logged, and the value set above stays in memory.
  EXPECT_FALSE(store.save());
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_NE(errorLines()[0].find(file_.string()), std::string::npos);
  EXPECT_EQ(store.getInt("b"), 4);
  // The test itself needs the read permission to compare the bytes; it also makes the reload below
  // succeed.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readBytes(file_), original);

  // Once it can be read again, a reload brings the player's values back.
  store.reload();
  EXPECT_EQ(store.getInt("a"), 3);
  EXPECT_TRUE(store.save());
}

TEST_F(PreferenceStoreTest, FailedSaveSaysWhyAndKeepsTheValues) {
  fs::create_directories(root_);
  // A plain file in the place of the directory makes the path lookup fail with ENOTDIR, whose
  // message is the "Not a directory" looked for below.
  writeBytes(dir_, "a file where the data directory should be");
  PreferenceStore store(file_);
  store.setInt("a", 1);
  // Construction already met the blocked path; clearing here means the single line counted below
  // belongs to save().
  Log::clear();
  EXPECT_FALSE(store.save());
  const auto errors = errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Not a directory"), std::string::npos) << errors[0];
  EXPECT_EQ(store.getInt("a"), 1);
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8FailsTheSaveAndLeavesTheFile) {
  PreferenceStore store(file_);
  store.setInt("a", 1);
  ASSERT_TRUE(store.save());
  const std::string before = readBytes(file_);
  // Any bytes are accepted into memory; the check comes at the save. One bad text fails the whole
  // save, and the earlier file stays as it was, byte for byte.
  store.setString("bad", "\xff\xfe");
  EXPECT_FALSE(store.save());
  EXPECT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(readBytes(file_), before);
  EXPECT_EQ(store.getString("bad"), "\xff\xfe");
}

// The file's text is made by hand (so that a save allocates nothing once warm); it must be exactly what
// the JSON library's dump(1) writes for the same document, so a store written by an older version is
// recognised as unchanged and every reader of the file sees the same bytes.
TEST_F(PreferenceStoreTest, TheFileIsWordForWordTheJsonLibrarysDump) {
  // Builds the same document through the library. Its objects keep keys sorted, which agrees with
  // the order of entries().
  const auto expected = [](const PreferenceStore& store) {
    nlohmann::json entries = nlohmann::json::object();
    for (const PrefEntry& e : store.entries()) {
      if (e.type == PrefType::Int) {
        // The double braces make an object with one member, {"int": value}; a single pair would
        // become a two-element array.
        entries[e.key] = {{"int", e.i}};
      } else if (e.type == PrefType::Text) {
        entries[e.key] = {{"text", e.s}};
      } else if (std::isnan(e.f)) {
        // JSON has no literal for NaN or the infinities and the library would write null for them,
        // so they are stored as words in place of a number.
        entries[e.key] = {{"float", "nan"}};
      } else if (std::isinf(e.f)) {
        entries[e.key] = {{"float", e.f > 0 ? "inf" : "-inf"}};
      } else {
        // The library keeps numbers as double, so 0.1f is written with the digits of its widened
        // value, 0.10000000149011612, and not as 0.1.
        entries[e.key] = {{"float", static_cast<double>(e.f)}};
      }
    }
    // dump(1) indents by one space per level; the line end after the last brace is added by hand
    // because dump gives none.
    return nlohmann::json{{"format", 1}, {"entries", entries}}.dump(1) + "\n";
  };
  PreferenceStore store(file_);
  // Even a store that holds nothing writes a file, with an empty entries object.
  ASSERT_TRUE(store.save());
  EXPECT_EQ(readBytes(file_), expected(store)) << "no entries";
  const float kFloats[] = {0.0f, -0.0f, 0.1f, 1.0f, 100.0f, 1e20f, 1e-7f, 123456.789f, 16777217.0f,
                           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (std::size_t n = 0; n < std::size(kFloats); ++n) store.setFloat("f" + std::to_string(n), kFloats[n]);
  // These sit on the edges of escaping and encoding. 0x1f is the last control character that must
  // be escaped, while 0x7f is written as it is. The UTF-8 samples include U+10FFFF, U+FFFF and
  // U+0800, the last being the smallest three-byte character.
  const std::string kTexts[] = {"", "plain", "quote \" backslash \\ slash /", "\b\f\n\r\t",
                                std::string("\0\x01\x1f\x7f", 4), "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80",
                                "\xF4\x8F\xBF\xBF \xEF\xBF\xBF \xE0\xA0\x80", R"({"isTutorial":true,"ownedItems":[1,2]})"};
  for (std::size_t n = 0; n < std::size(kTexts); ++n) store.setString("s" + std::to_string(n), kTexts[n]);
  store.setInt("min", std::numeric_limits<int32_t>::min());
  store.setInt("max", std::numeric_limits<int32_t>::max());
  // Keys go through the same escaping as texts, so one with a quote, a line end and an accent is
  // included.
  store.setInt("key \"\n\xC3\xA9", 0);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(readBytes(file_), expected(store));
}

TEST_F(PreferenceStoreTest, OnlyWellFormedUtf8IsWritten) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The neighbours of the valid edges: C0 80 spells U+0000 in two bytes, E0 9F BF spells U+07FF in
  // three where two are enough, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one
  // past the last code point.
  const Case kCases[] = {{"an overlong form", "\xC0\x80"},         {"a surrogate", "\xED\xA0\x80"},
                         {"past U+10FFFF", "\xF4\x90\x80\x80"},     {"a cut-off sequence", "ok \xE2\x9C"},
                         {"a lone continuation byte", "\x80"},      {"an overlong three-byte form", "\xE0\x9F\xBF"},
                         {"0xFF", "\xff"},                           {"a cut-off four-byte sequence", "\xF0\x9F\x98"}};
  for (const Case& c : kCases) {
    PreferenceStore store(file_);
    store.setString("t", c.text);
    // The library serves as the reference: its dump() throws on malformed UTF-8, which confirms
    // that each sample is one the store has to refuse too.
    bool libraryThrows = false;
    try {
      (void)nlohmann::json(c.text).dump();
    } catch (const nlohmann::json::exception&) {
      libraryThrows = true;
    }
    EXPECT_TRUE(libraryThrows) << c.what;
    Log::clear();
    EXPECT_FALSE(store.save()) << c.what;
    EXPECT_EQ(errorLines().size(), 1u) << c.what;
    EXPECT_NE(store.lastSaveError().find("UTF-8"), std::string::npos) << c.what;
  }
}

TEST_F(PreferenceStoreTest, ABackgroundSaveWritesWhatSaveWouldAndTheSameAgainWritesNothing) {
  auto inode = [this] {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  PreferenceStore store(file_);
  store.setInt("a", 1);
  store.setString("t", "text");
  store.saveInBackground();
  // Handing the text over already counts as saved, before the write is known to have finished. A
  // later failure shows up through collectSaves() and lastSaveError().
  EXPECT_FALSE(store.unsaved());
  // The order matters: waitForSaves() blocks until the writer is done, then collectSaves() takes
  // in the results on this thread, and only then are the count and the error read.
  store.waitForSaves();
  store.collectSaves();
  EXPECT_EQ(store.savesFinished(), 1u);
  EXPECT_EQ(store.lastSaveError(), "");
  EXPECT_EQ(PreferenceStore(file_).getString("t"), "text");
  const auto first = inode();
  store.saveInBackground();  // nothing changed
  store.waitForSaves();
  EXPECT_EQ(inode(), first);
  EXPECT_TRUE(namesStartingWith(dir_, std::string(kPreferenceFileName) + ".tmp-").empty());

  // Many texts handed over at once: the newest reaches the file; a save() after them finds it there.
  for (int n = 2; n < 50; ++n) {
    store.setInt("a", n);
    store.saveInBackground();
  }
  store.waitForSaves();
  EXPECT_EQ(PreferenceStore(file_).getInt("a"), 49);
  const auto last = inode();
  // The foreground save has to know what the writer thread put in the file, or it would needlessly
  // replace it.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(inode(), last);

  // What is still in hand when the store goes is written first.
  {
    // A store destroyed right after the hand-over, with no wait; its destructor must not drop the
    // pending text.
    PreferenceStore going(file_);
    going.setInt("a", 50);
    going.saveInBackground();
  }
  EXPECT_EQ(PreferenceStore(file_).getInt("a"), 50);
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(PreferenceStoreTest, AFailedBackgroundSaveIsToldOnTheCallersThreadAndTheNextOneTriesAgain) {
  fs::create_directories(root_);
  writeBytes(dir_, "a file where the data directory should be");
  PreferenceStore store(file_);
  store.setInt("a", 1);
  Log::clear();
  store.saveInBackground();
  store.waitForSaves();
  EXPECT_TRUE(errorLines().empty()) << "the writer thread logs nothing itself";
  store.collectSaves();
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_NE(errorLines()[0].find(file_.string()), std::string::npos) << errorLines()[0];
  EXPECT_NE(store.lastSaveError().find("Not a directory"), std::string::npos) << store.lastSaveError();
  // A failed save counts as finished too, so this number alone does not mean success;
  // lastSaveError() has to be read with it.
  EXPECT_EQ(store.savesFinished(), 1u);
  EXPECT_EQ(store.getInt("a"), 1);  // kept in memory

  fs::remove(dir_);  // the disk is usable again
  store.saveInBackground();  // the same values: written all the same, the last try having failed
  store.waitForSaves();
  store.collectSaves();
  EXPECT_EQ(store.lastSaveError(), "");
  EXPECT_EQ(store.savesFinished(), 2u);
  EXPECT_EQ(PreferenceStore(file_).getInt("a"), 1);
  // The directory was removed above, so the background save created it; it must be owner-only
  // (0700), as with save().
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(PreferenceStoreTest, LoadRemovesTemporariesOfDeadProcessesOnly) {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output inherited from the test process, which would
  // otherwise run or appear twice.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  // Reaping is needed: a child that has exited but was not waited for still occupies its pid.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // now a pid with no process
  const std::string prefix = std::string(kPreferenceFileName) + ".tmp-";
  const std::string dead = prefix + std::to_string(child) + "-1";
  // The parent's pid belongs to a running process other than this one, so its temporary file may
  // still be in use and must stay.
  const std::string alive = prefix + std::to_string(::getppid()) + "-1";
  // Shares ".tmp" but lacks the dash that follows it in the real temporary names, so it must not
  // be taken for one.
  const std::string unrelated = std::string(kPreferenceFileName) + ".tmpnotes";
  plantFile(R"({"format":1,"entries":{"a":{"int":3}}})");
  for (const auto& name : {dead, alive, unrelated}) writeBytes(dir_ / name, "partial");

  PreferenceStore store(file_);
  EXPECT_EQ(store.getInt("a"), 3);
  EXPECT_FALSE(fs::exists(dir_ / dead));
  EXPECT_TRUE(fs::exists(dir_ / alive));
  EXPECT_TRUE(fs::exists(dir_ / unrelated));
}

TEST_F(PreferenceStoreTest, CurrentIsWhatTheAppSetsAndForgetsADestroyedStore) {
  ASSERT_EQ(PreferenceStore::current(), nullptr);
  {
    PreferenceStore store(file_);
    // The store is a local, so the pointer would dangle after the block if the destructor did not
    // clear it.
    PreferenceStore::setCurrent(&store);
    EXPECT_EQ(PreferenceStore::current(), &store);
  }
  EXPECT_EQ(PreferenceStore::current(), nullptr);
}

// --- a writer killed at random moments -------------------------------------------------------------

std::string keyOf(int n) { return "k" + std::to_string(n); }
// Length and letter vary with n, so a cut or mixed-up entry cannot pass for another. For n = 10 it
// is 40 + 370 = 410 times 'k' and then "10"; for n = 11, 407 % 400 = 7 gives 47 times 'l' and then
// "11".
std::string payloadOf(int n) {
  return std::string(40 + static_cast<size_t>(n * 37 % 400), static_cast<char>('a' + n % 26)) +
         std::to_string(n);
}

// Runs in the child: grows the store one entry per save, forever (or two seconds at most).
[[noreturn]] void runWriter(const fs::path& file) {
  Log::setEcho(false);
  PreferenceStore store(file);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Resumes at the stored count, so each new child builds on what the killed ones had saved. The
  // loop ends only through _exit, which keeps the child from returning into the test runner.
  for (int n = store.getInt("count");; ++n) {
    store.setString(keyOf(n), payloadOf(n));
    // Entry n and the count n + 1 change together before one save. Any complete file therefore
    // holds exactly the entries 0 to count - 1, the rule the parent checks.
    store.setInt("count", n + 1);
    if (!store.save()) ::_exit(3);
    if (std::chrono::steady_clock::now() > stop) ::_exit(0);
  }
}

TEST_F(PreferenceStoreTest, WriterKilledWhileSavingLeavesACompleteFile) {
  std::mt19937 random(20240601);
  // Up to 12 milliseconds: the kill may land before the first save of a round, during one, or
  // between two.
  std::uniform_int_distribution<int> delayMicros(0, 12'000);
  int lastCount = 0;
  int rounds = 0;
  for (; rounds < 80; ++rounds) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) runWriter(file_);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the child before the store is opened. Its pid is then dead, so the load below can
    // remove a temporary file it left behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A writer that ended by itself gives status 3 after a failed save, or 0 when its two seconds
    // ran out; either way it was not killed and the round proves nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

    Log::clear();
    PreferenceStore store(file_);
    // The message is evaluated only when the check fails, so [0] is not reached on an empty list.
    ASSERT_TRUE(errorLines().empty()) << "round " << rounds << ": " << errorLines()[0];
    // The content of one whole save: a count and exactly the entries written before it.
    const int count = store.getInt("count");
    const auto entries = store.entries();
    // The extra one is the "count" key itself: a count of 5 means 6 entries. Before the first save
    // there is no such key, and the store must be empty.
    ASSERT_EQ(entries.size(), count == 0 ? 0u : static_cast<size_t>(count) + 1) << "round " << rounds;
    for (int n = 0; n < count; ++n) {
      ASSERT_EQ(store.getString(keyOf(n)), payloadOf(n)) << "round " << rounds << " entry " << n;
    }
    // Equal is allowed, since a child may die before it completes a save; a lower count would mean
    // the file went back to an older state.
    ASSERT_GE(count, lastCount) << "an earlier save was lost";
    lastCount = count;
    // Until some child has created the directory, listing it would throw.
    if (fs::exists(dir_)) {
      ASSERT_TRUE(namesStartingWith(dir_, std::string(kPreferenceFileName) + ".corrupt").empty());
      ASSERT_TRUE(namesStartingWith(dir_, std::string(kPreferenceFileName) + ".tmp-").empty());
    }
  }
  // If each child died too early, all the checks above would pass on an empty store; this rules
  // that out.
  EXPECT_GT(lastCount, 0) << "the writer never completed a save";
  RecordProperty("saves_survived", lastCount);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {
// What the browser build's periodic flush relies on: a change marks the store unsaved until it is
// saved or loaded again; writing the value already held is no change.
TEST(PreferenceStoreUnsaved, ChangesMarkTheStoreUntilSaved) {
  char tmpl[] = "/tmp/colorpour-unsaved-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  PreferenceStore store(dir / "prefs.json");
  EXPECT_FALSE(store.unsaved());
  // The steps run in order on one store, and each relies on what the ones before it left.
  struct Step {
    const char* what;
    std::function<void(PreferenceStore&)> act;
    bool unsavedAfter;
  };
  // For example, "a" is saved as 1, so setting 1 again changes nothing, 2 does, and the reload
  // brings 1 back. Then 1.0f counts as a change because the type differs. NaN has its own step
  // since NaN == NaN is false, and a plain comparison would see a change each time.
  const Step steps[] = {
      {"set an int", [](PreferenceStore& s) { s.setInt("a", 1); }, true},
      {"save", [](PreferenceStore& s) { ASSERT_TRUE(s.save()); }, false},
      {"the same int again", [](PreferenceStore& s) { s.setInt("a", 1); }, false},
      {"another int", [](PreferenceStore& s) { s.setInt("a", 2); }, true},
      {"reload", [](PreferenceStore& s) { s.reload(); }, false},
      {"the same value as another type", [](PreferenceStore& s) { s.setFloat("a", 1.0f); }, true},
      {"save", [](PreferenceStore& s) { ASSERT_TRUE(s.save()); }, false},
      {"a NaN twice", [](PreferenceStore& s) { s.setFloat("n", NAN); ASSERT_TRUE(s.save()); s.setFloat("n", NAN); }, false},
      {"a missing key deleted", [](PreferenceStore& s) { s.deleteKey("missing"); }, false},
      {"a key deleted", [](PreferenceStore& s) { s.deleteKey("a"); }, true},
      {"save", [](PreferenceStore& s) { ASSERT_TRUE(s.save()); }, false},
      {"the same text again", [](PreferenceStore& s) { s.setString("t", "x"); ASSERT_TRUE(s.save()); s.setString("t", "x"); }, false},
      {"the same text kept in place", [](PreferenceStore& s) { s.setText("t", "x"); }, false},
      {"another text kept in place", [](PreferenceStore& s) { s.setText("t", "longer text"); }, true},
      {"handed to the writer thread", [](PreferenceStore& s) { s.saveInBackground(); s.waitForSaves(); }, false},
      {"a new key by setText", [](PreferenceStore& s) { s.setText("u", "y"); }, true},
      {"everything deleted", [](PreferenceStore& s) { s.deleteAll(); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t changes = store.changes();
    const bool wasUnsaved = store.unsaved();
    step.act(store);
    EXPECT_EQ(store.unsaved(), step.unsavedAfter) << step.what;
    // The change count moves with every change; a save or a load leaves it.
    if (step.unsavedAfter && !wasUnsaved) {
      EXPECT_GT(store.changes(), changes) << step.what;
    }
    // Steps are picked by their label, so renaming a "save" or "reload" row silently drops this
    // check. The std::string makes == compare the text and not the pointers.
    if (std::string(step.what) == "save" || std::string(step.what) == "reload") {
      EXPECT_EQ(store.changes(), changes) << step.what;
    }
  }
  std::filesystem::remove_all(dir);
}
}  // namespace
}  // namespace engine
