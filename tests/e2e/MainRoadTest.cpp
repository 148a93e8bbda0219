// The main road end to end: the devserver and the runner started as
// scripts/demo starts them, walking the same script; the transcript is
// checked screen by screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "Walk.h"

namespace {

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::Process;

using e2e::expectInOrder;
using e2e::kWalk;
using e2e::transcriptLines;
using e2e::withPrefix;

// The demo walk up to the lobby, then `tail`, written to `path`; empty when
// the walk has no lobby step.
bool writeLobbyScript(const fs::path& path, const std::string& tail) {
  const std::string walkText = e2e::readFile(VELKRO_WALK_SCRIPT);
  const std::size_t lobby = walkText.find("screenshot 2-lobby.png\n");
  if (lobby == std::string::npos) return false;
  std::ofstream out(path);
  out << walkText.substr(0, lobby) << tail;
  return static_cast<bool>(out);
}

// The Phom table as the runner sums it up: the three players in seats of
// their own with the gold balances of a gold table, then the dealt hand in
// the server's grouping order and the draw pile.
void expectPhomTableAndDeal(const std::vector<std::string>& lines, const std::string& transcript) {
  const std::vector<std::string> tables = withPrefix(lines, "phom table: ");
  ASSERT_FALSE(tables.empty()) << transcript;
  EXPECT_EQ(tables.front(), "seats 0 Khách Demo 15.000.000 | 2 Minh Béo 48.000.000 | 3 Lan Xinh 9.600.000; hand -; pile -; thrown -; "
            "melds -; buttons -")
      << transcript;
  const std::string dealt = "; hand 9,10,11,1,2,15,30,40,52; pile 23";
  EXPECT_TRUE(std::any_of(tables.begin(), tables.end(),
                          [&](const std::string& t) { return t.size() > dealt.size() && t.find(dealt) != std::string::npos; }))
      << transcript;
}

class MainRoad : public ::testing::Test, protected e2e::WalkPlace {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open("velkro-e2e", 'w'));
  }
  void TearDown() override { close(); }

  // Starts the devserver on a port the system picks; its address.
  std::string startServer() {
    std::string address;
    server = e2e::startDevserver(password, (dir / "server.log").string(), address, serverArgs);
    return address;
  }

  // Walks the demo script against `address`; the exit status. Screenshots
  // go to `shots`, by default a folder of this test that goes with it.
  std::optional<int> walk(const std::string& address, const std::string& userPassword,
                          const std::string& script = VELKRO_WALK_SCRIPT,
                          std::map<std::string, std::string> env = {}, std::vector<std::string> extra = {},
                          fs::path shots = fs::path()) {
    env["VELKRO_DEMO_USER"] = "demo";
    env["VELKRO_DEMO_PASSWORD"] = userPassword;
    env["VELKRO_SERVER"] = "";
    if (shots.empty()) shots = dir / "shots";
    std::vector<std::string> args{"--server", address, "--seconds", "600", "--script", script,
                                  "--screenshot-dir", shots.string(), "--data-dir",
                                  (dir / "data").string(), "--picture-log", (dir / "pictures.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    runner = std::make_unique<Process>(
        VELKRO_RUNNER,
        args,
        env,
        (dir / "runner.log").string());
    return runner->finish(Clock::now() + kWalk);
  }

  // A walk whose screenshots go to the gallery, under `gallery` (by default
  // the test's name).
  std::vector<std::string> walkLines(const std::string& script, std::vector<std::string> extra = {},
                                     std::string gallery = std::string());
  fs::path shotsDir;  // where walkLines put the screenshots

  std::vector<std::string> serverArgs;  // the devserver's command line
};

