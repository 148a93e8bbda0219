/*
 * Turns text argument values into numbers, booleans, lists and JSON, and writes such values back
 * as key/value pairs. Each keyed getter goes through ArgumentReader::find(), reports a missing key
 * at once, and otherwise gives the text to a parser or to splitList(). The list parsers work on
 * views into the input and send their pieces through the same decimal parser, so number rules are
 * identical for single values and lists. Failures travel as ParseResult values, with each level
 * adding its own context to the message. An ArgumentReader holds views rather than copies, so its
 * source entries must outlive it and stay unchanged.
 */
#include "ArgumentList.h"

#include <charconv>
#include <system_error>

#include <rapidjson/error/en.h>

namespace velkro {
namespace {

// Error texts quote the offending value, cut so that a huge value cannot
// blow up a log line.
std::string quoted(std::string_view text) {
  constexpr std::size_t kMaxQuoted = 40;
  std::string out = "\"";
  // substr() clamps the length, so short text passes whole; 41 characters give the first 40
  // followed by "...".
  out.append(text.substr(0, kMaxQuoted));
  if (text.size() > kMaxQuoted) out.append("...");
  out.append("\"");
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Pieces between separators: the empty text has none, a separator at the
// very end adds no piece, empty pieces inside are kept.
std::vector<std::string_view> splitViews(std::string_view text, char separator) {
  // The pieces are views into text and share its lifetime. For "1,,2," the result is "1", "", "2":
  // after the last comma start equals the size, so the loop ends without a fourth piece.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Succeeds only if the whole trimmed text is one number: " 42 " gives 42. Messages quote the
// untrimmed text, so stray blanks stay visible.
template <typename Int>
ParseResult<Int> parseDecimal(std::string_view text) {
  const std::string_view digits = trimBlanks(text);
  if (digits.empty()) return ParseResult<Int>::invalid("empty number " + quoted(text));
  Int value{};
  const char* first = digits.data();
  const char* last = first + digits.size();
  const auto [end, ec] = std::from_chars(first, last, value, 10);
  // Tested before the general failure so that "2147483648" read as int32 is reported as out of
  // range rather than as not a number.
  if (ec == std::errc::result_out_of_range) {
    return ParseResult<Int>::invalid("number out of range " + quoted(text));
  }
  // from_chars stops at the first character it cannot use and still reports success: "5x" yields 5
  // with end at the 'x'. Comparing end with last is what rejects such a tail.
  if (ec != std::errc() || end != last) {
    return ParseResult<Int>::invalid("not a decimal number " + quoted(text));
  }
  return ParseResult<Int>::of(value);
}

// All or nothing: the first bad piece discards the values read so far. "" gives an empty list and
// "1,2," gives 1 and 2, but "1,,2" fails on its empty piece, and " " fails because it is one blank
// piece.
ParseResult<IntList> parseIntPieces(std::string_view text, char separator) {
  IntList values;
  for (const std::string_view piece : splitViews(text, separator)) {
    auto number = parseInt64(piece);
    if (!number) return ParseResult<IntList>::invalid(number.error() + " in list " + quoted(text));
    values.push_back(number.value());
  }
  return ParseResult<IntList>::of(std::move(values));
}

template <typename T>
ParseResult<T> missingKey(std::string_view key) {
  return ParseResult<T>::missing("no argument " + quoted(key));
}

// Any failure comes out as kInvalid, so callers must handle a missing key first or its status
// would be lost. A success is moved through untouched, which a rapidjson::Document needs because
// it cannot be copied.
template <typename T>
ParseResult<T> withKey(ParseResult<T> result, std::string_view key) {
  if (result) return result;
  return ParseResult<T>::invalid("argument " + quoted(key) + ": " + result.error());
}

}  // namespace

ParseResult<std::int32_t> parseInt32(std::string_view text) {
  return parseDecimal<std::int32_t>(text);
}

ParseResult<std::int64_t> parseInt64(std::string_view text) {
  return parseDecimal<std::int64_t>(text);
}

// Unlike the number parsers this trims nothing and respects case, so " true" and "True" are both
// invalid.
ParseResult<bool> parseBool(std::string_view text) {
  if (text == "true") return ParseResult<bool>::of(true);
  if (text == "false") return ParseResult<bool>::of(false);
  return ParseResult<bool>::invalid("not \"true\" or \"false\": " + quoted(text));
}

std::vector<std::string> splitList(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (const std::string_view piece : splitViews(text, separator)) pieces.emplace_back(piece);
  return pieces;
}

ParseResult<IntList> parseIntList(std::string_view text, char separator) {
  return parseIntPieces(text, separator);
}

ParseResult<NestedIntList> parseNestedIntList(std::string_view text, char outer, char inner) {
  // With equal separators the outer split would consume every one of them, leaving no group with
  // more than one number.
  if (outer == inner) {
    return ParseResult<NestedIntList>::invalid("nested list separators must differ");
  }
  NestedIntList groups;
  // With ',' and '-', "1-2,,3" gives {1,2}, {}, {3}. A '-' inner separator rules out negative
  // numbers: "-5" splits into an empty piece and "5" and fails. With '|' as inner separator,
  // "-5|3" parses.
  for (const std::string_view group : splitViews(text, outer)) {
    auto values = parseIntPieces(group, inner);
    if (!values) {
      return ParseResult<NestedIntList>::invalid(values.error() + " in nested list " +
                                                 quoted(text));
    }
    groups.push_back(std::move(values).value());
  }
  return ParseResult<NestedIntList>::of(std::move(groups));
}

ParseResult<rapidjson::Document> parseJson(std::string_view text) {
  rapidjson::Document document;
  // Iterative parsing: nesting depth costs heap, not stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (document.HasParseError()) {
    return ParseResult<rapidjson::Document>::invalid(
        std::string("malformed JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
        " at offset " + std::to_string(document.GetErrorOffset()) + ")");
  }
  return ParseResult<rapidjson::Document>::of(std::move(document));
}

// The separator goes before every element except the first, so none trails. parseIntList() reads
// the result back if given the same separator, provided that is neither a digit nor '-'.
std::string joinIntList(const IntList& values, char separator) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out.append(std::to_string(values[i]));
  }
  return out;
}

ArgumentListBuilder& ArgumentListBuilder::add(std::string_view key, std::string_view value) {
  BINMapFieldEntry& entry = pairs_.emplace_back();
  entry.set_key(std::string(key));
  entry.set_value(std::string(value));
  return *this;
}

ArgumentListBuilder& ArgumentListBuilder::addInt(std::string_view key, std::int64_t value) {
  return add(key, std::to_string(value));
}

ArgumentListBuilder& ArgumentListBuilder::addBool(std::string_view key, bool value) {
  return add(key, value ? "true" : "false");
}

void appendArguments(const std::vector<BINMapFieldEntry>& pairs,
                     google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args) {
  // Existing entries in args stay in front; reserving for the combined size lets the pointer array
  // grow at most once.
  args->Reserve(args->size() + static_cast<int>(pairs.size()));
  for (const BINMapFieldEntry& pair : pairs) {
    BINMapFieldEntry* entry = args->Add();
    entry->set_key(pair.key());
    entry->set_value(pair.value());
  }
}

ArgumentReader::ArgumentReader(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args) {
  collect(args);
}

ArgumentReader::ArgumentReader(const std::vector<BINMapFieldEntry>& args) { collect(args); }

// Serves both constructors. The loop variable must remain a reference: the stored views point into
// the entry's own strings and would dangle if each entry were copied.
template <typename Entries>
void ArgumentReader::collect(const Entries& entries) {
  pairs_.reserve(static_cast<std::size_t>(entries.size()));
  for (const BINMapFieldEntry& entry : entries) {
    // An empty key is dropped like an absent one, so looking up "" finds nothing.
    if (!entry.has_key() || entry.key().empty()) continue;
    pairs_.emplace_back(entry.key(), entry.value());
  }
}

bool ArgumentReader::has(std::string_view key) const { return find(key).has_value(); }

std::optional<std::string_view> ArgumentReader::find(std::string_view key) const {
  // Searching backwards makes the last duplicate win: with a=1 then a=2, find("a") gives "2",
  // while findAll("a") gives "1", "2".
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

std::vector<std::string_view> ArgumentReader::findAll(std::string_view key) const {
  std::vector<std::string_view> values;
  for (const auto& [k, v] : pairs_) {
    if (k == key) values.push_back(v);
  }
  return values;
}

// A missing key and a malformed value both read as false; getBool() tells them apart.
bool ArgumentReader::flag(std::string_view key) const {
  const auto value = find(key);
  return value && *value == "true";
}

ParseResult<std::int32_t> ArgumentReader::getInt32(std::string_view key) const {
  const auto value = find(key);
  if (!value) return missingKey<std::int32_t>(key);
  // For key "n" with value "5x" the error reads: argument "n": not a decimal number "5x".
  return withKey(parseInt32(*value), key);
}

ParseResult<std::int64_t> ArgumentReader::getInt64(std::string_view key) const {
  const auto value = find(key);
  if (!value) return missingKey<std::int64_t>(key);
  return withKey(parseInt64(*value), key);
}

ParseResult<bool> ArgumentReader::getBool(std::string_view key) const {
  const auto value = find(key);
  if (!value) return missingKey<bool>(key);
  return withKey(parseBool(*value), key);
}

ParseResult<std::vector<std::string>> ArgumentReader::getStringList(std::string_view key,
                                                                    char separator) const {
  const auto value = find(key);
  if (!value) return missingKey<std::vector<std::string>>(key);
  // Splitting cannot fail, so no withKey() is needed. A present but empty value is a successful
  // empty list, distinct from kMissing.
  return ParseResult<std::vector<std::string>>::of(splitList(*value, separator));
}

ParseResult<IntList> ArgumentReader::getIntList(std::string_view key, char separator) const {
  const auto value = find(key);
  if (!value) return missingKey<IntList>(key);
  return withKey(parseIntList(*value, separator), key);
}

ParseResult<NestedIntList> ArgumentReader::getNestedIntList(std::string_view key, char outer,
                                                            char inner) const {
  const auto value = find(key);
  if (!value) return missingKey<NestedIntList>(key);
  // Equal separators are reported only when the key is present, since the lookup comes first.
  return withKey(parseNestedIntList(*value, outer, inner), key);
}

ParseResult<rapidjson::Document> ArgumentReader::getJson(std::string_view key) const {
  const auto value = find(key);
  if (!value) return missingKey<rapidjson::Document>(key);
  // A present but empty value is kInvalid, not kMissing, because empty text is not a JSON
  // document.
  return withKey(parseJson(*value), key);
}

}  // namespace velkro
