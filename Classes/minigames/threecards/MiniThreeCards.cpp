/*
 * Sets up the shared card reel game as its three-card variant by data alone. One function fills
 * the screen layout, a second wraps that layout in a configuration with the reels, the history
 * popup and the payout texts, and the constructor hands the result to CardReelGame. The other
 * methods only forward, to the shared card pictures and to the base's history request.
 */
#include "MiniThreeCards.h"

#include "history/CardGameHistory.h"

namespace {

CardReelLayout threeCardsLayout() {
  CardReelLayout l;
  l.panel = "971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/popup_minibacay.txt";
  l.cardFrame = "971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/bg_card_outside.txt";
  l.cardWindow = "971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/bg_card_inside.txt";
  l.spinX = 0.82f;
  l.spinY = 0.48f;
  l.frameX = 0.05f;
  l.frameYShift = 0.7f;
  l.scaleDivisor = 3.7f;
  l.columnStep = 1.25f;
  l.chipBarX = 0.07f;
  l.chipBarY = 0.1f;
  l.autoX = 0.88f;
  l.autoYOfBar = 1.4f;
  l.topX = 0.88f;
  l.historyX = 0.75f;
  l.helpX = 0.62f;
  l.plateX = 0.07f;
  l.plateY = 0.6f;
  return l;
}

CardReelConfig threeCardsConfig() {
  CardReelConfig c;
  c.zone = MiniThreeCards::kZone;
  // One brace group a reel, so these three groups are what make it a three-card game.
  c.reels = {{12, 1.5f, 1.5f, 0.f, 0.f}, {18, 1.5f, 1.5f, 0.25f, 1.5f}, {30, 2.5f, 2.75f, 0.25f, 1.5f}};
  c.exactCardCount = true;
  c.noTitleId = MiniThreeCards::kNoTitleId;
  c.helpTab = MiniThreeCards::kHelpTab;
  c.picture = &cards::miniThreeCardsPicture;
  // The lambda captures nothing, so the configuration is not tied to any one game object.
  c.historyPopup = [](const std::string& title, int tab) -> UIPopup* {
    return PopupLichSuMiniThreeCards::createPopup(title, POPUP_TYPE_TAB, tab);
  };
  c.layout = threeCardsLayout();
  c.payoutHeaderKey = "TXT_STRAIGHT_FLUSH";
  c.payoutFirstRow = 4.25f;
  c.payoutHeaderRow = 3.25f;
  c.rankingKeys = {{"straightFlush", "TXT_STRAIGHT_FLUSH"},
                   {"tenAceDiamond", "TXT_MINI_THREECARDS_TEN_ACE_DIAMON"},
                   {"eightOrNinePoint", "TXT_MINI_THREECARDS_EIGHT_OR_NIGHT_POINT"},
                   {"threeOfAKind", "TXT_MINI_THREECARDS_THREE_OF_A_KIND"},
                   {"tenPoint", "TXT_MINI_THREECARDS_TEN_POINT"},
                   {"tenNineDiamond", "TXT_MINI_THREECARDS_TEN_NINE_DIAMON"}};
  return c;
}

}  // namespace

// The configuration is needed before any part of this object exists, which is why free functions
// build it and not methods.
MiniThreeCards::MiniThreeCards() : CardReelGame(threeCardsConfig()) {}

std::string MiniThreeCards::cardPicture(int id) { return cards::miniThreeCardsPicture(id); }

void MiniThreeCards::getLookupMiniThreeCardsHistoryRequest(int first, int max, int historyType, bool cash) {
  sendHistoryRequest(first, max, historyType, cash);
}
