// Bots that play the real program through the driver, one command at a time, deciding from `state`
// as a QA script would: what a tap would do (`liftable`), where each tube is and where its place is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The program under --headless --driver, spoken to line by line.
class Session {
 public:
  explicit Session(const fs::path& dir) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      const std::string err = (dir / "err.txt").string();
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(errFd, 2);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      const std::string data = (dir / "data").string();
      ::execl(COLORPOUR_BINARY, COLORPOUR_BINARY, "--headless", "--driver", "--seed", "11", "--data-dir", data.c_str(),
              nullptr);
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = ::fdopen(toChild[1], "w");
    out_ = ::fdopen(fromChild[0], "r");
  }
  ~Session() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  // One command; its reply (an error reply fails the test).
  json send(const json& cmd) {
    if (!in_ || !out_) throw std::runtime_error("no driver");
    const std::string line = cmd.dump() + "\n";
    std::fputs(line.c_str(), in_);
    std::fflush(in_);
    std::string reply;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) reply += static_cast<char>(c);
    if (reply.empty()) throw std::runtime_error("the driver stopped at " + cmd.dump());
    json r = json::parse(reply);
    EXPECT_TRUE(r["ok"]) << cmd.dump() << " -> " << reply;
    return r;
  }
  json state() { return send({{"cmd", "state"}})["state"]; }
  void frames(int n) { send({{"cmd", "frames"}, {"n", n}}); }
  void click(const std::string& control) { send({{"cmd", "click"}, {"control", control}}); }
  void tap(std::size_t tube) { send({{"cmd", "tap"}, {"tube", tube}}); }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

class DriverBot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-bot-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

float apart(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[1].get<float>() - b[1].get<float>());
}

// Neither pouring nor being poured into.
bool idle(const json& t) { return t["interactable"] == true && t["canMove"] == true; }

// The bot's player: the shortest run of pours (found breadth first, within a budget) that fills a tube
// with four layers of one colour, whose first pour starts from a liftable tube into one that takes taps.
// A pour of a whole one-colour tube into an empty one changes nothing and is never tried. None: (-1, -1).
// A tap at tube `i` reaches it: it takes taps, and no other tube's hit area (140 x 400 reference
// pixels about its centre) covers its centre.
bool reachable(const json& tubes, std::size_t i) {
  if (tubes[i]["interactable"] != true) return false;
  const json& at = tubes[i]["screen"];
  for (std::size_t j = 0; j < tubes.size(); ++j) {
    const json& other = tubes[j]["screen"];
    if (j != i && std::fabs(other[0].get<float>() - at[0].get<float>()) < 70 &&
        std::fabs(other[1].get<float>() - at[1].get<float>()) < 200)
      return false;
  }
  return true;
}

constexpr std::size_t kBudget = 20000;  // positions looked at, at most
std::pair<int, int> choose(const json& tubes) {
  using Board = std::vector<std::vector<int>>;
  std::map<std::string, int> colours;
  Board start;
  std::vector<int> live;  // board tube -> index in `tubes`
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    if (tubes[i]["completed"] == true) continue;
    std::vector<int> layers;
    for (const auto& c : tubes[i]["layers"]) layers.push_back(colours.emplace(c.get<std::string>(), static_cast<int>(colours.size())).first->second);
    start.push_back(layers);
    live.push_back(static_cast<int>(i));
  }
  auto topRun = [](const std::vector<int>& t) {
    int run = 0;
    for (auto it = t.rbegin(); it != t.rend() && *it == t.back(); ++it) ++run;
    return run;
  };
  auto full = [&](const std::vector<int>& t) { return t.size() == 4 && topRun(t) == 4; };
  for (const auto& t : start)
    if (full(t)) return {-1, -1};  // about to complete: let it
  struct Node {
    Board board;
    std::pair<int, int> first;
  };
  auto key = [](const Board& b) {
    std::string k;
    for (const auto& t : b) {
      for (int c : t) k += static_cast<char>('a' + c);
      k += '|';
    }
    return k;
  };
  std::vector<Node> queue{{start, {-1, -1}}};
  std::unordered_set<std::string> seen{key(start)};
  for (std::size_t head = 0; head < queue.size() && queue.size() < kBudget; ++head) {
    const Node node = queue[head];
    for (std::size_t s = 0; s < node.board.size(); ++s) {
      const auto& from = node.board[s];
      if (from.empty() || full(from)) continue;
      const bool firstPour = node.first.first < 0;
      if (firstPour && tubes[static_cast<std::size_t>(live[s])]["liftable"] != true) continue;
      const int run = topRun(from);
      for (std::size_t t = 0; t < node.board.size(); ++t) {
        const auto& to = node.board[t];
        if (t == s || to.size() >= 4 || (!to.empty() && to.back() != from.back())) continue;
        // A tube that is pouring ignores taps, and a tap where another tube's hit area overlaps (one
        // gliding past) may land on that one: the first pour goes to a tube a tap reaches.
        if (firstPour && !reachable(tubes, static_cast<std::size_t>(live[t]))) continue;
        if (to.empty() && run == static_cast<int>(from.size())) continue;
        Board next = node.board;
        const int k = std::min(run, 4 - static_cast<int>(to.size()));
        for (int i = 0; i < k; ++i) {
          next[t].push_back(next[s].back());
          next[s].pop_back();
        }
        const std::pair<int, int> first = node.first.first < 0 ? std::pair<int, int>(live[s], live[t]) : node.first;
        if (full(next[t])) return first;
        if (seen.insert(key(next)).second) queue.push_back({std::move(next), first});
      }
    }
  }
  return {-1, -1};
}

