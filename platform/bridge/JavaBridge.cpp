/*
 * Routes calls meant for Java static methods to C++ functions registered under class, method name
 * and signature. The exported functions at the end go through callStaticMethod, which looks up the
 * method, logs the call if recording is on, and runs it. Those that return a value turn a missing
 * or wrongly typed result into a fallback. The method table, the recording flag and the log are
 * shared by all threads under one mutex.
 */
#include "bridge/JavaBridge.h"

#include <map>
#include <mutex>
#include <tuple>

namespace bridge {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// The mutex guards the other three fields. It is not recursive, so code holding it must not call
// another function here that locks it.
struct JavaSide {
  std::mutex mutex;
  std::map<Key, JavaMethod> methods;
  bool recording = false;
  std::vector<JavaCall> calls;
};

// Never deleted, so the mutex and the table stay usable for calls made from static destructors at
// exit.
JavaSide& side() {
  static JavaSide* s = new JavaSide();
  return *s;
}

// The fallback covers both an absent result and one of another type. Nothing is converted: a
// method that answers "()I" with the bool true yields the fallback, not 1.
int asInt(const std::optional<JavaValue>& v, int fallback) {
  if (v) {
    if (const int* i = std::get_if<int>(&*v)) return *i;
  }
  return fallback;
}

bool asBool(const std::optional<JavaValue>& v, bool fallback) {
  if (v) {
    if (const bool* b = std::get_if<bool>(&*v)) return *b;
  }
  return fallback;
}

std::string asString(const std::optional<JavaValue>& v) {
  if (v) {
    if (const std::string* s = std::get_if<std::string>(&*v)) return *s;
  }
  return std::string();
}

// JNI descriptors: parameter types in the brackets, return type after them. They are part of the
// lookup key, so a method must be registered with exactly the same text to be found.
constexpr const char* kVoidString = "(Ljava/lang/String;)V";
constexpr const char* kStringResult = "()Ljava/lang/String;";

}  // namespace

// Registering the same class, name and signature again replaces the earlier method.
void setStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                     JavaMethod method) {
  std::lock_guard<std::mutex> lock(side().mutex);
  side().methods[Key(className, name, signature)] = std::move(method);
}

void removeStaticMethod(const std::string& className, const std::string& name, const std::string& signature) {
  std::lock_guard<std::mutex> lock(side().mutex);
  side().methods.erase(Key(className, name, signature));
}

void clearStaticMethods() {
  std::lock_guard<std::mutex> lock(side().mutex);
  side().methods.clear();
}

// Tells whether an entry exists, not whether it can be called: an empty method that was registered
// counts here, yet callStaticMethod returns nullopt for it.
bool hasStaticMethod(const std::string& className, const std::string& name, const std::string& signature) {
  std::lock_guard<std::mutex> lock(side().mutex);
  return side().methods.count(Key(className, name, signature)) != 0;
}

std::optional<JavaValue> callStaticMethod(const std::string& className, const std::string& name,
                                          const std::string& signature, const std::vector<JavaValue>& args) {
  // Copied under the lock and run after its release, so a method may register, remove or call
  // others without deadlock, and removing it meanwhile does not destroy the copy being run.
  JavaMethod method;
  {
    std::lock_guard<std::mutex> lock(side().mutex);
    auto it = side().methods.find(Key(className, name, signature));
    if (it != side().methods.end()) method = it->second;
    // Logged before the method runs, so a nested call comes after the one that made it. Calls with
    // no method are logged too, with the last field false.
    if (side().recording) side().calls.push_back(JavaCall{className, name, signature, args, bool(method)});
  }
  if (!method) return std::nullopt;
  return method(args);
}

void setJavaCallRecording(bool on) {
  std::lock_guard<std::mutex> lock(side().mutex);
  side().recording = on;
  // Turning recording off discards the log, so it has to be read first. The swap also frees the
  // storage, which clear() would keep.
  if (!on) std::vector<JavaCall>().swap(side().calls);
}

