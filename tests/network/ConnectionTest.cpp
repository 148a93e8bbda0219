// The connection against a real server on loopback: sockets, the writer,
// the receive and handler threads, closing and reconnecting.
#include <gtest/gtest.h>
#include <google/protobuf/message.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "DefaultSocket.h"
#include "FakeGameServer.h"
#include "NetworkManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "ping.pb.h"

namespace fs = fakeserver;
using namespace std::chrono_literals;

namespace {

// Polls every millisecond, testing the predicate before the first look at the clock, so a
// condition that already holds returns without sleeping. The predicate may run many times but
// never again once it has returned true, which lets waitReply take a reply from inside it.
template <class Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds timeout = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Counts entries in /proc/self/fd. The total includes "." and ".." and the descriptor opendir
// itself holds, so only the difference between two calls means anything; the extras cancel out. If
// the directory cannot be opened the result is 0.
int openDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

BINPingResponse pingReply(const std::string& text) {
  BINPingResponse reply;
  reply.set_responsecode(true);
  reply.set_message(text);
  return reply;
}

std::string pingRecord(const std::string& text) { return fs::record(8888, pingReply(text)); }

// Builds a manager over a real socket and a fake server in the same process. Being in one process
// matters to the descriptor counts: the server's end of a connection shows up in openDescriptors()
// beside the client's.
class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs for each test of the fixture, so a frame the server cannot accept fails the test even
    // when its body never looks at protocolErrors().
    server_.onProtocolError([](const std::string& e) { ADD_FAILURE() << "client frame: " << e; });
    settings_.serverNames = {server_.host()};
    settings_.serverPort = server_.portString();
    settings_.connectTimeoutMs = 2000;
    settings_.receiveTimeoutMs = 10000;
    settings_.idleSleepMs = 2;
    // No hand-over unless a test asks for one.
    settings_.silenceLimitMs = std::int64_t(1) << 40;
    // 2^40 ms is about 35 years, so neither limit is reached during a run. The cast comes before
    // the shift because a plain int is too narrow to be shifted by 40.
    settings_.failureRunMs = std::int64_t(1) << 40;
    net_ = std::make_unique<NetworkManager>(&socket_, settings_);
  }

  // The manager goes first, while the socket, the server and the log capture it works with still
  // exist, and before the Director singleton is destroyed.
  void TearDown() override {
    net_.reset();
    engine::Director::destroyInstance();
  }

  // Changes a test makes to settings_ after SetUp are handed to the manager here, before the next
  // connect.
  void useSettings() { net_->setSettings(settings_); }

  // Connects and waits until the server has accepted, so that what the
  // server writes next goes to this connection.
  void connectAndListen() {
    // Taken before connecting: read afterwards, the count might already include the new
    // connection, and the wait below would be for one more that never comes. Being relative, it
    // also works for a second or third connection in one test.
    const int before = server_.connectionCount();
    net_->connect();
    // A failed ASSERT here leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(net_->isConnected());
    net_->setListening(true);
    net_->listenData();
    ASSERT_TRUE(server_.waitForConnections(before + 1, 2000ms));
  }

  // Polls like a screen until a reply of that type comes (the caller owns it).
  ReplyPtr waitReply(int typeId, std::chrono::milliseconds timeout = 5000ms) {
    // Stays null when the time runs out, so the result of eventually() carries nothing more and is
    // ignored.
    ReplyPtr reply;
    eventually([&] {
      reply = net_->pollReply(typeId);
      return reply != nullptr;
    }, timeout);
    return reply;
  }

  // Gives up at the first reply that does not come, so a missing one costs a single timeout and
  // yields a shorter list, which then fails the caller's comparison. The static cast relies on
  // type 8888 being parsed as BINPingResponse.
  std::vector<std::string> pingTexts(std::size_t count) {
    std::vector<std::string> texts;
    while (texts.size() < count) {
      auto reply = waitReply(8888);
      if (!reply) break;
      texts.push_back(static_cast<BINPingResponse&>(*reply).message());
    }
    return texts;
  }

  engine::LogCapture log_;
  fs::FakeGameServer server_;
  DefaultSocket socket_;
  NetworkSettings settings_;
  std::unique_ptr<NetworkManager> net_;
};

}  // namespace

