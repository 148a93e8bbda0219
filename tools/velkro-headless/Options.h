// The runner's command line and its input script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

struct Options {
  std::string serverHost;  // empty: the build's default address
  std::string serverPort;
  double seconds = 0;      // 0: until a signal or the end of the application
  double screenshotEvery = 0;
  std::vector<double> screenshotAt;
  std::string screenshotDir = ".";
  std::string scriptPath;
  std::string dataDir;     // the engine's writable folder; empty: a fresh temporary one
  std::vector<std::string> resourceDirs;
  std::string picturePack;  // empty: the build's picture pack; "none": no pack
  std::string pictureLog;   // where the names of the pictures loaded are written at the end
  bool traceNetwork = false;
  bool verbose = false;    // the engine's log on stderr
  bool help = false;
  std::string error;
};

// `serverSetting` is the address setting (environment VELKRO_SERVER,
// "host:port"), used when --server is not given.
Options parseOptions(const std::vector<std::string>& args, const char* serverSetting);
// "host:port" with a non-empty host and a port 1..65535.
bool splitHostPort(const std::string& text, std::string& host, std::string& port);
const char* usage();

// One step of the input script.
struct Command {
  enum class Kind { Tap, Type, WaitScene, WaitText, WaitShown, Sleep, Back, Background, Foreground, Screenshot, Quit };
  Kind kind = Kind::Sleep;
  std::vector<int> tags;   // Tap, Type, WaitShown: the tag path from the running scene
  std::string text;        // Type: the text (or its source); WaitScene: kind; WaitText: text; Screenshot: file
  double seconds = 0;      // Sleep; Wait*: timeout
  int line = 0;
};

// Lines: "tap 2000 5020 224", "type 2000 12 = text" (the text may be
// "$NAME", read from the environment, or "-", one line of standard input:
// the way to pass a password), "wait-scene LoginScene [timeout]",
// "wait-text some text", "sleep 1.5", "back", "background", "foreground",
// "screenshot file.png" (a relative name goes to the screenshot folder),
// "quit" (the run ends there, successfully). Blank lines and lines starting
// with # are skipped.
bool parseScript(const std::string& text, std::vector<Command>& commands, std::string& error);

constexpr double kDefaultWaitSeconds = 15;

}  // namespace runner
