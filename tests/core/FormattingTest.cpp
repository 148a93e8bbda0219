/*
 * Checks the helpers that turn amounts, text and times into what the player reads, mostly with
 * tables of inputs and expected results. The money functions share one loop and are also run at
 * the ends of the 64-bit range. The text tests work on UTF-8 bytes, and validUtf8 shows that a
 * shortened name never ends inside a character. The time tests need a fixed time zone and loaded
 * language texts, which their fixture sets up and takes back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Common.h"
#include "LanguageManager.h"

namespace {

// Has no positive counterpart in 64 bits, so a formatter that simply negated it would overflow.
constexpr std::int64_t kMin = INT64_MIN;
constexpr std::int64_t kMax = INT64_MAX;

struct MoneyCase {
  std::int64_t value;
  const char* expected;
};

// Takes a plain function pointer, so static formatters with this signature can share the loop. The
// name is passed along to make a failure readable.
void expectAll(const char* name, std::string (*f)(std::int64_t), std::initializer_list<MoneyCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(f(c.value), c.expected) << name << "(" << c.value << ")";
  }
}

TEST(MoneyFormat, GroupsOfThreeWithFullStops) {
  // Only the first entry names its type; auto takes the list type from it and the others follow.
  // In -999 the sign does not count as a digit, so no stop is set.
  const auto cases = {MoneyCase{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"},
                      {-1234, "-1.234"}, {-999, "-999"}, {-1000000, "-1.000.000"},
                      {kMax, "9.223.372.036.854.775.807"}, {kMin, "-9.223.372.036.854.775.808"}};
  expectAll("numberFormatWithCommas", &Common::numberFormatWithCommas, cases);
  expectAll("numberFormat", &Common::numberFormat, cases);
}

TEST(MoneyFormat, ShortForms) {
  // The division cuts off and does not round: 1999 gives "1K" and 2500 gives "2K".
  expectAll("convertIntToMoneyView", &Common::convertIntToMoneyView,
            {{0, "0"}, {999, "999"}, {1000, "1K"}, {1999, "1K"}, {2500, "2K"}, {250000, "250K"},
             {1500000, "1M"}, {2000000000, "2B"}, {999999999999LL, "999B"},
             // The table ends at "B": larger amounts keep more digits.
             {1000000000000LL, "1000B"}, {kMax, "9223372036B"},
             // Negative amounts are not divided.
             {-5000, "-5000"}, {kMin, "-9223372036854775808"}});
  expectAll("convertXocXocMoney", &Common::convertXocXocMoney,
            {{999, "999"}, {1500, "1K"}, {5000, "5K"}, {1000000000000LL, "1000B"}});
  // Shortening starts at 100000: 99999 is written out, while 1234567 loses its last three digits
  // and keeps the stop, "1.234K". Negative amounts are grouped but not shortened.
  expectAll("convertLongToMoneyViewK", &Common::convertLongToMoneyViewK,
            {{99999, "99.999"}, {100000, "100K"}, {1234567, "1.234K"}, {-5000000, "-5.000.000"},
             {kMax, "9.223.372.036.854.775K"}});
  // The step to "M" comes later than one might expect: 1000000 is still "1000 K", and 1001000 is
  // "1 M".
  expectAll("convertIntToMoneyView100k", &Common::convertIntToMoneyView100k,
            {{99999, "99.999"}, {100000, "100 K"}, {999999, "999 K"}, {1000000, "1000 K"}, {1001000, "1 M"},
             {2147483647, "2 B"}, {10000000000000LL, "10000 B"}, {-200000, "-200.000"}});
  // The unit starts at 1000000 and the number keeps one more group of digits: 1234567890 gives
  // "1.234 M".
  expectAll("convertLongToMoneyView", &Common::convertLongToMoneyView,
            {{999999, "999.999"}, {1000000, "1.000 K"}, {123456789, "123.456 K"}, {1234567890, "1.234 M"},
             {1000000000000LL, "1.000 B"}, {1000000000000000LL, "1.000.000 B"},
             {kMax, "9.223.372.036 B"}, {kMin, "-9.223.372.036.854.775.808"}});
}

TEST(MoneyFormat, BetMoneySplitsGreedilyIntoChips) {
  using P = std::vector<std::pair<int, std::int64_t>>;
  struct Case {
    std::int64_t amount;
    P expected;
  };
  // Works from the largest chip down. 27650 less 20000 leaves 7650, then 2650, 650, 150, 50 and 0.
  // A rest below 50 is dropped, so 149 gives one chip of 100 and 49 gives none.
  const Case cases[] = {
      {27650, {{20000, 1}, {5000, 1}, {2000, 1}, {500, 1}, {100, 1}, {50, 1}}},
      {49, {}},
      {0, {}},
      {-100, {}},
      {40000, {{20000, 2}}},
      {5000000000LL, {{20000, 250000}}},
      {149, {{100, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::parseBetMoney(c.amount), c.expected) << c.amount;
}

TEST(MoneyFormat, PercentagesNeverDivideByZero) {
  // 5 of 20 is 25 percent. A total of zero or below gives 0.
  EXPECT_DOUBLE_EQ(Common::percentOf(5, 20), 25);
  EXPECT_DOUBLE_EQ(Common::percentOf(5, 0), 0);
  EXPECT_DOUBLE_EQ(Common::percentOf(5, -3), 0);
  EXPECT_DOUBLE_EQ(Common::percentOf(0, 0), 0);
}

TEST(TextOps, SplitKeepsInnerEmptyPiecesOnly) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    char sep;
    V expected;
  };
  // Only one empty piece at the end is lost: "a,," gives "a" and "", and "," gives a single "".
  // Leading and inner empty pieces stay.
  const Case cases[] = {{"a,,b", ',', {"a", "", "b"}}, {"a,", ',', {"a"}},  {"", ',', {}},
                        {",a", ',', {"", "a"}},       {",", ',', {""}},     {"1,2,3", ',', {"1", "2", "3"}},
                        {"a b", ' ', {"a", "b"}},      {"abc", ',', {"abc"}}, {"a,,", ',', {"a", ""}}};
  for (const auto& c : cases) EXPECT_EQ(Common::split(c.text, c.sep), c.expected) << c.text;
}

TEST(TextOps, NumbersReadLikeAtoiButClamp) {
  struct Case {
    const char* text;
    int asInt;
    std::int64_t asLong;
  };
  // Reading stops at the first character that is no digit, so "1.234" gives 1 and a grouped amount
  // needs its stops removed first. 2147483648 is one too many for an int and is clamped there, but
  // fits in 64 bits.
  const Case cases[] = {
      {"12abc", 12, 12},
      {"abc", 0, 0},
      {"", 0, 0},
      {"  -42", -42, -42},
      {"+7", 7, 7},
      {"2147483648", INT_MAX, 2147483648LL},
      {"-2147483649", INT_MIN, -2147483649LL},
      {"99999999999999999999999", INT_MAX, INT64_MAX},
      {"-99999999999999999999999", INT_MIN, INT64_MIN},
      {"1.234", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::convertStringToInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(Common::convertStringToLongLong(c.text), c.asLong) << c.text;
  }
  // Text that is no number becomes 0 and keeps its place, so the result has as many entries as the
  // input.
  EXPECT_EQ(Common::convertStringsToInt({"1", "x", "-3"}), (std::vector<int>{1, 0, -3}));
  EXPECT_EQ(Common::convertIntToString(INT_MIN), "-2147483648");
}

TEST(TextOps, SmallHelpers) {
  EXPECT_TRUE(Common::to_bool("TRUE"));
  EXPECT_TRUE(Common::to_bool("true"));
  EXPECT_FALSE(Common::to_bool("1"));
  EXPECT_FALSE(Common::to_bool(" true"));
  EXPECT_EQ(Common::convertListCardToString({}), "");
  EXPECT_EQ(Common::convertListCardToString({5}), "5");
  EXPECT_EQ(Common::convertListCardToString({1, 52, 13}), "1,52,13");
  EXPECT_EQ(Common::replace("1.234.567", '.', ""), "1234567");
  // The inserted text contains the character being replaced, so the replacement must not be
  // scanned again.
  EXPECT_EQ(Common::replace("a-b", '-', "--"), "a--b");
  EXPECT_TRUE(Common::iequals("TeXt", "tExT"));
  EXPECT_FALSE(Common::iequals("text", "texts"));
  EXPECT_EQ(Common::toUpperKey("txt_days Đ"), "TXT_DAYS Đ");
  std::vector<int> list{3, 1, 3};
  // Removes just the first match: of 3, 1, 3 the last 3 stays.
  Common::removeElement(list, 3);
  EXPECT_EQ(list, (std::vector<int>{1, 3}));
  Common::removeElement(list, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 3}));
  EXPECT_TRUE(Common::containInList(list, 3));
  EXPECT_FALSE(Common::containInList(list, 2));
  int a = 1, b = 2;
  Common::swap(a, b);
  EXPECT_EQ(a * 10 + b, 21);
}

// Checks the form of the bytes only: a lead byte followed by as many continuation bytes as it
// announces.
bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 110 means 2 bytes, 1110 means 3 and 11110
    // means 4. Anything else, such as a continuation byte in lead position, gives 0 and is
    // refused.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The second condition catches a character cut off at the end of the text, which is what a bad
    // cut leaves behind.
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

TEST(TextOps, UpperKeyCapitalisesVietnameseLetters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The sign ÷ lies among the small Latin letters, where the usual step of 0x20 to the capital
  // would turn it into ×. The literals are split after a byte such as \xC3 because a following "a"
  // would be read as another hex digit.
  const Case cases[] = {
      {"Đổi mật khẩu", "ĐỔI MẬT KHẨU"},
      {"đ ơ ư ă â ê ô", "Đ Ơ Ư Ă Â Ê Ô"},
      {"à á ả ã ạ", "À Á Ả Ã Ạ"},
      {"ì í ỉ ĩ ị ỳ ý ỷ ỹ ỵ", "Ì Í Ỉ Ĩ Ị Ỳ Ý Ỷ Ỹ Ỵ"},
      {"ù ú ủ ũ ụ ừ ứ ử ữ ự", "Ù Ú Ủ Ũ Ụ Ừ Ứ Ử Ữ Ự"},
      {"ạ ỹ ấ ầ ẩ ẫ ậ ớ ờ ở ỡ ợ", "Ạ Ỹ Ấ Ầ Ẩ Ẫ Ậ Ớ Ờ Ở Ỡ Ợ"},
      // Capitals and signs that have no capital stay.
      {"ĐỔI MẬT KHẨU", "ĐỔI MẬT KHẨU"},
      {"÷ 1.000 ₫ ✓", "÷ 1.000 ₫ ✓"},
      // Just past the alternating range: Ỻỻ are not Vietnamese and stay.
      {"\xE1\xBB\xBB", "\xE1\xBB\xBB"},
      // Broken sequences pass through byte for byte; the rest still changes.
      {"a\xC3", "A\xC3"},
      {"\xC3" "a", "\xC3" "A"},
      {"\xE1\xBB" "a", "\xE1\xBB" "A"},
      {"\xBB\xBB" "b", "\xBB\xBB" "B"},
      {"\xC0\xA1" "x", "\xC0\xA1" "X"},
      {"\xFF\xFE" "đ", "\xFF\xFE" "Đ"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::toUpperKey(c.in), c.out) << c.in;
  }
}

TEST(TextOps, NamesAreCutForLabels) {
  struct Case {
    std::string name;
    int limit;
    std::string expected;
  };
  // Without a space the limit counts bytes: "ĐặngĐ" takes 9, and the next letter needs 3 more than
  // the 10 allow. With spaces it counts characters, and 9 are kept at limit 10, so "Trần Thị "
  // ends with its space.
  const Case cases[] = {
      {"abcdefghijk", 10, "abcdefghij..."},   // one word: a byte budget
      {"abcdefghij", 10, "abcdefghij"},
      {"abcd efghi", 10, "abcd efgh..."},     // two words of 10 characters: 9 kept
      {"abcd efgh", 10, "abcd efgh"},
      // "Nguyễn" is 8 bytes; a cut at byte 6 would split "ễ" (3 bytes).
      {"Nguyễnvănthành", 6, "Nguy..."},
      {"Nguyễnvănthành", 7, "Nguyễ..."},
      {"Nguyễnvănthành", 8, "Nguyễn..."},
      {"ĐặngĐặngĐặng", 10, "ĐặngĐ..."},
      {"Trần Thị Hương Giang", 10, "Trần Thị ..."},
      {"Lê Văn", 10, "Lê Văn"},
      {"", 10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " / " + std::to_string(c.limit));
    const std::string cut = Common::getSubText(c.name, c.limit);
    EXPECT_EQ(cut, c.expected);
    EXPECT_TRUE(validUtf8(cut));
    // The display name helper takes no limit of its own and has to agree with a limit of 10.
    if (c.limit == 10) {
      EXPECT_EQ(Common::getDisplayNameSubText(c.name), c.expected);
    }
  }
}

TEST(TextOps, NoCutOfAVietnameseNameSplitsACodePoint) {
  // The names mix letters of 1 to 4 bytes. In the last one each letter takes 3 bytes, so most
  // limits fall inside a letter.
  const std::string names[] = {"Nguyễn", "Phạm Đức Ánh", "Hoàng_Thị_Ngọc_Điệp", "Võ😀Thành", "ỨỨỨỨỨỨỨ"};
  for (const auto& n : names) {
    for (int limit = 0; limit <= 24; ++limit) {
      const std::string cut = Common::getSubText(n, limit);
      EXPECT_TRUE(validUtf8(cut)) << n << " " << limit;
    }
  }
}

TEST(TextOps, Utf8PrefixCountsCharacters) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  };
  // The count is one more than the number of characters kept: 3 gives "ab", and 4 gives all of
  // "abc".
  const Case cases[] = {{"abc", 3, "ab"}, {"abc", 4, "abc"}, {"ấấấ", 2, "ấ"}, {"ấấấ", 3, "ấấ"},
                        {"ấấấ", 4, "ấấấ"}, {"", 1, ""}};
  for (const auto& c : cases) {
    // Filled beforehand to show that the result replaces the old content, also when the text is
    // empty.
    std::string out = "junk";
    Common::utf8substr(c.text, c.n, out);
    EXPECT_EQ(out, c.expected) << c.text << " " << c.n;
  }
}

class TimeFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied, because the pointer from getenv() may no longer be valid after setenv(). The flag
    // tells an unset variable from an empty one, so TearDown() can restore either.
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
    // POSIX counts the offset westwards, so -7 means seven hours ahead of UTC. The change takes
    // effect with tzset().
    setenv("TZ", "ICT-7", 1);  // UTC+7 without a zone database
    tzset();
    LanguageManager::getInstance()->loadText(
        R"({"TXT_DAY_COMMA":" ngày, ","TXT_HOURS":" giờ","TXT_DAYS":" ngày","TXT_MINUTES":" phút"})");
  }
  void TearDown() override {
    if (hadTz) {
      setenv("TZ", savedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    LanguageManager::getInstance()->loadText("");
  }
  std::string savedTz;
  bool hadTz = false;
};

// The last format would need 7 years of 4 digits and 6 spaces, 34 characters in all, and so gives
// an empty text.
TEST_F(TimeFormat, MillisecondsAsLocalTime) {
  // 2026-12-21 02:05:00 UTC is 09:05 in Vietnam (UTC+7).
  const std::int64_t ms = 1797818700000LL;
  EXPECT_EQ(Common::convertMillisecondToTime(ms), "09:05 21/12/2026");
  EXPECT_EQ(Common::convertMillisecondToTime(ms, "%d-%m"), "21-12");
  // A result longer than 29 characters is not produced.
  EXPECT_EQ(Common::convertMillisecondToTime(ms, "%Y %Y %Y %Y %Y %Y %Y"), "");
}

TEST_F(TimeFormat, RemainingTime) {
  const std::int64_t hour = 3600000;
  struct Case {
    std::int64_t d;
    const char* expected;
  };
  // From two days on, hours are added only if some are left: 50 hours are 2 days and 2 hours, 48
  // just 2 days. Below a day only the largest unit shows, so 90 minutes read as 1 hour. A time
  // already past keeps its minus sign.
  const Case cases[] = {
      {90 * 60000, "1 giờ"},
      {30 * 60000, "30 phút"},
      {48 * hour, "2 ngày"},
      {50 * hour, "2 ngày, 2 giờ"},
      {59 * 1000, "0 phút"},
      {-30 * 60000, "-30 phút"},
  };
  const std::int64_t from = 1700000000000LL;
  for (const auto& c : cases) EXPECT_EQ(Common::distanceRemainTime(from, from + c.d), c.expected) << c.d;
  // Extreme ends do not overflow.
  EXPECT_FALSE(Common::distanceRemainTime(INT64_MIN, INT64_MAX).empty());
  EXPECT_FALSE(Common::distanceRemainTime(INT64_MAX, INT64_MIN).empty());
}

}  // namespace
