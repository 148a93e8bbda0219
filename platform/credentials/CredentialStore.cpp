/*
 * Keeps string entries behind one interface, either in memory or mirrored to a file, and hands out
 * one store for the whole process. The file store reads its file once, at construction; after that
 * reads come from the map, and a change is made in the map, written out in full and rolled back if
 * the write fails. Each store guards its map with its own mutex, while a separate global mutex
 * guards which store is current.
 */
#include "credentials/CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace credentials {

// --- memory ---

std::string MemoryCredentialStore::get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

bool MemoryCredentialStore::has(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.count(key) != 0;
}

bool MemoryCredentialStore::set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_[key] = value;
  return true;
}

bool MemoryCredentialStore::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(key);
  return true;
}

// --- file ---
//
// One entry a line: the key and the value in hexadecimal, separated by a
// space, so any byte may appear in either.

namespace {

// Goes through unsigned char so a byte above 127 can't give a negative index: byte 0x4a gives
// digits 4 and 10, "4a".
std::string toHex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// On false, out may hold the bytes decoded so far, so the caller must discard it. Empty text
// decodes to an empty string, which lets an empty value survive a round trip.
bool fromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]);
    const int lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// write() may take only part of the data, so the loop resumes at the first unwritten byte; a call
// interrupted by a signal is retried.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileCredentialStore::FileCredentialStore(std::string path) : path_(std::move(path)) { load(); }

// Takes no lock: it runs only from the constructor, before another thread can know the object. A
// file that can't be opened leaves the store empty.
void FileCredentialStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  // Filled apart from entries_, so damage on a later line leaves no earlier entries behind.
  std::map<std::string, std::string> loaded;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto space = line.find(' ');
    std::string key;
    std::string value;
    if (space == std::string::npos || !fromHex(line.substr(0, space), key) ||
        !fromHex(line.substr(space + 1), value)) {
      return;  // damaged: keep nothing rather than half of it
    }
    loaded[key] = value;
  }
  entries_ = std::move(loaded);
}

// The caller must hold mutex_; locking it here again would deadlock, as std::mutex is not
// recursive.
bool FileCredentialStore::save() const {
  std::string body;
  for (const auto& e : entries_) body += toHex(e.first) + " " + toHex(e.second) + "\n";
  const std::string tmp = path_ + ".tmp";
  ::unlink(tmp.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink, so the data goes only
  // into a file created here.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open() is masked by the umask; make sure of 0600.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, body) && ::fsync(fd) == 0;
  // close() comes first in the expression so the descriptor is released even when an earlier step
  // failed.
  ok = (::close(fd) == 0) && ok;
  // Until the rename succeeds, the previous file stays in place untouched.
  if (!ok || ::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::string FileCredentialStore::get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

bool FileCredentialStore::has(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.count(key) != 0;
}

bool FileCredentialStore::set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  // An unchanged value needs no rewrite of the file.
  if (it != entries_.end() && it->second == value) return true;
  const bool existed = it != entries_.end();
  const std::string old = existed ? it->second : std::string();
  // The map changes first because save() writes out entries_ as it stands.
  entries_[key] = value;
  if (save()) return true;
  if (existed) {
    entries_[key] = old;
  } else {
    entries_.erase(key);
  }
  return false;
}

bool FileCredentialStore::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return true;
  // Copied before the erase, which invalidates the iterator; needed to put the entry back if
  // saving fails.
  const std::string old = it->second;
  entries_.erase(it);
  if (save()) return true;
  entries_[key] = old;
  return false;
}

// --- process-wide store ---

namespace {

std::mutex& globalMutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<CredentialStore>& globalStore() {
  static std::unique_ptr<CredentialStore> s = std::make_unique<MemoryCredentialStore>();
  return s;
}

bool& installed() {
  static bool value = false;
  return value;
}

}  // namespace

// The lock covers only the choice of store; calls on the returned reference rely on that store's
// own mutex.
CredentialStore& store() {
  std::lock_guard<std::mutex> lock(globalMutex());
  return *globalStore();
}

void setStore(std::unique_ptr<CredentialStore> s) {
  // A replaced store stays alive: another thread may still hold the
  // reference that store() gave it.
  static std::vector<std::unique_ptr<CredentialStore>> retired;
  std::lock_guard<std::mutex> lock(globalMutex());
  retired.push_back(std::move(globalStore()));
  // Must be read before s is moved from, since the move leaves it null.
  installed() = s != nullptr;
  globalStore() = s ? std::move(s) : std::make_unique<MemoryCredentialStore>();
}

bool isStoreInstalled() {
  std::lock_guard<std::mutex> lock(globalMutex());
  return installed();
}

}  // namespace credentials
