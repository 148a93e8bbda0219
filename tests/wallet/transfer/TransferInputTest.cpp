// Typed ids and amounts, and the fee.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "transfer/TransferInput.h"

namespace {

// Text passes only when it is all ASCII digits, so signs, blanks, exponents and empty text give
// nullopt. The upper edge is exact: a last digit of 7 passes and 8 does not. Leading zeros are
// fine in 0007, yet 22 digits worth 1 are refused, so length counts as well as value.
TEST(TransferInput, TypedNumbersAreDigitsWithinInt64) {
  const struct {
    std::string text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"1234", 1234},
      {"0007", 7},
      {"0", 0},
      {"3000000000", 3000000000LL},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0000000000000000000001", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // an Arabic-Indic digit
  };
  for (const auto& c : cases) EXPECT_EQ(wallet::parseTypedNumber(c.text), c.value) << '"' << c.text << '"';
}

// The tax is a percentage cut toward zero: 3 * 1050 / 100 = 31.5 gives 31, and -3 gives -31, not
// -32.
TEST(TransferInput, FeeIsTruncatedAndNeverOverflows) {
  const struct {
    std::int32_t tax;
    std::int64_t amount;
    // The last case expects the int64 maximum instead of a wrapped product.
    std::int64_t fee;
  } cases[] = {
      {2, 1050, 21},
      {2, 49, 0},
      {3, 1050, 31},
      {0, 5000000000LL, 0},
      {2, 5000000000LL, 100000000LL},
      {-3, 1050, -31},
      {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(wallet::transferFee(c.tax, c.amount), c.fee) << c.tax << " " << c.amount;
}

}  // namespace
