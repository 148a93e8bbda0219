// What the cash transfer makes of typed text, without the screen: the
// checked reading of typed ids and amounts, the fee and the limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wallet {

struct TransferSettings {
  // The transfer note is cut to this many characters (code points).
  int descriptionMaxChars = 200;
};
TransferSettings& transferSettings();

// A typed id or amount: 1 to 19 decimal digits (leading zeros allowed),
// nothing else, within int64. Signs, blanks, other characters and
// overflow give nothing.
std::optional<std::int64_t> parseTypedNumber(const std::string& text);

// tax percent of the amount, truncated toward zero, computed without
// overflow and clamped to the int64 range.
std::int64_t transferFee(std::int32_t taxPercent, std::int64_t amount);

}  // namespace wallet