// The transcript of one walk of `script` against a fresh devserver, with
// the run's status checked; each game's walk is a case of its own.
std::vector<std::string> MainRoad::walkLines(const std::string& script, std::vector<std::string> extra,
                                             std::string gallery) {
  if (gallery.empty()) gallery = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  shotsDir = e2e::galleryFolder(gallery);
  const std::string address = startServer();
  EXPECT_FALSE(address.empty()) << e2e::readFile((dir / "server.log").string());
  if (address.empty()) return {};
  const std::optional<int> status = walk(address, password, script, {}, std::move(extra), shotsDir);
  const std::string transcript = runner->output();
  EXPECT_TRUE(status.has_value()) << "the walk did not end in time:\n" << transcript;
  EXPECT_EQ(status.value_or(-1), 0) << transcript << e2e::readFile((dir / "runner.log").string());
  return transcriptLines(transcript);
}

TEST_F(MainRoad, WalksFromTheIntroToATienLenTableAndPlays) {
  const std::vector<std::string> lines = walkLines(VELKRO_WALK_SCRIPT);
  const std::string transcript = runner ? runner->output() : std::string();

  // Every screen once, in the road's order.
  EXPECT_EQ(withPrefix(lines, "scene "),
            (std::vector<std::string>{"IntroScene", "LoginScene", "ShowGame", "SceneTable", "TLMienNam"}))
      << transcript;
  const std::vector<std::string> balances = withPrefix(lines, "lobby balances: ");
  ASSERT_FALSE(balances.empty()) << transcript;
  EXPECT_EQ(balances.front(), "cash 2.500.000, gold 15.000.000");
  EXPECT_EQ(withPrefix(lines, "room list: "), (std::vector<std::string>{"6 tables"})) << transcript;

  // The deal, a single of each regular, the own play, the match end.
  const std::vector<std::string> table = withPrefix(lines, "table: ");
  expectInOrder(table, {"hand 13 cards, 0 on the table", "hand 13 cards, 1 on the table", "hand 12 cards, 3 on the table"},
                transcript);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "toast: Lan Xinh về nhất!"), lines.end()) << transcript;

  // One picture of each screen.
  const std::vector<std::string> shots = withPrefix(lines, "screenshot ");
  const std::vector<std::string> names = {"1-login.png", "2-lobby.png", "3-room-list.png", "4-table.png"};
  ASSERT_EQ(shots.size(), names.size()) << transcript;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(fs::path(shots[i]), shotsDir / names[i]);
    EXPECT_EQ(e2e::readFile(shots[i]).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << shots[i];
  }
}

// Every picture the walk's screens load is one the build's pack holds (the
// runner itself fails the walk on a tap that would not reach its button).
TEST_F(MainRoad, ThePicturePackHoldsEveryPictureOfTheWalk) {
  const std::string address = startServer();
  ASSERT_FALSE(address.empty()) << e2e::readFile((dir / "server.log").string());
  ASSERT_EQ(walk(address, password), std::optional<int>(0)) << runner->output();
  std::set<std::string> pack;
  std::istringstream manifest(e2e::readFile(VELKRO_PICTURE_MANIFEST));
  for (std::string line; std::getline(manifest, line);) {
    if (!line.empty() && line[0] != '#') pack.insert(line.substr(0, line.find('\t')));
  }
  ASSERT_FALSE(pack.empty()) << VELKRO_PICTURE_MANIFEST;
  std::istringstream loaded(e2e::readFile((dir / "pictures.txt").string()));
  int count = 0;
  for (std::string name; std::getline(loaded, name); ++count) {
    EXPECT_TRUE(pack.count(name)) << "the walk loaded \"" << name << "\", which the picture pack lacks";
  }
  EXPECT_GT(count, 50) << "the walk's screens load their pictures";
}

