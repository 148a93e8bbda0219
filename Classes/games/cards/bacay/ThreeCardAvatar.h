// A seat of the Ba Cay table: the betting seat with three covers (as at the
// Lieng table), two side-bet buttons above it (one and two minimum bets)
// and the chicken mark of a player who has put into the chicken pot. The
// buttons offer a side bet to this seat's player, or, in answer mode, accept
// the one he offered.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Widgets.h"
#include "lieng/LiengAvatar.h"

class MButton;
namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class ThreeCardAvatar : public LiengAvatar {
 public:
  static constexpr int kZone = 1;
  static constexpr int kOneBetTag = 1006;
  static constexpr int kTwoBetTag = 1007;
  static constexpr int kOfferBetType = 3;
  static constexpr int kAcceptBetType = 4;

  static ThreeCardAvatar* create();
  ~ThreeCardAvatar() override;
  bool init() override;
  void onExit() override;

  // Avatar::loadAvatar with the room's minimum bet kept for the buttons.
  void loadAvatar(int avatarId, int slot, std::string id, std::string name, std::string money, int roomIndex,
                  std::int64_t minBet, bool playing);

  // Offer mode: both buttons, grey, titled m and 2 m.
  void showBetBarier();
  // One red button for `amount`: the first when it is m, else the second
  // (titled 2 m); `answerMode` makes a touch accept rather than offer.
  void showBetBarier(std::int64_t amount, bool answerMode);
  void hiddenBetBarier();
  void showGa(bool show);
  void setConfirm(bool answer) { answerMode = answer; }
  bool getConfirm() const { return answerMode; }

  // 1006 / 1007: a side bet of m / 2 m with this seat's player, offered or
  // accepted by the answer flag; then the buttons hide.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  std::int64_t getMinBet() const { return minBet; }
  MButton* getOneBetButton() const { return oneBet; }
  MButton* getTwoBetButton() const { return twoBet; }
  engine::Sprite* getChickenMark() const { return chickenMark; }

  const char* kind() const override { return "ThreeCardAvatar"; }

 protected:
  ThreeCardAvatar() = default;

 private:
  std::int64_t minBet = 0;
  MButton* oneBet = nullptr;
  MButton* twoBet = nullptr;
  engine::Sprite* chickenMark = nullptr;
  bool answerMode = false;
};
