// The platform's protected credential store: secrets of the user (password,
// access tokens, the session id) kept apart from the plain settings file.
// A missing entry reads as empty. Every store is thread-safe.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace credentials {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual std::string get(const std::string& key) const = 0;
  virtual bool has(const std::string& key) const = 0;
  // False when the change could not be kept (the file store's write failed).
  virtual bool set(const std::string& key, const std::string& value) = 0;
  virtual bool remove(const std::string& key) = 0;
};

// Entries in memory only (tests, and a platform without storage).
class MemoryCredentialStore : public CredentialStore {
 public:
  std::string get(const std::string& key) const override;
  bool has(const std::string& key) const override;
  bool set(const std::string& key, const std::string& value) override;
  bool remove(const std::string& key) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

// Entries in one file readable and writable by its owner only (0600). Each
// change rewrites the file through a temporary file of the same mode that
// replaces it. A damaged file reads as empty.
class FileCredentialStore : public CredentialStore {
 public:
  explicit FileCredentialStore(std::string path);
  std::string get(const std::string& key) const override;
  bool has(const std::string& key) const override;
  bool set(const std::string& key, const std::string& value) override;
  bool remove(const std::string& key) override;
  const std::string& path() const { return path_; }

 private:
  void load();
  bool save() const;

  std::string path_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

// The process-wide store. Until one is installed, a MemoryCredentialStore
// is used.
CredentialStore& store();
// A replaced store is kept alive, so a reference from store() stays valid.
// Null goes back to an empty in-memory store.
void setStore(std::unique_ptr<CredentialStore> store);
// True once setStore installed a store.
bool isStoreInstalled();

}  // namespace credentials