// A Phom match on its own: the deal, a thrown card from each regular and
// the match end reach the table.
TEST_F(MainRoad, APhomMatchIsDealtPlayedAndEnded) {
  const std::vector<std::string> lines = walkLines(VELKRO_PHOM_SCRIPT, {"--trace-network"});
  if (HasFailure()) return;
  const std::string transcript = runner->output();
  expectPhomTableAndDeal(lines, transcript);
  const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(count("recv 1010 BINStartMatchResponse"), 1) << transcript;
  // Four turns of the regulars, the answers to the user's draw and throw.
  EXPECT_EQ(count("recv 1011 BINTurnResponse"), 6) << transcript;
  EXPECT_EQ(count("send 1011 BINTurnRequest"), 2) << transcript;
  EXPECT_EQ(count("recv 1017 BINMatchEndResponse"), 1) << transcript;
  // What the table shows: the regular's meld and throw with the draw and
  // eat buttons for the user; then the user's drawn card thrown; then the
  // match end over the same table.
  const std::vector<std::string> tables = withPrefix(lines, "phom table: ");
  const auto shows = [&](const std::string& part) {
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(shows("; thrown 2:24 3:37; melds 3:21-22-23; buttons 242,243")) << transcript;
  EXPECT_TRUE(shows("; hand 9,10,11,1,2,15,30,40,52,3; pile 21")) << transcript;
  EXPECT_TRUE(shows("; thrown 0:3 2:24 3:37; melds 3:21-22-23; buttons -")) << transcript;
  EXPECT_TRUE(shows("; buttons -; match end")) << transcript;
  expectInOrder(lines, {"recv 1010 BINStartMatchResponse", "recv 1011 BINTurnResponse", "recv 1017 BINMatchEndResponse"},
                transcript);
}

TEST_F(MainRoad, ThePasswordReachesNoOutputOrLog) {
  const std::string address = startServer();
  ASSERT_FALSE(address.empty());
  ASSERT_EQ(walk(address, password), std::optional<int>(0)) << runner->output();
  server->stop();
  const struct {
    const char* what;
    std::string text;
  } outputs[] = {
      {"runner transcript", runner->output()},
      {"runner log", e2e::readFile((dir / "runner.log").string())},
      {"devserver output", server->output()},
      {"devserver log", e2e::readFile((dir / "server.log").string())},
  };
  for (const auto& o : outputs) {
    EXPECT_EQ(o.text.find(password), std::string::npos) << o.what << ":\n" << o.text;
  }
  // Nor a file the client keeps in its data folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data")) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(e2e::readFile(entry.path().string()).find(password), std::string::npos) << entry.path();
  }
}

// The walk up to its login tap with a wrong password: the login screen
// stays and says why; OK closes the message, and the right password then
// opens the lobby.
TEST_F(MainRoad, AWrongPasswordIsRefusedAndTheRightOneGoesThrough) {
  const std::string walkText = e2e::readFile(VELKRO_WALK_SCRIPT);
  const std::size_t tap = walkText.find("\ntap ");
  ASSERT_NE(tap, std::string::npos);
  const std::string refusal = "Sai tên đăng nhập hoặc mật khẩu.";
  const fs::path script = dir / "refused.script";
  {
    std::ofstream out(script);
    out << walkText.substr(0, walkText.find('\n', tap + 1) + 1) << "wait-visible " << refusal << "\n"
        << "tap 2000 5010 224\n"
        << "sleep 1\n"  // the box slides away before the form takes touches again
        << "type 2000 6 = $VELKRO_RETRY_PASSWORD\n"
        << "tap 2000 2\n"
        << "wait-scene ShowGame 60\n"
        << "quit\n";
  }
  const std::string address = startServer();
  ASSERT_FALSE(address.empty());
  ASSERT_EQ(walk(address, password + "x", script.string(), {{"VELKRO_RETRY_PASSWORD", password}}),
            std::optional<int>(0))
      << runner->output();
  const std::vector<std::string> lines = transcriptLines(runner->output());
  EXPECT_EQ(withPrefix(lines, "scene "), (std::vector<std::string>{"IntroScene", "LoginScene", "ShowGame"}))
      << runner->output();
  // The refusal, then its box closed by OK before the second login.
  expectInOrder(lines, {"message box: " + refusal, "closed message box", "scene ShowGame"}, runner->output());
}

