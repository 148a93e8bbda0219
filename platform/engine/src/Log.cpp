/*
 * Formats log lines and hands each one to the live LogCapture objects and to a sink or stderr.
 * log() builds the text without holding the lock, then deliverLogLine takes the mutex that guards
 * the sink, the capture list and the captured lines. While captures exist, the sink or stderr gets
 * a line only if one of them echoes.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& logMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
std::function<void(const std::string&)>& sinkRef() {
  static auto* sink = new std::function<void(const std::string&)>();
  return *sink;
}
std::vector<LogCapture*>& captures() {
  static auto* list = new std::vector<LogCapture*>();
  return *list;
}
}  // namespace

void deliverLogLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex());
  bool toStderr = captures().empty();
  for (LogCapture* c : captures()) {
    // append() takes no lock because the mutex is already held here and is not recursive.
    c->append(line);
    if (c->echo_) toStderr = true;
  }
  if (!toStderr) return;
  if (sinkRef()) {
    // The sink runs under the mutex, so it must not call log(), setLogSink() or a LogCapture
    // method that locks.
    sinkRef()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void log(const char* format, ...) {
  char small[1024];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line;
  if (n < 0) {
    line = format;  // bad format: log it as it is rather than nothing
  } else if (static_cast<std::size_t>(n) < sizeof small) {
    line.assign(small, static_cast<std::size_t>(n));
  } else {
    std::size_t len = std::min(static_cast<std::size_t>(n), kMaxLogLength);
    // The extra byte holds the terminator and is cut off again below.
    line.resize(len + 1);
    std::vsnprintf(line.data(), len + 1, format, copy);
    line.resize(len);
  }
  va_end(copy);
  deliverLogLine(line);
}

void setLogSink(std::function<void(const std::string& line)> sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  sinkRef() = std::move(sink);
}

LogCapture::LogCapture(bool echoToStderr) : echo_(echoToStderr) {
  std::lock_guard<std::mutex> lock(logMutex());
  captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(logMutex());
  auto& list = captures();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::append(const std::string& line) { lines_.push_back(line); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(logMutex());
  return lines_;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one.
std::size_t LogCapture::count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(logMutex());
  std::size_t n = 0;
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(logMutex());
  lines_.clear();
}

}  // namespace engine
