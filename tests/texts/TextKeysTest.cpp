/*
 * Tests the code that merges text fragments into one language file, scans C++ source for the keys
 * it uses and checks those keys against the texts. The merge tests hand fragments straight to
 * mergeFragments and parse the written file again with rapidjson. The scan tests share a fixture
 * that fills a type table from a sample header and proto before any source is scanned; the
 * resulting SourceScan then feeds checkKeys and usedKeys. Problems come back as message strings,
 * so the tests search them for telling parts.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextKeys.h"

namespace {

using texts::ArgKind;

// Substring search over all messages, so a test can name the part that matters and ignore the
// order of the errors. An empty list mentions nothing.
bool mentions(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(MergeFragments, JoinsTheFragmentsInKeyOrderAndWritesUtf8AsItIs) {
  std::vector<std::string> errors;
  const texts::Texts merged = texts::mergeFragments(
      {{"lobby.json", R"({"TXT_COIN": "Xu", "SELECT_GAME": "Chọn trò chơi"})"}, {"core.json", R"({"TXT_DAYS": " ngày"})"}},
      errors);
  EXPECT_TRUE(errors.empty());
  const std::string file = texts::writeLanguageFile(merged);
  EXPECT_NE(file.find("\"SELECT_GAME\": \"Chọn trò chơi\""), std::string::npos) << file;
  // The first fragment gives TXT_COIN before SELECT_GAME, so this order can only come from sorting
  // by key, not from keeping the input order.
  EXPECT_LT(file.find("SELECT_GAME"), file.find("TXT_COIN"));
  EXPECT_LT(file.find("TXT_COIN"), file.find("TXT_DAYS"));
  rapidjson::Document doc;
  doc.Parse(file.c_str());
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(doc.MemberCount(), 3u);
  // The leading space is part of the text and has to survive the merge, the writing and the
  // parsing.
  EXPECT_STREQ(doc["TXT_DAYS"].GetString(), " ngày");
}

TEST(MergeFragments, RefusesWhatWouldLoseOrHideAText) {
  struct Case {
    const char* what;
    std::vector<texts::Fragment> fragments;
    const char* error;
  };
  // Each row breaks one rule and names a part of the expected message. In the last row, byte C4
  // opens a two-byte UTF-8 sequence, but a closing quote follows instead of a continuation byte.
  const Case cases[] = {
      {"a key in two fragments", {{"a.json", R"({"TXT_OK": "Đồng ý"})"}, {"b.json", R"({"TXT_OK": "OK"})"}},
       "b.json: \"TXT_OK\" is given twice (also in a.json)"},
      {"a key twice in one fragment", {{"a.json", R"({"TXT_OK": "Đồng ý", "TXT_OK": "OK"})"}},
       "a.json: \"TXT_OK\" is given twice in it"},
      {"a number", {{"a.json", R"({"TXT_OK": 1})"}}, "\"TXT_OK\" is not a non-empty text"},
      {"an empty text", {{"a.json", R"({"TXT_OK": ""})"}}, "\"TXT_OK\" is not a non-empty text"},
      {"not an object", {{"a.json", R"(["TXT_OK"])"}}, "a.json: not a JSON object"},
      {"broken JSON", {{"a.json", R"({"TXT_OK": "x",})"}}, "a.json: not valid JSON"},
      {"bytes that are not UTF-8", {{"a.json", "{\"TXT_OK\": \"\xC4\"}"}}, "a.json: not valid JSON in UTF-8"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    texts::mergeFragments(c.fragments, errors);
    EXPECT_TRUE(mentions(errors, c.error)) << c.what << ": " << (errors.empty() ? "no error" : errors.front());
  }
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These declarations give the scanner its types: return types let it classify call arguments,
    // and the parameter titleKey marks the place where showPopupFrom takes a key.
    types.addHeader(R"(
class Common {
 public:
  static Common* getInstance();
  int64_t getUserId();
  const std::string& getTitleGame() const;
  double getRate();
  static void showPopupFrom(const PopupFactory& factory, const std::string& titleKey, int type, int tab = 0);
};)");
    // The scanned code reads roomIndex through the lower-case accessor roomindex(), so the table
    // has to match the two spellings. The repeated field seats is there to show a kind that stays
    // unknown.
    types.addProto("message BINRoomPlay {\n  required int32 roomIndex = 1;\n  optional string roomName = 2;\n"
                   "  repeated int32 seats = 3;\n}\n");
  }

  texts::SourceScan scan(const std::string& source) {
    texts::SourceScan out;
    texts::scanSource("Classes/x/X.cpp", source, types, out);
    return out;
  }

  texts::TypeTable types;
};

TEST_F(ScanTest, FindsTheKeysInTheirSeveralForms) {
  const texts::SourceScan s = scan(R"(
// "TXT_IN_A_COMMENT" is no use
const Row rows[] = {{1, "TXT_USERNAME"}, {2, "OTP_TEXT"}};
void f() {
  label(kit::text("SETTING"));                 // no underscore, but handed to a lookup
  getLanguageStringWithKey("TXT_OK");
  Common::showPopupFrom(factory, "VIP", 1);      // a parameter that takes a key
  tab("VIP_LOOKING_TAB" == x);
  other("Plain text", "K");
  auto raw = R"x(TXT_RAW)x";
  /* "TXT_BLOCK_COMMENT" */
  if (name.empty()) return "TXT_REMIND1";
}
)");
  std::vector<std::string> keys;
  for (const texts::KeyUse& k : s.keys) keys.push_back(k.key);
  // Keys come in source order. The two names inside comments are absent, and so are "Plain text"
  // and "K", which neither look like keys nor go to a known lookup.
  EXPECT_EQ(keys, (std::vector<std::string>{"TXT_USERNAME", "OTP_TEXT", "SETTING", "TXT_OK", "VIP", "VIP_LOOKING_TAB",
                                             "TXT_RAW", "TXT_REMIND1"}));
  EXPECT_EQ(s.keys.front().line, 3);
  EXPECT_EQ(s.keys.back().line, 12);
}