// In the lobby a person taps the floating mini-game bubble, sees its menu
// and picks mini three cards, which this server has switched off: the
// lobby says so.
TEST_F(MainRoad, TheBubbleOpensItsMenuInTheLobby) {
  const fs::path script = dir / "bubble.script";
  ASSERT_TRUE(writeLobbyScript(script,
                               "tap 2000 1111 5042\n"
                               "sleep 1\n"  // the bubble flies to the centre and the buttons to their places
                               "screenshot bubble-menu.png\n"
                               "tap 2000 1111 5040 71\n"
                               "wait-visible Sắp ra mắt, bạn quay lại sau nhé!\n"
                               "quit\n"));
  serverArgs = {"--disable-zone", "20"};
  const std::vector<std::string> lines = walkLines(script.string());
  const std::string transcript = runner ? runner->output() : std::string();
  expectInOrder(lines, {"tap 2000 1111 5042", "tap 2000 1111 5040 71"}, transcript);
  const std::vector<std::string> shots = withPrefix(lines, "screenshot ");
  ASSERT_EQ(shots.size(), 2u) << transcript;
  EXPECT_EQ(fs::path(shots[1]), shotsDir / "bubble-menu.png");
}

// A walk of one game: its script (or what follows the demo walk's lobby
// step), the screens it opens, the transcript lines it must show in this
// order (each first seen after the one before it) and what the server logs.
struct GameWalk {
  const char* name;
  const char* script;     // a script file; null when `lobbyTail` is walked
  const char* lobbyTail;  // after the demo walk up to the lobby
  std::vector<std::string> scenes;  // empty: not checked
  std::vector<std::string> steps;
  std::vector<std::string> serverLines;
};

std::vector<std::string> kToTable(const char* scene) {
  return {"IntroScene", "LoginScene", "ShowGame", "SceneTable", scene};
}

