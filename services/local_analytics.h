#pragma once
// The analytics provider the game plays with: nothing leaves the machine. Every collected event is one
// JSON line in events.jsonl in the data folder:
//   {"time":"2026-12-24T09:30:00.250","name":"Level_Complete","params":{"level":3,"GameMode":"LuckyChallenge"}}
// (integers and floats as JSON numbers, texts as strings, in the order logged; time is local). When the
// file would pass `rotateBytes` it becomes events.1.jsonl (replacing the older one) and a new file starts.
// User properties are kept in user-properties.json beside it.
//
// The main thread never waits on the disk: calls queue lines for a writer thread (in the browser, whose
// files live in memory, they are written at once). An event is collected only while both the service's
// collection switch and the player's consent are on; every call is still passed to `mirror`, if given.
// A write that fails is said once in the developer log, from the main thread, naming the file.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "services/analytics.h"

namespace services {

class LocalAnalytics : public AnalyticsService {
 public:
  static constexpr std::uintmax_t kRotateBytes = 1u << 20;
  static constexpr const char* kEventsFile = "events.jsonl";
  static constexpr const char* kOlderEventsFile = "events.1.jsonl";
  static constexpr const char* kUserPropertiesFile = "user-properties.json";

  // `nowTicks` gives local time as DateTime ticks (the game's clock).
  LocalAnalytics(std::filesystem::path dataDir, std::function<int64_t()> nowTicks, AnalyticsService* mirror = nullptr,
                 std::uintmax_t rotateBytes = kRotateBytes);
  // Writes everything queued before it returns.
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  void logEvent(std::string_view name) override;
  void logEvent(std::string_view name, const std::vector<EventParam>& params) override;
  void setUserProperty(std::string_view name, std::string_view value) override;
  void setAnalyticsCollectionEnabled(bool on) override;
  void setConsent(bool granted) override;

  bool collecting() const { return collectionEnabled_ && consent_; }
  // Blocks until everything queued so far is written (quit, tests).
  void flush();
  std::filesystem::path eventsFile() const { return dir_ / kEventsFile; }

 private:
  struct Job {
    std::string line;             // an event line, or empty for a user-property snapshot
    std::string userProperties;   // the whole user-property file
  };
  void enqueue(Job job);
  void writerLoop();
  void write(const Job& job);
  void appendLine(std::string_view line);
  void reportErrors();
  // Local time as 2026-12-24T09:30:00.250, written into `buffer`.
  std::string_view timeText(char (&buffer)[32]) const;

  std::filesystem::path dir_;
  std::function<int64_t()> nowTicks_;
  AnalyticsService* mirror_;
  std::uintmax_t rotateBytes_;
  bool collectionEnabled_ = true;
  bool consent_ = true;
  std::map<std::string, std::string> userProperties_;

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;  // user-property snapshots
  std::string pending_;    // event lines not yet taken by the writer, under mutex_
  std::string writing_;    // the lines the writer is appending (writer side only)
  std::string line_;       // the line being written, where there is no writer thread
  bool busy_ = false;
  bool stopping_ = false;
  std::string error_;      // the first write error not yet told, under mutex_
  bool errorTold_ = false;
  int fd_ = -1;            // writer side only
  std::uintmax_t size_ = 0;
  std::thread writer_;
};

}  // namespace services
