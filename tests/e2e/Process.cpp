/*
 * Starts a child program with its standard output on a pipe and collects that output in one
 * growing string while waiting for text or for the end. The reading calls all go through one
 * bounded read step, which appends to the string and closes the pipe at end of file. Exit is
 * tracked apart from output: whichever of the two waiting paths reaps the child sets a flag, and
 * after that the pid is not signalled or waited for again. Destruction stops a child that is still
 * running before it closes the pipe.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

Process::Process(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& stderrFile,
                 const std::string& workingDir) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    // Inherited entries that env names are left out here, so an override appears once and
    // {"VELKRO_SERVER", ""} leaves no such variable at all.
    if (!env.count(name)) envText.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) envText.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // Pointers are taken only once envText is complete, since growing the vector could move the
  // strings they point into.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the dup2 copy on its standard output does
  // not inherit the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the reader would never see end of file.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  }
  out_ = pipeFds[0];
}

Process::~Process() {
  stop();
  if (out_ >= 0) close(out_);
}

// False means no more can be read: deadline passed, output ended or an error. True may come
// without new bytes, so callers loop.
bool Process::readSome(Clock::time_point deadline) {
  if (out_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{out_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
  if (ready < 0 && errno != EINTR) return false;
  if (ready <= 0) return true;  // nothing yet: try again
  char buffer[4096];
  const ssize_t n = read(out_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    close(out_);
    out_ = -1;
    return false;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool Process::readUntil(const std::function<bool(const std::string&)>& done, Clock::time_point deadline) {
  while (!done(output_)) {
    if (!readSome(deadline)) return done(output_);
  }
  return true;
}

std::optional<int> Process::finish(Clock::time_point deadline) {
  while (readSome(deadline)) {
  }
  // Output can end before the process does, so the exit is polled separately. A child already gone
  // at the deadline still yields its status, because waitpid comes before the clock check.
  while (!ended_) {
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
      ended_ = true;
      break;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) {
      stop();
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // Shell convention for a death by signal: SIGTERM, 15, gives 143.
  return 128 + (WIFSIGNALED(status_) ? WTERMSIG(status_) : 0);
}

void Process::stop() {
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGTERM);
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  pid_t r;
  // Zero means still running. Any other error, such as no such child, ends the loop.
  while ((r = waitpid(pid_, &status_, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
    if (Clock::now() >= giveUp) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A reaped pid may be reused by the system, so later calls must not signal it.
  ended_ = true;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e
