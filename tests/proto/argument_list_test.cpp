// Argument lists: how pairs are built and sent, and how values are read back
// with checked parsing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ArgumentList.h"
#include "turn.pb.h"

namespace {

using velkro::ArgumentListBuilder;
using velkro::ArgumentReader;
using velkro::IntList;
using velkro::NestedIntList;
using velkro::ParseStatus;

// The 32-bit limits are held as 64-bit values because both expectations of a NumberCase have that
// type.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

struct NumberCase {
  // The text is a std::string and not a C string, so that a row can contain a zero character.
  std::string text;
  std::optional<std::int64_t> int32;  // nullopt: must fail
  std::optional<std::int64_t> int64;
};

// The rows come in groups: accepted spellings, values on both sides of each limit, and malformed
// texts. Leading zeros and surrounding white space are accepted, but a plus sign, inner spaces and
// trailing characters are not. 2147483648 is one above the 32-bit limit, so it fails as int32 and
// succeeds as int64.
TEST(ArgumentValues, DecimalNumbersAreRangeCheckedAndStrict) {
  const std::vector<NumberCase> cases = {
      {"0", 0, 0},
      {"-1", -1, -1},
      {"007", 7, 7},
      {" 42 ", 42, 42},
      {"\t7", 7, 7},
      {"2147483647", kInt32Max, kInt32Max},
      {"-2147483648", kInt32Min, kInt32Min},
      {"2147483648", std::nullopt, 2147483648LL},
      {"-2147483649", std::nullopt, -2147483649LL},
      {"1099511627776", std::nullopt, 1099511627776LL},
      {"9223372036854775807", std::nullopt, std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"5x", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"1,2", std::nullopt, std::nullopt},
      {std::string("1\0", 2), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const auto as32 = velkro::parseInt32(c.text);
    // The outcome is asserted before value() is called, because taking the value of a failed
    // result throws.
    ASSERT_EQ(as32.ok(), c.int32.has_value()) << as32.error();
    if (c.int32) {
      EXPECT_EQ(as32.value(), *c.int32);
    }
    if (!as32) {
      // A number that is out of range gets the same status as text that is no number at all.
      // kMissing is kept for absent keys.
      EXPECT_EQ(as32.status(), ParseStatus::kInvalid);
      EXPECT_FALSE(as32.error().empty());
    }
    const auto as64 = velkro::parseInt64(c.text);
    ASSERT_EQ(as64.ok(), c.int64.has_value()) << as64.error();
    if (c.int64) {
      EXPECT_EQ(as64.value(), *c.int64);
    }
  }
}

// Unlike numbers, truth values are not trimmed: " 42 " is read as 42, but " true" is refused.
// Other capitals and the digits 1 and 0 are refused as well.
TEST(ArgumentValues, BooleansAreExactlyTrueOrFalse) {
  const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
      {"true", true}, {"false", false}, {"TRUE", std::nullopt}, {"True", std::nullopt},
      {"1", std::nullopt}, {"0", std::nullopt}, {" true", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE("\"" + text + "\"");
    const auto result = velkro::parseBool(text);
    ASSERT_EQ(result.ok(), expected.has_value());
    if (expected) {
      EXPECT_EQ(result.value(), *expected);
    }
  }
}

// One separator at the end closes the list, so "1,2," gives two numbers. An empty piece anywhere
// else is an error, and "," alone counts as one empty piece and fails. Empty text is a valid empty
// list. A single bad or oversized number fails the whole list.
TEST(ArgumentValues, NumberLists) {
  struct Case {
    std::string text;
    char separator;
    std::optional<IntList> expected;
  };
  const std::vector<Case> cases = {
      {"", ',', IntList{}},
      {"5", ',', IntList{5}},
      {"1,2,52", ',', IntList{1, 2, 52}},
      {"-1,52", ',', IntList{-1, 52}},
      {"1, 2", ',', IntList{1, 2}},
      {"1,2,", ',', IntList{1, 2}},
      {"3;4", ';', IntList{3, 4}},
      {"1,,2", ',', std::nullopt},
      {",1", ',', std::nullopt},
      {",", ',', std::nullopt},
      {"1;2", ',', std::nullopt},
      {"1,x", ',', std::nullopt},
      {"1,99999999999999999999", ',', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const auto result = velkro::parseIntList(c.text, c.separator);
    ASSERT_EQ(result.ok(), c.expected.has_value()) << result.error();
    if (c.expected) {
      EXPECT_EQ(result.value(), *c.expected);
    }
  }
}

// The outer separator splits first, and each piece is then read as a list of its own. An empty
// outer piece is therefore an empty inner list: "1-2,,3" gives {1,2}, {} and {3}. "1--2" fails
// because the empty piece lies inside an inner list. Using one character for both levels is
// refused.
TEST(ArgumentValues, NestedNumberLists) {
  struct Case {
    std::string text;
    char outer;
    char inner;
    std::optional<NestedIntList> expected;
  };
  const std::vector<Case> cases = {
      {"5-9-13,20-21", ',', '-', NestedIntList{{5, 9, 13}, {20, 21}}},
      {"", ',', '-', NestedIntList{}},
      {"5", ',', '-', NestedIntList{{5}}},
      {"1-2,,3", ',', '-', NestedIntList{{1, 2}, {}, {3}}},
      {"1-2,", ',', '-', NestedIntList{{1, 2}}},
      {"1|2,3", ',', '|', NestedIntList{{1, 2}, {3}}},
      {"1-2|3-4", '|', '-', NestedIntList{{1, 2}, {3, 4}}},
      {"1--2", ',', '-', std::nullopt},
      {"1-x,2", ',', '-', std::nullopt},
      {"1-2", '-', '-', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const auto result = velkro::parseNestedIntList(c.text, c.outer, c.inner);
    ASSERT_EQ(result.ok(), c.expected.has_value()) << result.error();
    if (c.expected) {
      EXPECT_EQ(result.value(), *c.expected);
    }
  }
}

// The same splitting rule seen without numbers: only an empty piece at the very end is dropped.
// "a,,b" keeps its middle piece, "a," gives one piece, and "," gives one empty piece, while empty
// text gives none.
TEST(ArgumentValues, TextListsKeepInnerEmptyPieces) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {"", {}}, {",", {""}}, {"x y", {"x y"}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE("\"" + text + "\"");
    EXPECT_EQ(velkro::splitList(text), expected);
  }
}

TEST(ArgumentValues, JsonTexts) {
  // The last two rows nest arrays 100000 deep and more. A parser that calls itself for each level
  // could exhaust the stack on them. The unclosed one has to fail in the ordinary way, and the
  // closed one has to be accepted.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"item":["a"],"jarValue":5})", true},
      {"[1,2,3]", true},
      {R"("text")", true},
      {"", false},
      {"{", false},
      {R"({"a":1} trailing)", false},
      {"{'a':1}", false},
      {std::string(200000, '['), false},
      {std::string(100000, '[') + std::string(100000, ']'), true},
  };
  for (const auto& [text, ok] : cases) {
    // The trace is cut to 30 characters because two of the texts are 200000 characters long.
    SCOPED_TRACE(text.substr(0, 30));
    const auto result = velkro::parseJson(text);
    EXPECT_EQ(result.ok(), ok) << result.error();
    if (!ok) {
      EXPECT_FALSE(result.error().empty());
    }
  }
  const auto config = velkro::parseJson(R"({"item":["a"],"jarValue":5})");
  ASSERT_TRUE(config);
  // The type is asserted before the member is looked up, since indexing by name is valid on an
  // object only.
  ASSERT_TRUE(config.value().IsObject());
  EXPECT_EQ(config.value()["jarValue"].GetInt(), 5);
}

// Joining mirrors parseIntList: an empty list becomes empty text, which reads back as an empty
// list, and no separator is written after the last number.
TEST(ArgumentValues, JoinedNumberLists) {
  EXPECT_EQ(velkro::joinIntList({}), "");
  EXPECT_EQ(velkro::joinIntList({7}), "7");
  EXPECT_EQ(velkro::joinIntList({1, -2, 52}), "1,-2,52");
  EXPECT_EQ(velkro::joinIntList({5, 9}, '-'), "5-9");
}

TEST(ArgumentValues, AFailedResultHasNoValueToTake) {
  const auto result = velkro::parseInt32("x");
  // The cast to void marks the result as deliberately unused, since only the exception matters
  // here. valueOr is the way to read a failed result without one.
  EXPECT_THROW(static_cast<void>(result.value()), std::bad_optional_access);
  EXPECT_EQ(result.valueOr(-7), -7);
  EXPECT_EQ(velkro::parseInt32("3").valueOr(-7), 3);
}

// The builder keeps pairs in call order and does not merge equal keys, so passUp appears twice,
// first true and then false. A reader that takes the last pair would see false.
TEST(ArgumentBuilder, KeepsOrderDuplicatesAndEmptyValues) {
  const auto pairs = ArgumentListBuilder()
                         .add("turnCards", "1,2")
                         .addInt("isCash", -1)
                         .addBool("passUp", true)
                         .addBool("passUp", false)
                         .addIntList("cards", std::vector<int>{1, 2, 52})
                         .addIntList("none", std::vector<std::int64_t>{})
                         .add("big", std::to_string(std::numeric_limits<std::int64_t>::max()))
                         .release();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"turnCards", "1,2"}, {"isCash", "-1"}, {"passUp", "true"},  {"passUp", "false"},
      {"cards", "1,2,52"},  {"none", ""},     {"big", "9223372036854775807"},
  };
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(pairs.size(), expected.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pairs[i].has_key());
    // The pair for the empty list must have its value set to "", which is not the same as having
    // no value.
    EXPECT_TRUE(pairs[i].has_value());
    EXPECT_EQ(pairs[i].key(), expected[i].first);
    EXPECT_EQ(pairs[i].value(), expected[i].second);
  }
}

