#pragma once
// The remote-configuration provider the game plays with: the "server" is a JSON document (see
// parseRemoteConfig) read from
//   a file path, or a file:// URL           (file:///home/me/remote-config.json)
//   an http://localhost URL                 (http://localhost:8080/config.json; 127.0.0.1 and [::1] too)
// Nothing else is accepted: the source never leaves the machine. Each fetch reads the source on a
// worker thread (at once in the browser) and completes on the main loop:
//   - a document that reads and parses: success, its values fetched (activation makes them active);
//   - a document with a fault: a failed fetch (reason error), one error line naming the source and the
//     fault, and no value of it kept;
//   - a refused or failed connection, or an HTTP status other than 200: a faulted fetch.
// A file that does not exist is a source that cannot be reached (no network).
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "services/remote_config.h"

namespace services {

struct RemoteConfigSource {
  enum class Kind { File, Http } kind = Kind::File;
  std::filesystem::path file;  // Kind::File
  std::string host;            // Kind::Http: "localhost", "127.0.0.1" or "::1"
  int port = 80;
  std::string path = "/";      // Kind::Http, with the query if any

  // Reads a path, file:// URL or http://localhost URL; on anything else returns nothing and says why.
  static std::optional<RemoteConfigSource> parse(std::string_view text, std::string& error);
  std::string describe() const;
};

class FileRemoteConfig : public RemoteConfigService {
 public:
  FileRemoteConfig(MainLoopQueue& queue, RemoteConfigSource source);
  ~FileRemoteConfig() override;

  bool networkReachable() const override;
  void fetch(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done) override;
  const RemoteConfigSource& source() const { return source_; }
  // Blocks until a fetch in flight has handed its result to the queue (tests, shutdown).
  void wait();

 private:
  RemoteConfigSource source_;
  std::thread worker_;
};

// One GET of `path` from a loopback HTTP server; the body on status 200, else nothing and the reason in
// `error`. Gives up after `timeoutSeconds` without an answer.
std::optional<std::string> httpGetLoopback(const RemoteConfigSource& source, std::string& error, double timeoutSeconds = 5);

}  // namespace services
