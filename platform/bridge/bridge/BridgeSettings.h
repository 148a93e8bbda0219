// Settings of the platform: values the build or the device decides. Thread-safe.
#pragma once

#include <string>

namespace bridge {

struct BridgeSettings {
  // The store billing's public key (base64 X.509 SubjectPublicKeyInfo of an
  // RSA key), handed unchanged to the Java side.
  std::string storePublicKey;
  // Where a shared screenshot is copied so the platform's share can read it.
  // World-readable on the device: only the picture the user asked to share
  // goes there.
  std::string screenshotSharePath = "/sdcard/snapshot.jpg";
};

BridgeSettings defaultBridgeSettings();
BridgeSettings bridgeSettings();
void setBridgeSettings(const BridgeSettings& settings);

}  // namespace bridge