TEST_F(ScanTest, KeysPutTogetherAtRunTimeAreReportedByTheirStart) {
  const texts::SourceScan s = scan(R"(
std::string a = std::string("TXT_TITLE_GAME_") + zone;
std::string b = "TXT_GAME_" + name;
std::string c = name + "TXT_AFTER";
)");
  // All three literals are joined to a variable with +, so none is a whole key. The third is
  // reported too, although its literal stands after the variable.
  ASSERT_EQ(s.builtPrefixes.size(), 3u);
  EXPECT_EQ(s.builtPrefixes[0].key, "TXT_TITLE_GAME_");
  EXPECT_EQ(s.builtPrefixes[1].key, "TXT_GAME_");
  EXPECT_EQ(s.builtPrefixes[2].key, "TXT_AFTER");
  EXPECT_TRUE(s.keys.empty());
}

TEST_F(ScanTest, FormattingCallsCarryTheKindsOfTheirArguments) {
  const texts::SourceScan s = scan(R"(
a = kit::textf("TXT_TABLE_ID", static_cast<long long>(common->getUserId()));
b = formatText(text("TXT_INVITE"), reply->inviterusername(), common->getTitleGame(),
               room.roomindex() + 1, room.seats(0), currency, 2.5, "x", name.c_str(), std::to_string(n));
c = formatText(getLanguageStringWithKey("TXT_RATE"), Common::getInstance()->getRate() * 100);
d = formatText(someFormat, 1);
)");
  // Three entries from four calls: someFormat is a variable, so the last call has no key to
  // record.
  ASSERT_EQ(s.formats.size(), 3u);
  EXPECT_EQ(s.formats[0].key, "TXT_TABLE_ID");
  EXPECT_EQ(s.formats[0].args, (std::vector<ArgKind>{ArgKind::Integer}));
  EXPECT_EQ(s.formats[1].key, "TXT_INVITE");
  // A call that spans two lines is reported at the line where it starts.
  EXPECT_EQ(s.formats[1].line, 3);
  // getTitleGame() is text by the sample header and roomindex() + 1 an integer by the proto.
  // inviterusername() is declared in neither, seats(0) is a repeated field and currency is a bare
  // variable, so these three stay Unknown.
  EXPECT_EQ(s.formats[1].args,
            (std::vector<ArgKind>{ArgKind::Unknown, ArgKind::Text, ArgKind::Integer, ArgKind::Unknown, ArgKind::Unknown,
                                  ArgKind::Real, ArgKind::Text, ArgKind::Text, ArgKind::Text}));
  // getRate() returns double, and multiplying it by 100 keeps the argument Real.
  EXPECT_EQ(s.formats[2].args, (std::vector<ArgKind>{ArgKind::Real}));
}