TEST(ArgumentBuilder, AppendsAfterExistingArgumentsInVectorOrder) {
  BINTurnRequest request;
  // This pair is there beforehand and has no value. Appending must leave it in front and
  // unchanged.
  request.add_args()->set_key("first");
  // "b" is added before "a" so that sorting by key, as a map would do, shows up as a wrong order.
  velkro::appendArguments(ArgumentListBuilder().add("b", "2").add("a", "1").pairs(),
                  request.mutable_args());
  ASSERT_EQ(request.args_size(), 3);
  EXPECT_EQ(request.args(0).key(), "first");
  EXPECT_EQ(request.args(1).key(), "b");
  EXPECT_EQ(request.args(2).key(), "a");
}

// A list as it may arrive from the server, with the awkward entries a reader
// has to live with.
std::vector<BINMapFieldEntry> awkwardList() {
  std::vector<BINMapFieldEntry> list;
  // A null pointer leaves the field unset, while "" sets it to empty text, so the list can hold
  // both kinds of pair. The reference from emplace_back is used before the next call, which may
  // move the elements.
  auto add = [&list](const char* key, const char* value) {
    BINMapFieldEntry& entry = list.emplace_back();
    if (key != nullptr) entry.set_key(key);
    if (value != nullptr) entry.set_value(value);
  };
  add("count", "1");
  add("count", "2");         // a later pair wins
  add(nullptr, "99");        // no key: ignored
  add("", "98");             // empty key: ignored
  add("noValue", nullptr);   // reads as ""
  add("passUp", "true");
  add("upper", "TRUE");
  add("cards", "4,8,12");
  add("groups", "5-9-13,20-21");
  add("bad", "12abc");
  // The value is 2^32, which needs more than 32 bits: the typed reads below expect it to fail as
  // int32 and to succeed as int64.
  add("wide", "4294967296");
  add("config", R"({"betSteps":"1,5,25,50"})");
  add("brokenConfig", "{");
  add("CaseKey", "1");
  return list;
}

