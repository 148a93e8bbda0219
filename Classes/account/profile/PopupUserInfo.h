// The user's own personal information popup (tag 332): the profile tab
// (NodeHoSo) and the money histories tab. A tab's node is built when the
// tab is chosen and it is not there yet; choosing the other tab discards it.
// The popup itself sends and polls nothing.
//
// The histories tab and the VIP benefits page are screens of the wallet:
// they come in through personalInfoHooks(), filled by the composition root.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UIPopup.h"

class BINUserVerifyConfigResponse;

struct PersonalInfoHooks {
  // The money histories tab, built for the content area (width, height) and
  // the popup's font size; the popup tags it 407 and adds it.
  std::function<engine::Node*(float width, float height, float fontSize)> historiesTab;
  // The VIP benefits page for the website's base address ("<site>/"),
  // appearing by itself; the profile adds it to the main layer (tag 10).
  std::function<engine::Node*(const std::string& baseUrl)> vipPage;
};
PersonalInfoHooks& personalInfoHooks();
void resetPersonalInfoHooks();

class PopupUserInfo : public UIPopup {
 public:
  static constexpr int kTag = 332;
  static constexpr int kProfileTabTag = 405;
  static constexpr int kHistoriesTabTag = 407;
  static constexpr int kVerificationTag = 417;
  static constexpr int kVerifiedButtonTag = 209;
  static constexpr int kVerifyButtonTag = 208;

  // init() and initPopup(title, type, first tab); the opener tags and shows it.
  static PopupUserInfo* createPopup(const std::string& title, POPUP_TYPE type, int initialTab);
  ~PopupUserInfo() override;
  void update(float dt) override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  void finishLoadContent() override;

  // The account verification view. Nothing asks for its data (1231) and
  // nothing calls these; they are kept working for when something does.
  engine::Node* getNodeAuthentication(bool verified, const BINUserVerifyConfigResponse& config);
  void getUserVerifyConfigResponse();
  void getUserVerifyResponse();

  engine::Node* getContentArea() const { return contentSprite; }
  const char* kind() const override { return "PopupUserInfo"; }

 protected:
  PopupUserInfo() = default;

 private:
  void verificationCallBack(engine::Ref* sender, TouchEventType type);
  std::string smsNumber;
  std::string smsSyntax;
};
