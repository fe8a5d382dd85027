// The local analytics provider: JSON lines on disk, the player's consent, rotation, user properties.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/date_time.h"
#include "services/local_analytics.h"

namespace fs = std::filesystem;
using namespace services;
using nlohmann::json;

namespace {

// Checks that analytics events become one JSON line each in a local file, and that the player's
// switches, the size cap and user properties act on what is stored. Each test builds a
// LocalAnalytics on a temporary folder with a clock that stands still, logs through it, then reads
// the files back. The files are read after flush() or after the object's scope has ended, since
// buffered lines may not be on disk before that.
class LocalAnalyticsTest : public ::testing::Test {
 protected:
  // The folder is removed and not created again, so the provider has to create it itself.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Gives an empty list when the file does not exist and throws on a line that is not JSON, so a
  // half-written line fails the test.
  std::vector<json> lines(const char* file = LocalAnalytics::kEventsFile) {
    std::vector<json> out;
    std::ifstream in(dir / file);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
  }
  fs::path dir;
  // A tick is 100 nanoseconds, so 2,500,000 of them are a quarter of a second, seen as .250 in the
  // expected lines.
  int64_t now = engine::DateTime(2026, 12, 24, 9, 30, 0).ticks() + 2'500'000;  // .250
};

TEST_F(LocalAnalyticsTest, EventsBecomeOrderedJsonLinesOnlyWhileCollectionAndConsentAreOn) {
  // Declared outside the block because the provider keeps a pointer to it, and it is read after
  // the provider is gone.
  RecordingAnalytics mirror;
  {
    LocalAnalytics a(dir, [&] { return now; }, &mirror);
    a.logEvent("Level_Complete", {{"level", int64_t{3}}, {"GameMode", std::string("LuckyChallenge")}, {"v", 0.5}});
    // Consent and collection are switched off one after the other, so each is shown to stop
    // writing while the other is on. Events logged meanwhile are dropped, not held back: of four,
    // only the first and last reach the file.
    a.setConsent(false);
    a.logEvent("Shop_View");
    a.setConsent(true);
    a.setAnalyticsCollectionEnabled(false);
    a.logEvent("Revert");
    a.setAnalyticsCollectionEnabled(true);
    a.logEvent("SpeedUp");
    a.flush();
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    std::ifstream raw(dir / LocalAnalytics::kEventsFile);
    std::string first;
    std::getline(raw, first);
    // Compared as raw text because json sorts its keys when parsing, which would hide the order.
    // Parameters must keep the order in which they were passed.
    EXPECT_EQ(first, R"({"time":"2026-12-24T09:30:00.250","name":"Level_Complete","params":{"level":3,"GameMode":"LuckyChallenge","v":0.5}})");
    EXPECT_EQ(l[1]["name"], "SpeedUp");
    // An event without parameters still has an empty object, not null.
    EXPECT_EQ(l[1]["params"], json::object());
  }
  // Every call still reaches the mirror (the driver's record), collected or not.
  ASSERT_EQ(mirror.events().size(), 4u);
  EXPECT_EQ(mirror.events()[1].name, "Shop_View");
}

// A line here takes about 77 bytes, so 40 events need over 3000. Two files of at most 1000 cannot
// hold them all: the file turns over more than once and the earliest events are gone.
TEST_F(LocalAnalyticsTest, TheFileTurnsOverToOneOlderFileAtTheCap) {
  const std::uintmax_t cap = 1000;
  {
    LocalAnalytics a(dir, [&] { return now; }, nullptr, cap);
    for (int i = 0; i < 40; ++i) a.logEvent("Level_Start", {{"level", int64_t{i}}});
  }
  EXPECT_LE(fs::file_size(dir / LocalAnalytics::kEventsFile), cap);
  EXPECT_LE(fs::file_size(dir / LocalAnalytics::kOlderEventsFile), cap);
  const auto recent = lines();
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(recent.back()["params"]["level"], 39);
  const auto older = lines(LocalAnalytics::kOlderEventsFile);
  ASSERT_FALSE(older.empty());
  // The newest line of the older file and the oldest of the current one must be neighbours. Were
  // the event that triggers the turn dropped, the levels would differ by two.
  EXPECT_EQ(older.back()["params"]["level"].get<int>() + 1, recent.front()["params"]["level"].get<int>())
      << "no event is lost at the turn";
  // A later run appends to the file it finds.
  {
    LocalAnalytics a(dir, [&] { return now; }, nullptr, cap);
    a.logEvent("Level_Start", {{"level", int64_t{40}}});
  }
  EXPECT_EQ(lines().back()["params"]["level"], 40);
}

TEST_F(LocalAnalyticsTest, UserPropertiesAreKeptBesideTheEvents) {
  {
    LocalAnalytics a(dir, [&] { return now; });
    a.setUserProperty("favourite_mode", "Fever");
    a.setUserProperty("skin", "Slim");
    // Setting a property again replaces its value, so three calls leave two entries.
    a.setUserProperty("favourite_mode", "Daily");
  }
  std::ifstream in(dir / LocalAnalytics::kUserPropertiesFile);
  EXPECT_EQ(json::parse(in), (json{{"favourite_mode", "Daily"}, {"skin", "Slim"}}));
  // Properties alone must not create the events file.
  EXPECT_EQ(fs::status(dir / LocalAnalytics::kEventsFile).type(), fs::file_type::not_found);
}

}  // namespace

