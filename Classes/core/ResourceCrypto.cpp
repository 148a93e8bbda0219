/*
 * Decrypts packaged resources with one process-wide key, which is built from the core settings on
 * first use and can be replaced by applyResourceConfig. The engine's hook calls
 * decryptResourceData, and a mutex guards the key.
 */
#include "ResourceCrypto.h"

#include <mutex>

#include "CoreConfig.h"
#include "engine/ResourceHook.h"
#include "xxtea/Xxtea.h"

namespace core {
namespace {

std::mutex& keyMutex() {
  static std::mutex m;
  return m;
}

xxtea::Key& resourceKey() {
  static xxtea::Key k = xxtea::makeKey(coreConfig().resourceKey);
  return k;
}

}  // namespace

namespace detail {
void applyResourceConfig(const CoreConfig& config) {
  const xxtea::Key k = xxtea::makeKey(config.resourceKey);
  std::lock_guard<std::mutex> lock(keyMutex());
  resourceKey() = k;
}
}  // namespace detail

bool decryptResourceData(const unsigned char* data, std::size_t size, std::vector<unsigned char>& out) {
  xxtea::Key k;
  {
    // The lock covers only the copy of the key, so decryptions on several threads do not wait for
    // one another.
    std::lock_guard<std::mutex> lock(keyMutex());
    k = resourceKey();
  }
  return xxtea::decrypt(data, size, k, out);
}

void installResourceDecryptHook() {
  engine::setResourceDecryptHook([](const std::string&, std::vector<unsigned char>& data) {
    std::vector<unsigned char> plain;
    if (!decryptResourceData(data.data(), data.size(), plain)) return false;
    // The caller's buffer changes only here, after success; a failed decryption leaves it as it
    // was.
    data.swap(plain);
    return true;
  });
}

}  // namespace core
