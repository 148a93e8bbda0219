// The devserver's data files: each fixture file is one JSON object whose
// members are named messages in protobuf's JSON form. They are read once at
// start; a message is parsed into its class when a reply needs it.
#pragma once

#include <google/protobuf/message.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

class Fixtures {
 public:
  // Reads every file in `files` below `dir`; on failure returns null and
  // says why in `error`.
  static std::shared_ptr<const Fixtures> load(const std::string& dir, std::string& error);
  // The fixtures of the source tree, read on first use; null when they do
  // not read (the reason is in standardError()).
  static std::shared_ptr<const Fixtures> standard();
  static std::string standardError();
  // The folder standard() reads, unless setStandardDir() came first.
  static void setStandardDir(std::string dir);
  static const std::vector<std::string>& files();

  // Parses the named member into `out`; false (and `out` cleared) when the
  // name is missing or does not fit the message's class.
  bool get(const std::string& name, google::protobuf::Message& out) const;
  // The named member's JSON text as it is, for data that is no message.
  bool raw(const std::string& name, std::string& out) const;
  bool has(const std::string& name) const { return members_.count(name) != 0; }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::string> members_;  // name: the member's JSON text
};

}  // namespace devserver
