// devserver: a loopback game server for running the client against.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "CommandLine.h"
#include "Fixtures.h"
#include "LoopbackServer.h"

namespace {

// The signal handler gets nothing but a signal number, so it reaches the server through this
// pointer. It is null until the server exists and again after its run ends, and onSignal then does
// nothing.
devserver::LoopbackServer* g_server = nullptr;

void onSignal(int) {
  if (g_server) g_server->stop();
}

// Returns false and leaves content untouched when the file cannot be opened. Binary mode keeps the
// bytes as they are.
bool readFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  content = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const devserver::CommandLine cl =
      devserver::parseCommandLine(args, [](const char* name) { return std::getenv(name); }, readFile);
  // Help is tested before the error, so a command line with both prints the usage and exits 0. Bad
  // arguments exit 2, later failures 1.
  if (cl.help) {
    std::fputs(devserver::usage(), stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "devserver: %s\n%s", cl.error.c_str(), devserver::usage());
    return 2;
  }

  // The data files are read once, before a client can ask for them.
  if (!cl.fixturesDir.empty()) devserver::Fixtures::setStandardDir(cl.fixturesDir);
  std::shared_ptr<const devserver::Fixtures> fixtures = devserver::Fixtures::standard();
  if (!fixtures) {
    std::fprintf(stderr, "devserver: %s\n", devserver::Fixtures::standardError().c_str());
    return 1;
  }

  devserver::LoopbackServer::Options options;
  options.settings.fixtures = fixtures;
  options.settings.disabledZones.insert(cl.disabledZones.begin(), cl.disabledZones.end());
  options.settings.unnamed = cl.unnamed;
  options.settings.keptMatchZone = cl.keptMatchZone;
  options.port = cl.port;
  options.dropDuringMatch = cl.dropDuringMatch;
  options.settings.password = cl.password;
  options.log = [](const std::string& line) { std::fprintf(stderr, "devserver: %s\n", line.c_str()); };
  try {
    devserver::LoopbackServer server(std::move(options));
    // Set before the handlers are installed, so that a signal arriving in between already finds
    // the server.
    g_server = &server;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A write to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // The first line of standard output, for scripts to read the port from.
    std::printf("devserver listening on 127.0.0.1:%u\n", unsigned(server.port()));
    // Standard output is fully buffered into a pipe, and run() holds the thread: unflushed, the
    // port would not reach a waiting script.
    std::fflush(stdout);
    server.run();
    g_server = nullptr;
    std::fprintf(stderr, "devserver: stopped\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
