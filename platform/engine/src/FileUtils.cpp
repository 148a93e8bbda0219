/*
 * Finds, reads and writes files through one lazily created instance. Reads take a name and resolve
 * it with fullPathForFilename, which tries the search paths in order; writes and removals use the
 * path exactly as given. Failures come back as an empty string, empty data, -1 or false rather
 * than as exceptions from the file calls. Stored directories end in a slash, so a file name can
 * simply be appended.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {
FileUtils* g_instance = nullptr;

bool isRegularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts; a directory does not.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string path) {
  // An empty path stays empty rather than turning into the root directory.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
  if (!g_instance) g_instance = new FileUtils();
  return g_instance;
}

void FileUtils::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

FileUtils::FileUtils() {
  // A non-empty environment value wins. Otherwise a "writable" folder under the current directory
  // is used, or "./writable/" if that directory cannot be read.
  if (const char* env = std::getenv("VELKRO_WRITABLE_PATH"); env && *env) {
    writablePath_ = withSlash(env);
  } else {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    writablePath_ = withSlash((ec ? std::string(".") : cwd.string()) + "/writable");
  }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::string p = withSlash(path);
  for (const auto& existing : searchPaths_) {
    // Compared after the slash is added, so "res" and "res/" are the same entry. A known path
    // keeps its place, even when front is requested.
    if (existing == p) return;
  }
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), p);
  } else {
    searchPaths_.push_back(p);
  }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) addSearchPath(p);
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

// An absolute path is checked only as it stands. A relative one goes through the search paths,
// where the first match wins, and last against the current directory. Empty means not found.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return std::string();
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
  for (const auto& dir : searchPaths_) {
    std::string candidate = dir + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  if (isRegularFile(filename)) return filename;
  return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long FileUtils::getFileSize(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  struct stat st {};
  if (full.empty() || ::stat(full.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

// A missing, unreadable or empty file all give an empty result; use getFileSize, which returns -1
// on failure, to tell them apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<unsigned char> data;
  std::string full = fullPathForFilename(filename);
  if (full.empty()) return data;
  FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) return data;
  unsigned char buf[16384];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  // A read error discards the part already read, so callers never get a cut-off file.
  if (std::ferror(f)) data.clear();
  std::fclose(f);
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::vector<unsigned char> data = getDataFromFile(filename);
  return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
  return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
  if (fullPath.empty()) return false;
  std::filesystem::path target(fullPath);
  if (target.has_parent_path()) {
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the temporary file fails
    // and reports it.
    std::filesystem::create_directories(target.parent_path(), ec);
  }
  // Whole or nothing: a crash mid-write leaves the old file in place.
  std::string temp = fullPath + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Each call stands left of "&& ok" so that it runs even after an earlier failure; otherwise the
  // file might never be closed.
  ok = std::fflush(f) == 0 && ok;
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete content.
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), fullPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// On POSIX this also removes an empty directory.
bool FileUtils::removeFile(const std::string& fullPath) const { return std::remove(fullPath.c_str()) == 0; }

bool FileUtils::createDirectory(const std::string& path) const {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // Judged by the outcome, because create_directories returns false when the directory already
  // exists.
  return isDirectoryExist(path);
}

std::string FileUtils::getWritablePath() const {
  // The folder is created on request, not when the path is set. The path is returned even if
  // creation fails.
  createDirectory(writablePath_);
  return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

}  // namespace engine
