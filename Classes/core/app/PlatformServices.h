// The calls the screens make into the platform's Java side (through the
// bridge), and the handlers of the calls the Java side makes back into the
// library (back key, permission result, sign-in results, ad reward, store
// purchase, public key, connection query).
#pragma once

#include <cstdint>
#include <string>

class PlatformServices {
 public:
  static void copyToClipboard(const std::string& text);
  // Opens only http and https addresses: the address comes from the server,
  // and any other scheme (intent:, file:, javascript:, ...) would let it
  // start something else on the device. Returns whether it was handed on.
  static bool openUrl(const std::string& address);
  static bool isWebAddress(const std::string& address);
  static int getVersionCode();
  static std::string getDeviceId();
  static std::string getDeviceInfo();
  static std::string getAppVersion();
  static std::string getPackageName();
  static void saveAlbum(const std::string& picturePath);
  static void loginFacebook();
  static void loginGoogle();
  // Starts the store purchase of a product, one at a time: while one runs
  // (until the store reports it, or its time is up) another is not started.
  static void purcharseZup(int productIndex);
  static bool isPurchaseRunning();
  static void startServicePurchase();
  static void shareContentFace(const std::string& picturePath);
  static void callPhone(const std::string& number);
  static void viewMessageSms(const std::string& number, const std::string& text);
  static void showVideoReWardAdmob();
  static void askForPermission();
  static bool hasPermission();
  static std::string getNetworkStrength();
  // Links a Facebook (1) or Google (2) account; other channels do nothing.
  static void openIdConnectRequest(int channel);

  // Installs the library's handlers of the Java side's native calls.
  static void installEntryPoints();

  // The handlers themselves (tests call them through bridge::java).
  static void backPreviousScene();
  static void grantPermissionResult(int result);
  static void facebookLoginCallBack(const std::string& accessToken, const std::string& userId,
                                    const std::string& firstName, const std::string& lastName);
  static void googleLoginCallBack(const std::string& userId, const std::string& idToken,
                                  const std::string& accessToken, const std::string& firstName,
                                  const std::string& lastName, const std::string& email);
  static void adsCallback();
  static void callIapPurchase(int pId, const std::string& productId, const std::string& packageName,
                              const std::string& purchaseToken, const std::string& developerPayload);
  static std::string getPublicKey();
  static bool isNetworkConnected();

  // The pending book's line of store purchases under way (no message type:
  // the store, not the game server, answers them).
  static constexpr int kStorePurchase = 0x10000 + 1242;
  static constexpr std::int64_t kStorePurchaseHoldMs = 30000;

  static constexpr const char* kTableBackButtonPicture = "533929e24532729ec403143a6cdd1998/btn_back_tlmn.txt";
  static constexpr int kTableBackButtonTag = 113;
};