namespace {
// Every kind of event is written as the same line, whichever writer formats it: plain texts and integers,
// the extremes of an integer, a float, a text to escape, a name given twice (the later value wins, in the
// first place), no parameters at all.
TEST_F(LocalAnalyticsTest, EveryKindOfEventIsOneLineInTheSameForm) {
  struct Case {
    const char* name;
    std::vector<EventParam> params;
    const char* line;
  };
  // In "Twice", a=1, b=2, a=3 becomes a:3, b:2. The float 2.0 keeps its fraction, so it stays
  // distinct from an integer, and an empty name is written like any other.
  const Case cases[] = {
      {"Revert_ShowReward", {}, R"({"time":"2026-12-24T09:30:00.250","name":"Revert_ShowReward","params":{}})"},
      {"Level_Complete", {{"level", int64_t{3}}, {"GameMode", std::string("Default")}},
       R"({"time":"2026-12-24T09:30:00.250","name":"Level_Complete","params":{"level":3,"GameMode":"Default"}})"},
      {"Ints", {{"min", INT64_MIN}, {"max", INT64_MAX}, {"zero", int64_t{0}}},
       R"({"time":"2026-12-24T09:30:00.250","name":"Ints","params":{"min":-9223372036854775808,"max":9223372036854775807,"zero":0}})"},
      {"Float", {{"v", 2.0}}, R"({"time":"2026-12-24T09:30:00.250","name":"Float","params":{"v":2.0}})"},
      {"Quote\"d", {{"t", std::string("a\\b\n")}},
       R"({"time":"2026-12-24T09:30:00.250","name":"Quote\"d","params":{"t":"a\\b\n"}})"},
      {"Twice", {{"a", int64_t{1}}, {"b", int64_t{2}}, {"a", int64_t{3}}},
       R"({"time":"2026-12-24T09:30:00.250","name":"Twice","params":{"a":3,"b":2}})"},
      {"Empty", {{"", std::string()}}, R"({"time":"2026-12-24T09:30:00.250","name":"Empty","params":{"":""}})"},
  };
  {
    // One provider writes all the cases in order, so line n of the file belongs to case n.
    LocalAnalytics a(dir, [&] { return now; });
    for (const Case& c : cases) a.logEvent(c.name, c.params);
  }
  std::ifstream raw(dir / LocalAnalytics::kEventsFile);
  for (const Case& c : cases) {
    std::string got;
    ASSERT_TRUE(std::getline(raw, got)) << c.name;
    EXPECT_EQ(got, c.line) << c.name;
  }
  std::string extra;
  // Catches an event that wrote a second line, for instance through an unescaped line break.
  EXPECT_FALSE(std::getline(raw, extra));
}
}  // namespace
