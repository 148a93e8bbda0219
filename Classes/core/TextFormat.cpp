/*
 * Fills a printf-style text in two passes. parseSpecs first cuts the text into Spec records, and
 * matches pairs them in order with the arguments by kind and number. Only then does formatTextArgs
 * format each placeholder on its own, with a small format string rebuilt from its Spec, so
 * snprintf sees one checked value at a time.
 */
#include "TextFormat.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxWidthOrPrecision = 512;

enum class Conv { Literal, Integer, Unsigned, Char, Text, Real };

struct Spec {
  std::size_t begin = 0;  // index of '%'
  std::size_t end = 0;    // one past the conversion character
  Conv conv = Conv::Literal;
  // What stands between '%' and the length modifier, for example "-8.3".
  std::string flagsWidthPrecision;
  char letter = '%';
};

// Reads digits from i on and leaves i at the first character that is not one. No digits give 0 and
// success, so "%d" and "%.f" pass. The limit is tested after each digit, so value never exceeds
// 5129 (512 * 10 + 9) and cannot overflow.
bool readNumber(const std::string& f, std::size_t& i, int& value) {
  value = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    value = value * 10 + (f[i] - '0');
    if (value > kMaxWidthOrPrecision) return false;
    ++i;
  }
  return true;
}

// Parses every placeholder; false when one is malformed or refused.
bool parseSpecs(const std::string& f, std::vector<Spec>& specs) {
  specs.clear();
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    Spec s;
    s.begin = i;
    ++i;
    if (i < f.size() && f[i] == '%') {
      s.end = i + 1;
      s.conv = Conv::Literal;
      specs.push_back(s);
      continue;
    }
    const std::size_t fwpStart = i;
    while (i < f.size() && std::strchr("-+ #0", f[i]) != nullptr && f[i] != '\0') ++i;
    int n = 0;
    if (!readNumber(f, i, n)) return false;
    if (i < f.size() && f[i] == '$') return false;  // positional
    if (i < f.size() && f[i] == '.') {
      ++i;
      if (!readNumber(f, i, n)) return false;
    }
    // Cut out before the length modifiers are skipped, so they are left behind: "%05ld" gives "05"
    // and the letter 'd'.
    s.flagsWidthPrecision = f.substr(fwpStart, i - fwpStart);
    while (i < f.size() && std::strchr("hlLqjzt", f[i]) != nullptr && f[i] != '\0') ++i;
    // A text that ends inside a placeholder, such as "50%", is refused.
    if (i >= f.size()) return false;
    const char c = f[i];
    s.letter = c;
    switch (c) {
      case 'd': case 'i': s.conv = Conv::Integer; break;
      case 'u': case 'o': case 'x': case 'X': s.conv = Conv::Unsigned; break;
      case 'c': s.conv = Conv::Char; break;
      case 's': s.conv = Conv::Text; break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        s.conv = Conv::Real;
        break;
      default: return false;  // %n, %p, '*', unknown
    }
    s.end = i + 1;
    specs.push_back(s);
  }
  return true;
}

bool kindFits(Conv conv, const FormatArg& a) {
  switch (conv) {
    case Conv::Integer:
    case Conv::Unsigned:
    case Conv::Char: return a.isInteger();
    case Conv::Text: return a.kind() == FormatArg::Kind::Text;
    case Conv::Real: return a.kind() == FormatArg::Kind::Real;
    case Conv::Literal: return false;
  }
  return false;
}

bool matches(const std::string& format, const std::vector<FormatArg>& args, std::vector<Spec>& specs) {
  if (!parseSpecs(format, specs)) return false;
  std::size_t next = 0;
  for (const Spec& s : specs) {
    if (s.conv == Conv::Literal) continue;
    if (next >= args.size() || !kindFits(s.conv, args[next])) return false;
    ++next;
  }
  // Arguments left over are a mismatch too, just like missing ones.
  return next == args.size();
}

template <typename T>
void appendFormatted(std::string& out, const std::string& spec, T value) {
  char small[128];
  // snprintf returns the full length even when it cuts the output, so a result of up to 127
  // characters is done here and a longer one is formatted again at its exact size.
  const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(&big[0], big.size(), spec.c_str(), value);
  out.append(big.data(), static_cast<std::size_t>(n));
}

}  // namespace

bool formatMatches(const std::string& format, const std::vector<FormatArg>& args) {
  std::vector<Spec> specs;
  return matches(format, args, specs);
}

std::string formatTextArgs(const std::string& format, const std::vector<FormatArg>& args) {
  std::vector<Spec> specs;
  if (!matches(format, args, specs)) return format;
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  std::size_t pos = 0;
  std::size_t next = 0;
  for (const Spec& s : specs) {
    // Copies the plain text since the last placeholder. In "a%db" the Spec covers 1 to 3, so "a"
    // is copied here, pos becomes 3 and "b" is added after the loop.
    out.append(format, pos, s.begin - pos);
    pos = s.end;
    if (s.conv == Conv::Literal) {
      out.push_back('%');
      continue;
    }
    const FormatArg& a = args[next++];
    const std::string base = "%" + s.flagsWidthPrecision;
    switch (s.conv) {
      case Conv::Integer:
        // The value is widened to long long and the "ll" put in to match: "%5d" with 42 becomes
        // "%5lld" and prints three spaces and 42.
        appendFormatted(out, base + "ll" + s.letter, static_cast<long long>(a.asSigned()));
        break;
      case Conv::Unsigned:
        appendFormatted(out, base + "ll" + s.letter, static_cast<unsigned long long>(a.asUnsigned()));
        break;
      case Conv::Char:
        // Only the low byte of the argument is printed.
        appendFormatted(out, base + "c", static_cast<int>(static_cast<unsigned char>(a.asSigned())));
        break;
      case Conv::Text:
        appendFormatted(out, base + "s", a.text().c_str());
        break;
      case Conv::Real:
        appendFormatted(out, base + s.letter, a.real());
        break;
      case Conv::Literal:
        break;
    }
  }
  out.append(format, pos, std::string::npos);
  return out;
}
