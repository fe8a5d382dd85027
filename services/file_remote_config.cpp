/*
 * Fetches a configuration document from a local file or from an HTTP server on this machine. The
 * source text is first parsed into a file path or a host, port and path. A fetch then reads and
 * parses the document on a worker thread and posts the outcome to the main-loop queue, where the
 * values are stored and the caller is told. Helpers report failure as an empty optional with the
 * reason in `error`, which is logged on the main loop. A new fetch first joins the previous
 * worker, so fetches of one object do not overlap.
 */
#include "services/file_remote_config.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace services {
namespace {
// 1 MiB, 1,048,576 bytes; a longer file is refused, not cut.
constexpr std::size_t kMaxDocument = 1u << 20;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must be present: in "a%4" the sign is at index 1 and 1 + 2 reaches the size 3,
    // so the text is refused. "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= s.size() || hexDigit(s[i + 1]) < 0 || hexDigit(s[i + 2]) < 0) return std::nullopt;
    out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
    i += 2;
  }
  return out;
}

std::optional<std::string> readFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // Besides folders this turns away named pipes, where opening could block the worker until a
  // writer appears.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": not a regular file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buf[8192];
  // The last, partly filled read sets the stream's fail state, so gcount() is tested as well or
  // the tail would be lost. A 10,000-byte file arrives as 8192 and then 1808 bytes.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxDocument) {
      error = file.string() + ": larger than 1 MiB";
      return std::nullopt;
    }
  }
  // The loop ends alike at the end of the file and on a read error; bad() tells them apart, so a
  // partial text is not returned as whole.
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return text;
}
}  // namespace

std::optional<RemoteConfigSource> RemoteConfigSource::parse(std::string_view text, std::string& error) {
  RemoteConfigSource s;
  auto startsWith = [&](std::string_view p) { return text.substr(0, p.size()) == p; };
  if (text.empty()) {
    error = "the remote configuration source is empty";
    return std::nullopt;
  }
  if (startsWith("file://")) {
    std::string_view rest = text.substr(7);
    if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest[0] != '/') {
      error = "a file:// URL needs an absolute path (file:///path/to/remote-config.json), not '" + std::string(text) + "'";
      return std::nullopt;
    }
    auto decoded = percentDecode(rest);
    if (!decoded) {
      error = "'" + std::string(text) + "' has a broken %-escape";
      return std::nullopt;
    }
    s.file = *decoded;
    return s;
  }
  if (startsWith("http://")) {
    std::string_view rest = text.substr(7);
    // For "localhost:8080/a.json" the authority is "localhost:8080" and the path "/a.json".
    // Without a slash the whole rest is the authority and the path is "/".
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    s.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
      const std::size_t close = authority.find(']');
      if (close == std::string_view::npos) {
        error = "'" + std::string(text) + "' has an unclosed [";
        return std::nullopt;
      }
      // The brackets are dropped: "[::1]:8080" has its ] at index 4, so the host is "::1" and the
      // port text starts at index 6.
      host = authority.substr(1, close - 1);
      if (close + 1 < authority.size()) {
        if (authority[close + 1] != ':') {
          error = "'" + std::string(text) + "' is not a valid URL";
          return std::nullopt;
        }
        port = authority.substr(close + 2);
      }
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    // The whole host is compared, exactly as written, so "localhost.test" and "LOCALHOST" are both
    // refused.
    if (host != "localhost" && host != "127.0.0.1" && host != "::1") {
      error = "remote configuration is only fetched from this machine (http://localhost, 127.0.0.1 or [::1]), not from '" +
              std::string(host) + "'";
      return std::nullopt;
    }
    s.kind = Kind::Http;
    s.host = std::string(host);
    // With no port, or nothing after the colon, the source keeps its default port.
    if (!port.empty()) {
      int p = 0;
      for (char c : port) {
        // Testing p before it is multiplied keeps it at 655,359 or less, so a long run of digits
        // cannot overflow. "70000" gets through the loop and fails the range test after it.
        if (c < '0' || c > '9' || p > 65535) {
          p = -1;
          break;
        }
        p = p * 10 + (c - '0');
      }
      if (p < 1 || p > 65535) {
        error = "'" + std::string(text) + "' has a port outside 1..65535";
        return std::nullopt;
      }
      s.port = p;
    }
    // The path goes into the request line as it stands, where a space or line break would end it
    // early.
    for (char c : s.path)
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
        error = "'" + std::string(text) + "' has a space or control character in its path";
        return std::nullopt;
      }
    return s;
  }
  if (const std::size_t colon = text.find("://"); colon != std::string_view::npos) {
    error = "remote configuration comes from a file path, a file:// URL or an http://localhost URL, not '" +
            std::string(text) + "'";
    return std::nullopt;
  }
  // Text without "://" is taken as a plain path; %-escapes in it are not decoded.
  s.file = std::string(text);
  return s;
}

