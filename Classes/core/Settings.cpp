/*
 * Routes each stored string or integer to the credential store or to the engine's UserDefault,
 * depending on whether its key is in kSecretKeys. Reads make the same test as writes, so a value
 * is looked up where it was put. The boolean switches and the login type go straight to
 * UserDefault.
 */
#include "Settings.h"

#include "credentials/CredentialStore.h"
#include "engine/UserDefault.h"

namespace {

const char* const kSecretKeys[] = {"key_session_id", KEY_USER_PASSWORD, KEY_FB_ACCESS_TOKEN};

const char* const kSwitchOn = "4b976abac6deb06684dfa79ef0554015/setting_on.txt";
const char* const kSwitchOff = "4b976abac6deb06684dfa79ef0554015/setting_off.txt";

// Turns a null key into an empty one, because building a std::string from null is undefined
// behaviour.
std::string keyText(const char* key) { return key ? std::string(key) : std::string(); }

}  // namespace

bool isSecretPrefKey(const std::string& key) {
  for (const char* k : kSecretKeys) {
    if (key == k) return true;
  }
  return false;
}

void setPrefString(const char* key, std::string value) {
  const std::string k = keyText(key);
  if (isSecretPrefKey(k)) {
    credentials::store().set(k, value);
    return;
  }
  engine::UserDefault::getInstance()->setStringForKey(k, value);
}

void setPrefInterger(const char* key, int value) {
  const std::string k = keyText(key);
  if (isSecretPrefKey(k)) {
    credentials::store().set(k, std::to_string(value));
    return;
  }
  engine::UserDefault::getInstance()->setIntegerForKey(k, value);
}

std::string getPrefString(const char* key) {
  const std::string k = keyText(key);
  if (isSecretPrefKey(k)) return credentials::store().get(k);
  return engine::UserDefault::getInstance()->getStringForKey(k, "");
}

int getStoredLoginType() {
  return engine::UserDefault::getInstance()->getIntegerForKey(KEY_LOGIN_TYPE, kDefaultLoginType);
}

bool getPrefs(const char* key) { return engine::UserDefault::getInstance()->getBoolForKey(keyText(key), true); }

std::string getImagePrefs(const char* key) { return getPrefs(key) ? kSwitchOn : kSwitchOff; }

void deletePref(const char* key) {
  const std::string k = keyText(key);
  if (isSecretPrefKey(k)) credentials::store().remove(k);
  auto* ud = engine::UserDefault::getInstance();
  // Checked for secret keys too, so a copy that migrateSecretPrefs has not yet moved is also
  // removed.
  if (ud->hasKey(k)) ud->deleteValueForKey(k);
}

int migrateSecretPrefs() {
  auto* ud = engine::UserDefault::getInstance();
  int moved = 0;
  for (const char* k : kSecretKeys) {
    if (!ud->hasKey(k)) continue;
    const std::string value = ud->getStringForKey(k, "");
    // A newer value in the credential store wins over the old file's. The
    // old copy is deleted only once the value is safe in the store.
    auto& store = credentials::store();
    // Skips the deletion only when the store lacks the key, the value is not empty and storing it
    // fails; the file then keeps it for a later call. An empty value is not stored, but its entry
    // is still deleted and counted.
    if (!store.has(k) && !value.empty() && !store.set(k, value)) continue;
    ud->deleteValueForKey(k);
    ++moved;
  }
  if (moved > 0) ud->flush();
  return moved;
}
