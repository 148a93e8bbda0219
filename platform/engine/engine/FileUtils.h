#pragma once

#include <string>
#include <vector>

namespace engine {

// File access. Relative names are looked up in the search paths in order
// (then as given); absolute paths are used as they are.
class FileUtils {
 public:
  static FileUtils* getInstance();
  static void destroyInstance();

  void addSearchPath(const std::string& path, bool front = false);
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // Empty when the file exists nowhere.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& path) const;
  bool isAbsolutePath(const std::string& path) const;
  long getFileSize(const std::string& filename) const;

  // Whole file; empty when missing or unreadable.
  std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;
  // Writes through a temporary file renamed over the target.
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
  bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
  bool removeFile(const std::string& fullPath) const;
  bool createDirectory(const std::string& path) const;

  // Ends with '/'. Created on first use.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);

 private:
  FileUtils();
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
};

}  // namespace engine
