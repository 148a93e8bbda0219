// Money, time and text formatting of Common: pure functions.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "Common.h"

namespace {

// Short money suffixes by the number of divisions by 1000. Division stops at
// the last entry, so larger amounts keep more digits instead of running
// past the table.
const char* const kSuffix[] = {"", "K", "M", "B"};
constexpr int kLastSuffix = 3;

// Writes digits from the least significant up, with a dot after each group of three, then reverses
// them: 1234567 is stored as "765.432.1" and comes out as "1.234.567".
std::string grouped(std::int64_t value) {
  // Magnitude in unsigned arithmetic: INT64_MIN has no positive int64.
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(value) + 1) : static_cast<std::uint64_t>(value);
  // A 64-bit magnitude has at most 20 digits and so 6 dots, which fits in 32.
  char digits[32];
  int n = 0;
  int inGroup = 0;
  // The body runs once even for zero, so 0 gives "0" and not an empty text.
  do {
    if (inGroup == 3) {
      digits[n++] = '.';
      inGroup = 0;
    }
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + 1);
  if (negative) out.push_back('-');
  while (n > 0) out.push_back(digits[--n]);
  return out;
}

// Bytes 0x80 to 0xBF continue a UTF-8 character; any other byte starts one, so counting these
// counts characters.
bool isUtf8Lead(unsigned char c) { return c < 0x80 || c > 0xBF; }

std::int64_t clampedSub(std::int64_t to, std::int64_t from) {
  std::int64_t d = 0;
  // The subtraction can only run below the range when from is positive and above it when from is
  // negative, so the sign of from picks the limit.
  if (__builtin_sub_overflow(to, from, &d)) return from > 0 ? INT64_MIN : INT64_MAX;
  return d;
}

}  // namespace

// --- money ---

std::string Common::numberFormatWithCommas(std::int64_t value) { return grouped(value); }

std::string Common::numberFormat(std::int64_t value) { return grouped(value); }

// Digits below the thousand are cut, not rounded: 1234567 gives "1.234K", while 99999 stays
// "99.999". Negative amounts take the first return and keep their digits.
std::string Common::convertLongToMoneyViewK(std::int64_t value) {
  if (value < 100000) return grouped(value);
  return grouped(value / 1000) + "K";
}

// Divides until at most three digits are left or the suffixes run out: 1999 gives "1K", and
// 5000000000000 gives "5000B".
std::string Common::convertIntToMoneyView(std::int64_t value) {
  int i = 0;
  while (value > 999 && i < kLastSuffix) {
    value /= 1000;
    ++i;
  }
  return std::to_string(value) + kSuffix[i];
}

std::string Common::convertXocXocMoney(std::int64_t value) { return convertIntToMoneyView(value); }

std::string Common::convertIntToMoneyView100k(std::int64_t value) {
  if (value < 100000) return grouped(value);
  int i = 0;
  // At least 100000 here, so the first division always applies: 250000 gives "250 K" and 2500000
  // gives "2 M".
  do {
    value /= 1000;
    ++i;
  } while (value > 1000 && i < kLastSuffix);
  return std::to_string(value) + " " + kSuffix[i];
}

// Keeps up to six digits before the suffix, so less precision is lost than in
// convertIntToMoneyView: 1234567890 becomes 1234567, then 1234, and gives "1.234 M".
std::string Common::convertLongToMoneyView(std::int64_t value) {
  if (value <= 999999) return grouped(value);
  int count = 0;
  while (value > 999999 && count < kLastSuffix) {
    value /= 1000;
    ++count;
  }
  return grouped(value) + " " + kSuffix[count];
}

// Greedy split that relies on moneyType being sorted smallest first. With denominations 100 and
// 500, an amount of 1250 gives (500, 2) and (100, 2); the last 50 is below the smallest chip and
// is left out.
std::vector<std::pair<int, std::int64_t>> Common::parseBetMoney(std::int64_t amount) {
  std::vector<std::pair<int, std::int64_t>> out;
  for (auto it = moneyType.rbegin(); it != moneyType.rend(); ++it) {
    const int d = *it;
    if (amount >= d) {
      out.emplace_back(d, amount / d);
      amount %= d;
    }
  }
  return out;
}