TEST_F(Connection, ConnectTriesEachAddressInTurn) {
  // 127.0.0.2 is loopback too, but nothing listens there: refused at once.
  struct Case {
    const char* name;
    std::vector<std::string> addresses;
    bool connects;
  };
  const Case cases[] = {
      {"the only address refuses", {"127.0.0.2"}, false},
      {"refused ones first, then the server", {"127.0.0.2", "127.0.0.2", "127.0.0.1"}, true},
      {"the first address answers", {"127.0.0.1", "127.0.0.2"}, true},
  };
  // Running total over the cases, since the server's count is never reset. Only the last two cases
  // connect, so it ends at 2; refused attempts must not add to it.
  int accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.serverNames = c.addresses;
    useSettings();
    net_->closeConnection();
    // The server's end of the previous connection must be closed before the descriptors are
    // counted; if it closed later, the difference would come out one too low.
    ASSERT_TRUE(eventually([&] { return server_.openConnections() == 0; }));
    const int before = openDescriptors();
    net_->connect();
    EXPECT_EQ(net_->isConnected(), c.connects);
    // A failed attempt leaves the connection marked lost: requests are
    // dropped where they are issued.
    EXPECT_EQ(net_->isDisconnected(), !c.connects);
    if (c.connects) {
      ASSERT_TRUE(server_.waitForConnections(++accepted, 2000ms));
      // The refused sockets were closed: one client socket and the
      // server's end of it are all that is new.
      EXPECT_EQ(openDescriptors() - before, 2);
    } else {
      EXPECT_EQ(openDescriptors(), before);
    }
  }
  EXPECT_EQ(server_.connectionCount(), accepted);
}

// No closeConnection() between the two connects: the second connect itself has to release the
// first socket.
TEST_F(Connection, ANewConnectClosesThePreviousSocket) {
  connectAndListen();
  ASSERT_TRUE(server_.waitForConnections(1, 2000ms));
  net_->connect();
  ASSERT_TRUE(net_->isConnected());
  // Must come before the check for one open connection. Until the second is accepted, that one
  // could still be the first, and the test would pass without proving anything.
  ASSERT_TRUE(server_.waitForConnections(2, 2000ms));
  EXPECT_TRUE(eventually([&] { return server_.openConnections() == 1; }));
}

TEST_F(Connection, CloseMarksTheConnectionLostAndEndsItsThreads) {
  connectAndListen();
  // Both threads must be seen running first; otherwise the zero counts after the close could
  // simply mean they had not started yet.
  EXPECT_TRUE(eventually([&] { return net_->runningReceiveThreads() == 1 && net_->runningHandlerThreads() == 1; }));
  net_->closeConnection();
  // The flags are checked without waiting, so closeConnection() has to set them before it returns.
  // The threads may end in their own time, hence the polling for them below.
  EXPECT_FALSE(net_->isConnected());
  EXPECT_TRUE(net_->isDisconnected());
  EXPECT_FALSE(net_->isListening());
  EXPECT_TRUE(eventually([&] { return net_->runningReceiveThreads() == 0 && net_->runningHandlerThreads() == 0; }));
  EXPECT_TRUE(server_.waitForNoOpenConnection(2000ms));
}

TEST_F(Connection, RequestsFromFourThreadsArriveWholeAndInIssueOrder) {
  connectAndListen();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 250;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        BINPingRequest request;
        // Packs the thread and its counter into one number: 200017 is request 17 of thread 2. The
        // counter stays below 250, so the two parts cannot overlap.
        request.set_disconecttime(t * 100000 + i);
        net_->requestMessage(request, NetworkManager::kPlatformCode, 8888, "");
      }
    });
  }
  for (auto& s : senders) s.join();
  ASSERT_TRUE(server_.waitForFrames(kThreads * kPerThread, 10000ms));
  // The counter expected next from each thread. Frames of different threads may interleave freely;
  // within one thread a lost, repeated or swapped request breaks the equality.
  int next[kThreads] = {};
  for (const fs::ClientFrame& frame : server_.frames()) {
    ASSERT_EQ(frame.typeId, 8888);
    BINPingRequest request;
    ASSERT_TRUE(request.ParseFromString(frame.body));
    const int t = request.disconecttime() / 100000;
    const int i = request.disconecttime() % 100000;
    // The range is asserted before t is used as an index into next.
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread);
}

