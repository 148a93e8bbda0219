/*
 * Fills in the configuration that turns the shared card-reel game into a five-reel poker game; the
 * rolling, buttons and result handling come from CardReelGame. The constructor hands the whole
 * configuration, layout included, to the base class, so rules and positions are changed here, and
 * behaviour there.
 */
#include "MiniPoker.h"

#include "history/CardGameHistory.h"

namespace {

CardReelLayout pokerLayout() {
  // The layout struct has no default values, so a field left unset here would hold garbage.
  CardReelLayout l;
  l.panel = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/popup_minipocker.txt";
  l.cardFrame = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/bg_card_outside.txt";
  l.cardWindow = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/bg_card_inside.txt";
  l.spinX = 0.9f;
  l.spinY = 0.4f;
  l.frameX = 0.02f;
  l.frameYShift = 0.65f;
  l.scaleDivisor = 6.f;
  // Reel 4 stands at 4 x 1.21 + 0.1 = 4.94 of the 6 card widths the window spans.
  l.columnStep = 1.21f;
  l.chipBarX = 0.05f;
  l.chipBarY = 0.08f;
  l.autoX = 0.926f;
  l.autoYOfBar = 0.45f;
  l.topX = 0.74f;
  l.historyX = 0.625f;
  l.helpX = 0.51f;
  l.plateX = 0.05f;
  l.plateY = 0.64f;
  return l;
}

CardReelConfig pokerConfig() {
  CardReelConfig c;
  c.zone = MiniPoker::kZone;
  // Final cards land after 1.5, 1.75, 2, 4 (2.5 + 1.5) and 5.25 (3.75 + 1.5) seconds. A count must
  // not exceed 52, since drawStrip wants distinct ids.
  c.reels = {{12, 1.5f, 1.5f, 0.f, 0.f},
             {12, 1.75f, 1.75f, 0.f, 0.f},
             {12, 2.f, 2.f, 0.f, 0.f},
             {24, 2.5f, 2.5f, 0.25f, 1.5f},
             {30, 3.5f, 3.75f, 0.25f, 1.5f}};
  c.exactCardCount = false;
  c.noTitleId = MiniPoker::kNoTitleId;
  c.helpTab = MiniPoker::kHelpTab;
  c.picture = &cards::miniPokerPicture;
  c.historyPopup = [](const std::string& title, int tab) -> UIPopup* {
    return PopupLichSuMiniPoker::createPopup(title, POPUP_TYPE_TAB, tab);
  };
  c.layout = pokerLayout();
  c.payoutHeaderKey = "TXT_MINI_POKER_ROYAL_STRAIGHT_FLUSH";
  c.payoutFirstRow = 5.55f;
  c.payoutHeaderRow = 4.5f;
  c.rankingKeys = {{"straight", "TXT_MINI_POKER_STRAIGHT"},         {"straightFlush", "TXT_MINI_POKER_STRAIGHT_FLUSH"},
                   {"twoPair", "TXT_MINI_POKER_TWO_PAIRS"},         {"flush", "TXT_MINI_POKER_FLUSH"},
                   {"fullHouse", "TXT_MINI_POKER_FULLHOUSE"},       {"threeOfAKind", "TXT_MINI_POKER_THREEOFAKIND"},
                   {"fourOfAKind", "TXT_MINI_POKER_FOUROFAKIND"},   {"pair", "TXT_MINI_POKER_PAIR"}};
  return c;
}

}  // namespace

MiniPoker::MiniPoker() : CardReelGame(pokerConfig()) {}

std::string MiniPoker::cardPicture(int id) { return cards::miniPokerPicture(id); }

void MiniPoker::getLookupMiniPokerHistoryRequest(int first, int max, int historyType, bool cash) {
  sendHistoryRequest(first, max, historyType, cash);
}
