// Amounts in the texts the devserver writes for a player to read, grouped
// the way the client writes every amount: 1.234.567.
#pragma once

#include <cstdint>
#include <string>

namespace devserver {

inline std::string moneyText(std::int64_t amount) {
  const bool negative = amount < 0;
  // Through unsigned, so that the lowest amount has a magnitude too.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  std::string digits = std::to_string(magnitude);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ".");
  return negative ? "-" + digits : digits;
}

}  // namespace devserver
