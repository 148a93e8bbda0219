// pack-resources: copies a folder of resources into the form the package
// ships: every file XXTEA-encrypted with the resource key and renamed to
// ".txt" (fonts included), except the plain files (the language file
// "vi2.json" unless told otherwise), which are copied unchanged.
//
//   pack-resources [--key-file FILE] [--plain NAME]... SOURCE_DIR OUTPUT_DIR
//
// The key is the build's resource key unless --key-file names a file whose
// first line is the key (a key is never taken on the command line, where
// other users of the machine could read it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "xxtea/Xxtea.h"

#ifndef VELKRO_RESOURCE_KEY
#define VELKRO_RESOURCE_KEY "vK3mQ8zR1pT6wX9"
#endif

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr, "usage: pack-resources [--key-file FILE] [--plain NAME]... SOURCE_DIR OUTPUT_DIR\n");
  return 2;
}

bool readFile(const fs::path& p, std::vector<unsigned char>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const fs::path& p, const std::vector<unsigned char>& data) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string keyText = VELKRO_RESOURCE_KEY;
  std::set<std::string> plain;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--key-file" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      if (!in || !std::getline(in, keyText)) {
        std::fprintf(stderr, "pack-resources: cannot read the key file\n");
        return 1;
      }
    } else if (a == "--plain" && i + 1 < argc) {
      plain.insert(argv[++i]);
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return usage();
  if (plain.empty()) plain.insert("vi2.json");

  const fs::path source = positional[0];
  const fs::path output = positional[1];
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    std::fprintf(stderr, "pack-resources: %s is not a folder\n", source.c_str());
    return 1;
  }

  const xxtea::Key key = xxtea::makeKey(keyText);
  int packed = 0;
  int copied = 0;
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path rel = fs::relative(it->path(), source);
    std::vector<unsigned char> data;
    if (!readFile(it->path(), data)) {
      std::fprintf(stderr, "pack-resources: cannot read %s\n", it->path().c_str());
      return 1;
    }
    fs::path target = output / rel;
    if (plain.count(rel.filename().string()) != 0) {
      ++copied;
    } else {
      target.replace_extension(".txt");
      if (data.empty()) {
        std::fprintf(stderr, "pack-resources: %s is empty; written empty\n", rel.c_str());
      }
      data = xxtea::encrypt(data.data(), data.size(), key);
      ++packed;
    }
    if (!writeFile(target, data)) {
      std::fprintf(stderr, "pack-resources: cannot write %s\n", target.c_str());
      return 1;
    }
  }
  if (ec) {
    std::fprintf(stderr, "pack-resources: %s\n", ec.message().c_str());
    return 1;
  }
  std::printf("pack-resources: %d encrypted, %d copied\n", packed, copied);
  return 0;
}