TEST(ArgumentReader, LooksUpByExactKeyLastPairWinning) {
  const auto list = awkwardList();
  const ArgumentReader reader(list);
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // Keys are compared with their case, so "casekey" does not find "CaseKey". The empty key finds
  // nothing although the list has a pair with one, and "noValue" is found and reads as empty text.
  const std::vector<Case> cases = {
      {"count", "2"},       {"noValue", ""},        {"passUp", "true"},
      {"", std::nullopt},   {"absent", std::nullopt}, {"casekey", std::nullopt},
      {"CaseKey", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto found = reader.find(c.key);
    ASSERT_EQ(found.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(std::string(*found), *c.value);
    }
    EXPECT_EQ(reader.has(c.key), c.value.has_value());
  }
  // find gives the last of several equal keys, whereas findAll returns all their values in list
  // order.
  const auto all = reader.findAll("count");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], "1");
  EXPECT_EQ(all[1], "2");
}

// kMissing means that no pair has the key, and kInvalid that a pair was found but its text cannot
// be read as the type asked for. The type decides about empty text: "noValue" is invalid as a
// number but valid as a list, which is then empty.
TEST(ArgumentReader, TypedReadsTellMissingFromMalformed) {
  const auto list = awkwardList();
  const ArgumentReader reader(list);
  struct Case {
    const char* what;
    ParseStatus status;
    ParseStatus expected;
  };
  const std::vector<Case> cases = {
      {"int32 of a number", reader.getInt32("count").status(), ParseStatus::kOk},
      {"int32 of a missing key", reader.getInt32("absent").status(), ParseStatus::kMissing},
      {"int32 of trailing garbage", reader.getInt32("bad").status(), ParseStatus::kInvalid},
      {"int32 of a value beyond 32 bits", reader.getInt32("wide").status(),
       ParseStatus::kInvalid},
      {"int64 of the same value", reader.getInt64("wide").status(), ParseStatus::kOk},
      {"int32 of an empty value", reader.getInt32("noValue").status(), ParseStatus::kInvalid},
      {"bool of \"TRUE\"", reader.getBool("upper").status(), ParseStatus::kInvalid},
      {"bool of a missing key", reader.getBool("absent").status(), ParseStatus::kMissing},
      {"list of an empty value", reader.getIntList("noValue").status(), ParseStatus::kOk},
      {"list with garbage", reader.getIntList("bad").status(), ParseStatus::kInvalid},
      {"nested list", reader.getNestedIntList("groups").status(), ParseStatus::kOk},
      {"text list of a missing key", reader.getStringList("absent").status(),
       ParseStatus::kMissing},
      {"JSON object", reader.getJson("config").status(), ParseStatus::kOk},
      {"broken JSON", reader.getJson("brokenConfig").status(), ParseStatus::kInvalid},
      {"JSON of a missing key", reader.getJson("absent").status(), ParseStatus::kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.status, c.expected);
  }
  // The list holds count twice, as 1 and then as 2, so the typed read follows the same last-pair
  // rule as find.
  EXPECT_EQ(reader.getInt32("count").value(), 2);
  EXPECT_EQ(reader.getInt64("wide").value(), 4294967296LL);
  EXPECT_EQ(reader.getIntList("cards").value(), (IntList{4, 8, 12}));
  EXPECT_TRUE(reader.getIntList("noValue").value().empty());
  EXPECT_EQ(reader.getNestedIntList("groups").value(), (NestedIntList{{5, 9, 13}, {20, 21}}));
  // betSteps is a JSON string that contains commas, not a JSON array, so it is read as text.
  EXPECT_EQ(std::string(reader.getJson("config").value()["betSteps"].GetString()), "1,5,25,50");
  const auto bad = reader.getInt32("bad");
  // The message has to contain the key. The value "12abc" does not contain that word, so quoting
  // the value alone would not satisfy the check.
  EXPECT_NE(bad.error().find("bad"), std::string::npos) << bad.error();
}

