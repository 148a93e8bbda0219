#pragma once

// Property-list reading (XML or binary) for sprite sheets and particles.

#include <cstddef>
#include <string>

#include "engine/Value.h"

namespace engine {
namespace plist {

constexpr std::size_t kMaxPlistBytes = std::size_t(16) * 1024 * 1024;
constexpr int kMaxNesting = 64;

// Malformed input gives false and a reason, never a crash.
bool parse(const unsigned char* data, std::size_t size, Value& out, std::string& error);
// As parse, and the root must be a dictionary.
bool parseDictionary(const unsigned char* data, std::size_t size, ValueMap& out, std::string& error);

// Reads a dictionary file through the file search paths and the encrypted
// resource rule. Logs and returns false on a missing, undecryptable or
// malformed file.
bool loadDictionaryFile(const std::string& path, ValueMap& out);

}  // namespace plist
}  // namespace engine