double Common::percentOf(double part, double whole) {
  // Written as a negation so that a NaN whole also returns 0, since every comparison with NaN is
  // false.
  if (!(whole > 0)) return 0;
  return part * 100.0 / whole;
}

// --- time ---

std::string Common::convertMillisecondToTime(std::int64_t ms) {
  return convertMillisecondToTime(ms, "%H:%M %d/%m/%Y");
}

std::string Common::convertMillisecondToTime(std::int64_t ms, const std::string& format) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  // The result is in the device's local time zone; a time that cannot be converted gives an empty
  // text.
  if (localtime_r(&seconds, &local) == nullptr) return std::string();
  char buffer[30];
  // strftime returns 0 when the text and its terminator do not fit, so a format that yields more
  // than 29 bytes gives an empty text.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
  return std::string(buffer, n);
}

// Shows the two largest units at most. 93600000 ms is 26 hours, shown as 1 day and 2 hours;
// 5400000 ms shows 1 hour without its minutes; 2700000 ms is 0.75 hours, shown as 45 minutes.
std::string Common::distanceRemainTime(std::int64_t from, std::int64_t to) {
  const std::int64_t d = clampedSub(to, from);
  const std::int64_t days = d / 86400000;
  const float hours = static_cast<float>(d % 86400000) / 3600000.0f;
  const int h = static_cast<int>(hours);
  if (days != 0 && h != 0) {
    return std::to_string(days) + getLanguageStringWithKey("TXT_DAY_COMMA") + std::to_string(h) +
           getLanguageStringWithKey("TXT_HOURS");
  }
  if (days != 0) return std::to_string(days) + getLanguageStringWithKey("TXT_DAYS");
  if (h != 0) return std::to_string(h) + getLanguageStringWithKey("TXT_HOURS");
  return std::to_string(static_cast<int>(hours * 60.0)) + getLanguageStringWithKey("TXT_MINUTES");
}

// --- text, numbers and lists ---

std::string Common::convertIntToString(int value) { return std::to_string(value); }

std::int64_t Common::convertStringToLongLong(const std::string& text) {
  // strtoll skips leading spaces, stops at the first character that cannot
  // continue the number and clamps on overflow.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int64_t>(v);
}

int Common::convertStringToInt(const std::string& text) {
  const std::int64_t v = convertStringToLongLong(text);
  // Clamped before the cast, which would otherwise wrap: "3000000000" gives 2147483647, not a
  // negative number.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Text without a number becomes 0 and is not skipped, so each result keeps the position of its
// source.
std::vector<int> Common::convertStringsToInt(const std::vector<std::string>& texts) {
  std::vector<int> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(convertStringToInt(t));
  return out;
}

// Only the word "true", in any letter case, counts; "1" or " true" with a space is false.
bool Common::to_bool(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "true";
}

std::string Common::convertListCardToString(const std::vector<int>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(ids[i]);
  }
  return out;
}

// Empty pieces between separators are kept, but a separator at the end adds none: "a,,b," gives
// "a", "" and "b". An empty text gives an empty list.
std::vector<std::string> Common::split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return out;
}

std::string Common::replace(std::string text, char what, const std::string& with) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == what) {
      // The inserted text is not scanned again, so it may itself contain the replaced character.
      out += with;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool Common::iequals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Capital of the lower-case Latin letters a Vietnamese text can hold; any
// other code point is its own.
char32_t upperLatin(char32_t cp) {
  // 0xF7 is the division sign, which sits among the letters but has no capital.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // à..þ
  switch (cp) {
    case 0x103: return 0x102;  // ă
    case 0x111: return 0x110;  // đ
    case 0x129: return 0x128;  // ĩ
    case 0x169: return 0x168;  // ũ
    case 0x1A1: return 0x1A0;  // ơ
    case 0x1B0: return 0x1AF;  // ư
    default: break;
  }
  // Ạ..ỹ: capital and small letters alternate, capital first.
  if (cp >= 0x1EA0 && cp <= 0x1EF9 && (cp & 1) != 0) return cp - 1;
  return cp;
}

}  // namespace

