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
  std::string screenAllow;  // the screen check's allow file; empty: the build's
  bool printTree = false;  // the shown node tree when the run ends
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
  enum class Kind {
    Tap, TapText, TapName, Type, TypeIn, WaitScene, WaitText, WaitVisible, WaitShown, Sleep, Back, Background, Foreground, Screenshot, Tree, Quit, Scroll
  };
  Kind kind = Kind::Sleep;
  std::vector<int> tags;   // Tap, Type, WaitShown, Scroll: the tag path from the running scene
  std::vector<int> nth;    // for each tag, which node with it ("5@2": the second), 1 when not given
  std::string text;        // Type: the text (or its source); WaitScene: kind; WaitText, WaitVisible, TapText: text; TapName: name;
                           // TypeIn: the box's placeholder, then the text in `value`
                           // Screenshot: file
  std::string value;       // TypeIn: the text (or its source)
  double seconds = 0;      // Sleep; Wait*, Tap, Scroll: timeout
  double distance = 0;     // Scroll: how far the finger moves up (down when negative)
  int line = 0;
};

// The script language, one command a line; usage() explains each. Blank
// lines and lines starting with # are skipped.
bool parseScript(const std::string& text, std::vector<Command>& commands, std::string& error);
// The command as a person wrote it, for the transcript; never the text a
// `type` enters (it may be a password).
std::string describe(const Command& command);

constexpr double kDefaultWaitSeconds = 15;

}  // namespace runner
