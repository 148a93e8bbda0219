/*
 * Pure calculations for the table: splitting a 13-card hand into branches, timing the arrangement,
 * checking branch order and choosing how results look. The order check and the branch slices work
 * on hand positions, so the order of ids in the hand is the arrangement itself. The timer is the
 * one part with state: start arms it, poll is called repeatedly with the same clock, and the final
 * request or stop disarms it.
 */
#include "MauBinhTableRules.h"

#include <algorithm>

namespace maubinh {

int branchStart(int branch) { return 5 * branch; }
int branchSize(int branch) { return branch == 2 ? 3 : 5; }

std::vector<int> branchOf(const std::vector<int>& hand, int branch) {
  // A hand of another size gives an empty branch, which keeps the iterators below in range; branch
  // 2 of a full hand covers positions 10 to 12.
  if (hand.size() != kHandSize || branch < 0 || branch > 2) return {};
  const auto from = hand.begin() + branchStart(branch);
  return std::vector<int>(from, from + branchSize(branch));
}

void ArrangementTimer::start(double nowSeconds, std::int64_t deadlineMs) {
  // A restart must clear the count, or the new deadline would lose its pings.
  pings_ = 0;
  if (deadlineMs <= 0) {
    running_ = false;
    deadlineMs_ = 0;
    return;
  }
  running_ = true;
  startSeconds_ = nowSeconds;
  deadlineMs_ = deadlineMs;
}

void ArrangementTimer::stop() {
  running_ = false;
  pings_ = 0;
}

std::vector<ArrangementTimer::Request> ArrangementTimer::poll(double nowSeconds) {
  std::vector<Request> due;
  if (!running_) return due;
  const double elapsedMs = (nowSeconds - startSeconds_) * 1000.0;
  const double t = static_cast<double>(deadlineMs_);
  // With a 60000 ms deadline the pings fall due at 50000 and 55000 ms. The count makes each fire
  // once, however many frames follow.
  if (pings_ < 1 && elapsedMs + 10000 >= t) {
    due.push_back(Request::Ping);
    ++pings_;
  }
  // Not an else: a late poll catches up in one call. With 4000 ms left at the start, the first
  // poll returns both pings.
  if (pings_ <= 1 && elapsedMs + 5000 >= t) {
    due.push_back(Request::Ping);
    ++pings_;
  }
  // A tiny slack: 60 frames of 1/60 s make 1000 ms, not 999.999.
  if (elapsedMs + 1e-6 >= t) {
    due.push_back(Request::Final);
    stop();
  }
  return due;
}

bool isWrongOrder(const std::vector<int>& hand) {
  if (hand.size() != kHandSize) return false;
  const MauBinhCardHandler* rules = MauBinhCardHandler::getInstance();
  const std::vector<int> first = branchOf(hand, 0);
  const std::vector<int> centre = branchOf(hand, 1);
  const std::vector<int> last = branchOf(hand, 2);
  return !rules->isGreaterThan(first, centre) || !rules->isGreaterThan(centre, last);
}

std::vector<int> litCards(const MauBinhCardHandler::Evaluation& e, const std::vector<int>& cards) {
  // Copies at most n groups, stopping early when the evaluation holds fewer.
  auto groupsUpTo = [&](std::size_t n) {
    std::vector<int> out;
    for (std::size_t g = 0; g < n && g < e.groups.size(); ++g) out.insert(out.end(), e.groups[g].begin(), e.groups[g].end());
    return out;
  };
  switch (e.type) {
    case MauBinhCardHandler::kOnePair:
    case MauBinhCardHandler::kThreeOfAKind:
      return groupsUpTo(1);
    case MauBinhCardHandler::kTwoPair:
      return groupsUpTo(2);
    case MauBinhCardHandler::kFourOfAKind: {
      std::vector<int> out;
      for (int id : cards) {
        // The second group is taken as the kicker; without one, the whole branch lights. The
        // result keeps the order of the branch.
        const bool kicker = e.groups.size() > 1 &&
                            std::find(e.groups[1].begin(), e.groups[1].end(), id) != e.groups[1].end();
        if (!kicker) out.push_back(id);
      }
      return out;
    }
    case MauBinhCardHandler::kHighCard:
    case MauBinhCardHandler::kStraight:
    case MauBinhCardHandler::kFlush:
    case MauBinhCardHandler::kFullHouse:
    case MauBinhCardHandler::kStraightFlush:
      return cards;
    default:
      return {};
  }
}

ResultStyle resultStyle(int code) {
  // Values follow the field order of ResultStyle, so reordering that struct changes every row
  // here.
  if (code >= 11 && code <= 18) return {true, true, false, false, true, BannerSet::SanhRong};
  if (code >= 19 && code <= 30) return {false, false, false, false, true, BannerSet::CuLu};
  if (code == 31) return {false, false, false, false, false, BannerSet::CuLu};
  if (code == 32) return {true, true, true, true, false, BannerSet::Lung};
  if (code == 33) return {false, false, false, false, true, BannerSet::SanhRong};
  // Code 34 and any code outside the ranges above land here; only 34 gets the single centre
  // sprite.
  return {false, false, false, code == 34, true, BannerSet::Lung};
}

std::vector<std::string> bannerPictures(BannerSet set) {
  const std::string folder = "6e8488ae213a28285cd705add0860e3d/";
  switch (set) {
    case BannerSet::SanhRong:
      return {folder + "effect_sanhrong.txt", folder + "effect_sanhrong_light.txt", folder + "effect_sanhrong_dot.txt"};
    case BannerSet::CuLu:
      return {folder + "effect_culu.txt", folder + "effect_culu_light.txt", folder + "effect_culu_action.txt"};
    case BannerSet::Lung:
    default:
      return {folder + "effect_lung.txt", folder + "effect_lung_light.txt", folder + "effect_lung_action.txt"};
  }
}

const std::vector<std::string>& resultKeys() {
  // Indexed by code minus 11: code 11 reads entry 0 and code 33 entry 22, so the order must not
  // change.
  static const std::vector<std::string> keys = {
      "TXT_DRAGON_ROLL",   "TXT_DRAGON_STRAIGHT", "TXT_THIRTY_SAME",      "TXT_TWELVE_SAME",
      "TXT_FIVE_DOUBLE",   "TXT_SIX_PAIRS",       "TXT_THREE_FLUSH",      "TXT_THREE_STRAIGHT",
      "TXT_FLUSH_BETTER",  "TXT_INTHEFRONT",      "TXT_FOUROFBACK",       "TXT_FULLHOUSE",
      "TXT_BETTERINTHEMIDLE", "TXT_FLUSH",        "TXT_STRAIGHT",         "TXT_THREE_OF_THE_KIND",
      "TXT_THREEBACK",     "TXT_TWOPAIR",         "TXT_PAIR",             "TXT_HIGH_CARD",
      "TXT_NOCARD",        "TXT_WINALL",          "TXT_LOSEALL"};
  return keys;
}

// A countdown of 0 is kept as 0; only a missing or negative one falls back.
int stepMs(bool hasCountDown, int countDownMs) { return hasCountDown && countDownMs >= 0 ? countDownMs : 2000; }

// For a 2 s step, card 0 waits 1.8 s and card 12 waits 1.56 s.
float fadeDelay(float seconds, int index) { return std::max(0.f, seconds - 0.2f - 0.02f * static_cast<float>(index)); }

FanSlot fanSlot(int count, int index) {
  // In a full hand, index 7 gives row 1, column 2, and index 12 gives row 2, column 2.
  if (count == kHandSize) return {index / 5, index % 5};
  return {0, index};
}

}  // namespace maubinh
