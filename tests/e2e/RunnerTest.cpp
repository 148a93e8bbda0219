// The runner as a person writing a walk uses it: the node tree to copy a
// tag path from, the popups in the transcript, an exit status that says
// whether the walk finished, and paths taken from the caller's directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "Walk.h"

namespace {

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::Process;

// The demo walk's lines up to its lobby screenshot: login, and the lobby
// with its balances.
std::string toTheLobby() {
  const std::string walk = e2e::readFile(VELKRO_WALK_SCRIPT);
  const std::size_t lobby = walk.find("screenshot 2-lobby.png\n");
  return lobby == std::string::npos ? std::string() : walk.substr(0, lobby);
}

class Runner : public ::testing::Test, protected e2e::WalkPlace {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open("velkro-runner", 'r'));
    ASSERT_FALSE(toTheLobby().empty());
  }
  void TearDown() override { close(); }

  std::string serve() {
    if (server) return address;
    server = e2e::startDevserver(password, (dir / "server.log").string(), address);
    EXPECT_FALSE(address.empty()) << e2e::readFile((dir / "server.log").string());
    return address;
  }

  // Plays `script` against the devserver; the exit status.
  std::optional<int> play(const std::string& name, const std::string& script, std::vector<std::string> extra = {},
                          const fs::path& shots = fs::path()) {
    const fs::path file = dir / (name + ".script");
    std::ofstream(file) << script;
    std::vector<std::string> args{"--server", serve(), "--script", file.string(), "--data-dir", (dir / name).string(),
                                  "--screenshot-dir", (shots.empty() ? dir / "shots" : shots).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    runner = std::make_unique<Process>(
        VELKRO_RUNNER, args,
        std::map<std::string, std::string>{
            {"VELKRO_DEMO_USER", "demo"}, {"VELKRO_DEMO_PASSWORD", password}, {"VELKRO_SERVER", ""}},
        (dir / (name + ".log")).string());
    return runner->finish(Clock::now() + e2e::kWalk);
  }

  std::vector<std::string> lines() const { return e2e::transcriptLines(runner->output()); }

  std::string address;
};

// The tag path of the tree line that shows `picture`; empty when none does.
std::string pathOfPicture(const std::vector<std::string>& lines, const std::string& picture) {
  for (const std::string& line : lines) {
    const std::size_t open = line.find('[');
    if (open == std::string::npos || line.find(picture) == std::string::npos) continue;
    return line.substr(open + 1, line.find(']', open) - open - 1);
  }
  return std::string();
}

// What a person does: prints the lobby's tree (here at the end of a run),
// copies the mail button's path from it, and taps that path in a walk of
// their own; the mailbox opens and closes, and the transcript says so in
// order.
TEST_F(Runner, TheTreeGivesTheMailButtonsPathAndATapOnItOpensTheMailbox) {
  // The lobby's loading layer takes every tap while it is up (the tree
  // says so); a person waits for it to go.
  ASSERT_EQ(play("tree", toTheLobby() + "sleep 1.5\nquit\n", {"--print-tree"}), std::optional<int>(0))
      << runner->output();
  e2e::expectInOrder(lines(), {"quit", "tree of ShowGame", "stopped"}, runner->output());
  const std::vector<std::string> tree = e2e::withPrefix(lines(), "  ");
  const std::string mail = pathOfPicture(tree, "sg_homthu");
  ASSERT_FALSE(mail.empty()) << runner->output();
  EXPECT_NE(std::find_if(tree.begin(), tree.end(),
                         [&](const std::string& l) { return l.find("[" + mail + "] MButton") != std::string::npos &&
                                                            l.find(" taps") != std::string::npos; }),
            tree.end())
      << runner->output();

  const fs::path shots = e2e::galleryFolder("Mailbox");
  ASSERT_EQ(play("mail", toTheLobby() + "tap " + mail + "\nwait-visible HỘP THƯ\n" +
                             // The frame slides in and the lobby dims.
                             "sleep 0.5\nscreenshot mailbox.png\ntree\n" +
                             "tap 2000 193\nsleep 1\nquit\n",
                 {}, shots),
            std::optional<int>(0))
      << runner->output();
  const std::vector<std::string> walked = lines();
  EXPECT_EQ(pathOfPicture(e2e::withPrefix(walked, "  "), "btn_close"), "2000 193") << runner->output();
  e2e::expectInOrder(walked, {"tap " + mail, "popup PopupMail: HỘP THƯ", "seen HỘP THƯ", "tap 2000 193",
                              "closed popup PopupMail", "quit"},
                     runner->output());
  EXPECT_TRUE(fs::exists(shots / "mailbox.png"));
}

