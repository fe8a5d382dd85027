// The analytics manager over scripted providers: start-up, every fetch outcome, the getters, events.
#include <any>

#include "game/shell/analytics_manager.h"
#include "services/crash_reporter.h"
#include "shell_fixture.h"

namespace game::testing_shell {
namespace {

using services::ScriptedRemoteConfig;
using Outcome = ScriptedRemoteConfig::Outcome;

// Runs a manager against providers that answer from a script. Their answers travel through queue_,
// which run() drains, and told_ records what the fetch-complete callback reports, in order.
class AnalyticsManagerTest : public ShellTest {
 protected:
  // The current providers and both callback lists are static, so they outlive a single test. The
  // lists are emptied before the recorder is added, so that told_ is filled by this test's
  // listener alone.
  void SetUp() override {
    ShellTest::SetUp();
    services::RemoteConfigService::setCurrent(&remote_);
    services::DependencyChecker::setCurrent(&deps_);
    services::CrashReporter::setCurrent(&crash_);
    AnalyticsManager::onCheckDependencyFinish.clear();
    AnalyticsManager::onRemoteConfigFetchComplete.clear();
    AnalyticsManager::onRemoteConfigFetchComplete.add([this](bool v) { told_.push_back(v); });
  }
  // The recorder captures this and the providers are members of the fixture, so both are
  // unregistered here, before those members are destroyed. Otherwise the statics would keep
  // pointing at dead objects.
  void TearDown() override {
    AnalyticsManager::onCheckDependencyFinish.clear();
    AnalyticsManager::onRemoteConfigFetchComplete.clear();
    services::RemoteConfigService::setCurrent(nullptr);
    services::DependencyChecker::setCurrent(nullptr);
    services::CrashReporter::setCurrent(nullptr);
    ShellTest::TearDown();
  }
  // The switches are set after the component is attached. That is early enough because start-up
  // acts on them in a later frame: with remoteConfig false, a following run() makes no fetch.
  AnalyticsManager* make(bool remoteConfig = true, bool analytics = true) {
    auto* m = world().createObject("AnalyticsManager")->addComponent<AnalyticsManager>();
    m->enableRemoteConfig = remoteConfig;
    m->enableAnalytic = analytics;
    return m;
  }
  // Frames as the application runs them: what providers handed over first, then the world's frame.
  void run(int n = 6) {
    for (int i = 0; i < n; ++i) {
      // An answer queued during one step is delivered by the drain of the next pass, so a start-up
      // that checks, fetches and activates needs several passes. The default of six leaves room
      // for that chain.
      queue_.drain();
      world().step(1.0 / 60);
    }
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::lines()) out.push_back(l.text);
    return out;
  }

  // Must stay above remote_ and deps_: members are initialised in declaration order and both are
  // constructed with the queue. Destruction runs in reverse, so the queue also outlives them.
  services::MainLoopQueue queue_;
  ScriptedRemoteConfig remote_{queue_};
  services::ScriptedDependencyChecker deps_{queue_};
  services::CrashReporter crash_;
  std::vector<bool> told_;
};

TEST_F(AnalyticsManagerTest, StartUpChecksFetchesActivatesAndSwitchesCollectionOn) {
  remote_.script(Outcome::Success, services::ConfigValues{{"LevelToShowInterstitial", "10"}});
  int dependencyTold = 0;
  // The sum tells the cases apart: one call with true gives 1, two give 2, and a call with false
  // adds 100. Expecting 1 therefore proves a single, successful notification.
  AnalyticsManager::onCheckDependencyFinish.add([&](bool v) { dependencyTold += v ? 1 : 100; });
  AnalyticsManager* m = make();
  // No frame has run yet, so this is the initial status; Available further down can only come from
  // the dependency check.
  EXPECT_EQ(m->dependencyStatus, services::DependencyStatus::UnavailableOther);
  run();
  EXPECT_EQ(m->dependencyStatus, services::DependencyStatus::Available);
  EXPECT_EQ(dependencyTold, 1);
  EXPECT_EQ(remote_.fetchCount(), 1);
  EXPECT_TRUE(m->IsRemoteConfigFetchComplete);
  EXPECT_TRUE(m->IsAnalyticInitSuccess());
  EXPECT_EQ(told_, std::vector<bool>{true});
  // The remote text "10" is converted and wins over the fallback of 5.
  EXPECT_EQ(m->GetIntValueRemoteConfig("LevelToShowInterstitial", 5), 10);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Analytics collection switch: enableAnalytic = true",
                                               "RemoteConfig fetched and activated: 1 remote values ready"}));
}

