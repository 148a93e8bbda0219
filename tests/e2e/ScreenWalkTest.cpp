// One walk per screen group: every script under tests/e2e/walks/ is a case
// of its own, played by the runner against a fresh devserver. A script
// says what it expects in its leading comments:
//   # server: ARGS        the devserver's command line
//   # expect: LINE        a transcript line (without its time), in order
//   # server-log: TEXT    a text the devserver's output holds at the end
// A walk passes when the runner reaches its `quit` (every wait on the way
// found what it waited for) and the lines above are there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "Walk.h"

namespace {

namespace fs = std::filesystem;

struct ScreenWalk {
  std::string name;  // the script's base name
  fs::path script;
  std::vector<std::string> serverArgs;
  std::vector<std::string> expect;
  std::vector<std::string> serverLog;
};

void PrintTo(const ScreenWalk& w, std::ostream* out) { *out << w.name; }

std::string after(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : std::string();
}

ScreenWalk readWalk(const fs::path& script) {
  ScreenWalk w;
  w.script = script;
  // A test name takes letters and digits only.
  for (char c : script.stem().string()) {
    if (std::isalnum(static_cast<unsigned char>(c))) w.name += c;
  }
  std::istringstream text(e2e::readFile(script.string()));
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line[0] != '#') continue;
    if (std::string args = after(line, "# server: "); !args.empty()) {
      std::istringstream words(args);
      for (std::string word; words >> word;) w.serverArgs.push_back(word);
    } else if (std::string expect = after(line, "# expect: "); !expect.empty()) {
      w.expect.push_back(expect);
    } else if (std::string log = after(line, "# server-log: "); !log.empty()) {
      w.serverLog.push_back(log);
    }
  }
  return w;
}

// The build lists the scripts (so that a new one builds the test anew and
// is found as a case).
std::vector<ScreenWalk> screenWalks() {
  std::vector<ScreenWalk> walks;
  std::istringstream list(VELKRO_WALK_SCRIPTS);
  for (std::string file; std::getline(list, file, ',');) {
    if (!file.empty()) walks.push_back(readWalk(fs::path(VELKRO_WALKS_DIR) / file));
  }
  std::sort(walks.begin(), walks.end(), [](const ScreenWalk& a, const ScreenWalk& b) { return a.name < b.name; });
  return walks;
}

class ScreenWalkTest : public ::testing::TestWithParam<ScreenWalk>, protected e2e::WalkPlace {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open("velkro-walk", 'w'));
  }
  void TearDown() override { close(); }

};

TEST_P(ScreenWalkTest, ReachesItsEnd) {
  const ScreenWalk& w = GetParam();
  const fs::path shots = e2e::galleryFolder(w.name);
  std::string address;
  server = e2e::startDevserver(password, (dir / "server.log").string(), address, w.serverArgs);
  ASSERT_FALSE(address.empty()) << e2e::readFile((dir / "server.log").string());
  const std::vector<std::string> args{"--server", address, "--seconds", "600", "--script", w.script.string(),
                                      "--screenshot-dir", shots.string(), "--data-dir", (dir / "data").string()};
  runner = std::make_unique<e2e::Process>(
      VELKRO_RUNNER, args,
      std::map<std::string, std::string>{{"VELKRO_DEMO_USER", "demo"}, {"VELKRO_DEMO_PASSWORD", password},
                                         {"VELKRO_SERVER", ""}},
      (dir / "runner.log").string());
  const std::optional<int> status = runner->finish(e2e::Clock::now() + e2e::kWalk);
  const std::string transcript = runner->output();
  ASSERT_TRUE(status.has_value()) << "the walk did not end in time:\n" << transcript;
  ASSERT_EQ(*status, 0) << transcript << e2e::readFile((dir / "runner.log").string());
  e2e::expectInOrder(e2e::transcriptLines(transcript), w.expect, transcript);
  server->stop();
  const std::string serverLog = server->output() + e2e::readFile((dir / "server.log").string());
  for (const std::string& line : w.serverLog) {
    EXPECT_NE(serverLog.find(line), std::string::npos) << line << "\n" << serverLog;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWalkTest, ::testing::ValuesIn(screenWalks()),
                         [](const ::testing::TestParamInfo<ScreenWalk>& info) { return info.param.name; });
// Until the first walk lands, an empty list is no failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenWalkTest);

}  // namespace
