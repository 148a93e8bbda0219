// A jackpot amount on the lobby frame. The label keeps the amount it shows
// as a number (never read back from its text) and rolls up to a higher
// amount over one second; a lower amount replaces the text at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Types.h"

class JackpotLabel : public engine::Label {
 public:
  static constexpr float kRollSeconds = 1.f;
  static constexpr int kRollActionTag = 0x7a11;

  // Bold, yellow (255, 234, 0), anchored at its centre, showing " " (no
  // amount yet, which rolls up from 0).
  static JackpotLabel* create(float fontSize);

  ~JackpotLabel() override;

  // Rolls (higher) or jumps (lower or equal) to `amount`.
  void setJackpot(std::int64_t amount);
  // The same from `from` instead of the amount shown.
  void setJackpot(std::int64_t from, std::int64_t to);
  // The amount on screen now, mid-roll included.
  std::int64_t shownAmount() const { return shown_; }
  // The amount the label ends on.
  std::int64_t targetAmount() const { return target_; }
  bool isRolling() const;

  const char* kind() const override { return "JackpotLabel"; }

 protected:
  JackpotLabel();

 private:
  void show(std::int64_t amount);

  std::int64_t shown_ = 0;
  std::int64_t target_ = 0;
};

// The amount between `from` and `to` at `progress` (0..1) of a roll; exact at
// both ends, whatever the size of the amounts.
std::int64_t jackpotRollValue(std::int64_t from, std::int64_t to, float progress);