TEST_F(AnalyticsManagerTest, EachFetchOutcomeHasItsLineAndItsNotification) {
  struct Row {
    Outcome outcome;
    std::vector<std::string> lines;  // after the analytics switch's line
    // Empty means that nobody was told, which differs from {false}, where listeners hear of a
    // failure. Among these rows only Invalid leaves the listeners without an answer.
    std::vector<bool> told;
    bool complete;
  };
  const Row rows[] = {
      {Outcome::Success, {"RemoteConfig fetched and activated: 0 remote values ready"}, {true}, true},
      {Outcome::Throttled, {"RemoteConfig Fetch throttled until 9999-12-31 23:59:59"}, {false}, false},
      {Outcome::Error, {"RemoteConfig Fetch failed for unknown reason"}, {false}, false},
      {Outcome::Invalid, {}, {}, false},
      {Outcome::Pending, {"Latest Fetch call still pending."}, {false}, false},
      {Outcome::Cancelled, {"Fetch IsCanceled or IsFaulted"}, {false}, false},
      {Outcome::Faulted, {"Fetch IsCanceled or IsFaulted"}, {false}, false},
      {Outcome::NoNetwork, {}, {false}, false},
  };
  // The rows share one world, log and provider, so the log and told_ are emptied for each row and
  // the fetch count is compared with its value before the row.
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.outcome));
    engine::Log::clear();
    told_.clear();
    remote_.script(r.outcome);
    const int fetchesBefore = remote_.fetchCount();
    AnalyticsManager* m = make();
    run();
    std::vector<std::string> expected{"Analytics collection switch: enableAnalytic = true"};
    if (r.outcome == Outcome::NoNetwork) {
      EXPECT_EQ(remote_.fetchCount(), fetchesBefore) << "no fetch without a network";
    } else {
      EXPECT_EQ(remote_.fetchCount(), fetchesBefore + 1);
    }
    expected.insert(expected.end(), r.lines.begin(), r.lines.end());
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(told_, r.told);
    EXPECT_EQ(m->IsRemoteConfigFetchComplete, r.complete);
    // Analytics comes up whatever the fetch did; a failed or skipped fetch affects just the remote
    // values.
    EXPECT_TRUE(m->IsAnalyticInitSuccess());
    // The manager is destroyed and a frame run before the next row, so that two managers do not
    // answer the same callbacks.
    world().destroy(&m->gameObject());
    run(1);
  }
}

TEST_F(AnalyticsManagerTest, NoNetworkTellsFalseAtOnceWithoutAFetch) {
  remote_.script(Outcome::NoNetwork);
  AnalyticsManager* m = make();
  // No frame is run after this call, so the false in told_ must have been delivered inside the
  // call itself and not through the queue.
  m->FetchRemoteDataData(false);
  EXPECT_EQ(told_, std::vector<bool>{false});
  EXPECT_EQ(remote_.fetchCount(), 0);
}

TEST_F(AnalyticsManagerTest, ActivationTroubleAndAFailingListener) {
  // A cancelled activation: a line, nobody told.
  remote_.scriptActivation(services::TaskStatus::Cancelled);
  AnalyticsManager* m = make();
  run();
  // A cancelled activation is quieter than a cancelled fetch: the fetch tells listeners false,
  // while here they hear nothing.
  EXPECT_TRUE(told_.empty());
  EXPECT_FALSE(m->IsRemoteConfigFetchComplete);
  EXPECT_EQ(lines().back(), "RemoteConfig activation IsCanceled or IsFaulted");

  // A listener that throws on true: its message and a stack trace, then everyone told false.
  engine::Log::clear();
  // Added after the recorder from SetUp, so the recorder has already noted true when this one
  // throws. The manager then reports false, which this listener accepts, giving {true, false}.
  AnalyticsManager::onRemoteConfigFetchComplete.add([](bool v) {
    if (v) throw std::runtime_error("listener broke");
  });
  m->FetchRemoteDataData(false);
  run();
  EXPECT_EQ(told_, (std::vector<bool>{true, false}));
  ASSERT_EQ(errorLines().size(), 2u);
  EXPECT_EQ(errorLines()[0], "listener broke");
  // A result of 0 from rfind with start 0 means "begins with"; the rest of the trace depends on
  // the build and is left unchecked.
  EXPECT_EQ(errorLines()[1].rfind("Stack trace:", 0), 0u);
}