std::string Common::toUpperKey(std::string text) {
  // Every capital here takes as many bytes as its small letter, so the text
  // is rewritten in place; bytes of a broken sequence are left as they are.
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c0 = static_cast<unsigned char>(text[i]);
    if (c0 < 0x80) {
      if (c0 >= 'a' && c0 <= 'z') text[i] = static_cast<char>(c0 - 'a' + 'A');
      ++i;
      continue;
    }
    // Two-byte characters, U+0080 to U+07FF. The bounds test comes before the read, so a sequence
    // cut off at the end is left alone. For example, đ is C4 91, code point 0x111; its capital
    // 0x110 is written as C4 90.
    if (c0 >= 0xC2 && c0 <= 0xDF && i + 1 < n && isContinuation(static_cast<unsigned char>(text[i + 1]))) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      const char32_t up = upperLatin((char32_t(c0 & 0x1F) << 6) | (c1 & 0x3F));
      text[i] = static_cast<char>(0xC0 | (up >> 6));
      text[i + 1] = static_cast<char>(0x80 | (up & 0x3F));
      i += 2;
      continue;
    }
    // Lead byte E1 covers U+1000 to U+1FFF, which includes Ạ..ỹ. The capital stays in that range,
    // so only the last two bytes change: ạ, E1 BA A1, becomes E1 BA A0.
    if (c0 == 0xE1 && i + 2 < n && isContinuation(static_cast<unsigned char>(text[i + 1])) &&
        isContinuation(static_cast<unsigned char>(text[i + 2]))) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      const auto c2 = static_cast<unsigned char>(text[i + 2]);
      const char32_t up = upperLatin((char32_t(c0 & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (c2 & 0x3F));
      text[i + 1] = static_cast<char>(0x80 | ((up >> 6) & 0x3F));
      text[i + 2] = static_cast<char>(0x80 | (up & 0x3F));
      i += 3;
      continue;
    }
    // Other sequences pass through byte by byte, since their continuation bytes match no branch
    // above.
    ++i;
  }
  return text;
}

void Common::utf8substr(const std::string& text, int n, std::string& out) {
  // Byte index of the n-th character's lead byte, if there is one.
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isUtf8Lead(static_cast<unsigned char>(text[i]))) continue;
    ++seen;
    // With n = 3, "abcd" stops at the third lead byte, index 2, and gives "ab". The count starts
    // at 1, so an n of 0 or less never matches and the whole text is returned.
    if (seen == n) {
      // The text has n or more characters: keep the first n - 1.
      out = text.substr(0, i);
      return;
    }
  }
  out = text;
}

std::string Common::getDisplayNameSubText(const std::string& name) { return getSubText(name, 10); }

// A text of one word is limited in bytes, one with several words in characters through utf8substr.
// With limit 10, "abcdefghijkl" gives "abcdefghij..." and "one two three" gives its first nine
// characters, "one two t...".
std::string Common::getSubText(const std::string& text, int limit) {
  // A negative limit would turn into a huge size in the casts below.
  if (limit < 0) limit = 0;
  if (split(text, ' ').size() < 2) {
    if (text.size() <= static_cast<std::size_t>(limit)) return text;
    // The byte budget stays; the cut backs off to a character boundary.
    std::size_t cut = static_cast<std::size_t>(limit);
    while (cut > 0 && !isUtf8Lead(static_cast<unsigned char>(text[cut]))) --cut;
    return text.substr(0, cut) + "...";
  }
  std::string t;
  utf8substr(text, limit, t);
  // An equal size means that nothing was cut, so no dots are added.
  if (t.size() == text.size()) return text;
  return t + "...";
}

bool Common::containInList(const std::vector<int>& list, int value) {
  for (int v : list) {
    if (v == value) return true;
  }
  return false;
}

// Removes the first match only; later duplicates stay.
void Common::removeElement(std::vector<int>& list, int value) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == value) {
      list.erase(it);
      // The erase invalidates the iterator, so the loop must not go on.
      return;
    }
  }
}

void Common::swap(int& a, int& b) {
  const int t = a;
  a = b;
  b = t;
}
