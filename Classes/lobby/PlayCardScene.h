// Base of the betting card tables (Lieng, Poker, Xi To, Ba Cay): wider
// cards, where each seat's cards are dealt to, the bet plate of the user's
// seat, the play-status and hand-type plates at a seat, and the room
// configuration text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PlayScene.h"

class PlayCardAvatar;

class PlayCardScene : public PlayScene {
 public:
  static constexpr int kStatusZOrder = 24;
  static constexpr int kHandTextTag = 1;
  static constexpr int kHandPictureTag = 2;

  ~PlayCardScene() override;
  bool init() override;
  void onExit() override;

  float cardWidth() override;
  float posYCard() override;

  // Where the index-th card of a seat is dealt to.
  engine::Vec2 getInitPos(PlayCardAvatar* seat, int index);
  void setPositionBetMoneyForMe(PlayCardAvatar* seat);
  engine::Vec2 getPositionBetMoney(PlayCardAvatar* seat);

  void showPlayStatus(int status, Avatar* seat);
  void hiddenPlayStatus(std::int64_t userId);

  void showTextEmoticon(int type, PlayCardAvatar* seat, int cardCount);
  void showTextEmoticon(std::string text, int type, PlayCardAvatar* seat, int cardCount, bool split);
  void hiddenTextEmotion(std::int64_t userId);
  static std::string handPlateName(std::int64_t userId);

  // The members of a JSON object whose values are texts, in order; other
  // members are skipped. Empty for anything but an object.
  static std::vector<std::pair<std::string, std::string>> parseRoomConfig(const std::string& text);
  // Hands the "betSteps" list (comma-separated integers) to handlerBetSteps.
  void handlerRoomConfig(const std::string& text);
  virtual void handlerBetSteps(std::vector<int> betSteps) { (void)betSteps; }

  float getCardScale() const { return cardScale; }
  const char* kind() const override { return "PlayCardScene"; }

 protected:
  PlayCardScene() = default;

  float cardScale = 0.6f;

 private:
  void placeHandPlate(engine::Node* plate, PlayCardAvatar* seat, int cardCount, float k);
};