std::string RemoteConfigSource::describe() const {
  if (kind == Kind::File) return file.string();
  // parse() stored ::1 without brackets; they are put back here because the port's colon would
  // otherwise run into the address.
  const std::string h = host == "::1" ? "[::1]" : host;
  return "http://" + h + ":" + std::to_string(port) + path;
}

FileRemoteConfig::FileRemoteConfig(MainLoopQueue& queue, RemoteConfigSource source)
    : RemoteConfigService(queue), source_(std::move(source)) {}

// The worker uses source_ and queue_, so it must end before they are destroyed.
FileRemoteConfig::~FileRemoteConfig() { wait(); }

void FileRemoteConfig::wait() {
  // When this returns the reading is over, but the posted result still waits for the main loop to
  // run it.
  if (worker_.joinable()) worker_.join();
}

bool FileRemoteConfig::networkReachable() const {
  // No connection is tried for HTTP; a server that is down shows up as a failed fetch.
  if (source_.kind == RemoteConfigSource::Kind::Http) return true;
  std::error_code ec;
  return std::filesystem::exists(source_.file, ec);
}

void FileRemoteConfig::fetch(double, std::function<void(const FetchResult&)> done) {
  // Assigning to a std::thread that is still joinable ends the program, so the previous one is
  // joined first, even if it has long finished. A fetch still in progress blocks the caller here.
  wait();
  auto work = [this, done = std::move(done)]() mutable {
    std::string error;
    FetchResult r;
    std::optional<ConfigValues> values;
    // Whatever goes wrong on the way is this fetch's failure, never the program's end: an exception
    // that left this thread would terminate the game.
    try {
      std::optional<std::string> text;
      if (source_.kind == RemoteConfigSource::Kind::File)
        text = readFile(source_.file, error);
      else
        text = httpGetLoopback(source_, error);
      // A document that could not be obtained faults the task. One that arrived but did not parse
      // leaves the task status as it was and sets the fetch status to Failure.
      if (!text) {
        r.task = TaskStatus::Faulted;
      } else {
        values = parseRemoteConfig(*text, source_.describe(), error);
        if (!values) {
          r.status = LastFetchStatus::Failure;
          r.reason = FetchFailureReason::Error;
        }
      }
    } catch (const std::exception& e) {
      // The result starts afresh, so nothing set before the exception is reported along with it.
      r = FetchResult{};
      r.task = TaskStatus::Faulted;
      values.reset();
      error = source_.describe() + ": the fetch failed: " + e.what();
    }
    queue_.post([this, r, values = std::move(values), error, done = std::move(done)]() mutable {
      if (!error.empty()) engine::Log::error("Remote config: " + error);
      // Values are stored before `done` runs, so the callback already finds them in place. After a
      // failure storeFetched() is not called.
      if (values) storeFetched(std::move(*values));
      if (done) done(r);
    });
  };
#ifdef __EMSCRIPTEN__
  work();
#else
  worker_ = std::thread(std::move(work));
#endif
}

