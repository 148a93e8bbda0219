// What the end-to-end walks share: the runner's transcript read line by
// line, the devserver started on a port of its own, and the gallery folder
// every walk's screenshots go to.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

// Generous: a loaded machine or a sanitizer build is many times slower.
constexpr auto kServerStart = std::chrono::seconds(60);
constexpr auto kWalk = std::chrono::seconds(240);

// The transcript's lines without their time stamps.
std::vector<std::string> transcriptLines(const std::string& output);
// The lines starting with `prefix`, without it.
std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix);
// Each of `steps` is a line of the transcript, first seen after the first
// sight of the step before it (a gtest expectation).
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& steps,
                   const std::string& transcript);

// Starts the devserver with the demo password `password`, its log into
// `logFile`; sets `address` to "host:port", empty when it did not come up.
std::unique_ptr<Process> startDevserver(const std::string& password, const std::string& logFile, std::string& address,
                                        const std::vector<std::string>& args = {});

// What every walk fixture holds: a folder of its own under TMPDIR (or
// /tmp) with an empty "data" folder for the runner's stored settings, a
// demo password for the run (ten characters, within the login form's
// limit and unlike anything the screens show, so that a leak of it is
// found by a plain search), and the two programs; closing stops them and
// removes the folder.
struct WalkPlace {
  // False when the folder could not be made.
  bool open(const std::string& prefix, char passwordLead);
  void close();

  std::filesystem::path dir;
  std::string password;
  std::unique_ptr<Process> server;
  std::unique_ptr<Process> runner;
};

// The gallery's folder for the walk `name`, emptied and made anew.
std::filesystem::path galleryFolder(const std::string& name);

}  // namespace e2e
