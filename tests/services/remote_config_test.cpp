// Remote configuration: the typed views, the document, the sources and the local provider.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "services/file_remote_config.h"

namespace fs = std::filesystem;
using namespace services;

namespace {

// Checks remote configuration from the text of a single value up to a full fetch. A source is
// parsed from a path or URL, a worker reads the document, the result waits in a MainLoopQueue
// until it is drained, and the values count only after activate(). Tests keep to that order of
// fetch, wait, drain and activate, and look between the steps to see that nothing takes effect
// early. The HTTP cases are answered by a small server on the loopback address.
TEST(ConfigValue, ViewsConvertTheTextOrThrow) {
  // An empty optional means that this view must throw invalid_argument for the text.
  struct Row {
    const char* text;
    std::optional<int64_t> whole;
    std::optional<double> number;
    std::optional<bool> flag;
  };
  // The whole text has to convert: "10 " fails in every view because of its trailing space, and
  // "2.5" is a number but not a whole one. The flag view takes "1" but not "10", ignores case in
  // "TRUE" and reads the empty text as false, while both number views throw on it.
  const Row rows[] = {
      {"10", 10, 10.0, std::nullopt},      {"-3", -3, -3.0, std::nullopt},   {"+7", 7, 7.0, std::nullopt},
      {"2.5", std::nullopt, 2.5, std::nullopt}, {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"1", 1, 1.0, true},                 {"0", 0, 0.0, false},             {"TRUE", std::nullopt, std::nullopt, true},
      {"off", std::nullopt, std::nullopt, false}, {"", std::nullopt, std::nullopt, false},
      {"10 ", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const ConfigValue v{r.text, ValueSource::Remote};
    EXPECT_EQ(v.stringValue(), r.text);
    if (r.whole) EXPECT_EQ(v.longValue(), *r.whole); else EXPECT_THROW((void)v.longValue(), std::invalid_argument);
    if (r.number) EXPECT_EQ(v.doubleValue(), *r.number); else EXPECT_THROW((void)v.doubleValue(), std::invalid_argument);
    if (r.flag) EXPECT_EQ(v.booleanValue(), *r.flag); else EXPECT_THROW((void)v.booleanValue(), std::invalid_argument);
  }
}

TEST(RemoteConfigDocument, KeepsScalarsAsTextAndRefusesAnythingElseWhole) {
  std::string error;
  auto v = parseRemoteConfig(R"({"LevelToShowInterstitial": 10, "ratio": 0.5, "name": "x", "on": true})", "f.json", error);
  ASSERT_TRUE(v) << error;
  // Scalars are kept as text, so the number 10 becomes "10" and true becomes "true", ready for the
  // views to convert later.
  EXPECT_EQ(*v, (ConfigValues{{"LevelToShowInterstitial", "10"}, {"name", "x"}, {"on", "true"}, {"ratio", "0.5"}}));

  struct Bad {
    const char* text;
    const char* says;
  };
  // In the first two documents "a" is fine and only "b" is not, yet no values come back at all.
  // The message names the offending key, or the source when the text is not JSON.
  for (const Bad& b : {Bad{R"({"a": 1, "b": [1]})", "f.json: \"b\" must be a number, a text or true/false, not array"},
                       Bad{R"({"a": 1, "b": null})", "\"b\" must be"}, Bad{R"([1, 2])", "must be a JSON object"},
                       Bad{R"({"a": 1,)", "f.json: not valid JSON"}, Bad{"", "not valid JSON"}}) {
    // Cleared so that the message of the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(parseRemoteConfig(b.text, "f.json", error)) << b.text;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

TEST(RemoteConfigSource, TakesPathsFileUrlsAndLoopbackHttpOnly) {
  std::string error;
  // The last field is what describe() must return: percent escapes in a file URL are decoded, and
  // an HTTP address gets port 80 and the path "/" when it has none.
  struct Good {
    const char* text;
    RemoteConfigSource::Kind kind;
    const char* where;
  };
  for (const Good& g : {Good{"/tmp/rc.json", RemoteConfigSource::Kind::File, "/tmp/rc.json"},
                        Good{"rel/rc.json", RemoteConfigSource::Kind::File, "rel/rc.json"},
                        Good{"file:///tmp/my%20rc.json", RemoteConfigSource::Kind::File, "/tmp/my rc.json"},
                        Good{"file://localhost/tmp/rc.json", RemoteConfigSource::Kind::File, "/tmp/rc.json"},
                        Good{"http://localhost:8080/c.json?v=2", RemoteConfigSource::Kind::Http, "http://localhost:8080/c.json?v=2"},
                        Good{"http://127.0.0.1", RemoteConfigSource::Kind::Http, "http://127.0.0.1:80/"},
                        Good{"http://[::1]:9000/x", RemoteConfigSource::Kind::Http, "http://[::1]:9000/x"}}) {
    auto s = RemoteConfigSource::parse(g.text, error);
    ASSERT_TRUE(s) << g.text << ": " << error;
    EXPECT_EQ(s->kind, g.kind);
    EXPECT_EQ(s->describe(), g.where);
  }
  for (const char* bad : {"http://example.com/c.json", "http://localhost.evil.com/", "https://localhost/c.json",
                          "ftp://localhost/x", "file://relative/x", "http://localhost:0/", "http://localhost:99999/",
                          "http://localhost/a b", ""}) {
    error.clear();
    EXPECT_FALSE(RemoteConfigSource::parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

class FileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-rc-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Replaces the old content, and the temporary stream closes before the function returns, so a
  // fetch started next sees the complete text.
  void write(const std::string& text) { std::ofstream(dir / "remote-config.json") << text; }
  // Fetches, waits for the worker, runs what it handed to the main loop, activates.
  std::optional<FetchResult> fetchAndActivate(FileRemoteConfig& rc) {
    std::optional<FetchResult> got;
    rc.fetch(0, [&](const FetchResult& r) { got = r; });
    // Waiting comes before draining: the worker queues the result, and a drain that ran too early
    // would find nothing and leave the optional empty.
    rc.wait();
    queue.drain();
    // After a failure nothing is activated here, so a test can call activate() itself and see that
    // it changes nothing.
    if (got && got->task == TaskStatus::Completed && got->status == LastFetchStatus::Success) {
      rc.activate(nullptr);
      queue.drain();
    }
    return got;
  }
  fs::path dir;
  // Belongs to the fixture and so outlives the config objects the tests create, which hand their
  // results to it.
  MainLoopQueue queue;
};

TEST_F(FileSourceTest, AFileIsReadOffTheMainThreadAndAMalformedOneChangesNothing) {
  std::string error;
  // Parsing only looks at the form of the path, so it succeeds although the file does not exist
  // yet.
  FileRemoteConfig rc(queue, *RemoteConfigSource::parse((dir / "remote-config.json").string(), error));
  rc.setDefaults({{"LevelToShowInterstitial", "5"}});
  // For a file source, reachable means that the file is there; it turns true once the file is
  // written below.
  EXPECT_FALSE(rc.networkReachable());  // no file yet
  EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 5);

  write(R"({"LevelToShowInterstitial": 10, "other": "a"})");
  EXPECT_TRUE(rc.networkReachable());
  std::optional<FetchResult> got;
  rc.fetch(0, [&](const FetchResult& r) { got = r; });
  rc.wait();
  EXPECT_FALSE(got) << "the result waits for the main loop";
  queue.drain();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, LastFetchStatus::Success);
  EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 5) << "fetched values wait for activation";
  rc.activate(nullptr);
  queue.drain();
  EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 10);
  EXPECT_EQ(rc.getValue("LevelToShowInterstitial").source, ValueSource::Remote);

  // LevelToShowInterstitial is valid here and only "other" is not. If keys were taken one by one,
  // the value would become 3 instead of staying 10.
  write(R"({"LevelToShowInterstitial": 3, "other": {"nested": 1}})");
  got = fetchAndActivate(rc);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, LastFetchStatus::Failure);
  EXPECT_EQ(got->reason, FetchFailureReason::Error);
  rc.activate(nullptr);
  queue.drain();
  EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 10) << "nothing of a broken document is applied";
  EXPECT_EQ(rc.getValue("other").stringValue(), "a");
  // A key found in neither the defaults nor the document reads as 0, unlike an empty remote text,
  // which throws.
  EXPECT_EQ(rc.getValue("missing").longValue(), 0);
}

