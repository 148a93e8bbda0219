// The Tai Xiu bet keypad: its layout, the amount arithmetic, choosing a
// gate and sending the bet.
#include "TamXiNgau.h"

#include <algorithm>
#include <limits>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TamXiNgauShared.h"

using engine::Vec2;
using taixiu::overlay::diePicture;
using taixiu::overlay::intValue;
using taixiu::overlay::kNanTitle;
using taixiu::overlay::pic;

// Lays the keypad out in its own coordinates: two rows of quick keys and two of digit keys over
// the same area, then the controls beside them. The keypad node, the plate and quickMode must be
// set before the call, since they are used without a check.
void TamXiNgau::betLayout(const engine::Size& P, const engine::Size&) {
  auto key = [this](MButton* b) {
    b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { addNumberCallBack(s, t); });
  };
  // Quick keys: each title is the amount the key adds.
  for (int i = 0; i < 8; ++i) {
    const int tag = kFirstQuickTag + i;
    // The "all" key is the eighth, while kQuickAmounts holds seven entries, so its title must be
    // chosen before the array is indexed.
    const std::string title = tag == kAllTag ? getLanguageStringWithKey("TXT_ALL_BET")
                                             : Common::convertIntToMoneyView(kQuickAmounts[static_cast<std::size_t>(i)]);
    MButton* b = MButton::create(pic("khung_so_to.txt"), title, tag);
    // A key that can't be made is left out, so a position in quickButtons need not match the key
    // order; findKey goes by tag instead.
    if (!b) continue;
    const float W = b->getWidth(), H = b->getHeight();
    b->setTitleFontSize(H * 0.45f);
    // Four keys to a row: i = 5 gives column 1, row 1, so x = -1.8 W and y = -1.2 H.
    b->setPosition(Vec2(W * (i % 4 - 2.8f), -(i / 4) * H * 1.2f));
    key(b);
    keypad->addChild(b);
    quickButtons.push_back(b);
  }
  static const char* kTitles[] = {"1", "3", "5", "7", "9", "000", "2", "4", "6", "8", "0", "Xóa"};
  // Runs parallel to kTitles, so both must be changed together. Odd digits fill the first row and
  // even ones the second.
  static const int kTags[] = {614, 616, 618, 620, 622, 623, 615, 617, 619, 621, 613, 624};
  for (int i = 0; i < 12; ++i) {
    MButton* b = MButton::create(pic("khung_so_nho.txt"), kTitles[i], kTags[i]);
    if (!b) continue;
    const float W = b->getWidth(), H = b->getHeight();
    b->setTitleFontSize(H * 0.5f);
    b->setPosition(Vec2(W * (i % 6 - 3.8f), -(i / 6) * H * 1.2f));
    key(b);
    keypad->addChild(b);
    digitButtons.push_back(b);
  }
  MButton* confirm = MButton::create(pic("btn_dongy.txt"), kConfirmTag, false);
  MButton* cancel = MButton::create(pic("btn_huy.txt"), kCancelTag, false);
  MButton* change = MButton::create(pic("btn_chance.txt"), kSwitchTag, false);
  const float cw = confirm ? confirm->getWidth() : 0.f;
  if (confirm) {
    confirm->setPosition(Vec2(P.width * 0.5f - cw, -1.2f * confirm->getHeight()));
    listenMenu(confirm);
    keypad->addChild(confirm);
    keypadControls.push_back(confirm);
  }
  // Cancel takes its x from confirm, so without confirm it is not added either.
  if (cancel && confirm) {
    // Above the confirm button, in the quick keys' first row.
    cancel->setPosition(Vec2(confirm->getPositionX(), 0));
    listenMenu(cancel);
    keypad->addChild(cancel);
    keypadControls.push_back(cancel);
  }
  if (change) {
    change->setScale(0.9f);
    change->setPosition(Vec2(-(P.width * 0.5f) - 0.3f * cw, -0.6f * change->getHeight()));
    listenMenu(change);
    keypad->addChild(change);
    keypadControls.push_back(change);
  }
  // The keypad's own place: under the gates, with the switch at the panel's left.
  const float left = P.width * 0.5f + 0.3f * cw + P.width * 0.02f;
  const float h = quickButtons.empty() ? 40.f : quickButtons.front()->getHeight();
  keypad->setPosition(left, plate->getPositionY() - plate->getContentSize().height * 0.5f - h * 2.2f);
  switchBetButton(quickMode);
}

void TamXiNgau::switchBetButton(bool quick) {
  for (MButton* b : quickButtons) b->setVisible(quick);
  for (MButton* b : digitButtons) b->setVisible(!quick);
}

// Null when no key has the tag, which includes a key that could not be made.
MButton* TamXiNgau::findKey(int tag) const {
  for (const auto* list : {&quickButtons, &digitButtons, &keypadControls}) {
    for (MButton* b : *list) {
      if (b->getTag() == tag) return b;
    }
  }
  return nullptr;
}

// --- bets, keypad, menu ---