// flag folds every other outcome into false: a missing key, empty text, a number and "TRUE" with
// capitals. A caller who must tell these apart needs getBool, which reports a status.
TEST(ArgumentReader, FlagIsTrueOnlyForThePresentTextTrue) {
  const auto list = awkwardList();
  const ArgumentReader reader(list);
  const std::vector<std::pair<const char*, bool>> cases = {
      {"passUp", true}, {"upper", false}, {"count", false}, {"noValue", false},
      {"absent", false},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(reader.flag(key), expected);
  }
}

TEST(ArgumentReader, ReadsWhatWasSentAfterTheWire) {
  BINTurnRequest request;
  request.set_zoneid(5);
  request.set_roomindex(0);
  velkro::appendArguments(ArgumentListBuilder()
                      .addIntList("turnCards", std::vector<int>{3, 17})
                      .addBool("passUp", false)
                      .addInt("bet", -20)
                      .pairs(),
                  request.mutable_args());
  // Serialising and parsing in between shows that the pairs survive as bytes. It also shows that
  // the reader accepts the repeated field of a message as well as the vector used above.
  BINTurnRequest received;
  ASSERT_TRUE(received.ParseFromString(request.SerializeAsString()));
  const ArgumentReader reader(received.args());
  EXPECT_EQ(reader.getIntList("turnCards").value(), (IntList{3, 17}));
  // getBool is used here instead of flag because flag would also be false if the pair had been
  // lost. With getBool a missing pair has no value, and taking it throws.
  EXPECT_FALSE(reader.getBool("passUp").value());
  EXPECT_EQ(reader.getInt64("bet").value(), -20);
}

}  // namespace
