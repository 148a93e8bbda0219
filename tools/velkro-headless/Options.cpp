/*
 * Turns two kinds of text into data the runner can act on: the command line with an optional
 * server setting into an Options value, and a line-based input script into a list of Command
 * values. Both parsers stop at the first mistake and hand back a message, without throwing or
 * printing. They share strict number helpers that refuse trailing characters, so a mistyped number
 * is an error and not a shortened value. The usage text documents the same options and commands,
 * so it has to change together with the parsers. Going the other way, a parsed Command can be
 * turned back into a one-line description that leaves out typed text.
 */
#include "Options.h"

#include <cstdlib>
#include <sstream>

namespace runner {
namespace {

// Accepts a number only if strtod consumes the whole string: "1.5" passes, while "1.5s" and "abc"
// leave end on a letter and fail. The out >= 0 test refuses negative values and also NaN, since a
// comparison with NaN is false. Note that out is overwritten even when the result is false, so
// callers must not use it after a failure.
bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && out >= 0;
}

// Base 10 only, so "010" is ten and "0x10" is refused at the x. Unlike parseNumber, it writes out
// only on success. Negative values are allowed, which scroll distances need; callers that want a
// narrower range check it themselves.
bool parseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The range is tested on the long before it is narrowed to int. The lower bound is -2147483647,
  // so the most negative int is refused.
  if (!end || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  out = int(v);
  return true;
}

}  // namespace

// Splits at the last colon, so a host part may itself contain colons. Both sides must be non-empty
// and the port must be 1 to 65535. The port is rebuilt from the parsed integer, which drops
// leading zeros: "localhost:0080" gives host "localhost" and port "80". host and port stay
// untouched on failure; the host text is not checked any further.
bool splitHostPort(const std::string& text, std::string& host, std::string& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  int value = 0;
  if (!parseInt(text.substr(colon + 1), value) || value < 1 || value > 65535) return false;
  host = text.substr(0, colon);
  port = std::to_string(value);
  return true;
}

