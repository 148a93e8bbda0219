// Calls from the library into the platform's Java side: one exported
// function per static Java method, looked up by class, name and signature.
// When the platform has no such method the function does nothing and
// returns its fallback.
//
// Headless there is no virtual machine: the Java side is a table of static
// methods that the runner (or a test) fills. While recording is on (a test
// turns it on) every call is recorded, found or not, so the test can see
// what the library asked of the platform; off, as in the runner, nothing is
// kept, so a long run's memory stays flat. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

// The Java classes the library calls.
constexpr const char* kEngineActivity = "org/velkro/engine/VelkroActivity";
constexpr const char* kAppActivity = "org/velkro/app/AppActivity";
constexpr const char* kSurfaceView = "org/velkro/engine/VelkroSurfaceView";

// A Java argument or result: void, int, boolean or String.
using JavaValue = std::variant<std::monostate, int, bool, std::string>;
using JavaMethod = std::function<JavaValue(const std::vector<JavaValue>& args)>;

// --- the Java side's table ---
void setStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                     JavaMethod method);
void removeStaticMethod(const std::string& className, const std::string& name, const std::string& signature);
void clearStaticMethods();
bool hasStaticMethod(const std::string& className, const std::string& name, const std::string& signature);

// Looks the method up and calls it (outside any lock, so it may call back
// into the library); nullopt when the platform lacks it.
std::optional<JavaValue> callStaticMethod(const std::string& className, const std::string& name,
                                          const std::string& signature, const std::vector<JavaValue>& args);

struct JavaCall {
  std::string className;
  std::string method;
  std::string signature;
  std::vector<JavaValue> args;
  bool found = false;
};
// Off at start. Turning it off drops what was recorded.
void setJavaCallRecording(bool on);
bool isJavaCallRecording();
std::vector<JavaCall> javaCalls();
std::vector<JavaCall> javaCallsOf(const std::string& method);
std::size_t javaCallCount();
void clearJavaCalls();

// --- the exported functions (fallback in brackets) ---
void copyToClipBoardJNI(const std::string& text);
void openURLX(const std::string& address);
int getVersionCodeJNI();            // [1000000]
std::string GetIdJNI();             // device id [""]
std::string GetNameJNI();           // device name [""]
std::string GetVersionApp();        // version name [""]
std::string GetPackageName();       // [""]
void CallSaveAlbum(const std::string& picturePath);
void callLoginFacebook();
void callLoginGoogle();
void onPurchaseZup(int productIndex);
void startServiceIAP();
void shareFace(const std::string& picturePath);
void CallMobileJNI(const std::string& phoneNumber);
void ShowSmsMessageJNI(const std::string& recipient, const std::string& text);
void showRewardedVideoAdMobJNI();
void askForPermissionJNI();
bool hasPermissionJNI();            // [false]
std::string GetNetworkStrength();   // [""]
std::string getReferenceCodeJNI();  // [""]

constexpr int kVersionCodeFallback = 1000000;

}  // namespace bridge
