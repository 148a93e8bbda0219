#include "topup/TopupAmounts.h"

#include <cmath>

#include "Common.h"

namespace topup {

std::int64_t promotedCash(std::int64_t cash, std::int64_t promotion) { return cash * (100 + promotion) / 100; }

std::string usdtText(double value) {
  // Beyond this the cents no longer fit an int64.
  constexpr double kLimit = 9.0e16;
  if (!std::isfinite(value) || std::fabs(value) >= kLimit) return "0";
  const std::int64_t cents = std::llround(value * 100.0);
  const bool negative = cents < 0;
  const std::int64_t magnitude = negative ? -cents : cents;
  std::string out = Common::numberFormat(magnitude / 100);
  const std::int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    out += ",";
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
  return negative ? "-" + out : out;
}

std::string telcoTitleKey(std::int32_t providerId) {
  switch (providerId) {
    case 100000: return "TEXT_VIETTEL";
    case 100001: return "TEXT_MOBI";
    case 100002: return "TEXT_VINA";
    default: return std::string();
  }
}

}  // namespace topup
