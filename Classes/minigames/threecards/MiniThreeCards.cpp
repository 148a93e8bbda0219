#include "MiniThreeCards.h"

#include "history/CardGameHistory.h"

namespace {

CardReelConfig threeCardsConfig() {
  CardReelConfig c;
  c.zone = MiniThreeCards::kZone;
  c.reels = {{12, 1.5f, 1.5f, 0.f, 0.f}, {18, 1.5f, 1.5f, 0.25f, 1.5f}, {30, 2.5f, 2.75f, 0.25f, 1.5f}};
  c.exactCardCount = true;
  c.noTitleId = MiniThreeCards::kNoTitleId;
  c.helpTab = MiniThreeCards::kHelpTab;
  c.picture = &cards::miniThreeCardsPicture;
  c.historyPopup = [](const std::string& title, int tab) -> UIPopup* {
    return PopupLichSuMiniThreeCards::createPopup(title, POPUP_TYPE_TAB, tab);
  };
  c.layout = {"971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/popup_minibacay.txt",
              "971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/bg_card_outside.txt",
              "971bd474e5a7356bab62ac018ec06c47/23d5cfb3839fec33a4636e3799b75f8c/bg_card_inside.txt",
              0.82f, 0.48f, 0.05f, 0.7f, 3.7f, 1.25f, 0.07f, 0.1f, 0.88f, 1.4f, 0.88f, 0.75f, 0.62f, 0.07f, 0.6f};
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

MiniThreeCards::MiniThreeCards() : CardReelGame(threeCardsConfig()) {}

std::string MiniThreeCards::cardPicture(int id) { return cards::miniThreeCardsPicture(id); }

void MiniThreeCards::getLookupMiniThreeCardsHistoryRequest(int first, int max, int historyType, bool cash) {
  sendHistoryRequest(first, max, historyType, cash);
}
