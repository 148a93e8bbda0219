// The profile tab of the personal information popup: identity, level, VIP
// standing, reliability, match statistics and cash, the entry to the
// account edits and the VIP page, and linking the account with Facebook or
// Google. It asks nothing itself (the popup sends the 1212 when it builds
// the tab); it takes the 1200, 1212 and 1254 answers while it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class BINUserInfo;
class MButton;

class NodeHoSo : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kAvatarTag = 291;
  static constexpr int kPasswordTag = 290;
  static constexpr int kVipTag = 293;
  static constexpr int kFacebookTag = 30;
  static constexpr int kGoogleTag = 31;
  static constexpr int kPhoneTag = 262;
  static constexpr int kVipPageTag = 10;
  static constexpr int kVipPageZOrder = 59;

  ENGINE_CREATE_FUNC(NodeHoSo)

  ~NodeHoSo() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  // Builds the tab for the content area and the popup's font size, then
  // starts polling.
  void initContent(float width, float height, float fontSize);
  void viewUserInfo(const BINUserInfo& info);
  void viewUserInfoFromServer();
  void openIdConnectResponseHandler();
  void updateUserInfoResponse();
  void connectFacebook();
  void connectGoogle();
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void changeText(int tag, const std::string& text);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  // What a person sees.
  engine::Sprite* getAvatarPicture() const { return avatarPicture; }
  engine::Label* getLevelLabel() const { return levelLabel; }
  engine::Label* getVipLabel() const { return vipLabel; }
  engine::Label* getCashLabel() const { return cashLabel; }
  engine::Label* getReliabilityLabel() const { return reliabilityLabel; }
  engine::ui::LoadingBar* getExpBar() const { return expBar; }
  engine::ui::LoadingBar* getVipBar() const { return vipBar; }
  engine::Node* getFacebookButton() const { return facebookButton; }
  engine::Node* getGoogleButton() const { return googleButton; }
  const char* kind() const override { return "NodeHoSo"; }

 protected:
  NodeHoSo();

 private:
  // The steps of initContent(), each building one part of the tab.
  float margin() const;
  // Returns the strip's top left corner (its right end when the picture is missing).
  engine::Vec2 addStatisticsStrip();
  // Returns the frame's bottom edge.
  float addAvatarFrame(float columnX);
  void addCashBox(float columnX, float frameBottom);
  void addPasswordButton(float columnX);
  // The name and the caption rows; returns the middle of the last row.
  float addInfoRows(float left, float stripTop);
  // A caption with its value (and a bar when `bar` is given) on one row;
  // returns the value label.
  engine::Label* addRow(const char* captionKey, const engine::Vec2& start, float rowHeight,
                        const engine::Color3B& valueColor, int tag, engine::ui::LoadingBar** bar);
  // A half-width bar from `x`; returns the x of its middle.
  float addBar(float x, float centreY, engine::ui::LoadingBar** bar);
  void addVipButton(float centreY);
  void addLinkButtons();
  void listen(MButton* button);
  void showAvatar(std::int64_t avatarId);
  void showLinkButtons(bool shown);

  engine::Sprite* avatarPicture = nullptr;
  float avatarWidth = 0.f;
  engine::Label* levelLabel = nullptr;
  engine::Label* vipLabel = nullptr;
  engine::Label* cashLabel = nullptr;
  engine::Label* reliabilityLabel = nullptr;
  engine::ui::LoadingBar* expBar = nullptr;
  engine::ui::LoadingBar* vipBar = nullptr;
  engine::Node* facebookButton = nullptr;
  engine::Node* googleButton = nullptr;
  float fontSize = 0.f;
};
