/*
 * Checks the text formatter, which takes a printf-like format and typed arguments. A format is
 * first compared with its arguments; if they fit, the placeholders are filled, and if not, the
 * format comes back unchanged. The tables run both the check and the formatting on each row, so
 * the two cannot disagree unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "TextFormat.h"

namespace {

TEST(TextFormat, MatchingTextsAreFilled) {
  struct Case {
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
  };
  // The width of an integer comes from the argument and not from the length letters: 70000 does
  // not fit a 16-bit short, yet "%hd" prints it whole, and a plain "%d" prints the largest 64-bit
  // value. A null text counts as a text and prints as nothing.
  const Case cases[] = {
      {"Bạn nhận được %d vàng", {5000}, "Bạn nhận được 5000 vàng"},
      {"%s mời bạn vào bàn %d", {std::string("Minh"), 12}, "Minh mời bạn vào bàn 12"},
      {"%lld", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"%d", {std::numeric_limits<std::int64_t>::max()}, "9223372036854775807"},
      {"%u", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"%05d|%-4d|%+d", {42, 7, 3}, "00042|7   |+3"},
      {"%x %X %o", {255, 255, 8}, "ff FF 10"},
      {"%.2f%%", {12.345}, "12.35%"},
      {"%c", {'A'}, "A"},
      {"%.3s", {"abcdef"}, "abc"},
      {"100%% thắng", {}, "100% thắng"},
      {"no placeholders", {}, "no placeholders"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
      {"%hd and %ld", {70000, 5}, "70000 and 5"},  // the argument's own type decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_TRUE(formatMatches(c.format, c.args));
    EXPECT_EQ(formatTextArgs(c.format, c.args), c.expected);
  }
}

TEST(TextFormat, MismatchedTextsAreShownWithoutSubstitution) {
  struct Case {
    const char* why;
    std::string format;
    std::vector<FormatArg> args;
  };
  // One bad placeholder or a wrong argument count rejects the entire text. For "%s %s" with one
  // argument, not even the first placeholder is filled.
  const Case cases[] = {
      {"text for an integer", "%d", {"abc"}},
      {"integer for a text", "%s", {5}},
      {"real for an integer", "%d", {1.5}},
      {"integer for a real", "%f", {1}},
      {"too few arguments", "%s %s", {"a"}},
      {"too many arguments", "%s", {"a", "b"}},
      {"no arguments for a placeholder", "%d vàng", {}},
      {"write-back", "%n", {5}},
      {"pointer", "%p", {5}},
      {"star width", "%*d", {5, 5}},
      {"positional", "%1$s", {"a"}},
      {"dangling percent", "50%", {}},
      {"unknown conversion", "%k", {1}},
      {"huge width", "%100000d", {1}},
      {"huge precision", "%.99999f", {1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(formatMatches(c.format, c.args));
    EXPECT_EQ(formatTextArgs(c.format, c.args), c.format);
  }
}

TEST(TextFormat, TheVariadicFormTakesEveryArgumentType) {
  const std::string name = "Lan";
  const long long big = 123456789012LL;
  const unsigned short small = 7;
  EXPECT_EQ(formatText("%s %d %d %.1f %s", name, big, small, 2.5f, "x"), "Lan 123456789012 7 2.5 x");
  EXPECT_EQ(formatText("%d", "oops"), "%d");
}

TEST(TextFormat, LongResultsAreNotCut) {
  const std::string longText(1000, 'y');
  EXPECT_EQ(formatText("[%s]", longText), "[" + longText + "]");
  // A width of 512 is honoured, while the table above has 100000 refused, so the accepted limit
  // lies somewhere from 512 up to below 100000.
  EXPECT_EQ(formatText("%512d", 1).size(), 512u);
}

}  // namespace
