/*
 * Turns an argument list and the environment into one CommandLine, reaching the environment and
 * the disk only through the two callables it is given. Arguments are read left to right, so a
 * repeated single-value option keeps its last value, while disabled zones add up. The first bad
 * argument ends the scan and returns what was read so far with error set. The password is checked
 * for emptiness only after the scan, once its final source is known.
 */
#include "CommandLine.h"

namespace devserver {

namespace {

// Zone numbers are parsed here too. Five digits at most keep value within 99999, so the sum cannot
// overflow; 65536 gets through the loop and fails the range test after it. On failure port keeps
// its old value.
bool parsePort(const std::string& text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  if (value > 65535) return false;
  port = std::uint16_t(value);
  return true;
}

}  // namespace

const char* usage() {
  return "usage: devserver [--port N] [--password-file FILE] [--fixtures DIR] [--disable-zone N]... [--drop-during-match] [--kept-match N] [--unnamed]\n"
         "  Serves the demo account on 127.0.0.1 until SIGINT or SIGTERM.\n"
         "  --port N              listen on port N (default: one the system picks)\n"
         "  --password-file FILE  the demo account's password is the first line of FILE\n"
         "  --fixtures DIR        read the screens' data files from DIR (default: the source tree's)\n"
         "  --disable-zone N      the game of zone N is switched off for the client (repeatable)\n"
         "  --drop-during-match   close the user's connection once, when a match at the table starts,\n"
         "                        so that the client comes back to the kept match\n"
         "  --kept-match N        the account starts seated at a running match in zone N (played there\n"
         "                        before), so that its first login goes back to that table\n"
         "  --unnamed             the account's display name is its account name, as a new one's\n"
         "  DEVSERVER_DEMO_PASSWORD in the environment also sets it (default \"demo1234\").\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::function<const char*(const char*)>& env,
                             const std::function<bool(const std::string&, std::string&)>& readFile) {
  CommandLine cl;
  // Read before the arguments so that --password-file overrides it. A variable that is set but
  // empty replaces the default and ends in the empty-password error unless a file follows.
  if (const char* fromEnv = env(kPasswordVariable)) cl.password = fromEnv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Says only that another argument follows: in "--port --help" the second word is taken as the
    // port and refused.
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      // The scan goes on, so help and error can both be set.
      cl.help = true;
    } else if (a == "--port") {
      if (!hasValue || !parsePort(args[i + 1], cl.port)) {
        cl.error = "--port needs a number from 0 to 65535";
        return cl;
      }
      ++i;
    } else if (a == "--password-file") {
      std::string content;
      if (!hasValue || !readFile(args[i + 1], content)) {
        cl.error = "--password-file needs a readable file";
        return cl;
      }
      // Without a line end, find_first_of gives npos and substr takes the whole content. Stopping
      // at either character keeps the \r of a Windows line end out of the password.
      const std::size_t end = content.find_first_of("\r\n");
      cl.password = content.substr(0, end);
      ++i;
    } else if (a == "--disable-zone") {
      std::uint16_t zone = 0;
      if (!hasValue || !parsePort(args[i + 1], zone) || zone > 999) {
        cl.error = "--disable-zone needs a zone number";
        return cl;
      }
      cl.disabledZones.push_back(zone);
      ++i;
    } else if (a == "--kept-match") {
      std::uint16_t zone = 0;
      // Zone 0 is refused here, unlike in --disable-zone, because 0 in keptMatchZone stands for no
      // kept match.
      if (!hasValue || !parsePort(args[i + 1], zone) || zone == 0 || zone > 999) {
        cl.error = "--kept-match needs a zone number";
        return cl;
      }
      cl.keptMatchZone = zone;
      ++i;
    } else if (a == "--drop-during-match") {
      cl.dropDuringMatch = true;
    } else if (a == "--unnamed") {
      cl.unnamed = true;
    } else if (a == "--fixtures") {
      if (!hasValue || args[i + 1].empty()) {
        cl.error = "--fixtures needs a folder";
        return cl;
      }
      cl.fixturesDir = args[++i];
    } else if (a.rfind("--password", 0) == 0) {
      // Reached by prefix, so the exact --password-file test has to come earlier. The message
      // leaves the argument out, since in --password=abc it holds the password; the
      // unknown-argument branch below would repeat it.
      cl.error = "the password is not taken as an argument: use --password-file or " + std::string(kPasswordVariable);
      return cl;
    } else {
      cl.error = "unknown argument: " + a;
      return cl;
    }
  }
  if (cl.password.empty()) cl.error = "the demo password is empty";
  return cl;
}

}  // namespace devserver
