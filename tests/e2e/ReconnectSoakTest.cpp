// The runner against a server that breaks every connection, for a while in
// real time: it must neither storm the server nor grow. And a walk that taps
// through a loss while the screen changes: what it shows always leads back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FakeGameServer.h"
#include "Process.h"
#include "initialize.pb.h"

namespace {

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::Process;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their allocators keep freed memory a while
#else
constexpr bool kSanitized = false;
#endif

// A /proc/<pid>/status field in kB, or -1.
long statusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

double seconds(const char* setting, double fallback) {
  const char* v = std::getenv(setting);
  const double s = v && *v ? std::atof(v) : 0;
  return s > 0 ? s : fallback;
}

// A fresh folder for one run, with its data folder; empty when none could
// be made.
fs::path runFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkro-soak-XXXXXX";
  if (!mkdtemp(pattern.data())) return fs::path();
  const fs::path dir = pattern;
  fs::create_directories(dir / "data");
  return dir;
}

TEST(ReconnectSoak, TheRunnerStaysFlatAgainstAServerThatBreaksEveryConnection) {
  const fs::path dir = runFolder();
  ASSERT_FALSE(dir.empty());

  // Every initialize is answered, then the stream breaks the framing rules:
  // each connection is good for a moment and then lost.
  fakeserver::FakeGameServer server;
  BINInitializeResponse good;
  good.set_responsecode(true);
  good.set_currentappversion("1000000");
  server.onRequest(1111, [good](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
    s.reply(1111, good);
    s.write(std::string(5, '\0'));
  });

  const double startUp = 10;
  const double total = seconds("VELKRO_SOAK_SECONDS", kSanitized ? 25 : 70);
  auto runner = std::make_unique<Process>(
      VELKRO_RUNNER,
      std::vector<std::string>{"--server", server.host() + ":" + server.portString(), "--seconds",
                               std::to_string(int(total + 30)), "--data-dir", (dir / "data").string()},
      std::map<std::string, std::string>{{"VELKRO_SERVER", ""}}, (dir / "runner.log").string());
  const pid_t pid = runner->pid();

  const auto start = Clock::now();
  auto at = [&](double s) { return start + std::chrono::milliseconds(long(s * 1000)); };
  std::this_thread::sleep_until(at(startUp));
  const long afterStartUp = statusKb(pid, "VmHWM");
  const int connectionsAfterStartUp = server.connectionCount();
  ASSERT_GT(afterStartUp, 0) << "the runner ended early:\n" << runner->output();
  long peakSampled = statusKb(pid, "VmRSS");
  while (Clock::now() < at(total)) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    peakSampled = std::max(peakSampled, statusKb(pid, "VmRSS"));
  }
  const long peak = statusKb(pid, "VmHWM");
  const int connections = server.connectionCount();
  ASSERT_GT(peak, 0) << "the runner ended early:\n" << runner->output();
  runner->stop();

  const double minutes = (total - startUp) / 60.0;
  std::printf("runner peak RSS: %ld kB after start-up, %ld kB after %.0f s (largest sample %ld kB); "
              "%d connections, %d after start-up\n",
              afterStartUp, peak, total, peakSampled, connections, connections - connectionsAfterStartUp);
  ::testing::Test::RecordProperty("peak_rss_after_startup_kb", int(afterStartUp));
  ::testing::Test::RecordProperty("peak_rss_end_kb", int(peak));
  ::testing::Test::RecordProperty("connections", connections);

  ASSERT_GE(connections, 2) << "the server was reached and its breaks retried";
  // Doubling waits up to 30 s: a handful in the first minute, two a minute
  // after that.
  EXPECT_LE(connections - connectionsAfterStartUp, int(8 * std::max(1.0, minutes) + 0.5));
  if (!kSanitized) {
    EXPECT_LE(peak - afterStartUp, 4096) << "the peak grew by more than 4 MB";
  }

  const std::string log = e2e::readFile((dir / "runner.log").string());
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A player taps through while the server drops and then refuses: the
// screen changes under the popup (the back key leaves the registration),
// the popup comes along, a tap while the server still refuses brings it
// back, and once the server mends a tap on it leads to a login whose own
// buttons answer again.
TEST(ReconnectSoak, APlayerWhoTapsThroughALossAlwaysReachesAWorkingScreen) {
  const fs::path dir = runFolder();
  ASSERT_FALSE(dir.empty());
  {
    std::ofstream script(dir / "walk.script");
    script << "wait-scene LoginScene 60\n"
              "tap 2000 3\n"
              "wait-scene RegisterScene 30\n"
              "# the server drops and refuses from here\n"
              "wait-shown 2000 5002\n"
              "back\n"
              "wait-scene LoginScene 30\n"
              "wait-shown 2000 5002\n"
              "tap 2000 5002 1\n"
              "wait-shown 2000 5002\n"
              "# the server mends meanwhile\n"
              "sleep 2\n"
              "tap 2000 5002 1\n"
              "sleep 2\n"
              "tap 2000 3\n"
              "wait-scene RegisterScene 30\n"
              "quit\n";
  }

  fakeserver::FakeGameServer server;
  BINInitializeResponse good;
  good.set_responsecode(true);
  good.set_currentappversion("1000000");
  server.onRequest(1111, [good](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) { s.reply(1111, good); });

  Process runner(VELKRO_RUNNER,
                 {"--server", server.host() + ":" + server.portString(), "--seconds", "150", "--data-dir",
                  (dir / "data").string(), "--script", (dir / "walk.script").string()},
                 {{"VELKRO_SERVER", ""}}, (dir / "runner.log").string());
  const auto deadline = Clock::now() + std::chrono::seconds(150);
  ASSERT_TRUE(runner.readUntil([](const std::string& out) { return out.find("scene RegisterScene") != std::string::npos; },
                               deadline))
      << runner.output();
  server.refuseConnections(true);
  server.closePeer();
  // On the registration, on the login after the back key, after the tap.
  ASSERT_TRUE(runner.readUntil([](const std::string& out) { return count(out, "dialog PopupReconnect:") >= 3; },
                               deadline))
      << runner.output();
  server.refuseConnections(false);
  const std::optional<int> status = runner.finish(deadline);
  ASSERT_TRUE(status.has_value()) << runner.output();
  EXPECT_EQ(*status, 0) << runner.output();
  EXPECT_GE(server.connectionCount(), 2) << "the mended server was reached again";

  const std::string log = e2e::readFile((dir / "runner.log").string());
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