TEST_F(Connection, FramesCarryTheSessionTheCallerGives) {
  connectAndListen();
  struct Case {
    int typeId;
    std::string session;
  };
  // The server checks that 1000, 1001, 1002, 1003, 1111 and 8888 come
  // with an empty session id.
  const Case cases[] = {{1000, ""}, {1001, ""}, {1002, ""}, {1003, ""}, {1111, ""},
                        {8888, ""}, {1005, "session-42"}, {1011, "session-42"}};
  for (const Case& c : cases) {
    BINPingRequest body;
    body.set_disconecttime(c.typeId);
    net_->requestMessage(body, NetworkManager::kPlatformCode, c.typeId, c.session);
  }
  // The requests are issued from one thread, so frame i belongs to case i and the arrays can be
  // compared by index.
  ASSERT_TRUE(server_.waitForFrames(std::size(cases), 5000ms));
  const auto frames = server_.frames();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(frames[i].typeId, cases[i].typeId);
    EXPECT_EQ(frames[i].sessionId, cases[i].session);
  }
  EXPECT_TRUE(server_.protocolErrors().empty());
}

TEST_F(Connection, RepliesComeWholeHoweverTheStreamIsCut) {
  settings_.readSize = 7;  // reads far smaller than a block
  useSettings();
  connectAndListen();
  std::string big;
  // Forty runs of 200 equal letters, 8000 characters in all. The text packs well, so one small
  // gzip block inflates to far more than was read from the socket.
  for (int i = 0; i < 40; ++i) big += std::string(200, char('a' + i % 26));
  const std::string stream = fs::block(pingRecord("r1") + pingRecord("r2")) + fs::gzipBlock(pingRecord(big)) +
                             fs::block(pingRecord("r4"), 2) + fs::gzipBlock(pingRecord("r5") + pingRecord("r6"));
  // Keeps the fixed cut positions below, the largest being 31, inside the stream and ahead of the
  // final cut one byte before its end.
  ASSERT_GT(stream.size(), 100u);
  const std::vector<std::string> expected = {"r1", "r2", big, "r4", "r5", "r6"};

  ASSERT_TRUE(server_.write(stream));
  EXPECT_EQ(pingTexts(expected.size()), expected);
  // A block starts with a four-byte length and a flag byte. Cuts 1 and 3 fall inside the length, 4
  // before the flag, 5 before the payload and 9 after the first record's length and type id. The
  // last cut leaves a single byte to come.
  ASSERT_TRUE(server_.writeSplit(stream, {1, 3, 4, 5, 9, 30, 31, stream.size() - 1}));
  EXPECT_EQ(pingTexts(expected.size()), expected);
  ASSERT_TRUE(server_.writeByteByByte(stream));
  EXPECT_EQ(pingTexts(expected.size()), expected);
  EXPECT_TRUE(net_->isConnected());
}

