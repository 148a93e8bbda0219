#include "Options.h"

#include <cstdlib>
#include <sstream>

namespace runner {
namespace {

bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && out >= 0;
}

bool parseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  out = int(v);
  return true;
}

}  // namespace

bool splitHostPort(const std::string& text, std::string& host, std::string& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  int value = 0;
  if (!parseInt(text.substr(colon + 1), value) || value < 1 || value > 65535) return false;
  host = text.substr(0, colon);
  port = std::to_string(value);
  return true;
}

Options parseOptions(const std::vector<std::string>& args, const char* serverSetting) {
  Options o;
  if (serverSetting && *serverSetting && !splitHostPort(serverSetting, o.serverHost, o.serverPort)) {
    o.error = "the server setting is not host:port";
    return o;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        o.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    double d = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--server") {
      if (!value(v)) return o;
      if (!splitHostPort(v, o.serverHost, o.serverPort)) {
        o.error = "--server needs host:port";
        return o;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return o;
      if (!parseNumber(v, o.seconds)) {
        o.error = "--seconds needs a number";
        return o;
      }
    } else if (a == "--screenshot-every") {
      if (!value(v)) return o;
      if (!parseNumber(v, o.screenshotEvery) || o.screenshotEvery <= 0) {
        o.error = "--screenshot-every needs a positive number";
        return o;
      }
    } else if (a == "--screenshot-at") {
      if (!value(v)) return o;
      if (!parseNumber(v, d)) {
        o.error = "--screenshot-at needs a number";
        return o;
      }
      o.screenshotAt.push_back(d);
    } else if (a == "--screenshot-dir") {
      if (!value(o.screenshotDir)) return o;
    } else if (a == "--script") {
      if (!value(o.scriptPath)) return o;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return o;
    } else if (a == "--resources") {
      if (!value(v)) return o;
      o.resourceDirs.push_back(v);
    } else if (a == "--picture-pack") {
      if (!value(o.picturePack)) return o;
    } else if (a == "--picture-log") {
      if (!value(o.pictureLog)) return o;
    } else if (a == "--trace-network") {
      o.traceNetwork = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      o.error = "unknown argument " + a;
      return o;
    }
  }
  return o;
}

const char* usage() {
  return "usage: velkro-headless [options]\n"
         "  --server host:port       game server (default: the VELKRO_SERVER setting, else the build's)\n"
         "  --seconds N              stop after N seconds (default: on SIGINT or SIGTERM)\n"
         "  --screenshot-every S     save a wireframe screenshot every S seconds\n"
         "  --screenshot-at T        save one at T seconds (repeatable)\n"
         "  --screenshot-dir DIR     where screenshots go (default: .)\n"
         "  --script FILE            input script (tap, type, wait-scene, wait-text, wait-shown, sleep, back,\n"
         "                           background, foreground, screenshot, quit); secrets as $VAR or -\n"
         "  --data-dir DIR           stored settings folder (default: a new temporary folder)\n"
         "  --resources DIR          add a resource search path (repeatable)\n"
         "  --picture-pack DIR       the stand-in pictures, searched after --resources\n"
         "                           (default: the build's pack; none: without)\n"
         "  --picture-log FILE       write the names of the pictures the screens loaded\n"
         "  --trace-network          one line per request sent and reply received\n"
         "  --verbose                the engine's log on stderr\n";
}

bool parseScript(const std::string& text, std::vector<Command>& commands, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::istringstream line(raw);
    std::string word;
    if (!(line >> word) || word[0] == '#') continue;
    Command c;
    c.line = lineNo;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    auto rest = [&]() {
      std::string r;
      std::getline(line, r);
      const std::size_t start = r.find_first_not_of(' ');
      return start == std::string::npos ? std::string() : r.substr(start);
    };
    if (word == "tap" || word == "type" || word == "wait-shown") {
      c.kind = word == "tap" ? Command::Kind::Tap : word == "type" ? Command::Kind::Type : Command::Kind::WaitShown;
      c.seconds = kDefaultWaitSeconds;
      std::string token;
      bool sawText = false;
      while (line >> token) {
        if (c.kind == Command::Kind::Type && token == "=") {
          c.text = rest();
          sawText = true;
          break;
        }
        int tag = 0;
        if (!parseInt(token, tag)) return fail("a tag must be a number: " + token);
        c.tags.push_back(tag);
      }
      if (c.tags.empty()) return fail(word + " needs a tag path");
      if (c.kind == Command::Kind::Type && !sawText) return fail("type needs '= text'");
    } else if (word == "wait-scene") {
      c.kind = Command::Kind::WaitScene;
      c.seconds = kDefaultWaitSeconds;
      if (!(line >> c.text)) return fail("wait-scene needs a scene kind");
      std::string t;
      if (line >> t && !parseNumber(t, c.seconds)) return fail("bad timeout " + t);
    } else if (word == "wait-text") {
      c.kind = Command::Kind::WaitText;
      c.seconds = kDefaultWaitSeconds;
      c.text = rest();
      if (c.text.empty()) return fail("wait-text needs a text");
    } else if (word == "sleep") {
      c.kind = Command::Kind::Sleep;
      std::string t;
      if (!(line >> t) || !parseNumber(t, c.seconds)) return fail("sleep needs seconds");
    } else if (word == "back") {
      c.kind = Command::Kind::Back;
    } else if (word == "background") {
      c.kind = Command::Kind::Background;
    } else if (word == "foreground") {
      c.kind = Command::Kind::Foreground;
    } else if (word == "quit") {
      c.kind = Command::Kind::Quit;
    } else if (word == "screenshot") {
      c.kind = Command::Kind::Screenshot;
      if (!(line >> c.text)) return fail("screenshot needs a file name");
    } else {
      return fail("unknown command " + word);
    }
    commands.push_back(std::move(c));
  }
  return true;
}

}  // namespace runner
