// language-texts: builds the client's language file from its fragments and
// checks that every key the client asks for has a text that fits.
//   language-texts merge --out FILE FRAGMENT.json...
//   language-texts check --texts FILE [--config FILE] [--list] SOURCE_DIR...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TextKeys.h"

namespace fs = std::filesystem;

namespace {

// Binary mode hands the bytes on unchanged. An empty file counts as read and gives an empty
// string; a file that cannot be opened leaves out as it was.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

int usage() {
  std::fprintf(stderr,
               "usage: language-texts merge --out FILE FRAGMENT.json...\n"
               "       language-texts check --texts FILE [--config FILE] [--list] SOURCE_DIR...\n");
  return 2;
}

// Nothing is written until all fragments have been read and merged without an error, so a bad
// fragment leaves the previous language file in place.
int merge(const std::vector<std::string>& args) {
  std::string out;
  std::vector<texts::Fragment> fragments;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
      continue;
    }
    // Errors show the file name without its folders.
    texts::Fragment f{fs::path(args[i]).filename().string(), {}};
    if (!readFile(args[i], f.content)) {
      std::fprintf(stderr, "language-texts: cannot read %s\n", args[i].c_str());
      return 1;
    }
    fragments.push_back(std::move(f));
  }
  if (out.empty() || fragments.empty()) return usage();
  std::vector<std::string> errors;
  const texts::Texts merged = texts::mergeFragments(fragments, errors);
  for (const std::string& e : errors) std::fprintf(stderr, "language-texts: %s\n", e.c_str());
  if (!errors.empty()) return 1;
  std::error_code ec;
  // The result is not checked: a bare file name has an empty parent, and a folder that could not
  // be made shows up when the file is opened.
  fs::create_directories(fs::path(out).parent_path(), ec);
  // The text goes to a neighbour of the target first and is then renamed over it, so a failed
  // write does not leave a half-written language file.
  const std::string tmp = out + ".tmp";
  {
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file << texts::writeLanguageFile(merged);
    // Flushing brings a late write error out here, before the rename; the block's end then closes
    // the file.
    if (!file.flush()) {
      std::fprintf(stderr, "language-texts: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  fs::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "language-texts: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}

int check(const std::vector<std::string>& args) {
  std::string textsPath, configPath;
  bool list = false;
  std::vector<std::string> dirs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--texts" && i + 1 < args.size()) textsPath = args[++i];
    else if (args[i] == "--config" && i + 1 < args.size()) configPath = args[++i];
    else if (args[i] == "--list") list = true;
    else dirs.push_back(args[i]);
  }
  if (textsPath.empty() || dirs.empty()) return usage();

  texts::CheckInput input;
  std::string content, error;
  if (!readFile(textsPath, content)) {
    std::fprintf(stderr, "language-texts: cannot read %s\n", textsPath.c_str());
    return 1;
  }
  std::vector<std::string> errors;
  // The finished file is read as a single fragment, which puts it through the same checks as a
  // merge. Its errors do not stop the run; they are printed and counted at the end.
  input.texts = texts::mergeFragments({{textsPath, content}}, errors);
  if (!configPath.empty()) {
    // When the read fails the parser is not called and error stays empty, which is how the message
    // below picks "cannot read".
    if (!readFile(configPath, content) || !texts::parseKeyConfig(content, input.builtKeys, input.notKeys, error)) {
      std::fprintf(stderr, "language-texts: %s: %s\n", configPath.c_str(), error.empty() ? "cannot read" : error.c_str());
      return 1;
    }
  }

  // Types first (every header and message of the sources), then the scan.
  std::vector<fs::path> sources;
  // Filled from all the folders before the first scan, so a declaration counts wherever the walk
  // finds it.
  texts::TypeTable types;
  for (const std::string& dir : dirs) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string ext = it->path().extension().string();
      // A header goes both ways, into the scan and into the type table; a .cpp file is just
      // scanned and a .proto file just gives types.
      if (ext == ".h" || ext == ".cpp") sources.push_back(it->path());
      if (ext != ".h" && ext != ".proto") continue;
      if (!readFile(it->path(), content)) continue;
      if (ext == ".h") types.addHeader(content);
      else types.addProto(content);
    }
    if (ec) {
      std::fprintf(stderr, "language-texts: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
  }
  // A directory walk has no fixed order; sorting keeps the scan order the same from run to run.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& p : sources) {
    if (!readFile(p, content)) {
      std::fprintf(stderr, "language-texts: cannot read %s\n", p.c_str());
      return 1;
    }
    // Names are relative to the parent of the first folder: with "client/src", the file
    // client/src/ui/A.cpp is reported as src/ui/A.cpp.
    texts::scanSource(p.lexically_relative(fs::path(dirs.front()).parent_path()).string(), content, types, input.scan);
  }

  const std::vector<std::string> used = texts::usedKeys(input);
  // The list goes to standard output and all messages to standard error, so the list can be piped
  // on its own.
  if (list)
    for (const std::string& k : used) std::printf("%s\n", k.c_str());
  const std::vector<std::string> problems = texts::checkKeys(input);
  for (const std::string& e : errors) std::fprintf(stderr, "language-texts: %s\n", e.c_str());
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  std::fprintf(stderr, "language-texts: %zu keys asked for in %zu files, %zu formatted uses, %zu texts, %zu problems\n",
               used.size(), sources.size(), input.scan.formats.size(), input.texts.size(), problems.size() + errors.size());
  return problems.empty() && errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  // With argc of 2 this range is empty, and the command itself then answers with the usage text.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "merge") return merge(args);
  if (command == "check") return check(args);
  return usage();
}
