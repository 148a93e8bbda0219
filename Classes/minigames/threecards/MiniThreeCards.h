// Mini three cards (zone 20): the three-reel twin of mini poker.
#pragma once

#include "minipoker/CardReelGame.h"

// Holds no state of its own. The zone, title and help numbers are constants that the configuration
// reads, and the methods with the long names pass straight through to the base's turn request,
// spin and history request.
class MiniThreeCards : public CardReelGame {
 public:
  static constexpr int kZone = 20;
  static constexpr int kTag = 860;
  static constexpr int kNoTitleId = 72;
  static constexpr int kHelpTab = 7;

  static MiniThreeCards* create(MiniGameMoneyDelegate* delegate) { return createFor<MiniThreeCards>(delegate); }
  MiniThreeCards();
  static std::string cardPicture(int id);
  void getTurnMiniThreeCardsRequest(int turnType) { getTurnMiniPokerRequest(turnType); }
  void implementSpinMiniThreeCards(const std::vector<int>& cards, const BINMatchEndResponse& reply) {
    implementSpin(cards, reply);
  }
  void getLookupMiniThreeCardsHistoryRequest(int first, int max, int historyType, bool isCash);
  const char* kind() const override { return "MiniThreeCards"; }
};