TEST_F(ScanTest, TheCheckNamesEveryKindOfProblem) {
  texts::CheckInput in;
  in.scan = scan(R"(
a = kit::textf("TXT_TABLE_ID", static_cast<long long>(id));
b = kit::textf("TXT_TWO", name, 3);
c = kit::textf("TXT_GUESSED", something, other);
d = kit::text("TXT_PLAIN");
e = kit::text("TXT_MISSING");
f = std::string("TXT_TITLE_GAME_") + zone;
g = std::string("TXT_BUILT_") + zone;
h = setting("KEY_LOGIN_TYPE");
)");
  // TXT_MISSING is left out on purpose, and of the two keys built from TXT_TITLE_GAME_ only PHOM
  // has a text. TXT_BUILT_ has no entry in builtKeys below, so its endings are unknown to the
  // check.
  in.texts = {{"TXT_TABLE_ID", "ID: %s"},
              {"TXT_TWO", "%s: %d"},
              {"TXT_GUESSED", "%d %s"},
              {"TXT_PLAIN", "100%"},
              {"TXT_TITLE_GAME_PHOM", "Phỏm"}};
  in.builtKeys = {{"TXT_TITLE_GAME_", {"PHOM", "POKER"}}};
  in.notKeys = {"KEY_LOGIN_TYPE"};
  const std::vector<std::string> errors = texts::checkKeys(in);
  EXPECT_TRUE(mentions(errors, "X.cpp:2: \"TXT_TABLE_ID\" is filled with (integer) but its text \"ID: %s\""));
  EXPECT_TRUE(mentions(errors, "X.cpp:6: \"TXT_MISSING\" has no text"));
  EXPECT_TRUE(mentions(errors, "\"TXT_PLAIN\" is only shown unfilled"));
  EXPECT_TRUE(mentions(errors, "X.cpp:8: a key is built from \"TXT_BUILT_\""));
  EXPECT_TRUE(mentions(errors, "\"TXT_TITLE_GAME_POKER\" has no text"));
  EXPECT_FALSE(mentions(errors, "TXT_TWO")) << "a text and a number fit";
  EXPECT_FALSE(mentions(errors, "TXT_GUESSED")) << "arguments of unknown kind may be anything";
  EXPECT_FALSE(mentions(errors, "KEY_LOGIN_TYPE"));
  // One error for each of the five expectations above; the exact count also catches a problem
  // reported twice.
  EXPECT_EQ(errors.size(), 5u);

  const std::vector<std::string> used = texts::usedKeys(in);
  // A built prefix counts as used with each of its listed endings, whether or not that key has a
  // text, while names in notKeys are left out.
  EXPECT_TRUE(std::find(used.begin(), used.end(), "TXT_TITLE_GAME_POKER") != used.end());
  EXPECT_TRUE(std::find(used.begin(), used.end(), "KEY_LOGIN_TYPE") == used.end());
}

TEST_F(ScanTest, TheCountOfArgumentsIsCheckedEvenWhenTheirKindsAreNot) {
  texts::CheckInput in;
  in.scan = scan("a = kit::textf(\"TXT_INVITE\", who, game, table);\nb = kit::textf(\"TXT_NONE\");\n");
  // TXT_INVITE has four placeholders but gets three arguments, and TXT_NONE has one but gets none.
  // Unknown kinds print as "?", and the mismatch is still an error.
  in.texts = {{"TXT_INVITE", "%s mời bạn chơi %s ở bàn %d, mức cược %d"}, {"TXT_NONE", "Không có %d"}};
  const std::vector<std::string> errors = texts::checkKeys(in);
  EXPECT_TRUE(mentions(errors, "\"TXT_INVITE\" is filled with (?, ?, ?)"));
  EXPECT_TRUE(mentions(errors, "\"TXT_NONE\" is filled with ()"));
}

TEST(KeyConfig, ReadsBuiltKeysAndNonKeysAndRefusesTheRest) {
  std::map<std::string, std::vector<std::string>> built;
  std::vector<std::string> notKeys;
  std::string error;
  // One setting per line: "built" takes a prefix and its endings, "not-a-key" a name. Text after #
  // and blank lines are skipped.
  ASSERT_TRUE(texts::parseKeyConfig("# comment\nbuilt TXT_GAME_ PHOM POKER  # the zones\n\nnot-a-key KEY_LOGIN_TYPE\n",
                                    built, notKeys, error))
      << error;
  EXPECT_EQ(built["TXT_GAME_"], (std::vector<std::string>{"PHOM", "POKER"}));
  EXPECT_EQ(notKeys, (std::vector<std::string>{"KEY_LOGIN_TYPE"}));
  built.clear();
  // A prefix without endings is refused, since it would stand for no key at all.
  EXPECT_FALSE(texts::parseKeyConfig("built TXT_GAME_\n", built, notKeys, error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_FALSE(texts::parseKeyConfig("\nmaybe TXT_X\n", built, notKeys, error));
  EXPECT_NE(error.find("line 2: unknown setting maybe"), std::string::npos);
}

}  // namespace