bool isJavaCallRecording() {
  std::lock_guard<std::mutex> lock(side().mutex);
  return side().recording;
}

std::size_t javaCallCount() {
  std::lock_guard<std::mutex> lock(side().mutex);
  return side().calls.size();
}

std::vector<JavaCall> javaCalls() {
  std::lock_guard<std::mutex> lock(side().mutex);
  return side().calls;
}

// Matches on the method name alone, so calls to different classes or signatures that share the
// name come back together, in call order.
std::vector<JavaCall> javaCallsOf(const std::string& method) {
  std::lock_guard<std::mutex> lock(side().mutex);
  std::vector<JavaCall> out;
  for (const JavaCall& call : side().calls) {
    if (call.method == method) out.push_back(call);
  }
  return out;
}

// Empties the log but leaves recording as it was.
void clearJavaCalls() {
  std::lock_guard<std::mutex> lock(side().mutex);
  side().calls.clear();
}

// --- exported functions ---

void copyToClipBoardJNI(const std::string& text) {
  callStaticMethod(kEngineActivity, "copyToClipboard", kVoidString, {text});
}

void openURLX(const std::string& address) { callStaticMethod(kEngineActivity, "openURLX", kVoidString, {address}); }

int getVersionCodeJNI() {
  return asInt(callStaticMethod(kEngineActivity, "getVersionCode", "()I", {}), kVersionCodeFallback);
}

std::string GetIdJNI() { return asString(callStaticMethod(kEngineActivity, "GetId", kStringResult, {})); }

std::string GetNameJNI() { return asString(callStaticMethod(kEngineActivity, "getDeviceName", kStringResult, {})); }

std::string GetVersionApp() { return asString(callStaticMethod(kEngineActivity, "getVersionApp", kStringResult, {})); }

std::string GetPackageName() {
  return asString(callStaticMethod(kEngineActivity, "getPackagename", kStringResult, {}));
}

void CallSaveAlbum(const std::string& picturePath) {
  callStaticMethod(kAppActivity, "saveAlbum", kVoidString, {picturePath});
}

void callLoginFacebook() { callStaticMethod(kEngineActivity, "loginFaceBookClick", "()V", {}); }

// Looked up under kAppActivity, while the Facebook login uses kEngineActivity; a method registered
// under the other class is not found.
void callLoginGoogle() { callStaticMethod(kAppActivity, "signInGoogle", "()V", {}); }

void onPurchaseZup(int productIndex) { callStaticMethod(kEngineActivity, "onBuyZupIAP", "(I)V", {productIndex}); }

void startServiceIAP() { callStaticMethod(kEngineActivity, "startService", "()V", {}); }

void shareFace(const std::string& picturePath) {
  callStaticMethod(kEngineActivity, "shareFace", kVoidString, {picturePath});
}

void CallMobileJNI(const std::string& phoneNumber) {
  callStaticMethod(kEngineActivity, "callMobile", kVoidString, {phoneNumber});
}

// Both arguments are strings, so the signature cannot reveal a swap: the recipient goes first.
void ShowSmsMessageJNI(const std::string& recipient, const std::string& text) {
  callStaticMethod(kEngineActivity, "showSms", "(Ljava/lang/String;Ljava/lang/String;)V", {recipient, text});
}

void showRewardedVideoAdMobJNI() { callStaticMethod(kAppActivity, "showRewardedVideoAdmob", "()V", {}); }

void askForPermissionJNI() { callStaticMethod(kAppActivity, "askForPermission", "()V", {}); }

// With no method registered, the answer is that permission is not granted.
bool hasPermissionJNI() { return asBool(callStaticMethod(kAppActivity, "hasPermission", "()Z", {}), false); }

// The Java name is matched letter for letter, so its spelling here and at registration must change
// together.
std::string GetNetworkStrength() {
  return asString(callStaticMethod(kEngineActivity, "getNetworkStrengh", kStringResult, {}));
}

std::string getReferenceCodeJNI() {
  return asString(callStaticMethod(kEngineActivity, "getReferenceCode", kStringResult, {}));
}

}  // namespace bridge