// A loopback server that answers one request with `reply`, then closes; gives up after two seconds.
struct OneShotServer {
  int fd = -1;
  int port = 0;
  std::thread thread;
  // The port is left at 0, so the system picks a free one and getsockname tells which. Listening
  // starts before the thread does, so a client may connect as soon as the constructor returns and
  // waits in the backlog until it is accepted.
  explicit OneShotServer(std::string reply) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(fd, 1);
    // The reply is copied into the thread because the parameter ends with the constructor. The
    // thread also reads fd through this, so the object has to stay where it was built.
    thread = std::thread([this, reply] {
      pollfd p{fd, POLLIN, 0};
      // The limit of 2000 milliseconds lets the thread end when no client comes; otherwise the
      // join in the destructor would never return.
      if (::poll(&p, 1, 2000) <= 0) return;
      const int c = ::accept(fd, nullptr, nullptr);
      // The request is read before replying, since closing a socket with unread data can reset the
      // connection and lose the answer. MSG_NOSIGNAL keeps a client that has already left from
      // ending the process with SIGPIPE.
      char buf[2048];
      (void)::recv(c, buf, sizeof buf, 0);
      (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  ~OneShotServer() {
    // The thread still uses the socket, so it must finish before the socket is closed.
    thread.join();
    ::close(fd);
  }
};

TEST_F(FileSourceTest, ALoopbackServerServesTheDocumentAndAnErrorStatusIsAFault) {
  std::string error;
  {
    OneShotServer server("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"LevelToShowInterstitial\": 12}");
    auto src = RemoteConfigSource::parse("http://127.0.0.1:" + std::to_string(server.port) + "/rc.json", error);
    ASSERT_TRUE(src) << error;
    FileRemoteConfig rc(queue, *src);
    // The server answers only once, so this check must not use up the answer that the fetch below
    // needs.
    EXPECT_TRUE(rc.networkReachable());
    auto got = fetchAndActivate(rc);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->task, TaskStatus::Completed);
    EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 12);
  }
  {
    OneShotServer server("HTTP/1.0 404 Not Found\r\n\r\nnope");
    FileRemoteConfig rc(queue, *RemoteConfigSource::parse("http://localhost:" + std::to_string(server.port) + "/", error));
    auto got = fetchAndActivate(rc);
    ASSERT_TRUE(got);
    // An error status makes the task itself Faulted. A document that arrives but cannot be used
    // gives a Completed task with status Failure instead.
    EXPECT_EQ(got->task, TaskStatus::Faulted);
  }
}

// Documents the JSON reader itself refuses (not only malformed ones): each is a failed fetch with one
// error line naming the source, from a file and from an HTTP answer alike, and the values stay as
// they were. A number beyond the double range used to throw on the fetch thread and end the game.
TEST_F(FileSourceTest, ADocumentTheReaderRefusesIsAFailedFetchNamingTheSource) {
  struct Row {
    const char* name;
    std::string text;
    const char* says;
  };
  // A double ends near 1.8e308, so 1e400 and a 1 followed by 400 zeros both overflow. The 200,000
  // nested arrays are well-formed and must be refused for the type of the value, without
  // exhausting the stack. The byte 0xFF never occurs in UTF-8.
  const std::vector<Row> rows = {
      {"beyond the double range", R"({"LevelToShowInterstitial": 1e400})", "number overflow"},
      {"below the double range", R"({"LevelToShowInterstitial": -1e400})", "number overflow"},
      {"beyond 64 bits and the double range", R"({"LevelToShowInterstitial": 1)" + std::string(400, '0') + "}",
       "number overflow"},
      {"deep nesting", R"({"LevelToShowInterstitial": )" + std::string(200000, '[') + std::string(200000, ']') + "}",
       "must be a number, a text or true/false"},
      {"not UTF-8", "{\"LevelToShowInterstitial\": \"\xff\"}", "not valid JSON"},
  };
  engine::Log::setEcho(false);
  for (const Row& row : rows) {
    for (const bool http : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (http ? " (HTTP)" : " (file)"));
      std::string error;
      // Filled only for HTTP and built in place by emplace. It is declared before the config
      // object, so it is destroyed after it, and its thread is joined at the end of each pass.
      std::optional<OneShotServer> server;
      std::optional<RemoteConfigSource> src;
      if (http) {
        server.emplace("HTTP/1.0 200 OK\r\n\r\n" + row.text);
        src = RemoteConfigSource::parse("http://127.0.0.1:" + std::to_string(server->port) + "/rc.json", error);
      } else {
        write(row.text);
        src = RemoteConfigSource::parse((dir / "remote-config.json").string(), error);
      }
      ASSERT_TRUE(src) << error;
      FileRemoteConfig rc(queue, *src);
      rc.setDefaults({{"LevelToShowInterstitial", "5"}});
      // Cleared after the set-up, so the one error line counted below comes from the fetch.
      engine::Log::clear();
      const auto got = fetchAndActivate(rc);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->task, TaskStatus::Completed);
      EXPECT_EQ(got->status, LastFetchStatus::Failure);
      EXPECT_EQ(got->reason, FetchFailureReason::Error);
      EXPECT_EQ(rc.getValue("LevelToShowInterstitial").longValue(), 5);
      std::vector<std::string> errors;
      for (const auto& l : engine::Log::lines())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(src->describe() + ": "), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(row.says), std::string::npos) << errors[0];
    }
  }
  engine::Log::setEcho(true);
}