// The first problem ends the parse: the message goes into error and the partly filled Options is
// returned, so a caller has to look at error before using the rest. When a single-valued option is
// repeated the last one wins, while --screenshot-at and --resources collect every value in order.
Options parseOptions(const std::vector<std::string>& args, const char* serverSetting) {
  Options o;
  // Applied before the arguments so that --server can override it. A null or empty setting is
  // skipped and leaves the defaults of Options, but a malformed one ends the parse here, even if
  // the arguments hold a valid --server.
  if (serverSetting && *serverSetting && !splitHostPort(serverSetting, o.serverHost, o.serverPort)) {
    o.error = "the server setting is not host:port";
    return o;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current option and advances the loop's i past it, so it is
    // not read again as an option. The value is taken as it stands, even if it starts with "--":
    // "--script --verbose" sets the script path to "--verbose". When nothing follows, it sets the
    // error and the caller only has to return o.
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
      // Parsing goes on after --help, so a later bad argument still sets error alongside help.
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
      // parseNumber lets 0 through, and an interval of 0 seconds makes no sense, hence the extra
      // test.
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
      // Times are kept in command-line order, neither sorted nor stripped of duplicates.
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
    } else if (a == "--screen-allow") {
      if (!value(o.screenAllow)) return o;
    } else if (a == "--print-tree") {
      o.printTree = true;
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

// Returns one string literal with static lifetime, so the caller must not free it. The 15 s
// timeout quoted in it is plain text, not built from kDefaultWaitSeconds, so a change of that
// constant has to be repeated here.
const char* usage() {
  return "usage: velkro-headless [options]\n"
         "Runs the client on the headless engine in real time and prints what a player sees: one line per\n"
         "scene, toast, message box, dialog and popup (opened and closed).\n"
         "\n"
         "options (relative paths are taken from the current directory):\n"
         "  --server host:port       game server (default: the VELKRO_SERVER setting, else the build's)\n"
         "  --seconds N              stop after N seconds (default: on SIGINT or SIGTERM)\n"
         "  --script FILE            play an input script (below)\n"
         "  --screenshot-dir DIR     where screenshots go (default: .); made when missing\n"
         "  --screenshot-every S     save a wireframe screenshot every S seconds (shot-0001.png, ...)\n"
         "  --screenshot-at T        save one at T seconds (repeatable)\n"
         "  --print-tree             print the shown node tree when the run ends\n"
         "  --data-dir DIR           stored settings folder (default: a new temporary folder)\n"
         "  --resources DIR          add a resource search path (repeatable)\n"
         "  --picture-pack DIR       the stand-in pictures, searched after --resources\n"
         "                           (default: the build's pack; none: without)\n"
         "  --picture-log FILE       write the names of the pictures the screens loaded\n"
         "  --screen-allow FILE      the screen check's allow file (default: the walks' own)\n"
         "  --trace-network          one line per request sent and reply received\n"
         "  --verbose                the engine's log on stderr\n"
         "  --help                   this text\n"
         "\n"
         "script: one command a line, played in order; blank lines and lines starting with # are skipped.\n"
         "A PATH is a tag path: tags separated by spaces, each searched breadth first below the match of the\n"
         "one before, from the running scene (the screen's main layer is 2000): \"tap 2000 4002 83\"; TAG@N is\n"
         "the Nth node with TAG there, breadth first (a button in a list's third row: \"tap 2000 300 5@3\"). The\n"
         "command tree (or --print-tree) prints every shown node with its path. A wait fails the run when\n"
         "its timeout (default 15 s) passes.\n"
         "  tap PATH                 tap the node's centre, once it is there and a tap would reach it (not\n"
         "                           another node over it)\n"
         "  tap-text TEXT            tap the centre of a label holding TEXT once a person sees it (a row\n"
         "                           of a list, a tab without a tag)\n"
         "  tap-name NAME            tap the first shown node named NAME (tree prints names), as tap does\n"
         "  type PATH = TEXT         put TEXT into the edit box and press return; TEXT may be $NAME (the\n"
         "                           environment variable NAME) or - (one line of standard input): the way\n"
         "                           to pass a password; a typed text is never printed\n"
         "  type-in HINT = TEXT      the same for the shown edit box whose placeholder is HINT\n"
         "  wait-scene KIND [SECS]   wait until the screen is KIND (LoginScene, ShowGame, SceneTable, ...)\n"
         "  wait-text TEXT           wait until a label a person sees (as wait-visible) holds TEXT (seen\n"
         "                           labels joined with \" | \" in draw order match too)\n"
         "  wait-visible TEXT        wait until a label holding TEXT is where a person sees it: inside the\n"
         "                           visible area, every ancestor shown and opaque, nothing opaque drawn over\n"
         "                           it; on failure says why (hidden, faded, outside, clipped, covered)\n"
         "  wait-shown PATH          wait until the node at PATH is there and shown\n"
         "  scroll PATH DY           swipe a finger DY points up from the node's centre (negative: down), as\n"
         "                           a person reaches a list's next rows\n"
         "  sleep SECS               wait SECS seconds\n"
         "  back                     the phone's back key\n"
         "  background, foreground   the application leaves and comes back to the screen\n"
         "  screenshot FILE          save a wireframe PNG; a relative FILE goes to --screenshot-dir\n"
         "  tree                     print the shown node tree: [tag path] kind, name, picture, text, taps\n"
         "  quit                     end the run; the walk has finished\n"
         "\n"
         "environment: VELKRO_SERVER (host:port) when --server is not given. A script names the variables\n"
         "its secrets come from: the walks read the account and its password as $VELKRO_DEMO_USER and\n"
         "$VELKRO_DEMO_PASSWORD, which for the devserver are \"demo\" and the password it was started with\n"
         "(DEVSERVER_DEMO_PASSWORD, default demo1234); scripts/demo sets all three.\n"
         "\n"
         "example, the mailbox (scripts/demo --script mail.script --screenshot-dir shots puts mailbox.png\n"
         "into ./shots):\n"
         "  wait-scene LoginScene 60\n"
         "  type 2000 7 = $VELKRO_DEMO_USER\n"
         "  type 2000 6 = $VELKRO_DEMO_PASSWORD\n"
         "  tap 2000 2\n"
         "  wait-scene ShowGame 60\n"
         "  tap 2000 4002 83\n"
         "  wait-visible HỘP THƯ\n"
         "  sleep 0.5\n"
         "  screenshot mailbox.png\n"
         "  quit\n"
         "\n"
         "exit status: 0 when the script reached quit or its end (or without a script); 1 when a command\n"
         "failed; 2 for a bad command line or script; 3 when --seconds, a signal or the application ended\n"
         "the run before the script's last command (the transcript names the command); 4 when the screen\n"
         "check found what a player would call wrong on a screenshot (below).\n"
         "\n"
         "screen check: every screenshot is checked for a stand-in picture's caption (a file name or an\n"
         "English word), texts drawn over each other or over a picture that is not their background, a text\n"
         "past its frame, a clipping parent or the visible area or below a readable size, and an amount not\n"
         "grouped as 1.234.567; each hit is a transcript line and a line of NAME.png.check beside the\n"
         "picture. The allow file lists, as kind<TAB>screen<TAB>text<TAB>reason, what the screens put so by\n"
         "design. VELKRO_SCREENCHECK=report only reports the hits, report:overlap,cut those kinds only,\n"
         "off skips the check; unset, every hit fails the walk.\n";
}

// Reads one command per line and appends it to commands, which is not cleared first. On a mistake,
// error names the line and the commands parsed before it remain in the vector, so the list is only
// complete when the result is true. An empty script is valid and adds nothing.
bool parseScript(const std::string& text, std::vector<Command>& commands, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++lineNo;
    std::istringstream line(raw);
    std::string word;
    // Extraction skips leading whitespace, so an indented # line is a comment too, and a line of
    // blanks yields no word.
    if (!(line >> word) || word[0] == '#') continue;
    Command c;
    c.line = lineNo;
    // Always returns false, so a branch can report and leave with a single return statement.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    // Takes what is left of the line after the words already extracted. Only leading spaces are
    // removed; inner and trailing ones stay part of the text.
    auto rest = [&]() {
      std::string r;
      std::getline(line, r);
      const std::size_t start = r.find_first_not_of(' ');
      return start == std::string::npos ? std::string() : r.substr(start);
    };
    if (word == "tap" || word == "type" || word == "wait-shown" || word == "scroll") {
      // These four commands share one branch because each starts with a tag path.
      c.kind = word == "tap"    ? Command::Kind::Tap
               : word == "type" ? Command::Kind::Type
               : word == "scroll" ? Command::Kind::Scroll
                                  : Command::Kind::WaitShown;
      c.seconds = kDefaultWaitSeconds;
      std::string token;
      bool sawText = false;
      while (line >> token) {
        // The = must stand alone between spaces, since "7=abc" would be read as a tag and fail.
        // Everything after it is the text, further = signs included. For the other kinds, = is
        // simply a bad tag.
        if (c.kind == Command::Kind::Type && token == "=") {
          c.text = rest();
          sawText = true;
          break;
        }
        int tag = 0, nth = 1;
        const std::size_t at = token.find('@');
        // Without an @, at is npos and substr(0, at) yields the whole token, while nth keeps its
        // default of 1. So "300 5@3" gives tags 300, 5 and nth 1, 3. The npos test must come
        // before substr(at + 1).
        if (!parseInt(token.substr(0, at), tag) ||
            (at != std::string::npos && (!parseInt(token.substr(at + 1), nth) || nth < 1))) {
          return fail("a tag must be a number, or TAG@N: " + token);
        }
        // tags and nth grow together, so index i in both describes the same path step.
        c.tags.push_back(tag);
        c.nth.push_back(nth);
      }
      if (c.kind == Command::Kind::Scroll) {
        // The last number is the distance.
        if (c.tags.size() < 2 || c.nth.back() != 1) return fail("scroll needs a tag path and a distance");
        // For "scroll 2000 300 -120" the loop has collected three tags: -120 becomes the distance
        // and 2000 300 remains the path. Both vectors are popped to keep them the same length. The
        // distance is therefore a whole number, and an @N other than 1 on it is refused.
        c.distance = c.tags.back();
        c.tags.pop_back();
        c.nth.pop_back();
      }
      if (c.tags.empty()) return fail(word + " needs a tag path");
      // sawText tells a missing = from an empty text after it; the empty text is accepted.
      if (c.kind == Command::Kind::Type && !sawText) return fail("type needs '= text'");
    } else if (word == "wait-scene") {
      c.kind = Command::Kind::WaitScene;
      c.seconds = kDefaultWaitSeconds;
      if (!(line >> c.text)) return fail("wait-scene needs a scene kind");
      std::string t;
      // The timeout is optional; without it the default set above stays.
      if (line >> t && !parseNumber(t, c.seconds)) return fail("bad timeout " + t);
    } else if (word == "type-in") {
      // type-in PLACEHOLDER = TEXT: an edit box without a tag, by what it shows empty.
      c.kind = Command::Kind::TypeIn;
      c.seconds = kDefaultWaitSeconds;
      const std::string r = rest();
      // The first " = " splits the line, so the placeholder may contain spaces and the value may
      // contain another " = ": "User name = a = b" gives "User name" and "a = b". Here text holds
      // the placeholder and value the typed text, whereas type puts the typed text in text.
      const std::size_t eq = r.find(" = ");
      if (eq == std::string::npos || eq == 0) return fail("type-in needs 'placeholder = text'");
      c.text = r.substr(0, eq);
      c.value = r.substr(eq + 3);
    } else if (word == "tap-text" || word == "tap-name") {
      c.kind = word == "tap-text" ? Command::Kind::TapText : Command::Kind::TapName;
      c.seconds = kDefaultWaitSeconds;
      c.text = rest();
      if (c.text.empty()) return fail(word + " needs a text");
    } else if (word == "wait-text" || word == "wait-visible") {
      c.kind = word == "wait-text" ? Command::Kind::WaitText : Command::Kind::WaitVisible;
      c.seconds = kDefaultWaitSeconds;
      c.text = rest();
      if (c.text.empty()) return fail(word + " needs a text");
    } else if (word == "sleep") {
      c.kind = Command::Kind::Sleep;
      std::string t;
      // Here seconds is the length of the pause and not a timeout, so it has no default.
      if (!(line >> t) || !parseNumber(t, c.seconds)) return fail("sleep needs seconds");
    } else if (word == "back") {
      c.kind = Command::Kind::Back;
    } else if (word == "background") {
      c.kind = Command::Kind::Background;
    } else if (word == "foreground") {
      c.kind = Command::Kind::Foreground;
    } else if (word == "quit") {
      c.kind = Command::Kind::Quit;
    } else if (word == "tree") {
      c.kind = Command::Kind::Tree;
    } else if (word == "screenshot") {
      c.kind = Command::Kind::Screenshot;
      // Reads a single word, so a file name cannot contain spaces.
      if (!(line >> c.text)) return fail("screenshot needs a file name");
    } else {
      return fail("unknown command " + word);
    }
    commands.push_back(std::move(c));
  }
  return true;
}

// Rebuilds a command in script form. For Type and TypeIn it gives only the path or the
// placeholder, because the typed text may be a password; keep it out when changing these cases.
std::string describe(const Command& c) {
  // Each step brings its own leading space, so the result can be appended directly to the command
  // word. @N is written only when it differs from 1, giving for example " 2000 300 5@3".
  auto path = [&c] {
    std::string s;
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
      s += " " + std::to_string(c.tags[i]);
      if (i < c.nth.size() && c.nth[i] != 1) s += "@" + std::to_string(c.nth[i]);
    }
    return s;
  };
  // Stream formatting prints 15 as "15", where std::to_string would give "15.000000".
  auto number = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  switch (c.kind) {
    case Command::Kind::Tap: return "tap" + path();
    case Command::Kind::TapText: return "tap-text " + c.text;
    case Command::Kind::TapName: return "tap-name " + c.text;
    case Command::Kind::TypeIn: return "type-in " + c.text;
    case Command::Kind::Type: return "type" + path();
    case Command::Kind::WaitScene: return "wait-scene " + c.text + " " + number(c.seconds);
    case Command::Kind::WaitText: return "wait-text " + c.text;
    case Command::Kind::WaitVisible: return "wait-visible " + c.text;
    case Command::Kind::WaitShown: return "wait-shown" + path();
    case Command::Kind::Sleep: return "sleep " + number(c.seconds);
    case Command::Kind::Back: return "back";
    case Command::Kind::Background: return "background";
    case Command::Kind::Foreground: return "foreground";
    case Command::Kind::Screenshot: return "screenshot " + c.text;
    case Command::Kind::Tree: return "tree";
    case Command::Kind::Quit: return "quit";
    case Command::Kind::Scroll: return "scroll" + path() + " " + number(c.distance);
  }
  // Reached only if kind holds a value that no case above handles.
  return "?";
}

}  // namespace runner
