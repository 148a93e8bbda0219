// The card a table shows for a tapped seat (tag 311): who the player is,
// level, balances, reliability, match statistics and the friendship actions
// between the user and that player. A full-screen dim swallows every touch
// until the card's close button removes it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class BINViewUserInfoResponse;
class MButton;

class NodeContactUser : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kTag = 311;
  static constexpr int kVipTag = 267;
  static constexpr int kPhoneTag = 268;
  static constexpr int kReliabilityTag = 274;
  static constexpr int kAddFriendTag = 302;
  static constexpr int kRemoveFriendTag = 303;
  static constexpr int kAcceptFriendTag = 304;
  static constexpr int kRefuseFriendTag = 305;
  static constexpr int kCloseTag = 193;
  static constexpr std::uint8_t kDimOpacity = 200;

  ENGINE_CREATE_FUNC(NodeContactUser)

  ~NodeContactUser() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void viewUserInfo(const BINViewUserInfoResponse& reply);
  void showFriendStatus(int friendStatus);
  void clickCallBack(engine::Ref* sender, TouchEventType type);
  void viewUserInfoFromServer();
  void addFriendResponse();
  void removeFriendResponse();
  void approveFriendResponse();
  void changeText(int tag, const std::string& text);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  // The player the friendship buttons act on; 0 for the user's own card.
  std::int64_t getTargetUserId() const { return targetUserId; }
  // The user whose information the card shows (0 before the first fill).
  std::int64_t getShownUserId() const { return shownUserId; }
  engine::Sprite* getAvatarPicture() const { return avatarPicture; }
  engine::Label* getStatusLabel() const { return statusLabel; }
  engine::Label* getCashLabel() const { return cashLabel; }
  engine::Label* getGoldLabel() const { return goldLabel; }
  engine::Node* getCashBox() const { return cashBox; }
  engine::Node* getGoldBox() const { return goldBox; }
  engine::Node* getPhoneCaption() const { return phoneCaption; }
  const char* kind() const override { return "NodeContactUser"; }

 protected:
  NodeContactUser();

 private:
  // The steps of init(), in the order the card's parts stack up.
  bool addDim();
  bool addFrame();
  void addTitle();
  // Returns the height of the buttons (0 when none was made).
  float addFriendButtons();
  // Returns the avatar picture's height, which sets the card's font size.
  float addAvatar();
  void addStatusLabel(float fontSize);
  void addStatisticsStrip(float buttonHeight, float font);
  void addInfoRows(float font);
  // A caption (null for none) and its value label starting at `start`.
  void addInfoRow(engine::Label* caption, const char* value, const engine::Color3B& color, int tag,
                  const engine::Vec2& start, float font);
  void addCashBox(float font);
  void addReliability(const engine::Node* cashBoxAbove, float font);
  void addGoldBox();
  void addCloseButton();
  void listen(MButton* button);
  void sendFriendship(int tag);

  std::int64_t targetUserId = 0;
  std::int64_t shownUserId = 0;
  engine::Sprite* frameSprite = nullptr;
  engine::Sprite* avatarPicture = nullptr;
  engine::Label* statusLabel = nullptr;
  engine::Label* cashLabel = nullptr;
  engine::Label* goldLabel = nullptr;
  engine::Node* cashBox = nullptr;
  engine::Node* goldBox = nullptr;
  engine::Node* phoneCaption = nullptr;
};