TEST_F(Connection, ABadLengthClosesTheConnection) {
  struct Case {
    const char* name;
    std::string garbage;
  };
  // The strings are built with explicit sizes because they hold zero bytes, at which a plain
  // literal would end. The first two cases break the block length N; the other two are well-formed
  // blocks whose record length L is wrong. L counts the two type id bytes, so 1 is too small, and
  // 0x20 asks for 32 bytes where 4 follow.
  const Case cases[] = {
      {"N of zero", std::string("\x00\x00\x00\x00\x00", 5)},
      {"N above the limit", std::string("\x7f\xff\xff\xff\x00", 5)},
      {"L past the payload", fs::block(std::string("\x00\x20\x22\xb8\x08\x01", 6))},
      {"L of one", fs::block(std::string("\x00\x01\x22\xb8", 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> lost{0};
    std::atomic<int> reason{-1};
    net_->setConnectionHooks({[&](ConnectionLoss r) {
      // Stored before the counter is raised: the test waits for lost to become 1 and then reads
      // the reason, which must be in place by then.
      reason = int(r);
      ++lost;
    }});
    connectAndListen();
    ASSERT_TRUE(server_.write(fs::block(pingRecord("before")) + c.garbage + fs::block(pingRecord("after"))));
    EXPECT_TRUE(server_.waitForNoOpenConnection(5000ms));
    EXPECT_TRUE(eventually([&] { return lost == 1; }));
    EXPECT_EQ(reason, int(ConnectionLoss::ProtocolError));
    EXPECT_FALSE(net_->isConnected());
    EXPECT_TRUE(net_->isDisconnected());
    // Neither neighbour is left in the queue: "after" is never delivered, and "before", although
    // well formed, is discarded with the connection.
    EXPECT_EQ(net_->listEvent.size(), 0u);
    // The hook refers to this round's lost and reason, so it is taken out before they go out of
    // scope.
    net_->setConnectionHooks({});
  }
}

TEST_F(Connection, AConnectionTurnsGoodWithItsFirstReplyOnly) {
  std::atomic<int> good{0};
  net_->setConnectionGoodHook([&] { ++good; });
  // Connected, and a block that breaks the rules: not good.
  connectAndListen();
  // Gives a hook wrongly fired on connecting time to show up before the counter is read.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(good, 0) << "connecting is not enough";
  ASSERT_TRUE(server_.write(std::string("\x00\x00\x00\x00\x00", 5)));
  EXPECT_TRUE(server_.waitForNoOpenConnection(5000ms));
  EXPECT_EQ(good, 0);
  // The next connection delivers replies: good once.
  connectAndListen();
  ASSERT_TRUE(server_.write(fs::block(pingRecord("one"))));
  EXPECT_EQ(pingTexts(1), std::vector<std::string>{"one"});
  ASSERT_TRUE(server_.write(fs::block(pingRecord("two"))));
  EXPECT_EQ(pingTexts(1), std::vector<std::string>{"two"});
  // Two replies in separate blocks, yet one call: the hook fires once for the connection, not once
  // for each reply.
  EXPECT_EQ(good, 1);
  net_->setConnectionGoodHook(nullptr);
}

TEST_F(Connection, AfterCloseQueuedRepliesAreDiscarded) {
  connectAndListen();
  ASSERT_TRUE(server_.write(fs::block(pingRecord("a") + pingRecord("b")) + fs::block(pingRecord("c"))));
  // Three replies from two blocks: the queue counts replies, not blocks. Waiting for all of them
  // makes sure the close below has something to discard.
  ASSERT_TRUE(eventually([&] { return net_->listEvent.size() == 3; }));
  net_->closeConnection();
  // Checked at once, so the queue has to be empty by the time closeConnection() returns.
  EXPECT_EQ(net_->listEvent.size(), 0u);
  EXPECT_EQ(net_->pollReply(8888), nullptr);

  // The next connection starts with nothing from the old one.
  connectAndListen();
  ASSERT_TRUE(server_.waitForConnections(2, 2000ms));
  ASSERT_TRUE(server_.write(fs::block(pingRecord("fresh"))));
  EXPECT_EQ(pingTexts(1), std::vector<std::string>{"fresh"});
}

TEST_F(Connection, ReconnectionLeavesExactlyOneReceiveAndOneHandlerThread) {
  // Any failed read hands over at once; the hook reconnects from the thread
  // that noticed, as the reconnection path does.
  settings_.silenceLimitMs = -1;
  useSettings();
  std::atomic<int> handOvers{0};
  // Runs on the receive thread in one round and on the handler thread in the next, so a thread
  // here starts its own successors and must then end itself.
  net_->setConnectionHooks({[&](ConnectionLoss) {
    ++handOvers;
    net_->connect();
    net_->setListening(true);
    net_->listenData();
  }});
  connectAndListen();
  constexpr int kRounds = 6;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    // Left unpolled on purpose, so that the old connection has a reply queued when it is lost and
    // the reconnect has to clear it.
    ASSERT_TRUE(server_.write(fs::block(pingRecord("stale"))));
    ASSERT_TRUE(eventually([&] { return net_->listEvent.size() == 1; }));
    if (round % 2 == 0) {
      server_.closePeer();  // the receive thread notices
    } else {
      ASSERT_TRUE(server_.write(std::string("\x00\x00\x00\x00\x01", 5)));  // the handler thread notices
    }
    // The first connection counts too: round 1 waits for 2 connections and round 6 for 7.
    ASSERT_TRUE(server_.waitForConnections(round + 1, 5000ms));
    EXPECT_TRUE(eventually([&] { return net_->runningReceiveThreads() == 1 && net_->runningHandlerThreads() == 1; }))
        << net_->runningReceiveThreads() << " receive, " << net_->runningHandlerThreads() << " handler";
    EXPECT_TRUE(eventually([&] { return server_.openConnections() == 1; }));
    // Nothing of the old connection is left, and the new one answers.
    EXPECT_EQ(net_->pollReply(8888), nullptr);
    ASSERT_TRUE(server_.write(fs::block(pingRecord("new " + std::to_string(round)))));
    EXPECT_EQ(pingTexts(1), std::vector<std::string>{"new " + std::to_string(round)});
  }
  // One hand-over for each loss, even though both threads of the old connection may notice that it
  // has ended.
  EXPECT_EQ(handOvers, kRounds);
}

TEST_F(Connection, FailedReadsHandOverByTheirRule) {
  struct Case {
    const char* name;
    std::int64_t silenceLimitMs;
    std::int64_t failureRunMs;
    ConnectionLoss expected;
  };
  // The clock stands still here, so a limit of -1 or 0 is passed at once.
  const Case cases[] = {
      {"a failure long after the last data", -1, std::int64_t(1) << 40, ConnectionLoss::Silence},
      {"a run of failures", std::int64_t(1) << 40, 0, ConnectionLoss::FailureRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.silenceLimitMs = c.silenceLimitMs;
    settings_.failureRunMs = c.failureRunMs;
    useSettings();
    // The hook runs on one of the manager's threads while this one reads the list, hence the lock
    // on both sides.
    std::mutex m;
    std::vector<ConnectionLoss> reasons;
    net_->setConnectionHooks({[&](ConnectionLoss r) {
      std::lock_guard<std::mutex> lock(m);
      reasons.push_back(r);
    }});
    connectAndListen();
    ASSERT_TRUE(eventually([&] { return server_.openConnections() == 1; }));
    server_.closePeer();
    EXPECT_TRUE(eventually([&] { return net_->isDisconnected(); }));
    EXPECT_TRUE(eventually([&] {
      std::lock_guard<std::mutex> lock(m);
      return !reasons.empty();
    }));
    std::this_thread::sleep_for(20ms);  // more failed reads: still one hand-over
    {
      std::lock_guard<std::mutex> lock(m);
      EXPECT_EQ(reasons, std::vector<ConnectionLoss>{c.expected});
    }
    EXPECT_TRUE(log_.contains("disconnect duration :"));
    // Closed first, then the hook removed, because the hook refers to this round's mutex and list,
    // which end with the loop body.
    net_->closeConnection();
    net_->setConnectionHooks({});
  }
}

TEST_F(Connection, RequestsWhileLostAreDroppedNotSentLater) {
  connectAndListen();
  server_.closePeer();
  // The loss must have been noticed before the request is issued; until then the request would go
  // to the writer instead of being dropped.
  ASSERT_TRUE(eventually([&] { return net_->isDisconnected(); }));
  BINPingRequest dropped;
  dropped.set_disconecttime(1);
  net_->requestMessage(dropped, NetworkManager::kPlatformCode, 1005, "s");
  EXPECT_TRUE(log_.contains("request 1005 dropped: connection lost"));

  connectAndListen();
  BINPingRequest sent;
  sent.set_disconecttime(2);
  net_->requestMessage(sent, NetworkManager::kPlatformCode, 1012, "s");
  // Waiting for this later request gives the dropped one its chance to appear: had it been kept
  // for the new connection, it would have been due ahead of this one. The two types differ so that
  // they can be told apart.
  const auto frame = server_.waitFrame(1012, 5000ms);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->connection, 2);
  EXPECT_TRUE(server_.framesOfType(1005).empty());
}

TEST_F(Connection, WritingToAPeerThatHasGoneDoesNotKillTheProcess) {
  connectAndListen();
  server_.closePeer();
  ASSERT_TRUE(server_.waitForNoOpenConnection(2000ms));
  BINPingResponse big;
  big.set_message(std::string(256 * 1024, 'x'));
  const std::vector<char> frame = NetworkManager::initData(big, NetworkManager::kPlatformCode, 1005, "s");
  bool failed = false;
  // Calls callNetwork directly, past the check in requestMessage that drops requests on a lost
  // connection. The kernel may still accept a first write after the peer has closed, so the 256
  // KiB frame is sent up to 50 times until a write reports failure.
  for (int i = 0; i < 50 && !failed; ++i) failed = !net_->callNetwork(frame.data(), int(frame.size()));
  EXPECT_TRUE(failed);  // and no SIGPIPE ended the test
}

TEST_F(Connection, RepliesOfAClosedConnectionGoBackToThePoolAndReachNoScreen) {
  ReplyPool& pool = ReplyPool::shared();
  // The pool is shared by the whole process; emptying it keeps objects left by other tests out of
  // this one.
  pool.drain();
  connectAndListen();
  ASSERT_TRUE(server_.write(fs::block(pingRecord("old 1") + pingRecord("old 2") + pingRecord("old 3"))));
  ASSERT_TRUE(eventually([&] { return net_->listEvent.size() == 3; }));
  // Read once the three replies are queued, so that the rise of exactly three can only come from
  // the close.
  const std::uint64_t keptBefore = pool.stats().kept;
  net_->closeConnection();
  EXPECT_EQ(pool.stats().kept, keptBefore + 3);
  EXPECT_EQ(net_->pollReply(8888), nullptr);

  // The next connection parses into the recycled objects; only its own
  // replies reach the screen.
  connectAndListen();
  ASSERT_TRUE(server_.waitForConnections(2, 2000ms));
  ASSERT_TRUE(server_.write(fs::block(pingRecord("new"))));
  EXPECT_EQ(pingTexts(1), std::vector<std::string>{"new"});
  EXPECT_EQ(net_->pollReply(8888), nullptr);
  pool.drain();
}

TEST_F(Connection, TheHandlerParsesIntoRepliesTheMainThreadHasDropped) {
  // The handler thread takes from the pool while this thread, as the
  // screens do, drops into it (the TSan run checks the hand-offs).
  ReplyPool& pool = ReplyPool::shared();
  pool.drain();
  // The counters are compared as differences, since the shared pool may have counted the work of
  // earlier tests.
  const ReplyPool::Stats before = pool.stats();
  connectAndListen();
  constexpr int kBlocks = 150;
  constexpr int kPerBlock = 20;
  std::thread writer([&] {
    for (int b = 0; b < kBlocks; ++b) {
      std::string payload;
      for (int r = 0; r < kPerBlock; ++r) payload += pingRecord("reply " + std::to_string(b * kPerBlock + r));
      server_.write(fs::block(payload));
      // A short pause after every tenth block lets this thread drop replies while more are still
      // to be parsed, so the pool has objects to hand out again.
      if (b % 10 == 0) std::this_thread::sleep_for(1ms);
    }
  });
  std::vector<ReplyPtr> keptReplies;
  int next = 0;
  while (next < kBlocks * kPerBlock) {
    ReplyPtr reply = waitReply(8888);
    if (!reply) {
      // Recorded and left with break instead of ASSERT, which would return while the writer is
      // still joinable; destroying such a thread ends the process.
      ADD_FAILURE() << "nothing after " << next;
      break;
    }
    EXPECT_EQ(static_cast<BINPingResponse&>(*reply).message(), "reply " + std::to_string(next));
    // Every hundredth reply is kept for the whole stream.
    if (next % 100 == 0) keptReplies.push_back(std::move(reply));
    ++next;
  }
  writer.join();
  for (std::size_t i = 0; i < keptReplies.size(); ++i) {
    // An object still held must not be reused by the pool: kept reply 3 has to read "reply 300"
    // even after thousands of later parses.
    EXPECT_EQ(static_cast<BINPingResponse&>(*keptReplies[i]).message(), "reply " + std::to_string(i * 100));
  }
  const ReplyPool::Stats after = pool.stats();
  EXPECT_GT(after.handedOut, before.handedOut) << "replies were parsed into again";
  // Fewer new objects than the 3000 replies, so at least some were parsed into recycled ones.
  EXPECT_LT(after.created - before.created, std::uint64_t(kBlocks * kPerBlock));
  pool.drain();
}
