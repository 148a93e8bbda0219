// Settings of the core that are not user settings: the resource key and the
// cap on inflated data. Defaults come from the build; start-up or tests may
// replace them. Thread-safe.
#pragma once

#include <cstddef>
#include <string>

namespace core {

constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t(16) << 20;

struct CoreConfig {
  // Text of the XXTEA key of the packaged resources (15 printable ASCII
  // characters; read as 16 bytes, zero-padded). Never logged.
  std::string resourceKey;
  // A gzip payload that inflates past this many bytes is refused.
  std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes;
};

// The build's defaults.
CoreConfig defaultCoreConfig();
CoreConfig coreConfig();
void setCoreConfig(const CoreConfig& config);

}  // namespace core
