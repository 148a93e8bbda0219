// The stored settings as most code reaches them, over the engine's
// UserDefault (main thread). Secrets ("key_session_id", "user_password",
// "fb_access_token") never go to the settings file: these helpers keep them
// in the platform's credential store under the same keys.
#pragma once

#include <string>

// Keys of the stored settings.
constexpr const char* KEY_SOUND = "sound";
constexpr const char* KEY_MUSIC = "music";
constexpr const char* KEY_VIBRATE = "vibarte";
constexpr const char* KEY_AUTO_SIT = "auto_sit";
constexpr const char* KEY_NOTIFY_TABLE = "notify_table";
constexpr const char* KEY_AUTO_READY = "autoready";
constexpr const char* KEY_DENY_INVITES = "denyinvites";
constexpr const char* KEY_LOGIN_TYPE = "KEY_LOGIN_TYPE";
constexpr const char* KEY_USER_NAME = "user_name";
constexpr const char* KEY_FB_ID = "fb_id";
constexpr const char* KEY_FB_FIRST_NAME = "fb_first_name";
constexpr const char* KEY_FB_LAST_NAME = "fb_last_name";
// Keys of the credential store.
constexpr const char* KEY_USER_PASSWORD = "user_password";
constexpr const char* KEY_FB_ACCESS_TOKEN = "fb_access_token";

// "KEY_LOGIN_TYPE" when it was never stored.
constexpr int kDefaultLoginType = 1;

// "KEY_LOGIN_TYPE": how the user logged in last (1 account, 2 Facebook,
// 3 Google).
int getStoredLoginType();

// True for the keys whose values live in the credential store.
bool isSecretPrefKey(const std::string& key);

void setPrefString(const char* key, std::string value);
void setPrefInterger(const char* key, int value);
// Empty when absent.
std::string getPrefString(const char* key);
// True when absent.
bool getPrefs(const char* key);
// The picture of a settings switch for its stored value.
std::string getImagePrefs(const char* key);
// Removes the key from wherever it is kept (settings file and credential
// store). Logout uses this for the session id.
void deletePref(const char* key);

// Moves secrets found in the settings file (written by older versions) into
// the credential store and deletes them from the file. Returns how many
// were moved. Main thread.
int migrateSecretPrefs();