// The lobby's balance is under the mailbox's dim layer and frame: the wait
// fails and says what covers it.
TEST_F(Runner, AWaitForACoveredTextFailsSayingWhatCoversIt) {
  const std::optional<int> status =
      play("covered", toTheLobby() + "wait-visible 2.500.000\ntap 2000 4002 83\nwait-visible HỘP THƯ\nsleep 0.3\n"
                                     "wait-visible 2.500.000\nquit\n");
  EXPECT_EQ(status, std::optional<int>(1)) << runner->output();
  const std::vector<std::string> all = lines();
  const auto covered = std::find_if(all.begin(), all.end(), [](const std::string& l) {
    return l.rfind("\"2.500.000\" (Label) covered: ", 0) == 0 && l.find("drawn after it") != std::string::npos;
  });
  EXPECT_NE(covered, all.end()) << runner->output();
  const std::string lobby = toTheLobby();
  const auto failedLine = std::count(lobby.begin(), lobby.end(), '\n') + 5;
  EXPECT_NE(std::find(all.begin(), all.end(),
                      "script line " + std::to_string(failedLine) + ": \"2.500.000\" not where a person sees it in time"),
            all.end())
      << runner->output();
}

// A text wait reads the screen as a person does: the balance under the
// mailbox is not shown, though its label is still there and visible.
TEST_F(Runner, ATextWaitDoesNotCountACoveredText) {
  const std::optional<int> status =
      play("covered-text", toTheLobby() + "wait-text 2.500.000\ntap 2000 4002 83\nwait-visible HỘP THƯ\nsleep 0.3\n"
                                          "wait-text 2.500.000\nquit\n");
  EXPECT_EQ(status, std::optional<int>(1)) << runner->output();
  const std::vector<std::string> all = lines();
  const std::string lobby = toTheLobby();
  const auto failedLine = std::count(lobby.begin(), lobby.end(), '\n') + 5;
  e2e::expectInOrder(all, {"saw 2.500.000", "seen HỘP THƯ",
                           "script line " + std::to_string(failedLine) + ": no text \"2.500.000\" in time"},
                     runner->output());
}

// The exit status says whether the walk finished; a walk cut short names
// the command it stood at.
TEST_F(Runner, TheExitStatusSaysWhetherTheWalkFinished) {
  const struct {
    const char* name;
    const char* script;
    const char* seconds;
    int status;
    const char* line;  // a transcript line, when one is expected
  } cases[] = {
      {"quit", "sleep 0.2\nquit\nsleep 100\n", "60", 0, "quit"},
      // Nothing left when the time is up: finished.
      {"ended", "sleep 0.2\n", "4", 0, nullptr},
      {"waiting", "sleep 0.2\nwait-scene NoSuchScene 600\nquit\n", "4", 3,
       "script cut short by --seconds 4 at line 2: wait-scene NoSuchScene 600"},
      {"sleeping", "sleep 0.2\nsleep 600\nquit\n", "4", 3, "script cut short by --seconds 4 at line 2: sleep 600"},
      {"failing", "wait-scene NoSuchScene 1\nquit\n", "60", 1, "script line 1: no scene NoSuchScene in time"},
      // A typed text is never in the transcript, not even when it fails.
      {"typing", "type 2000 7 = hunter22\nquit\n", "60", 1, "script line 1: no edit box at 2000 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(c.name, c.script, {"--seconds", c.seconds}), std::optional<int>(c.status)) << runner->output();
    const std::vector<std::string> all = lines();
    if (c.line) {
      EXPECT_NE(std::find(all.begin(), all.end(), c.line), all.end()) << runner->output();
    }
    EXPECT_EQ(runner->output().find("hunter22"), std::string::npos);
  }
}

// scripts/demo with a script and a screenshot folder of one's own, both
// relative, run from a folder of one's own: both are found there.
TEST_F(Runner, TheDemoTakesRelativePathsFromTheCallersFolder) {
  const fs::path caller = dir / "caller";
  fs::create_directories(caller);
  std::ofstream(caller / "mine.script") << toTheLobby() << "screenshot lobby.png\nquit\n";
  Process demo(VELKRO_DEMO_SCRIPT, {"--script", "mine.script", "--screenshot-dir", "shots", "--seconds", "120"},
               {{"VELKRO_DEMO_BUILD", VELKRO_BUILD_DIR}, {"DEVSERVER_DEMO_PASSWORD", password}, {"VELKRO_DEMO_USER", ""},
                {"VELKRO_DEMO_PASSWORD", ""}, {"VELKRO_SERVER", ""}},
               (dir / "demo.log").string(), caller.string());
  const std::optional<int> status = demo.finish(Clock::now() + e2e::kWalk);
  EXPECT_EQ(status, std::optional<int>(0)) << demo.output() << e2e::readFile((dir / "demo.log").string());
  EXPECT_TRUE(fs::exists(caller / "shots" / "lobby.png")) << demo.output();
  EXPECT_FALSE(fs::exists(fs::path(VELKRO_SOURCE_DIR) / "shots"));
  EXPECT_EQ(demo.output().find(password), std::string::npos);
}

}  // namespace