#ifdef __EMSCRIPTEN__
std::optional<std::string> httpGetLoopback(const RemoteConfigSource&, std::string& error, double) {
  error = "the browser build reads remote configuration from files only";
  return std::nullopt;
}
#else
std::optional<std::string> httpGetLoopback(const RemoteConfigSource& source, std::string& error, double timeoutSeconds) {
  const std::string where = source.describe();
  const bool v6 = source.host == "::1";
  // A non-blocking socket lets poll() enforce the time limit. CLOEXEC keeps it from being
  // inherited by programs the game starts.
  const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Closes the socket on each of the many returns below, and when an exception passes through.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // One deadline covers connecting, sending and receiving together, so a server that trickles
  // bytes cannot stretch the fetch past it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  auto waitFor = [&](short events) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd, events, 0};
      // A signal can interrupt the wait; the loop then works out the time left and polls again. An
      // error on the socket also ends the poll with n > 0, and the call that follows reports it.
      const int n = ::poll(&p, 1, static_cast<int>(left));
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) return false;
    }
  };
  int rc;
  if (v6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(source.port));
    // The loopback address is used directly, so "localhost" is not looked up and a hosts entry
    // cannot send it elsewhere.
    a.sin6_addr = in6addr_loopback;
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(source.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  if (rc != 0 && errno != EINPROGRESS) {
    error = where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (rc != 0) {
    if (!waitFor(POLLOUT)) {
      error = where + ": no connection within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s";
      return std::nullopt;
    }
    // POLLOUT also comes up when connecting failed; SO_ERROR holds the real outcome, for instance
    // a refused connection.
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
      error = where + ": " + std::strerror(soError);
      return std::nullopt;
    }
  }
  // HTTP/1.0 with "Connection: close" lets the end of the stream mark the end of the body, so no
  // length or chunk handling is needed.
  const std::string request = "GET " + source.path + " HTTP/1.0\r\nHost: " + (v6 ? "[::1]" : source.host) + ":" +
                              std::to_string(source.port) + "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  std::size_t sent = 0;
  while (sent < request.size()) {
    // send() may take just part of the request, hence the running count. MSG_NOSIGNAL turns a
    // connection closed by the server into an error instead of a SIGPIPE that would end the game.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!waitFor(POLLOUT)) {
        error = where + ": the request could not be sent in time";
        return std::nullopt;
      }
    } else {
      error = where + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  std::string reply;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      reply.append(buf, static_cast<std::size_t>(n));
      // The extra 64 KiB leaves room for the headers, which share this buffer with the document.
      if (reply.size() > kMaxDocument + 65536) {
        error = where + ": the answer is larger than 1 MiB";
        return std::nullopt;
      }
    } else if (n == 0) {
      break;
    } else if (errno == EAGAIN || errno == EINTR) {
      if (!waitFor(POLLIN)) {
        error = where + ": no complete answer within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s";
        return std::nullopt;
      }
    } else {
      error = where + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  const std::size_t headerEnd = reply.find("\r\n\r\n");
  if (reply.compare(0, 5, "HTTP/") != 0 || headerEnd == std::string::npos) {
    error = where + ": the answer is not HTTP";
    return std::nullopt;
  }
  // In "HTTP/1.1 404 Not Found" the first space is at index 8, so the status is the three
  // characters from index 9. Anything but 200 fails, redirects included.
  const std::size_t sp = reply.find(' ');
  const std::string status = sp == std::string::npos ? "" : reply.substr(sp + 1, 3);
  if (status != "200") {
    const std::size_t eol = reply.find("\r\n");
    // The line is cut to 80 characters and anything outside printable ASCII becomes "?", so the
    // server's text cannot break up the log.
    std::string line = reply.substr(0, std::min<std::size_t>(eol, 80));
    for (char& c : line)
      if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = '?';
    error = where + ": the server answered '" + line + "'";
    return std::nullopt;
  }
  return reply.substr(headerEnd + 4);
}
#endif

}  // namespace services
