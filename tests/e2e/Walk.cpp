/*
 * Carries an end-to-end walk from its temporary folder to the check of its transcript.
 * WalkPlace::open has to come first, since it makes the folder and the password that
 * startDevserver and the runner are given. The transcript then goes through transcriptLines into
 * expectInOrder, and WalkPlace::close takes everything down.
 */
#include "Walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace e2e {

// Cuts at the first space after any leading ones, so "  1.25 tap Play" gives "tap Play". A line
// with no space after its first word is dropped.
std::vector<std::string> transcriptLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    const std::size_t space = start == std::string::npos ? std::string::npos : line.find(' ', start);
    if (space == std::string::npos) continue;
    lines.push_back(line.substr(space + 1));
  }
  return lines;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
  }
  return out;
}

void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& steps,
                   const std::string& transcript) {
  const auto end = static_cast<std::ptrdiff_t>(lines.size());
  std::ptrdiff_t before = -1;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Finds the first match only, so a step listed twice fails: its second position equals the
    // first. A missing step gets `end`, which makes the step after it fail too.
    const std::ptrdiff_t at = std::find(lines.begin(), lines.end(), steps[i]) - lines.begin();
    EXPECT_LT(at, end) << "no \"" << steps[i] << "\"\n" << transcript;
    if (i > 0) {
      EXPECT_GT(at, before) << "\"" << steps[i] << "\" before \"" << steps[i - 1] << "\"\n" << transcript;
    }
    before = at;
  }
}

std::unique_ptr<Process> startDevserver(const std::string& password, const std::string& logFile, std::string& address,
                                        const std::vector<std::string>& args) {
  auto server = std::make_unique<Process>(VELKRO_DEVSERVER, args,
                                          std::map<std::string, std::string>{{"DEVSERVER_DEMO_PASSWORD", password}},
                                          logFile);
  const std::string prefix = "devserver listening on ";
  const bool up = server->readUntil(
      [&](const std::string& out) { return out.find(prefix) != std::string::npos && out.back() == '\n'; },
      Clock::now() + kServerStart);
  address.clear();
  if (up) {
    const std::string& out = server->output();
    const std::size_t at = out.find(prefix) + prefix.size();
    address = out.substr(at, out.find('\n', at) - at);
  }
  return server;
}

bool WalkPlace::open(const std::string& prefix, char passwordLead) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  dir = pattern;
  std::error_code ignored;
  std::filesystem::create_directories(dir / "data", ignored);
  // The sum stays within nine digits whatever the process id, so with the lead character the
  // password has ten.
  password = passwordLead + std::to_string(100000000 + getpid() % 900000000);
  return true;
}

void WalkPlace::close() {
  // The runner stops before the server it talks to, and both before their folder goes.
  runner.reset();
  server.reset();
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::filesystem::path galleryFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(VELKRO_GALLERY_DIR) / name;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace e2e
