/*
 * Checks parseCommandLine with argument lists and the results they should give. The parser takes
 * its environment lookup and its file reader as callbacks, so the tests pass lambdas and touch
 * neither the real environment nor the disk. A failure comes back as text in the error field, and
 * the table loops compare the other fields only in rows where no error is expected.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace devserver {
namespace {

// In rows that expect an error, the port and password columns are fillers that the loop does not
// compare.
struct Case {
  const char* name;
  std::vector<std::string> args;
  const char* envPassword;  // null: unset
  std::uint16_t port;
  std::string password;
  bool error;
};

TEST(CommandLine, ParsesPortAndPasswordSources) {
  // The reader callback looks paths up here. The contents cover a second line that must be
  // ignored, a carriage return that must go with the line feed, and a file that yields an empty
  // password.
  const std::map<std::string, std::string> files = {
      {"pw.txt", "from-file\nsecond line\n"}, {"crlf.txt", "windows\r\n"}, {"empty.txt", ""}};
  const Case cases[] = {
      {"defaults", {}, nullptr, 0, "demo1234", false},
      {"port", {"--port", "2240"}, nullptr, 2240, "demo1234", false},
      {"port zero picks one", {"--port", "0"}, nullptr, 0, "demo1234", false},
      {"highest port", {"--port", "65535"}, nullptr, 65535, "demo1234", false},
      {"port too large", {"--port", "65536"}, nullptr, 0, "", true},
      {"port not a number", {"--port", "22x"}, nullptr, 0, "", true},
      {"negative port", {"--port", "-1"}, nullptr, 0, "", true},
      {"port without value", {"--port"}, nullptr, 0, "", true},
      {"password from environment", {}, "env-pass", 0, "env-pass", false},
      {"file wins over environment", {"--password-file", "pw.txt"}, "env-pass", 0, "from-file", false},
      {"file line ending dropped", {"--password-file", "crlf.txt"}, nullptr, 0, "windows", false},
      {"unreadable file", {"--password-file", "missing.txt"}, nullptr, 0, "", true},
      {"empty password refused", {"--password-file", "empty.txt"}, nullptr, 0, "", true},
      {"empty environment refused", {}, "", 0, "", true},
      {"password argument refused", {"--password", "x"}, nullptr, 0, "", true},
      {"password= argument refused", {"--password=x"}, nullptr, 0, "", true},
      {"unknown argument", {"--verbose"}, nullptr, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine cl = parseCommandLine(
        c.args,
        [&](const char* name) -> const char* {
          // Other names read as unset, so the environment rows pass only if the parser asks for
          // exactly this variable. An empty value is still a set one, which is why the row with ""
          // expects an error and not the default password.
          return std::string(name) == kPasswordVariable ? c.envPassword : nullptr;
        },
        [&](const std::string& path, std::string& content) {
          auto it = files.find(path);
          if (it == files.end()) return false;
          content = it->second;
          return true;
        });
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    if (c.error) continue;
    EXPECT_EQ(cl.port, c.port);
    EXPECT_EQ(cl.password, c.password);
  }
}

TEST(CommandLine, ErrorsNeverEchoAPasswordArgument) {
  const auto noEnv = [](const char*) -> const char* { return nullptr; };
  const auto noFile = [](const std::string&, std::string&) { return false; };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--password", "hunter2hunter2"}, std::vector<std::string>{"--password=hunter2hunter2"}}) {
    const CommandLine cl = parseCommandLine(args, noEnv, noFile);
    ASSERT_FALSE(cl.error.empty());
    // Looks for a part of the password, so a shortened echo is caught too. In the second spelling
    // the password sits inside the option's own text, which a message about an unknown argument
    // could easily repeat.
    EXPECT_EQ(cl.error.find("hunter2"), std::string::npos) << cl.error;
  }
}

// The data folder and the switched-off games.
TEST(CommandLine, ReadsTheFixturesFolderAndTheGamesSwitchedOff) {
  const auto noEnv = [](const char*) -> const char* { return nullptr; };
  const auto noFile = [](const std::string&, std::string&) { return false; };
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string dir;
    std::vector<int> zones;
    bool error;
  } cases[] = {
      {"neither", {}, "", {}, false},
      {"a folder", {"--fixtures", "/srv/fixtures"}, "/srv/fixtures", {}, false},
      {"a folder without its name", {"--fixtures"}, "", {}, true},
      {"an empty folder name", {"--fixtures", ""}, "", {}, true},
      {"two games off", {"--disable-zone", "20", "--disable-zone", "18"}, "", {20, 18}, false},
      {"a zone that is no number", {"--disable-zone", "wheel"}, "", {}, true},
      {"a zone out of range", {"--disable-zone", "1000"}, "", {}, true},
      {"a zone without its number", {"--disable-zone"}, "", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine cl = parseCommandLine(c.args, noEnv, noFile);
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    if (c.error) continue;
    EXPECT_EQ(cl.fixturesDir, c.dir);
    // Compared as a list, so the zones must stay in the order given: 20 before 18.
    EXPECT_EQ(cl.disabledZones, c.zones);
  }
}

// The re-entry switch is off unless asked for, and takes no value.
TEST(CommandLine, DropsDuringAMatchOnlyWhenAsked) {
  const auto noEnv = [](const char*) -> const char* { return nullptr; };
  const auto noFile = [](const std::string&, std::string&) { return false; };
  EXPECT_FALSE(parseCommandLine({}, noEnv, noFile).dropDuringMatch);
  // Another option follows directly: a parser that took it as the switch's value would lose zone
  // 20.
  const CommandLine asked = parseCommandLine({"--drop-during-match", "--disable-zone", "20"}, noEnv, noFile);
  EXPECT_TRUE(asked.error.empty()) << asked.error;
  EXPECT_TRUE(asked.dropDuringMatch);
  EXPECT_EQ(asked.disabledZones, std::vector<int>{20});
}

TEST(CommandLineTest, AKeptMatchNamesItsZone) {
  const auto none = [](const char*) -> const char* { return nullptr; };
  const auto noFile = [](const std::string&, std::string&) { return false; };
  // Zero is what an absent option leaves behind, so naming zone 0 is an error and cannot be
  // mistaken for the default.
  const struct {
    std::vector<std::string> args;
    int zone;
    bool error;
  } cases[] = {
      {{}, 0, false},
      {{"--kept-match", "21"}, 21, false},
      {{"--kept-match"}, 0, true},
      {{"--kept-match", "0"}, 0, true},
      {{"--kept-match", "xoc"}, 0, true},
      {{"--kept-match", "1000"}, 0, true},
  };
  for (const auto& c : cases) {
    // The last argument labels the row; back() on an empty list is undefined, hence the test for
    // empty first.
    SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
    const CommandLine cl = parseCommandLine(c.args, none, noFile);
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    if (!c.error) {
      EXPECT_EQ(cl.keptMatchZone, c.zone);
    }
  }
}

TEST(CommandLineTest, AnUnnamedAccountIsAskedFor) {
  const auto none = [](const char*) -> const char* { return nullptr; };
  const auto noFile = [](const std::string&, std::string&) { return false; };
  EXPECT_FALSE(parseCommandLine({}, none, noFile).unnamed);
  // As with the re-entry switch, the option that follows must not be swallowed as a value.
  const CommandLine cl = parseCommandLine({"--unnamed", "--port", "0"}, none, noFile);
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_TRUE(cl.unnamed);
}

}  // namespace
}  // namespace devserver