std::int64_t TamXiNgau::balance() const {
  Common* common = Common::getInstance();
  return cashFlag ? common->getCash() : common->getGold();
}

// True means only that the request went out, not that the bet was accepted.
bool TamXiNgau::betRequest(std::int64_t amount, int typeId) {
  if (tableStage != 1) return false;
  table::senders().getBetXocDia(kZone, roomIndex, amount, typeId);
  return true;
}

// Works on its arguments alone. A key that would pass the balance is ignored rather than cut down
// to it.
std::int64_t TamXiNgau::keypadAmount(int tag, std::int64_t amount, std::int64_t balance) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (tag >= kFirstDigitTag && tag <= kFirstDigitTag + 9) {
    const std::int64_t digit = tag - kFirstDigitTag;
    // Tested before multiplying, because a signed overflow is undefined. For digit 7 the largest
    // amount let through is 922337203685477580, which gives exactly the int64 maximum.
    if (amount > (kMax - digit) / 10) return amount;
    const std::int64_t next = amount * 10 + digit;
    return next <= balance ? next : amount;
  }
  // Dividing the balance avoids overflow: with a balance of 5,500, 5 becomes 5,000 but 6 stays 6.
  if (tag == kThousandTag) return amount > 0 && amount <= balance / 1000 ? amount * 1000 : amount;
  if (tag == kEraseTag) return amount / 10;
  if (tag >= kFirstQuickTag && tag < kAllTag) {
    const std::int64_t add = kQuickAmounts[static_cast<std::size_t>(tag - kFirstQuickTag)];
    // balance - add would overflow for a balance near the lowest value.
    return balance >= add && amount <= balance - add ? amount + add : amount;
  }
  // Replaces the amount instead of adding to it; a negative balance gives 0.
  if (tag == kAllTag) return std::max<std::int64_t>(0, balance);
  return amount;
}

void TamXiNgau::addNumberCallBack(engine::Ref* sender, TouchEventType event) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // Only the release changes the amount, so one press counts once; other touch events just write
  // the same amount to the label again.
  if (event == TouchEventType::ENDED) {
    enteredAmount = keypadAmount(node->getTag(), enteredAmount, balance());
  }
  if (selectedGate == 1) {
    taiGate->setExtraBet(enteredAmount);
  } else if (selectedGate == 0) {
    xiuGate->setExtraBet(enteredAmount);
  }
}

void TamXiNgau::showKeypad(bool show) {
  if (keypad) keypad->setVisible(show);
}

// Choosing a gate, even the one already chosen, starts the amount again from 0.
void TamXiNgau::selectGate(int side) {
  // Outside the betting the keypad's OK could only do nothing.
  if (tableStage != 1) return;
  selectedGate = side;
  taiGate->setSelected(side == 1);
  xiuGate->setSelected(side == 0);
  resetExtraBetLabel();
  enteredAmount = 0;
  showKeypad(true);
}

void TamXiNgau::confirmBet() {
  // One bet out at a time: the next waits for this one's reply.
  if (!betAllowed || tableStage != 1) return;
  if (enteredAmount <= 0) {
    showToast(getLanguageStringWithKey("TXT_TXN_NO_AMOUNT").c_str(), kNoticeSeconds);
    return;
  }
  // The keys already keep to the balance, but it is read afresh here because it may have dropped
  // since the amount was typed.
  if (enteredAmount > balance()) {
    showToast(notEnoughMoneyText(cashFlag).c_str(), kNoticeSeconds);
    return;
  }
  // The lock is set only after a real send; otherwise no reply would come to release it.
  if (betRequest(enteredAmount, getTypeId(selectedGate, cashFlag))) betAllowed = false;
}

void TamXiNgau::closeOverlay() { table::senders().getExitRoomMessageFromServer(kZone, roomIndex); }

// The keypad's controls, the gates, the currency and the close button;
// false for a tag that is not one of them.
bool TamXiNgau::keypadControl(int tag) {
  switch (tag) {
    case kCloseTag:
      closeOverlay();
      return true;
    case kTaiGateTag:
      selectGate(1);
      return true;
    case kXiuGateTag:
      selectGate(0);
      return true;
    case kCurrencyTag:
      cashFlag = !cashFlag;
      setIsCash(cashFlag);
      updateGateDetail(cashFlag);
      // The amount was checked against the other currency's balance, so it can't be carried over.
      enteredAmount = 0;
      return true;
    case kSwitchTag:
      quickMode = !quickMode;
      switchBetButton(quickMode);
      enteredAmount = 0;
      return true;
    case kConfirmTag:
      confirmBet();
      return true;
    case kCancelTag:
      showKeypad(false);
      // With -1, addNumberCallBack writes to neither gate. The typed amount is left alone here,
      // and selectGate zeroes it at the next choice.
      selectedGate = -1;
      taiGate->setSelected(false);
      xiuGate->setSelected(false);
      resetExtraBetLabel();
      return true;
    default:
      return false;
  }
}
