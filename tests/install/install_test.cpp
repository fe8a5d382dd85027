// The installed game as a player's machine gets it: `cmake --install` into a prefix (and the Debian
// package), laid out by the Linux conventions, valid under the desktop's own validators, and a program
// that finds its content wherever the installed tree is moved.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kAppId = COLORPOUR_APP_ID;
const int kIconSizes[] = {48, 64, 128, 256, 512};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  int code;
  std::string out;
};

// Runs a shell command line; standard error joins standard output.
Result sh(const std::string& cmd) {
  FILE* p = popen(("(" + cmd + ") 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A validator the test needs: a missing one fails the test (scripts/setup installs them).
bool have(const std::string& program, const std::string& package) {
  if (sh("command -v " + program).code == 0) return true;
  ADD_FAILURE() << program << " is not installed (Debian package " << package << "; scripts/setup installs it)";
  return false;
}

// The width and height in a PNG's header.
std::pair<int, int> pngSize(const fs::path& p) {
  const std::string b = readFile(p);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return (unsigned char)b[at] << 24 | (unsigned char)b[at + 1] << 16 | (unsigned char)b[at + 2] << 8 |
           (unsigned char)b[at + 3];
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// One value of a desktop entry's [Desktop Entry] group.
std::string desktopValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  if (std::regex_search(entry, m, std::regex("(^|\n)" + key + "=([^\n]*)"))) return m[2];
  return {};
}

// The headless game at `program`, started in `cwd` with its data under `xdg`: a few frames and a state.
Result playHeadless(const fs::path& program, const fs::path& cwd, const fs::path& xdg) {
  return sh("cd " + quote(cwd.string()) + " && printf '%s\\n' '{\"cmd\":\"frames\",\"n\":30}' '{\"cmd\":\"state\"}' " +
            "'{\"cmd\":\"quit\"}' | env XDG_DATA_HOME=" + quote(xdg.string()) + " HOME=" +
            quote((cwd / "home").string()) + " timeout -s KILL 60 " + quote(program.string()) +
            " --headless --driver 2>/dev/null");
}

// A fresh folder of its own for each test (ctest runs them side by side).
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("colorpour-install-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `cmake --install` of the build into `prefix`, stripped as `make install` does.
  void install(const fs::path& prefix) {
    const Result r = sh(quote(CMAKE_COMMAND) + " --install " + quote(COLORPOUR_BUILD_DIR) + " --strip --prefix " +
                        quote(prefix.string()));
    ASSERT_EQ(r.code, 0) << r.out;
  }

  fs::path dir_;
};

TEST_F(Installed, LaysOutTheGameByTheLinuxConventions) {
  const fs::path prefix = dir_ / "usr";
  install(prefix);
  const fs::path program = prefix / "bin/colorpour";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
  for (const char* file : {"share/colorpour/content/palette.json", "share/colorpour/content/levels/levels.json",
                           "share/colorpour/content/fonts/Quicksand-LICENSE.txt", "share/man/man6/colorpour.6",
                           "share/doc/colorpour/README.md"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  EXPECT_TRUE(fs::is_regular_file(prefix / ("share/applications/" + kAppId + ".desktop")));
  EXPECT_TRUE(fs::is_regular_file(prefix / ("share/metainfo/" + kAppId + ".metainfo.xml")));
  // Every file of the content folder is installed.
  std::size_t shipped = 0, installed = 0;
  for (const auto& e : fs::recursive_directory_iterator(COLORPOUR_TEST_CONTENT)) shipped += e.is_regular_file();
  for (const auto& e : fs::recursive_directory_iterator(prefix / "share/colorpour/content")) installed += e.is_regular_file();
  EXPECT_EQ(installed, shipped);
  // Each icon theme size holds a picture of that size.
  for (int size : kIconSizes) {
    const std::string n = std::to_string(size);
    const fs::path icon = prefix / ("share/icons/hicolor/" + n + "x" + n + "/apps/" + kAppId + ".png");
    EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
  }
}

TEST_F(Installed, OneApplicationIdNamesTheEntryTheIconAndTheMetadata) {
  const fs::path prefix = dir_ / "usr";
  install(prefix);
  const std::string entry = readFile(prefix / ("share/applications/" + kAppId + ".desktop"));
  EXPECT_EQ(desktopValue(entry, "Exec"), (prefix / "bin/colorpour").string());
  EXPECT_EQ(desktopValue(entry, "Icon"), kAppId);
  EXPECT_EQ(desktopValue(entry, "StartupWMClass"), kAppId);  // the window's class (engine::WindowSettings)
  const std::string meta = readFile(prefix / ("share/metainfo/" + kAppId + ".metainfo.xml"));
  EXPECT_NE(meta.find("<id>" + kAppId + "</id>"), std::string::npos);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(meta.find("<release version=\"" COLORPOUR_VERSION "\""), std::string::npos);
}

TEST_F(Installed, PassesTheDesktopAndAppStreamValidators) {
  // Installed as a system would have it (<root>/usr), so that the tree validator finds the entry and
  // icons the metadata names.
  const fs::path root = dir_ / "root";
  install(root / "usr");
  if (have("desktop-file-validate", "desktop-file-utils")) {
    const Result r = sh("desktop-file-validate " + quote((root / "usr/share/applications" / (kAppId + ".desktop")).string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "") << "warnings or hints";
  }
  if (have("appstreamcli", "appstream")) {
    const Result file = sh("appstreamcli validate --no-net --explain " +
                           quote((root / "usr/share/metainfo" / (kAppId + ".metainfo.xml")).string()));
    EXPECT_EQ(file.code, 0) << file.out;
    const Result tree = sh("appstreamcli validate-tree --no-net --explain " + quote(root.string()));
    EXPECT_EQ(tree.code, 0) << tree.out;
  }
}

TEST_F(Installed, DesktopEntryQuotesAPrefixWithSpecialCharacters) {
  // The desktop entry's Exec: inside double quotes ", `, $ and \ are escaped, then every \ is doubled
  // for the entry's string syntax, and % is written %%. (CMake takes a \ in a prefix for a /.)
  const fs::path prefix = dir_ / "a b$c%d\"e`f";
  install(prefix);
  const std::string entry = readFile(prefix / ("share/applications/" + kAppId + ".desktop"));
  const std::string exec = desktopValue(entry, "Exec");
  EXPECT_EQ(exec, "\"" + dir_.string() + R"(/a b\\$c%%d\\"e\\`f/bin/colorpour")");
  if (have("desktop-file-validate", "desktop-file-utils")) {
    const Result r = sh("desktop-file-validate " + quote((prefix / "share/applications" / (kAppId + ".desktop")).string()));
    EXPECT_EQ(r.code, 0) << r.out;
  }
}

TEST_F(Installed, RunsFromAnyFolderAfterTheTreeIsMoved) {
  install(dir_ / "first");
  fs::rename(dir_ / "first", dir_ / "moved");
  const fs::path program = dir_ / "moved/bin/colorpour";
  const Result play = playHeadless(program, dir_ / "elsewhere", dir_ / "xdg");
  EXPECT_EQ(play.code, 0) << play.out;
  EXPECT_NE(play.out.find("{\"ok\":true,\"state\":{\"scene\":"), std::string::npos) << play.out;
  // The saved game lives in $XDG_DATA_HOME, not beside the program or in the working folder.
  EXPECT_TRUE(fs::is_regular_file(dir_ / "xdg/colorpour/prefs.json"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere/prefs.json"));
  EXPECT_FALSE(fs::exists(dir_ / "moved/bin/prefs.json"));

  // Without its installed content the program says where it looked; it falls back on no other copy.
  fs::rename(dir_ / "moved/share/colorpour/content", dir_ / "moved/share/colorpour/gone");
  const Result lost = sh("cd " + quote((dir_ / "elsewhere").string()) + " && " + quote(program.string()) +
                         " --headless --driver < /dev/null");
  EXPECT_EQ(lost.code, 1);
  EXPECT_NE(lost.out.find("cannot find the game's content"), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find((dir_ / "moved/share/colorpour/content").string()), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("--content-dir"), std::string::npos) << lost.out;
}

TEST_F(Installed, ProgramHoldsNoPathOfTheBuild) {
#if COLORPOUR_SANITIZED
  GTEST_SKIP() << "the sanitizers' reports name each source file by its full path";
#endif
  install(dir_ / "usr");
  const std::string program = readFile(dir_ / "usr/bin/colorpour");
  ASSERT_FALSE(program.empty());
  for (const char* path : {COLORPOUR_SOURCE_DIR, COLORPOUR_BUILD_DIR})
    EXPECT_EQ(program.find(path), std::string::npos) << path;
}

// The options --help lists, each with the manual page's paragraph for it, and the other way round.
TEST_F(Installed, ManualPageTellsWhatHelpTells) {
  install(dir_ / "usr");
  const fs::path page = dir_ / "usr/share/man/man6/colorpour.6";
  if (!have("man", "man-db") || !have("groff", "groff-base") || !have("col", "bsdextrautils")) return;
  // groff's own warnings (lintian's check of a manual page).
  const Result warnings = sh("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " +
                             quote(page.string()) + " > /dev/null");
  EXPECT_EQ(warnings.code, 0) << warnings.out;
  EXPECT_EQ(warnings.out, "");
  const Result text = sh("LC_ALL=C.UTF-8 MANWIDTH=200 man -l -P cat " + quote(page.string()) + " | col -b");
  ASSERT_EQ(text.code, 0) << text.out;
  const Result help = sh(quote((dir_ / "usr/bin/colorpour").string()) + " --help");
  ASSERT_EQ(help.code, 0);

  const std::regex option("--[a-z][a-z-]*[a-z]");
  auto options = [&](const std::string& s, const std::regex& at) {
    std::set<std::string> found;
    for (std::sregex_iterator it(s.begin(), s.end(), at), end; it != end; ++it) {
      const std::string m = (*it)[1];
      for (std::sregex_iterator o(m.begin(), m.end(), option); o != std::sregex_iterator(); ++o) found.insert(o->str());
    }
    return found;
  };
  // Help: the options that start a line. The page: the tags of its OPTIONS paragraphs, and every
  // option named anywhere in it.
  const auto helped = options(help.out, std::regex("\n  ((?:-h, )?--[a-z-]+)"));
  const std::string body = text.out.substr(text.out.find("\nOPTIONS"));
  const auto tagged = options(body.substr(0, body.find("\nFILES")), std::regex("\n       ((?:-h, )?--[a-z-]+)"));
  const auto named = options(text.out, std::regex("(--[a-z][a-z-]*[a-z])"));
  EXPECT_GE(helped.size(), 15u);
  EXPECT_EQ(tagged, helped);
  for (const std::string& o : named) EXPECT_TRUE(helped.count(o)) << o << " is in the manual page, not in --help";
  EXPECT_NE(help.out.find("\n  -h, --help"), std::string::npos);
  EXPECT_NE(text.out.find("\n       -h, --help"), std::string::npos);
}

// The Debian package: its control fields (the run-time libraries named by hand beside those
// dpkg-shlibdeps found), its files under /usr, and the program in it started from a folder it was
// unpacked to. Never installed here: the tests may run as root.
TEST_F(Installed, DebianPackageNamesItsRunTimeLibraries) {
  if (!have("dpkg-deb", "dpkg")) return;
  const Result pack = sh(quote(CPACK_COMMAND) + " -G DEB --config " + quote(COLORPOUR_BUILD_DIR "/CPackConfig.cmake") +
                         " -B " + quote((dir_ / "deb").string()));
  ASSERT_EQ(pack.code, 0) << pack.out;
  std::vector<fs::path> debs;
  for (const auto& e : fs::directory_iterator(dir_ / "deb"))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  ASSERT_EQ(debs.size(), 1u);
  const std::string deb = quote(debs[0].string());
  std::string arch = sh("dpkg --print-architecture").out;
  arch = arch.substr(0, arch.find('\n'));
  EXPECT_EQ(debs[0].filename().string(), "colorpour_" COLORPOUR_VERSION "_" + arch + ".deb");
  EXPECT_EQ(sh("dpkg-deb --field " + quote(debs[0].string()) + " Architecture").out, arch + "\n");

  auto field = [&](const std::string& name) {
    std::string v = sh("dpkg-deb --field " + deb + " " + name).out;
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  };
  EXPECT_EQ(field("Package"), "colorpour");
  EXPECT_EQ(field("Version"), COLORPOUR_VERSION);
  EXPECT_EQ(field("Section"), "games");
  EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
  EXPECT_NE(field("Description"), "");
  const std::string depends = field("Depends");
  for (const char* lib : {"libglfw3 (>= 3.3)", "libegl1", "libgles2", "libopenal1", "libc6", "zlib1g"})
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;

  const Result contents = sh("dpkg-deb --contents " + deb);
  ASSERT_EQ(contents.code, 0) << contents.out;
  EXPECT_NE(contents.out.find("-rwxr-xr-x root/root "), std::string::npos);  // the program
  EXPECT_EQ(contents.out.find("/usr/local/"), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = contents.out.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
    const std::string line = contents.out.substr(at, end - at);
    EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    EXPECT_EQ(line.find("rw-rw-"), std::string::npos) << "group-writable: " << line;
  }
  EXPECT_GT(lines, 100u);
  std::vector<std::string> files = {"./usr/bin/colorpour", "./usr/share/colorpour/content/palette.json",
                                    "./usr/share/applications/" + kAppId + ".desktop",
                                    "./usr/share/metainfo/" + kAppId + ".metainfo.xml", "./usr/share/man/man6/colorpour.6"};
  for (int size : kIconSizes) {
    const std::string n = std::to_string(size);
    files.push_back("./usr/share/icons/hicolor/" + n + "x" + n + "/apps/" + kAppId + ".png");
  }
  for (const std::string& f : files) EXPECT_NE(contents.out.find(" " + f + "\n"), std::string::npos) << f;

  // Unpacked (not installed), the package's program runs from another folder.
  const fs::path unpacked = dir_ / "unpacked";
  const Result x = sh("dpkg-deb -x " + deb + " " + quote(unpacked.string()));
  ASSERT_EQ(x.code, 0) << x.out;
  EXPECT_EQ(desktopValue(readFile(unpacked / ("usr/share/applications/" + kAppId + ".desktop")), "Exec"), "/usr/bin/colorpour");
  const Result play = playHeadless(unpacked / "usr/bin/colorpour", dir_ / "elsewhere", dir_ / "xdg");
  EXPECT_EQ(play.code, 0) << play.out;
  EXPECT_NE(play.out.find("{\"ok\":true,\"state\":{\"scene\":"), std::string::npos) << play.out;
}

}  // namespace
