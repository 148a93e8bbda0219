// How the betting controls report the user's choice to their table scene.
// The scene sets `listenerTag` when it is built and ignores reports that
// carry another value.
#pragma once

#include <cstdint>

// Bet type codes: the action buttons, the turn request's type argument, the
// server's "nextPlayerAction" codes and the seat badges all use them.
namespace bet {
constexpr int kRaise = 1;
constexpr int kCall = 2;
constexpr int kAllIn = 3;
constexpr int kFold = 4;
constexpr int kCheck = 5;
constexpr int kFlip = 6;
constexpr int kAnte = 7;
}  // namespace bet

class OnEvenConfirmRaise {
 public:
  virtual ~OnEvenConfirmRaise() = default;
  // Not called by the controls; kept for the tables that report amounts alone.
  virtual void onEventConfirm(int tag, std::int64_t amount) {
    (void)tag;
    (void)amount;
  }
  // `type` is a bet type code; `amount` is the raise amount for a raise, else 0.
  virtual void onEventTypeConfirm(int tag, int type, std::int64_t amount) {
    (void)tag;
    (void)type;
    (void)amount;
  }

  int listenerTag = 0;
};