TEST_F(DriverBot, FiveMinutesOfTheDailyRunKeepEveryTubeOnItsOwnPlace) {
  Session d(dir);
  d.send({{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel": 9, "isTutorial": false, "isTutorialExtraTube": false})"}});
  d.send({{"cmd", "relaunch"}});
  d.frames(60);
  auto startRun = [&] {
    d.click("SelectModeButton");
    d.frames(2);
    d.click("DailyEntryButton");
    d.frames(20);
    d.click("DailyStartButton");
    d.frames(40);
  };
  startRun();
  ASSERT_EQ(d.state()["mode"], "DailyChallenge");

  constexpr int kFrames = 5 * 60 * 60;
  int frame = 0, pours = 0, runs = 1, checks = 0, extras = 0;
  int pouring = -1;  // the instance index of the tube the last two taps set pouring
  int bestScore = 0;
  std::map<int, json> last;  // each tube's screen position in the previous look, by instance index
  std::set<int> offBefore;   // the tubes that rested off their slots at the previous look
  std::set<int> restingBefore;  // the tubes at rest at the previous look
  while (frame < kFrames && !::testing::Test::HasFailure()) {
    json s = d.state();
    if (s["daily"]["isActive"] != true) {
      // Time is up: a new run from the result panel (the scripted rewarded ad pays at once).
      bestScore = std::max(bestScore, s["daily"]["score"].get<int>());
      d.frames(120);
      d.click("ReplayButton");
      d.frames(40);
      frame += 160;
      ASSERT_EQ(d.state()["mode"], "DailyChallenge");
      ++runs;
      last.clear();
      offBefore.clear();
      restingBefore.clear();
      pouring = -1;
      continue;
    }
    const json& tubes = s["tubes"];
    if (pouring >= 0) {
      const auto it = std::find_if(tubes.begin(), tubes.end(), [&](const json& t) { return t["instanceIndex"] == pouring; });
      ASSERT_NE(it, tubes.end());
      EXPECT_FALSE((*it)["interactable"]) << "frame " << frame << ": the liftable tube " << pouring << " was lifted and pours";
      pouring = -1;
    }
    // Every tube that has come to rest (idle, and where it was at the last look) stands on its own
    // slot; only in the frame in which the grid was re-laid (or its pour let it go) may it still be off
    // it, and then it is gliding at the next look. No two tubes at rest at two looks share a place.
    std::map<int, json> now;
    std::set<int> off, restingNow;
    std::vector<bool> resting(tubes.size());
    for (std::size_t i = 0; i < tubes.size(); ++i) {
      const json& t = tubes[i];
      const int index = t["instanceIndex"];
      ASSERT_EQ(now.count(index), 0u) << "two tubes with index " << index;
      now[index] = t["screen"];
      resting[i] = idle(t) && last.count(index) && apart(t["screen"], last[index]) < 0.5f;
      if (resting[i]) restingNow.insert(index);
      if (!resting[i] || apart(t["screen"], t["slot"]) < 1) continue;
      off.insert(index);
      EXPECT_EQ(offBefore.count(index), 0u)
          << "frame " << frame << ": tube " << i << " rests off its slot at " << t["screen"] << ", slot " << t["slot"];
    }
    offBefore = std::move(off);
    for (std::size_t i = 0; i < tubes.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (resting[i] && resting[j] && restingBefore.count(tubes[i]["instanceIndex"]) &&
            restingBefore.count(tubes[j]["instanceIndex"])) {
          EXPECT_GT(apart(tubes[i]["screen"], tubes[j]["screen"]), 50.0f)
              << "frame " << frame << ": tubes " << j << " and " << i << " on one place " << tubes[i]["screen"];
        }
    last = std::move(now);
    restingBefore = std::move(restingNow);
    ++checks;

    const auto [from, to] = choose(tubes);
    if (from < 0) {
      // Nothing to complete: once the pours have settled, an extra tube makes room (now and then two in
      // one frame; an ad pays for one when the allowance is out).
      const bool settled = std::all_of(tubes.begin(), tubes.end(), idle);
      const json* button = nullptr;
      for (const json& c : s["controls"])
        if (c["name"] == "ExtraTubeButton") button = &c;
      if (settled && button && (*button)["active"] == true && (*button)["interactable"] == true) {
        d.click("ExtraTubeButton");
        if (++extras % 3 == 0) d.click("ExtraTubeButton");
        d.frames(3);
        frame += 3;
      } else {
        d.frames(10);
        frame += 10;
      }
      continue;
    }
    // A liftable tube is lifted by a tap, and the next tap, on the target, pours: both in the next frame.
    d.tap(static_cast<std::size_t>(from));
    d.tap(static_cast<std::size_t>(to));
    d.frames(6);
    frame += 6;
    pouring = tubes[static_cast<std::size_t>(from)]["instanceIndex"];
    ++pours;
  }
  // At the end, once everything has settled, every tube stands exactly on its slot.
  d.frames(240);
  const json end = d.state();
  for (const json& t : end["tubes"])
    if (idle(t)) {
      EXPECT_LT(apart(t["screen"], t["slot"]), 1.0f) << t.dump();
    }
  d.send({{"cmd", "quit"}});
  EXPECT_GT(pours, 100);
  EXPECT_GT(checks, 1000);
  bestScore = std::max(bestScore, end["daily"]["score"].get<int>());
  EXPECT_GE(bestScore, 1000) << "the bot completes tubes (" << runs << " runs)";
  RecordProperty("pours", pours);
  RecordProperty("runs", runs);
  RecordProperty("bestScore", bestScore);
  RecordProperty("extraTubePresses", extras);
}

}  // namespace