// Three start-ups that end early, each in its own block. The first two destroy their manager and
// run a frame, so that it cannot disturb the next block.
TEST_F(AnalyticsManagerTest, SwitchesAndStoredKeysShortenTheStartUp) {
  {  // Dependencies unavailable: one line naming the status, and nothing more this run.
    deps_.script(services::DependencyStatus::UnavailablePermission);
    AnalyticsManager* m = make();
    run();
    EXPECT_EQ(lines(), std::vector<std::string>{"Could not resolve all analytics dependencies: UnavailablePermission (4)"});
    EXPECT_EQ(remote_.fetchCount(), 0);
    EXPECT_FALSE(m->IsAnalyticInitSuccess());
    world().destroy(&m->gameObject());
    run(1);
  }
  {  // Remote configuration off: analytics is never switched on, so no crash keys either.
    engine::Log::clear();
    AnalyticsManager* m = make(/*remoteConfig=*/false);
    run();
    EXPECT_EQ(remote_.fetchCount(), 0);
    EXPECT_FALSE(m->IsAnalyticInitSuccess());
    // Crash keys are written only once analytics is initialised, so opening a scene here must
    // leave the reporter empty.
    m->LogOpenScene("Level");
    EXPECT_TRUE(crash_.keys().empty());
    EXPECT_TRUE(lines().empty());
    world().destroy(&m->gameObject());
    run(1);
  }
  {  // "FB_isFetchRemoteConfig" 1: told true and the key goes, without a fetch.
    // The key has to be stored before the manager starts, because start-up looks for it in place
    // of fetching. It works once: the same start-up removes it.
    store_->setInt(AnalyticsManager::kFetchRemoteConfigKey, 1);
    make();
    run();
    EXPECT_EQ(told_, std::vector<bool>{true});
    EXPECT_EQ(remote_.fetchCount(), 0);
    EXPECT_FALSE(store_->hasKey(AnalyticsManager::kFetchRemoteConfigKey));
  }
}

TEST_F(AnalyticsManagerTest, GettersFallBackOnlyWhenTheValueCannotBeConverted) {
  // The getters are called without running a frame, so they read these defaults before any fetch.
  // The fallback argument matters only for text that does not convert, such as "abc" read as a
  // number.
  remote_.setDefaults({{"word", "abc"}, {"big", "4294967306"}, {"half", "0.5"}, {"yes", "on"}});
  AnalyticsManager* m = make();
  EXPECT_EQ(m->GetIntValueRemoteConfig("word", 7), 7);
  EXPECT_EQ(m->GetFloatValueRemoteConfig("word", 1.5f), 1.5f);
  EXPECT_EQ(m->GetBoolValueRemoteConfig("word", true), true);
  EXPECT_EQ(m->GetStringValueRemoteConfig("word", "x"), "abc");
  // 4294967306 is 2^32 + 10, so keeping the low 32 bits leaves 10. An out-of-range number is thus
  // wrapped and does not count as a failed conversion.
  EXPECT_EQ(m->GetIntValueRemoteConfig("big", 7), 10) << "the low 32 bits";
  EXPECT_EQ(m->GetFloatValueRemoteConfig("half", 0), 0.5f);
  EXPECT_EQ(m->GetBoolValueRemoteConfig("yes", false), true);
  // A key nobody knows reads as the service's empty value, not as the fallback.
  EXPECT_EQ(m->GetIntValueRemoteConfig("missing", 7), 0);
  EXPECT_EQ(m->GetStringValueRemoteConfig("missing", "x"), "");
  EXPECT_EQ(m->GetBoolValueRemoteConfig("missing", true), false);
  m->DisplayAllKeys();
  // The keys come out in alphabetical order, not in the order given to setDefaults.
  EXPECT_EQ(lines(), (std::vector<std::string>{"RemoteConfig Current Keys:", "big", "half", "word", "yes"}));
}

// Stands for a value that fits in std::any but has no conversion to text.
struct NoText {};

