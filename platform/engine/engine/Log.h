#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// printf-style log line; thread-safe. Lines longer than kMaxLogLength are
// cut. Goes to stderr unless a capture is active.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr std::size_t kMaxLogLength = 256 * 1024;

// Replaces stderr as the destination (null restores it). Thread-safe.
void setLogSink(std::function<void(const std::string& line)> sink);

// Captures every line logged while it exists, from any thread. Captures nest;
// each one sees the lines logged during its life.
class LogCapture {
 public:
  explicit LogCapture(bool echoToStderr = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(const std::string& text) const;
  std::size_t count(const std::string& text) const;
  void clear();

 private:
  friend void deliverLogLine(const std::string& line);
  void append(const std::string& line);
  bool echo_;
  std::vector<std::string> lines_;
};

}  // namespace engine
