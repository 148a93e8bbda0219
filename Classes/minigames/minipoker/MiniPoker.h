// Mini poker (zone 19): five reels of cards.
#pragma once

#include "CardReelGame.h"

class MiniPoker : public CardReelGame {
 public:
  static constexpr int kZone = 19;
  static constexpr int kTag = 800;
  static constexpr int kNoTitleId = 65;
  static constexpr int kHelpTab = 5;

  static MiniPoker* create(MiniGameMoneyDelegate* delegate) { return createFor<MiniPoker>(delegate); }
  MiniPoker();
  // The card's frame name ("%02dx.png").
  static std::string cardPicture(int id);
  void implementSpinMiniPoker(const std::vector<int>& cards, const BINMatchEndResponse& reply) {
    implementSpin(cards, reply);
  }
  // LookUpGameHistory of zone 19 (the popup sends its own).
  void getLookupMiniPokerHistoryRequest(int first, int max, int historyType, bool isCash);
  const char* kind() const override { return "MiniPoker"; }
};