TEST_F(AnalyticsManagerTest, TheDictionaryFormCleansNamesAndConvertsValues) {
  AnalyticsManager* m = make();
  using P = services::EventParam;
  struct Row {
    std::string name;
    // nullopt becomes a null pointer in the call below, while an empty dictionary is passed as an
    // object; both must log an event without parameters.
    std::optional<AnyDictionary> dict;
    services::AnalyticsEvent logged;
  };
  // Spaces and hyphens become underscores in event and parameter names. An int64_t stays an
  // integer and a float widens to double (0.25 is exact in both), while int32_t, uint64_t and bool
  // become text, such as "3", "9" and "True". An empty std::any is dropped.
  const Row rows[] = {
      {"open-scene", AnyDictionary{{"scene name", std::string("Main")}, {"count", int32_t{3}}},
       {"open_scene", {P{"scene_name", std::string("Main")}, P{"count", std::string("3")}}}},
      {"Level Complete-2", AnyDictionary{}, {"Level_Complete_2", {}}},
      {"a b", std::nullopt, {"a_b", {}}},
      {"typed", AnyDictionary{{"i64", int64_t{5}}, {"f", 0.25f}, {"d", 2.5}, {"flag", true}, {"gone", std::any()},
                              {"u64", uint64_t{9}}, {"text", "lit"}},
       {"typed", {P{"i64", int64_t{5}}, P{"f", 0.25}, P{"d", 2.5}, P{"flag", std::string("True")},
                  P{"u64", std::string("9")}, P{"text", std::string("lit")}}}},
  };
  for (const Row& r : rows) {
    analytics_.clear();
    m->LogEvent(r.name, r.dict ? &*r.dict : nullptr);
    ASSERT_EQ(analytics_.events().size(), 1u) << r.name;
    EXPECT_EQ(analytics_.events()[0], r.logged) << r.name;
  }
  // A value with no text form: the error line, and the walk goes on.
  analytics_.clear();
  // The unconvertible value stands first, so finding "after" in the event proves that the walk
  // continued past it.
  const AnyDictionary odd{{"odd", NoText{}}, {"after", int64_t{1}}};
  m->LogEvent("e", &odd);
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(errorLines()[0].rfind("Wrong cast must fix! Error : ", 0), 0u) << errorLines()[0];
  EXPECT_EQ(analytics_.events()[0], (services::AnalyticsEvent{"e", {P{"after", int64_t{1}}}}));
  // The name-only form passes the name as it is.
  analytics_.clear();
  m->LogEvent("Level Complete-2");
  EXPECT_EQ(analytics_.events()[0].name, "Level Complete-2");
  // User properties need both halves.
  m->SetUserProperty({"mode", "Fever"});
  // The missing value leaves the stored property alone: "mode" still reads "Fever" afterwards.
  m->SetUserProperty({"mode", std::nullopt});
  EXPECT_EQ(analytics_.userProperties(), (std::map<std::string, std::string>{{"mode", "Fever"}}));
  EXPECT_EQ(errorLines().back(), "SetUserProperty needs a key and a value: key = mode, value = (none)");
}

TEST_F(AnalyticsManagerTest, OpeningASceneWritesTheFiveCrashKeysInOrder) {
  AnalyticsManager* m = make();
  // Thirty frames of 1/60 s make the 0.5 s that the playing time must show.
  run(30);
  m->LogOpenScene("Level");
  const auto& k = crash_.keys();
  ASSERT_EQ(k.size(), 5u);
  const char* names[] = {"current_screen", "reserved_memory", "allocated_memory", "unused_reserved_memory", "playing_time"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(k[i].first, names[i]);
  EXPECT_EQ(k[0].second, "Level");
  // Entries 1 to 3 are the memory figures, which vary from run to run, so just their unit is
  // checked.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(k[i].second.ends_with(" Bytes")) << k[i].second;
  EXPECT_EQ(k[4].second, "0.5 sec");
}

TEST_F(AnalyticsManagerTest, ThePlayersSwitchIsStoredAndReachesTheService) {
  EXPECT_TRUE(AnalyticsManager::collectionAllowed());
  AnalyticsManager::setCollectionAllowed(false);
  EXPECT_FALSE(analytics_.consent());
  // A second store opened on the same file shows that the choice reached the disk. The fallback of
  // 1 separates a stored 0 from a missing key.
  engine::PreferenceStore reread(dir_ / "prefs.json");
  EXPECT_EQ(reread.getInt(AnalyticsManager::kCollectionKey, 1), 0);
  // The next manager applies the stored choice when it is created.
  analytics_.setConsent(true);
  make();
  EXPECT_FALSE(analytics_.consent());
}

}  // namespace
}  // namespace game::testing_shell