const GameWalk kGameWalks[] = {
    // A Mau Binh round at a zone-12 table: the dealt hand, auto-arrange and
    // the finish button; the server hears the finished arrangement, with
    // readable branches.
    {"MauBinhRound", VELKRO_MAUBINH_SCRIPT, nullptr, kToTable("MauBinhScene"),
     {"tap 2000 2005", "tap 2000 2003"}, {"1011 finished arrangement"}},
    // Lieng: the table opens from the lobby's icon; the deal, the turn, the
    // user's call and the result.
    {"LiengRound", VELKRO_LIENG_SCRIPT, nullptr, kToTable("LiengScene"),
     {"seen 1.500", "seen 2.500", "tap 2000 911", "saw 4 | điểm", "seen điểm"}, {"1011 lieng turn type 2"}},
    // Xoc Dia: the classic table shakes the bowl; the betting window, a
    // regular's bet, the user's bet on a gate, its total and the opening.
    {"XocDiaRound", VELKRO_XOCDIA_SCRIPT, nullptr, kToTable("XocdiaScene"),
     {"seen Đặt cược trong 4 giây", "seen 2.500", "tap 2000 145", "seen 3.000", "seen Mở bát!"},
     {"1031 xoc dia bet 500 on gate 10"}},
    // Poker: the antes and the deal, the turn, the user's call, the showdown.
    {"PokerRound", VELKRO_POKER_SCRIPT, nullptr, kToTable("PokerScene"),
     {"seen 1.500", "seen 2.500", "tap 2000 911", "seen Sám cô"}, {"1011 poker turn type 2"}},
    // Xi To: the deal, the user's choice of the card to turn, the turn, his
    // call and the end with the hands shown.
    {"XiToRound", VELKRO_XITO_SCRIPT, nullptr, kToTable("XitoScene"),
     {"seen 1.500", "tap 2000 2302", "seen 2.500", "tap 2000 911", "seen Sám cô"},
     {"1011 xi to flip 50", "1011 xi to turn type 2"}},
    // Ba Cay: a regular's bet with the host, the user's bet, the compare
    // (its button comes with the deal) and the result.
    {"BaCayRound", VELKRO_BACAY_SCRIPT, nullptr, kToTable("ThreeCardsScene"),
     {"seen 1.500", "tap 2000 1004", "tap 2000 1009", "saw 8 | điểm", "seen điểm"},
     {"1031 ba cay bet type 1", "1011 ba cay compare, match end"}},
    // Tai Xiu from the lobby's bubble: the new session, a regular's bet, the
    // own bet on Tai with the keypad and its stake, the dice paying the win.
    {"TaiXiuBet", VELKRO_TAIXIU_SCRIPT, nullptr, {"IntroScene", "LoginScene", "ShowGame"},
     {"seen #4021", "seen 73.500", "tap 2000 610 626", "seen -1.000", "seen +2.000"},
     {"1005 enter zone 17 (tai xiu)", "1031 tai xiu bet 1000 on gate 1"}},
    // The 3x3 slot from the lobby's bubble: one spin with the first chip on
    // every line; the reels stop on the server's symbols and the win floats up.
    {"SlotSpin", nullptr,
     "tap 2000 1111 5042\n"
     "sleep 1\n"  // the bubble flies to the centre and the buttons to their places
     "tap 2000 1111 5040 97\n"
     "wait-visible 3.210.987\n"  // the slot's jackpot, from its room
     "tap 2000 1050 906\n"
     "wait-visible +500\n"  // five times the stake of 100, at the result
     "screenshot slot-result.png\n"
     "quit\n",
     {},
     {"tap 2000 1111 5040 97", "seen 3.210.987", "tap 2000 1050 906", "seen +500"},
     {}},
    // The 5x3 slot from the lobby's slot icon: one spin with the first chip
    // on all twenty lines; the win floats up when the reels stop.
    {"FiveByThreeSlotSpin", nullptr,
     "tap 2000 2099\n"
     "wait-visible 3.210.987\n"  // the slot's jackpot, from its room
     "tap 2000 1052 5103\n"
     "wait-visible +500\n"  // five times the stake of 100, once the last reel stops
     "screenshot slot5x3-result.png\n"
     "quit\n",
     {},
     {"tap 2000 2099", "seen 3.210.987", "tap 2000 1052 5103", "seen +500"},
     {"1005 enter zone 25 (5x3 slot)", "1011 5x3 slot spin 1: stake 100, win 500"}},
    // Mini poker from the lobby's bubble: one spin with the first chip; the
    // dealt hand's name and its win.
    {"MiniPokerSpin", nullptr,
     "tap 2000 1111 5042\n"
     "sleep 1\n"
     "tap 2000 1111 5040 70\n"
     "wait-visible 3.210.987\n"  // the jackpot, from its room
     "tap 2000 800 809\n"
     // The hand, once the last reel stops, and the win, above the cards.
     "wait-visible Đôi\n"
     "wait-visible +500\n"
     "screenshot minipoker-result.png\n"
     "quit\n",
     {},
     {"tap 2000 1111 5040 70", "seen 3.210.987", "tap 2000 800 809", "seen Đôi", "seen +500"},
     {"1011 mini poker spin 1: stake 100, win 500"}},
};

void PrintTo(const GameWalk& g, std::ostream* out) { *out << g.name; }

class GameWalkTest : public MainRoad, public ::testing::WithParamInterface<GameWalk> {};

TEST_P(GameWalkTest, ShowsItsStepsInOrder) {
  const GameWalk& g = GetParam();
  std::string script = g.script ? g.script : std::string();
  if (!g.script) {
    script = (dir / (std::string(g.name) + ".script")).string();
    ASSERT_TRUE(writeLobbyScript(script, g.lobbyTail));
  }
  const std::vector<std::string> lines = walkLines(script, {}, g.name);
  const std::string transcript = runner ? runner->output() : std::string();
  if (!g.scenes.empty()) {
    EXPECT_EQ(withPrefix(lines, "scene "), g.scenes) << transcript;
  }
  expectInOrder(lines, g.steps, transcript);
  if (!server) return;
  server->stop();
  const std::string serverLog = server->output() + e2e::readFile((dir / "server.log").string());
  for (const std::string& line : g.serverLines) {
    EXPECT_NE(serverLog.find(line), std::string::npos) << line << "\n" << serverLog;
  }
}

INSTANTIATE_TEST_SUITE_P(MainRoad, GameWalkTest, ::testing::ValuesIn(kGameWalks),
                         [](const ::testing::TestParamInfo<GameWalk>& info) { return std::string(info.param.name); });

}  // namespace
