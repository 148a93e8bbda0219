// Argument lists: the repeated `args` field of BINMapFieldEntry pairs that
// turn, rule-change, jar, history and many replies carry.
//
// Building keeps the order of the pairs and keeps duplicates: two pairs with
// the same key are both sent, in the order they were added, and every pair
// has both its key and its value present on the wire (an empty value too).
//
// Reading walks the list from first to last. Pairs without a key, and pairs
// whose key the reader does not ask for, are ignored. When a key occurs more
// than once the last pair wins, as it does for a reader that applies every
// match in order; findAll() gives every value when a reader needs them all.
//
// Value forms and the rules of the checked parsers:
//   decimal      optional '-', digits, range-checked for int32 / int64;
//                blanks (space, tab) around the number are allowed,
//                nothing else ("+5", "5x", "0x10", "" fail)
//   boolean      exactly "true" or "false"; flag() is the plain reader test:
//                true only for a present value "true"
//   list         pieces between separators (',' by default); the empty text
//                is the empty list, a separator at the very end adds no piece,
//                an empty piece inside the list is malformed for number lists
//   nested list  groups between outer separators (','), numbers inside a
//                group between inner separators ('-' or '|'); an empty group
//                is kept as an empty list
//   JSON         any JSON text, parsed without recursion so that deep nesting
//                cannot exhaust the stack; trailing garbage is malformed
//
// A malformed value never crashes: the parsers return a ParseResult that
// names the failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <google/protobuf/repeated_field.h>
#include <rapidjson/document.h>

#include "map_field_entry.pb.h"

namespace velkro {

enum class ParseStatus {
  kOk,
  kMissing,  // the key is not in the list
  kInvalid,  // the value is there but malformed or out of range
};

template <typename T>
class ParseResult {
 public:
  static ParseResult of(T value) { return ParseResult(std::move(value)); }
  static ParseResult missing(std::string error) {
    return ParseResult(ParseStatus::kMissing, std::move(error));
  }
  static ParseResult invalid(std::string error) {
    return ParseResult(ParseStatus::kInvalid, std::move(error));
  }

  bool ok() const { return status_ == ParseStatus::kOk; }
  explicit operator bool() const { return ok(); }
  ParseStatus status() const { return status_; }
  // Throws std::bad_optional_access when the parse failed.
  const T& value() const& { return value_.value(); }
  T&& value() && { return std::move(value_).value(); }
  T valueOr(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
  // Empty on success.
  const std::string& error() const { return error_; }

 private:
  explicit ParseResult(T value) : status_(ParseStatus::kOk), value_(std::move(value)) {}
  ParseResult(ParseStatus status, std::string error)
      : status_(status), error_(std::move(error)) {}

  ParseStatus status_;
  std::optional<T> value_;
  std::string error_;
};

using IntList = std::vector<std::int64_t>;
using NestedIntList = std::vector<IntList>;

// Value parsers, usable on any text (argument values, JSON members, ...).
ParseResult<std::int32_t> parseInt32(std::string_view text);
ParseResult<std::int64_t> parseInt64(std::string_view text);
ParseResult<bool> parseBool(std::string_view text);
std::vector<std::string> splitList(std::string_view text, char separator = ',');
ParseResult<IntList> parseIntList(std::string_view text, char separator = ',');
ParseResult<NestedIntList> parseNestedIntList(std::string_view text, char outer = ',',
                                              char inner = '-');
ParseResult<rapidjson::Document> parseJson(std::string_view text);

// Decimal numbers joined by the separator; the empty list gives "".
std::string joinIntList(const IntList& values, char separator = ',');

class ArgumentListBuilder {
 public:
  ArgumentListBuilder& add(std::string_view key, std::string_view value);
  ArgumentListBuilder& addInt(std::string_view key, std::int64_t value);
  ArgumentListBuilder& addBool(std::string_view key, bool value);
  template <typename Int>
  ArgumentListBuilder& addIntList(std::string_view key, const std::vector<Int>& values,
                                  char separator = ',') {
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>,
                  "a number list holds integers");
    return add(key, joinIntList(IntList(values.begin(), values.end()), separator));
  }

  const std::vector<BINMapFieldEntry>& pairs() const { return pairs_; }
  std::vector<BINMapFieldEntry> release() { return std::move(pairs_); }
  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return pairs_.size(); }

 private:
  std::vector<BINMapFieldEntry> pairs_;
};

// Appends the pairs to a message's args in vector order, copying key and
// value with the string setters (both marked present).
void appendArguments(const std::vector<BINMapFieldEntry>& pairs,
                     google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args);

// A read-only view of an argument list. It refers to the strings of the
// entries it was made from: keep the message (or vector) alive while using it.
class ArgumentReader {
 public:
  explicit ArgumentReader(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args);
  explicit ArgumentReader(const std::vector<BINMapFieldEntry>& args);

  bool has(std::string_view key) const;
  // Value of the last pair with this key; an absent value reads as "".
  std::optional<std::string_view> find(std::string_view key) const;
  std::vector<std::string_view> findAll(std::string_view key) const;

  bool flag(std::string_view key) const;
  ParseResult<std::int32_t> getInt32(std::string_view key) const;
  ParseResult<std::int64_t> getInt64(std::string_view key) const;
  ParseResult<bool> getBool(std::string_view key) const;
  ParseResult<std::vector<std::string>> getStringList(std::string_view key,
                                                      char separator = ',') const;
  ParseResult<IntList> getIntList(std::string_view key, char separator = ',') const;
  ParseResult<NestedIntList> getNestedIntList(std::string_view key, char outer = ',',
                                              char inner = '-') const;
  ParseResult<rapidjson::Document> getJson(std::string_view key) const;

 private:
  template <typename Entries>
  void collect(const Entries& entries);

  std::vector<std::pair<std::string_view, std::string_view>> pairs_;
};

}  // namespace velkro
