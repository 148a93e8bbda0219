// One seat at a game table: the user's picture and frame, name and balance,
// the turn timer ring, the badges a game puts on the seat, the face-down
// card pile with its count (shedding games) and the panel a tap opens
// (player information, thrown items and, for the room owner, kicking).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BaseScene.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class MCircleBar;
namespace engine {
class SpriteFrame;
}

class Avatar : public engine::Node, public ChatSeat {
 public:
  // The tap panel on the main layer and its buttons.
  static constexpr int kPanelTag = 299;
  static constexpr int kPanelZOrder = 36;
  static constexpr int kInfoButtonTag = 300;
  static constexpr int kKickButtonTag = 301;
  static constexpr int kFirstItemTag = 293;
  static constexpr int kLastItemTag = 298;
  static constexpr int kXongTag = 10;
  static constexpr int kPassUpTag = 13;
  // The win, lose and draw marks of a match end.
  static constexpr int kResultTag = 14;
  // The win glow's depth: behind the disc, picture, plate and owner badge.
  static constexpr int kGlowZOrder = -3;
  // The points over every mark that darkens the picture.
  static constexpr int kPointZOrder = 2;
  // Picture ids from this one on show the first picture.
  static constexpr int kFirstUnknownPicture = 100022;
  static constexpr int kFallbackPicture = 100000;

  // Scenes and subclasses may also allocate a seat and call init() themselves.
  Avatar() = default;
  static Avatar* create();
  ~Avatar() override;
  bool init() override;

  void loadAvatar(int avatarId, int positionIndex, std::string userId, std::string displayName, std::string money,
                  int roomIndex, bool isPlayer);
  // The name as the seat shows it: cut between characters, "..." after a cut.
  static std::string getDisplayNameSubTextX(const std::string& name);
  // The seat's picture of an id: avatar%d, the fallback picture from
  // kFirstUnknownPicture on.
  static std::string picturePath(int avatarId);
  // The picture of an id in the lists, cards and profiles: the id's own
  // picture from kFallbackPicture on, picture 0 below it.
  static std::string listPicturePath(std::int64_t avatarId);
  void setMoney(std::int64_t money);
  void showPlayer(bool playing);

  bool isPlayer() const { return player; }
  int getPositionIndex() const override { return positionIndex; }
  float getSeatPictureHeight() const override { return picture ? picture->getContentSize().height : 0; }
  bool getPassUp() const { return passUp; }
  int getNumberCard() const { return numberCard; }
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  std::int64_t getUserId() const { return userId; }
  int getRoomIndex() const { return roomIndex; }
  void setIsCash(bool v) { isCash = v; }
  bool getIsCash() const { return isCash; }
  void setCurrentAvatar(bool v) { currentAvatar = v; }
  // The frames format % 1 .. format % count of the sprite-frame cache.
  static std::vector<engine::SpriteFrame*> getAnimation(const char* format, int count);
  // Size the exit marker to `width`, put it beside the seat like the card
  // pile, hidden. No seat builds the marker: without one nothing happens.
  void loadExitRoom(float width, int positionIndex, int unused);
  void hideExitRoom();

  void showChuong(bool show);
  void showRegisterExitRoom(bool show);
  void updateProgressCircleBar(float percent, float milliseconds);
  void resetProcessCircleBar() { updateProgressCircleBar(0, 0); }
  void zoom();
  void hidden(bool hide);

  // --- card pile ---
  void loadCardCover(float width, int positionIndex, int count, bool hideOwnCount);
  void setNumberCard(int n);
  void hideCardCover();
  void hideCardCover(bool hide);
  void hideNumberCard(bool hide);
  void hiddenNumberCardAndCover(bool hide);
  static engine::Vec2 getCardCoverPostion(int positionIndex, engine::Size avatarSize, engine::Size coverSize);

  // --- badges ---
  void setU(int type, int seconds);
  void setDraw(int seconds);
  void setStatus(std::string picture, int seconds);
  void setCong(int seconds);
  void setLose(int seconds);
  void setWin(int seconds);
  // Takes the win, lose and draw marks off at once.
  void clearResult();
  void showXong(bool show);
  void showPassUp(bool show);
  void showPoint(int points);

  // --- tap panel ---
  void touchEvent();
  void showObjectThrow();
  void hiddenInfoExtend();

  engine::Sprite* getPicture() const { return picture; }
  engine::Label* getNameLabel() const { return nameLabel; }
  engine::Label* getMoneyLabel() const { return moneyLabel; }
  engine::Label* getCardCountLabel() const { return cardCountLabel; }
  engine::Sprite* getCardBack() const { return cardBack; }
  engine::Sprite* getCardRemainingBadge() const { return cardRemainingBadge; }
  engine::Sprite* getOwnerBadge() const { return ownerBadge; }
  engine::Sprite* getExitBadge() const { return exitBadge; }
  engine::Sprite* getExitMarker() const { return exitMarker; }
  MCircleBar* getTimerRing() const { return timerRing; }

  const char* kind() const override { return "Avatar"; }

 protected:
  // The dark cover of badges over the picture, added to the seat.
  engine::Node* coverBadge(engine::Node* content, float contentDy);
  void removeAfter(engine::Node* node, float seconds);
  void addEvents();
  void btnCallBack(int tag);
  void centerCardCount();

  engine::Sprite* nameBackground = nullptr;
  engine::Sprite* underPicture = nullptr;
  engine::Sprite* picture = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Label* cardCountLabel = nullptr;
  engine::Label* moneyLabel = nullptr;
  engine::Sprite* cardBack = nullptr;
  engine::Sprite* exitMarker = nullptr;
  MCircleBar* timerRing = nullptr;
  engine::Sprite* exitBadge = nullptr;
  int numberCard = 0;
  bool isCash = true;
  int positionIndex = 0;
  int roomIndex = 0;
  std::int64_t userId = 0;
  bool player = false;
  engine::Sprite* ownerBadge = nullptr;
  bool currentAvatar = false;
  bool passUp = false;
  engine::Sprite* cardRemainingBadge = nullptr;
  engine::Sprite* pictureFrame = nullptr;
  float cardCoverScale = 1.f;
};

// A seat of the betting card tables: the seat's current bet on a plate.
class PlayCardAvatar : public Avatar {
 public:
  static constexpr int kBetStatusTag = 1;

  PlayCardAvatar() = default;
  static PlayCardAvatar* create();
  bool init() override;

  void setBetMoney(std::int64_t money);
  std::int64_t getBetMoney() const { return betMoney; }
  engine::Sprite* getBgBetMoney() const { return betBackground; }
  engine::Label* getBetLabel() const { return betLabel; }
  void showStatusBet(int status);
  void showBetMoney();
  // Offset of the seat's first card from the seat's lower left corner.
  engine::Vec2 initPosCard(float y);

  const char* kind() const override { return "PlayCardAvatar"; }

 private:
  std::int64_t betMoney = 0;
  engine::Sprite* betBackground = nullptr;
  engine::Label* betLabel = nullptr;
};
