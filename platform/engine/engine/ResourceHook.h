#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Packaged resources whose path contains ".txt" are stored encrypted. Every
// loader of the engine (textures, sprite sheets, particles, fonts, skeletal
// data) passes such a file's bytes through this hook before parsing them.
// The hook decrypts `data` in place and returns false when it cannot.
using ResourceDecryptHook = std::function<bool(const std::string& path, std::vector<unsigned char>& data)>;

void setResourceDecryptHook(ResourceDecryptHook hook);

// True when `path` names an encrypted resource.
bool isEncryptedResourcePath(const std::string& path);

// Runs the installed hook on an encrypted path; plain paths and an absent
// hook leave `data` as it is. Returns false only when the hook fails.
bool decryptResource(const std::string& path, std::vector<unsigned char>& data);

}  // namespace engine
