// The Mau Binh table's rules that need no node: the arrangement deadline
// and its requests, the order check of the three branches, which cards of a
// branch light up, and how a result code is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MauBinhCardHandler.h"

namespace maubinh {

// Hand positions of the branches: 0-4 first, 5-9 centre, 10-12 last.
constexpr int kHandSize = 13;
int branchStart(int branch);
int branchSize(int branch);
std::vector<int> branchOf(const std::vector<int>& hand, int branch);

// Times the arrangement against the server's deadline T (ms): a ping at
// T - 10 s, a ping at T - 5 s, the final request at T. Elapsed time is read
// from a clock the caller passes (seconds), so frames that stop in the
// background do not shift the deadline.
class ArrangementTimer {
 public:
  enum class Request { Ping, Final };

  // Starts with `deadlineMs` left from `nowSeconds`; a deadline of 0 or
  // less (none known) starts nothing.
  void start(double nowSeconds, std::int64_t deadlineMs);
  void stop();
  bool running() const { return running_; }
  int pings() const { return pings_; }
  std::int64_t deadlineMs() const { return deadlineMs_; }
  double elapsedSeconds(double nowSeconds) const { return running_ ? nowSeconds - startSeconds_ : 0; }
  // The requests due by `nowSeconds`, in order; the final one stops the timer.
  std::vector<Request> poll(double nowSeconds);

 private:
  bool running_ = false;
  double startSeconds_ = 0;
  std::int64_t deadlineMs_ = 0;
  int pings_ = 0;
};

// True when the branches break the order (first >= centre >= last); a hand
// that is not 13 cards is never wrong.
bool isWrongOrder(const std::vector<int>& hand);

// The cards of a branch its combination lights: pair and two pair the first
// one or two groups, three of a kind the first group, four of a kind all but
// the kicker, high card, straight, flush, full house and straight flush all,
// nothing for type 0.
std::vector<int> litCards(const MauBinhCardHandler::Evaluation& evaluation, const std::vector<int>& cards);

// How a match-end result code is shown.
enum class BannerSet { Lung, SanhRong, CuLu };
struct ResultStyle {
  bool cardsStay;     // the cards stay on the table until the next match
  bool bannerKept;    // the banner stays until the next match
  bool allDimmed;     // the cards are all dimmed instead of highlighted
  bool centreSprite;  // one sprite at the banner's centre instead of three
  bool positive;      // yellow text; else (127, 206, 239)
  BannerSet set;
};
ResultStyle resultStyle(int code);
// The three pictures of a set: main, glint, action (dots).
std::vector<std::string> bannerPictures(BannerSet set);
constexpr const char* kBannerStreak = "6e8488ae213a28285cd705add0860e3d/effect_sanhrong_rec.txt";

// The language keys of the result codes 11..33 (34 has none).
const std::vector<std::string>& resultKeys();
constexpr int kFirstResultCode = 11;
constexpr int kLastResultCode = 34;

// A step's duration: countDownTimer when present, else 2000 ms.
int stepMs(bool hasCountDown, int countDownMs);
// The wait before a card of a step fades: seconds - 0.2 - 0.02 i, never below 0.
float fadeDelay(float seconds, int index);

// Where card i of a list of `count` cards lies in a result fan: row and
// column (13 cards: three rows of five, the first lowest; else one row).
struct FanSlot {
  int row;
  int column;
};
FanSlot fanSlot(int count, int index);

}  // namespace maubinh
