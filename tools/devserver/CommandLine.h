// The devserver's command line and environment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devserver {

struct CommandLine {
  std::uint16_t port = 0;
  std::string password = "demo1234";  // never logged; six bytes or more, as the login screen asks
  std::string fixturesDir;  // empty: the fixtures of the source tree
  std::vector<int> disabledZones;  // games switched off in the initialize reply
  bool dropDuringMatch = false;  // the user's connection is closed once when a match starts
  bool unnamed = false;  // the account has no display name yet: the lobby asks for one
  int keptMatchZone = 0;  // the account starts with a running match at a table of this zone
  bool help = false;
  std::string error;  // set when the command line cannot be used
};

// The demo password comes from the environment variable below or from the
// first line of a file (--password-file): never from an argument, which
// every user of the machine can read in the process list.
constexpr const char* kPasswordVariable = "DEVSERVER_DEMO_PASSWORD";

// `env` looks up an environment variable (null when unset);
// `readFile` reads a whole file, false when it cannot.
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::function<const char*(const char*)>& env,
                             const std::function<bool(const std::string&, std::string&)>& readFile);

const char* usage();

}  // namespace devserver