TEST(ScriptedRemoteConfig, AnOutcomeIsForTheNextFetchAndTheValuesStay) {
  MainLoopQueue queue;
  ScriptedRemoteConfig rc(queue);
  // The outcome applies to one fetch, while the values remain for the next. The first fetch is
  // therefore throttled and the second succeeds with k = 1.
  rc.script(ScriptedRemoteConfig::Outcome::Throttled, ConfigValues{{"k", "1"}});
  std::vector<FetchResult> got;
  // No wait() is needed here: draining the queue is enough to deliver the scripted result.
  auto fetch = [&] {
    rc.fetch(0, [&](const FetchResult& r) { got.push_back(r); });
    queue.drain();
  };
  fetch();
  fetch();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].reason, FetchFailureReason::Throttled);
  EXPECT_EQ(got[1].status, LastFetchStatus::Success);
  rc.activate(nullptr);
  queue.drain();
  EXPECT_EQ(rc.getValue("k").stringValue(), "1");
  rc.script(ScriptedRemoteConfig::Outcome::NoNetwork);
  // Asking uses up the NoNetwork outcome just as a fetch would, so the second call already reports
  // a reachable network.
  EXPECT_FALSE(rc.networkReachable());
  EXPECT_TRUE(rc.networkReachable());
}

}  // namespace
