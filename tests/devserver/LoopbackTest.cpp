/*
 * Runs a LoopbackServer on its own thread and talks to it over real TCP connections on the
 * loopback address, so framing, pushes and dropped connections are tested together. A raw client
 * sends frames, cuts the blocks that come back into records and hands them out in the order they
 * arrive, and the tests parse them as protobuf replies. The fixture starts the server before a
 * test and stops and joins it afterwards. Log lines are collected under a mutex, since the server
 * may write them while the test reads. What the socket cannot show, such as a match being kept, is
 * checked by counting log lines.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "ServerWire.h"
#include "initialize.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "login.pb.h"
#include "ping.pb.h"

namespace devserver {
namespace {

using namespace std::chrono_literals;

// The server's options and the login bodies share it. The first test also searches the whole log
// for it, so it must not be a word that ordinary log lines contain.
const char* const kPassword = "loop-pass";

// One record cut out of a block: its type and the bytes after the type, without the length field.
struct Record {
  std::uint16_t typeId;
  std::string body;
};

// A raw client: frames out, plain blocks in.
class RawClient {
 public:
  // Throws instead of using an ASSERT macro: those return from the function on failure, which a
  // constructor does not allow.
  explicit RawClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
      throw std::runtime_error("cannot connect");
    }
  }
  // Closing the socket is how a test drops its connection; AMatchOutlivesADroppedConnection ends a
  // scope for just that.
  ~RawClient() { ::close(fd_); }

  void send(std::uint16_t type, const std::string& sessionId, const std::string& body) {
    sendBytes(fakeserver::clientFrame(1, type, sessionId, body));
  }
  void sendBytes(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error the assertion reports;
    // without it SIGPIPE would end the whole test process.
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Also serves as a marker: a test that sends a ping after other requests and reads 8888 as the
  // very next record knows that nothing was written for those requests.
  void ping() {
    BINPingRequest ping;
    ping.set_disconecttime(0);
    send(8888, "", ping.SerializeAsString());
  }
  // The next record is of `typeId`; `reply`, when given, is read from its body.
  void expectNext(std::uint16_t typeId, google::protobuf::MessageLite* reply = nullptr) {
    const auto record = next();
    // A failed ASSERT returns from expectNext alone. Callers that go on to use the reply wrap the
    // call in ASSERT_NO_FATAL_FAILURE so that the test stops too.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->typeId, typeId);
    if (reply) {
      ASSERT_TRUE(reply->ParseFromString(record->body));
    }
  }

  // The next record, or nothing when the server closed or `timeout` passed.
  std::optional<Record> next(std::chrono::milliseconds timeout = 3000ms) {
    // One deadline covers the whole call. The time left is worked out again in each round, so a
    // block that trickles in cannot stretch the wait beyond `timeout`.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // Buffered data is looked at before the deadline and closed_, so records the server sent
      // just before closing are still handed out.
      if (auto r = parse()) return r;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || closed_) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      // Zero means the time ran out and a negative value an error such as an interrupted call.
      // Both go back to the deadline check, which decides whether to wait again.
      if (::poll(&p, 1, int(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof(buf), 0);
      // Zero is an orderly close by the server, a negative value a failed read; both count as
      // closed. The loop then gives parse() a last look at in_ before next() returns nothing.
      if (n <= 0) {
        closed_ = true;
        continue;
      }
      in_.append(buf, std::size_t(n));
    }
  }
  // Reads and discards records until the connection ends. The timeout applies to each next() call,
  // so a silent server gives false after one timeout, while one that keeps sending prolongs the
  // wait.
  bool closedByServer(std::chrono::milliseconds timeout = 3000ms) {
    while (!closed_) {
      if (!next(timeout) && !closed_) return false;
    }
    return true;
  }

 private:
  // Hands out a queued record, or else cuts one whole block from in_ into the queue. A block is a
  // 4-byte big-endian length n, then n bytes: a format byte and the records. With n = 9 the block
  // ends at 13, and from 5 on there is room for one record of 8 bytes: length 6, type, and a body
  // of 4.
  std::optional<Record> parse() {
    if (!records_.empty()) {
      Record r = records_.front();
      records_.erase(records_.begin());
      return r;
    }
    if (in_.size() < 5) return std::nullopt;
    // Goes through uint8_t first because char may be signed: a byte of 0x80 or more would
    // otherwise be sign-extended and spoil the shifted sums.
    const auto u8 = [&](std::size_t i) { return std::uint32_t(std::uint8_t(in_[i])); };
    const std::uint32_t n = (u8(0) << 24) | (u8(1) << 16) | (u8(2) << 8) | u8(3);
    // TCP may deliver a block in pieces. It stays untouched in in_ until all 4 + n bytes are
    // there.
    if (in_.size() < 4 + std::size_t(n)) return std::nullopt;
    EXPECT_EQ(in_[4], 0) << "the devserver writes plain blocks";
    std::size_t at = 5;
    const std::size_t end = 4 + n;
    while (at + 4 <= end) {
      // The length counts the two type bytes but not its own two, hence len - 2 for the body and a
      // step of 2 + len to the next record.
      const std::uint32_t len = (u8(at) << 8) | u8(at + 1);
      const std::uint16_t type = std::uint16_t((u8(at + 2) << 8) | u8(at + 3));
      EXPECT_GE(len, 2u);
      EXPECT_LE(at + 2 + len, end) << "record runs past its block";
      records_.push_back({type, in_.substr(at + 4, len - 2)});
      at += 2 + len;
    }
    in_.erase(0, end);
    // Calls itself to hand out the first record just queued. After a block without records it
    // moves on to the next block, or gives up when in_ holds no whole one.
    return parse();
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string in_;
  std::vector<Record> records_;
};

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoopbackServer::Options options;
    options.settings.password = kPassword;
    // May run on the server's thread, hence the lock. It captures the fixture, so the server has
    // to be finished before the fixture is destroyed.
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(line);
    };
    server_ = std::make_unique<LoopbackServer>(std::move(options));
    thread_ = std::thread([this] { server_->run(); });
  }
  // The order matters: join() without stop() would wait for a server that is still serving, and a
  // std::thread destroyed while joinable terminates the process.
  void TearDown() override {
    server_->stop();
    thread_.join();
  }
  // Returns a copy, so that callers can walk the lines without holding the lock while the server
  // goes on logging.
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  std::size_t logLines(const std::string& part) {
    std::size_t n = 0;
    for (const auto& l : log()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  static std::string initializeBody() {
    BINInitializeRequest m;
    m.set_cp("71");
    m.set_appversion("1000000");
    m.set_country("vn");
    m.set_language("vi");
    return m.SerializeAsString();
  }
  static std::string loginBody(const std::string& password) {
    BINLoginRequest m;
    m.set_username("demo");
    m.set_password(password);
    return m.SerializeAsString();
  }

  // The mutex and the log are declared before the server whose callback uses them; members are
  // destroyed in reverse order, so they outlive it.
  std::mutex mutex_;
  std::vector<std::string> log_;
  std::unique_ptr<LoopbackServer> server_;
  std::thread thread_;
};

TEST_F(LoopbackTest, AnswersInitializeAndLoginOverTheSocket) {
  ASSERT_NE(server_->port(), 0);
  RawClient client(server_->port());
  // Both frames in one write: the server must cut them apart itself.
  client.sendBytes(fakeserver::clientFrame(1, 1111, "", initializeBody()) +
                   fakeserver::clientFrame(1, 1001, "", loginBody(kPassword)));

  BINInitializeResponse initReply;
  ASSERT_NO_FATAL_FAILURE(client.expectNext(1111, &initReply));
  EXPECT_TRUE(initReply.responsecode());
  EXPECT_EQ(initReply.cashcurrency(), "Zup");

  BINLoginResponse loginReply;
  ASSERT_NO_FATAL_FAILURE(client.expectNext(1001, &loginReply));
  EXPECT_TRUE(loginReply.responsecode());
  EXPECT_EQ(loginReply.sessionid().size(), 32u);

  // The headline is pushed a moment later, unasked.
  ASSERT_NO_FATAL_FAILURE(client.expectNext(2222));

  for (const auto& line : log()) {
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    EXPECT_EQ(line.find(loginReply.sessionid()), std::string::npos) << line;
  }
}

TEST_F(LoopbackTest, RefusesAWrongPasswordAndKeepsTheConnection) {
  RawClient client(server_->port());
  client.send(1001, "", loginBody("not-it"));
  BINLoginResponse reply;
  ASSERT_NO_FATAL_FAILURE(client.expectNext(1001, &reply));
  EXPECT_FALSE(reply.responsecode());

  // An answer on the same socket is the proof that the refusal did not close it.
  client.ping();
  client.expectNext(8888);
}

// The connection drops during a match: the next connection's login goes
// back to the table, which is still playing.
TEST_F(LoopbackTest, AMatchOutlivesADroppedConnection) {
  {
    // Lives only in this block: its end closes the socket right after the table was entered.
    RawClient first(server_->port());
    first.send(1001, "", loginBody(kPassword));
    BINLoginResponse login;
    ASSERT_NO_FATAL_FAILURE(first.expectNext(1001, &login));
    BINEnterZoneRequest zone;
    zone.set_zoneid(5);
    first.send(1005, login.sessionid(), zone.SerializeAsString());
    ASSERT_NO_FATAL_FAILURE(first.expectNext(1005));
    BINEnterRoomRequest room;
    room.set_zoneid(5);
    room.set_roomindex(0);
    room.set_password("");
    first.send(1008, login.sessionid(), room.SerializeAsString());
    ASSERT_NO_FATAL_FAILURE(first.expectNext(1008));
  }
  // The server notices the closed socket in its own time, so its log is polled for up to 100 times
  // 10 ms, about one second. A second login sent without waiting could overtake that.
  for (int i = 0; i < 100 && logLines("the match is kept") == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(logLines("the match is kept"), 1u);
  RawClient second(server_->port());
  second.send(1001, "", loginBody(kPassword));
  BINLoginResponse login;
  ASSERT_NO_FATAL_FAILURE(second.expectNext(1001, &login));
  EXPECT_TRUE(login.hasplayingmatch());
  BINEnterRoomResponse back;
  ASSERT_NO_FATAL_FAILURE(second.expectNext(1008, &back));
  EXPECT_TRUE(back.roomisplaying());
  EXPECT_EQ(back.zoneid(), 5);
  EXPECT_EQ(logLines("takes over the kept match"), 1u);
}

TEST_F(LoopbackTest, UnknownTypesGetNothingAndAreLoggedOnce) {
  RawClient client(server_->port());
  client.send(4444, "sid", std::string());
  client.send(4444, "sid", std::string());
  client.ping();
  // The ping's answer comes first: nothing was written for the other two.
  ASSERT_NO_FATAL_FAILURE(client.expectNext(8888));
  EXPECT_EQ(logLines("no answer for type 4444"), 1u);
}

TEST_F(LoopbackTest, AMalformedFrameClosesOnlyThatConnection) {
  // Both connections are open before the broken frame goes out, so the later ping shows that the
  // server dropped one and went on serving the other.
  RawClient bad(server_->port());
  RawClient good(server_->port());
  std::string frame = fakeserver::clientFrame(1, 8888, "", std::string());
  frame[frame.size() - 1] = 'X';  // no CR LF at its end
  bad.sendBytes(frame);
  EXPECT_TRUE(bad.closedByServer());

  good.ping();
  ASSERT_NO_FATAL_FAILURE(good.expectNext(8888));
  EXPECT_EQ(logLines("malformed frame"), 1u);
}

// The fixture's server holds the port throughout, so the second one must fail in its constructor,
// before any run().
TEST_F(LoopbackTest, ATakenPortIsReportedNotReused) {
  LoopbackServer::Options options;
  options.port = server_->port();
  EXPECT_THROW(LoopbackServer{std::move(options)}, std::runtime_error);
}

TEST(LoopbackServer, ListensOnTheGivenPortAndStopsBeforeRunning) {
  std::uint16_t port = 0;
  {
    // Finds out a port number that can be bound: the probe gives it up at the end of the block,
    // and the second server is then told to take that same number.
    LoopbackServer probe(LoopbackServer::Options{});
    port = probe.port();
  }
  LoopbackServer::Options options;
  options.port = port;
  LoopbackServer server(std::move(options));
  EXPECT_EQ(server.port(), port);
  // A stop() that comes first has to be remembered by the server, otherwise the run() below would
  // block the test.
  server.stop();
  server.run();  // returns at once
}

}  // namespace
}  // namespace devserver
