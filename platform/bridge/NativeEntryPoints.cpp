/*
 * Passes events and queries from the Java side to handlers installed as one struct. Each function
 * in the java namespace fetches its own handler through handler() and calls it if set; otherwise
 * events are dropped and queries return a default. The installed set is shared between threads
 * under one mutex, held only while handlers are copied or replaced.
 */
#include "bridge/NativeEntryPoints.h"

#include <mutex>

namespace bridge {
namespace {

std::mutex& entryMutex() {
  static std::mutex m;
  return m;
}

NativeEntryPoints& entries() {
  static NativeEntryPoints* e = new NativeEntryPoints();
  return *e;
}

// A copy of one handler, taken under the lock and called outside it, so a
// handler may fire another entry point or reinstall them.
template <class F>
F handler(F NativeEntryPoints::*member) {
  std::lock_guard<std::mutex> lock(entryMutex());
  return entries().*member;
}

}  // namespace

// Replaces the whole set, so a handler left unset in the new struct is gone even if the old one
// had it.
void setNativeEntryPoints(NativeEntryPoints entryPoints) {
  std::lock_guard<std::mutex> lock(entryMutex());
  entries() = std::move(entryPoints);
}

// A call that copied its handler before this point can still be running it afterwards, so whatever
// the handlers use must outlive such calls.
void clearNativeEntryPoints() { setNativeEntryPoints(NativeEntryPoints()); }

namespace java {

void backPreviousScene() {
  if (auto f = handler(&NativeEntryPoints::backPreviousScene)) f();
}

void grantPermissionResult(int result) {
  if (auto f = handler(&NativeEntryPoints::grantPermissionResult)) f(result);
}

void callCloseSocket() {
  if (auto f = handler(&NativeEntryPoints::callCloseSocket)) f();
}

void facebookLoginCallBack(const std::string& accessToken, const std::string& userId, const std::string& firstName,
                           const std::string& lastName) {
  if (auto f = handler(&NativeEntryPoints::facebookLoginCallBack)) f(accessToken, userId, firstName, lastName);
}

// The user id comes first here but second in the Facebook callback. All arguments are strings, so
// the compiler will not catch a mix-up.
void googleLoginCallBack(const std::string& userId, const std::string& idToken, const std::string& accessToken,
                         const std::string& firstName, const std::string& lastName, const std::string& email) {
  if (auto f = handler(&NativeEntryPoints::googleLoginCallBack)) f(userId, idToken, accessToken, firstName, lastName, email);
}

void adsCallback() {
  if (auto f = handler(&NativeEntryPoints::adsCallback)) f();
}

void callIapPurchase(int pId, const std::string& productId, const std::string& packageName,
                     const std::string& purchaseToken, const std::string& developerPayload) {
  if (auto f = handler(&NativeEntryPoints::callIapPurchase)) f(pId, productId, packageName, purchaseToken, developerPayload);
}

// Without a handler the result is empty, which the caller cannot tell from a handler that returned
// an empty string.
std::string getPublicKey() {
  if (auto f = handler(&NativeEntryPoints::getPublicKey)) return f();
  return std::string();
}

// No handler reads as not connected.
bool isNetworkConnected() {
  if (auto f = handler(&NativeEntryPoints::isNetworkConnected)) return f();
  return false;
}

}  // namespace java
}  // namespace bridge
