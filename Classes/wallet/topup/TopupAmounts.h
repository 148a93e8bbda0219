// Amounts of the top-up offers as every screen shows them.
#pragma once

#include <cstdint>
#include <string>

namespace topup {

// The cash an offer credits with its promotion in percent, in whole
// numbers: cash * (100 + promotion) / 100, truncated toward zero. Floating
// point gives 57.499 for 50.000 at 15 %.
std::int64_t promotedCash(std::int64_t cash, std::int64_t promotion);

// A USDT amount or rate: the whole part grouped with "." like every
// amount, then up to two decimals after ",", trailing zeros dropped
// ("10,9", "24,75", "1.500"). Not a finite number shows "0".
std::string usdtText(double value);

// The title key of an SMS telco by its provider id; empty for one the
// client does not know.
std::string telcoTitleKey(std::int32_t providerId);

}  // namespace topup
