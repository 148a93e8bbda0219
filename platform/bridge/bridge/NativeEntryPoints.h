// Calls from the platform's Java side into the library (its native methods).
// The library installs its handlers at start-up; the Java side (headless: the
// runner or a test) fires them through bridge::java. A method without a
// handler does nothing and returns its default (empty text, false).
// Thread-safe: any thread may fire, as on the device, where each comes on a
// thread of the platform's choosing.
#pragma once

#include <functional>
#include <string>

namespace bridge {

struct NativeEntryPoints {
  // Surface view: the back key.
  std::function<void()> backPreviousScene;
  // App activity: the answer to askForPermission (1 = granted).
  std::function<void(int result)> grantPermissionResult;
  // Engine activity: does nothing in the library.
  std::function<void()> callCloseSocket;
  std::function<void(const std::string& accessToken, const std::string& userId, const std::string& firstName,
                     const std::string& lastName)>
      facebookLoginCallBack;
  std::function<void(const std::string& userId, const std::string& idToken, const std::string& accessToken,
                     const std::string& firstName, const std::string& lastName, const std::string& email)>
      googleLoginCallBack;
  // App activity: the rewarded video was watched.
  std::function<void()> adsCallback;
  std::function<void(int pId, const std::string& productId, const std::string& packageName,
                     const std::string& purchaseToken, const std::string& developerPayload)>
      callIapPurchase;
  std::function<std::string()> getPublicKey;
  std::function<bool()> isNetworkConnected;
};

void setNativeEntryPoints(NativeEntryPoints entryPoints);
void clearNativeEntryPoints();

// What the Java side calls.
namespace java {
void backPreviousScene();
void grantPermissionResult(int result);
void callCloseSocket();
void facebookLoginCallBack(const std::string& accessToken, const std::string& userId, const std::string& firstName,
                           const std::string& lastName);
void googleLoginCallBack(const std::string& userId, const std::string& idToken, const std::string& accessToken,
                         const std::string& firstName, const std::string& lastName, const std::string& email);
void adsCallback();
void callIapPurchase(int pId, const std::string& productId, const std::string& packageName,
                     const std::string& purchaseToken, const std::string& developerPayload);
std::string getPublicKey();
bool isNetworkConnected();
}  // namespace java

}  // namespace bridge
