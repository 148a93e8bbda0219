// A child program for the end-to-end tests: its standard output read
// through a pipe as it comes, its standard error into a file, and a kill
// when the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

class Process {
 public:
  // Starts `program` with `args`; the environment is this process's with
  // `env` set over it (an empty value removes a variable). Throws
  // std::runtime_error when the program cannot be started. A non-empty
  // `workingDir` is the child's current directory.
  Process(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env, const std::string& stderrFile,
          const std::string& workingDir = std::string());
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Reads standard output until `done(all output so far)` holds, the output
  // ends or `deadline` passes; true when `done` held.
  bool readUntil(const std::function<bool(const std::string&)>& done, Clock::time_point deadline);
  // Reads standard output to its end (or the deadline) and waits for the
  // exit; the exit status, or nothing when the deadline passed first (the
  // child is then killed).
  std::optional<int> finish(Clock::time_point deadline);
  // SIGTERM, then SIGKILL if it has not ended after a while.
  void stop();

  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool readSome(Clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;  // reaped
  int status_ = 0;
  std::string output_;
};

std::string readFile(const std::string& path);

}  // namespace e2e
