// The one way to fill a printf-style text that comes from outside the code
// (language texts above all). The placeholders of the text are checked
// against the kinds and the number of the arguments; a text that does not
// match is returned as it is, without substitution, and is never handed to
// printf with arguments it does not describe.
//
// Accepted placeholders: %d %i %u %o %x %X %c (integer arguments), %s
// (text arguments), %f %F %e %E %g %G %a %A (floating-point arguments) and
// %%, with flags "-+ #0", a width and a precision (up to 512 each) and any
// length modifier (ignored: the argument's own type decides). Refused: %n,
// %p, "*" widths, positional arguments and anything else.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Real, Text };

  template <typename T, typename std::enable_if<std::is_integral<T>::value && std::is_signed<T>::value,
                                                int>::type = 0>
  FormatArg(T v) : kind_(Kind::Signed), signed_(static_cast<std::int64_t>(v)) {}
  template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_signed<T>::value,
                                                int>::type = 0>
  FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(static_cast<std::uint64_t>(v)) {}
  template <typename T, typename std::enable_if<std::is_floating_point<T>::value, int>::type = 0>
  FormatArg(T v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}
  FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}

  Kind kind() const { return kind_; }
  bool isInteger() const { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
  std::int64_t asSigned() const {
    return kind_ == Kind::Signed ? signed_ : static_cast<std::int64_t>(unsigned_);
  }
  std::uint64_t asUnsigned() const {
    return kind_ == Kind::Unsigned ? unsigned_ : static_cast<std::uint64_t>(signed_);
  }
  double real() const { return real_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double real_ = 0;
  std::string text_;
};

// True when `format`'s placeholders match `args` one to one.
bool formatMatches(const std::string& format, const std::vector<FormatArg>& args);

// `format` filled with `args`, or `format` unchanged when they do not match.
std::string formatTextArgs(const std::string& format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string formatText(const std::string& format, const Args&... args) {
  return formatTextArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}
