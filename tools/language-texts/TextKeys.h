// The language file's sources and its keys: fragments merged into the one
// file the client loads, and a scan of the client's sources for the keys it
// asks for and the arguments it fills them with.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace texts {

struct Fragment {
  std::string name;     // shown in errors
  std::string content;  // the fragment's JSON text
};

// key -> text, in key order.
using Texts = std::map<std::string, std::string>;

// Merges the fragments. Each must be one JSON object of non-empty string
// members in valid UTF-8; a key given twice, in one fragment or across
// two, is an error. Errors name the fragment and the key.
Texts mergeFragments(const std::vector<Fragment>& fragments, std::vector<std::string>& errors);

// The merged file: one JSON object, UTF-8, one member a line.
std::string writeLanguageFile(const Texts& texts);

// What an argument of a formatting call is, as far as the source tells.
enum class ArgKind { Integer, Real, Text, Unknown };

// Return types of the client's functions and the fields of its messages,
// by name; a name declared with two kinds is left out.
class TypeTable {
 public:
  void addHeader(const std::string& content);
  void addProto(const std::string& content);
  void add(const std::string& name, ArgKind kind);
  ArgKind kindOf(const std::string& name) const;
  // A parameter named titleKey, textKey, messageKey or labelKey takes a key.
  bool takesKey(const std::string& function, std::size_t argument) const;

 private:
  std::map<std::string, ArgKind> kinds_;
  std::map<std::string, std::set<std::size_t>> keyParameters_;
};

struct KeyUse {
  std::string key;
  std::string file;
  int line = 0;
};

struct FormatUse {
  std::string key;
  std::string file;
  int line = 0;
  std::vector<ArgKind> args;
};

struct SourceScan {
  std::vector<KeyUse> keys;      // every key the code asks for
  std::vector<FormatUse> formats;  // keys whose text is filled with arguments
  std::vector<KeyUse> builtPrefixes;  // keys put together at run time: their fixed start
};

// Scans one C++ source. A key is a string literal in upper case with an
// underscore ("TXT_COIN", "PLEASE_LOGIN"), or any literal handed straight to
// a lookup or to a parameter that takes a key; a key literal joined with "+"
// is the start of a built key.
void scanSource(const std::string& file, const std::string& content, const TypeTable& types, SourceScan& out);

// The key list's settings, one a line ('#' starts a comment):
//   built PREFIX SUFFIX SUFFIX ...   a key the code puts together: its endings
//   not-a-key LITERAL                a literal of key shape that names no text
bool parseKeyConfig(const std::string& content, std::map<std::string, std::vector<std::string>>& builtKeys,
                    std::vector<std::string>& notKeys, std::string& error);

struct CheckInput {
  SourceScan scan;
  Texts texts;
  std::map<std::string, std::vector<std::string>> builtKeys;
  std::vector<std::string> notKeys;  // literals of key shape that are no language keys
};

// Every problem: keys without a text, built keys without their list, texts
// whose placeholders do not fit a call's arguments, and placeholders in a
// text that is only ever shown unfilled.
std::vector<std::string> checkKeys(const CheckInput& input);

// The keys the code asks for (built ones expanded), sorted.
std::vector<std::string> usedKeys(const CheckInput& input);

}  // namespace texts
