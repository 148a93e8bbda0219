/*
 * Reads typed digits into an int64 and works out a percentage fee, both without signed overflow,
 * and holds the one settings object that callers share by reference and may change.
 */
#include "transfer/TransferInput.h"

#include <limits>

namespace wallet {

TransferSettings& transferSettings() {
  static TransferSettings settings;
  return settings;
}

std::optional<std::int64_t> parseTypedNumber(const std::string& text) {
  constexpr std::size_t kMaxDigits = 19;
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');  // 19 digits fit in uint64
  }
  // The digit limit alone is not enough: nineteen nines fit the uint64 but exceed the int64
  // maximum of 9223372036854775807.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::int64_t transferFee(std::int32_t taxPercent, std::int64_t amount) {
  // The product is taken in 128 bits and truncated by the division, so 3 percent of 150 is 450 /
  // 100 = 4.
  const __int128 fee = static_cast<__int128>(taxPercent) * amount / 100;
  if (fee > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (fee < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(fee);
}

}  // namespace wallet
