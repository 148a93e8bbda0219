// The packaged resources: files whose path contains ".txt" are one XXTEA
// block with a length word, under the resource key of the core settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace core {

struct CoreConfig;

// Decrypts with the configured resource key. False (and `out` empty) for
// anything that is not a well-formed encrypted file. Thread-safe.
bool decryptResourceData(const unsigned char* data, std::size_t size, std::vector<unsigned char>& out);

// Installs the engine's hook so that every engine loader decrypts ".txt"
// resources with the resource key before parsing them.
void installResourceDecryptHook();

namespace detail {
void applyResourceConfig(const CoreConfig& config);
}

}  // namespace core
