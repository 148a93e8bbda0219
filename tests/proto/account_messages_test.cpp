// Wire checks of the account, economy and social messages: exact bytes of
// representative messages, required fields at every depth, repeated scalars
// in both encodings, and the presence of every message in the generated pool.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "friend.pb.h"
#include "instant_message.pb.h"
#include "lookup_game_history.pb.h"
#include "mail.pb.h"
#include "notification.pb.h"
#include "purchase_money.pb.h"
#include "quest_info.pb.h"
#include "update_user_info.pb.h"
#include "usdt.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;
using google::protobuf::util::MessageDifferencer;

// "08 01 1a" -> bytes; spaces are ignored.
std::string hexBytes(const std::string& hex) {
  // Works in two passes: the spaces go first, so the tables may group digits in any way, and then
  // each pair of digits becomes one byte. "08 ac 02" turns into the six digits 08ac02 and then
  // into three bytes.
  std::string out;
  std::string digits;
  for (char c : hex) {
    if (c != ' ') digits.push_back(c);
  }
  // The bound i + 1 < size keeps substr on whole pairs, so an unpaired last digit yields no byte.
  // An empty string gives empty bytes.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Gives one canonical spelling, lower case with single spaces, so that golden strings with their
// own grouping can be compared as text and a mismatch prints readably.
std::string toHex(const std::string& bytes) {
  std::ostringstream os;
  const char* sep = "";
  // The loop variable is unsigned because plain char may be signed. A byte such as 0xff would then
  // be negative, and c >> 4 would index before the start of kDigits.
  for (unsigned char c : bytes) {
    static const char kDigits[] = "0123456789abcdef";
    os << sep << kDigits[c >> 4] << kDigits[c & 15];
    sep = " ";
  }
  return os.str();
}

// Creates an empty message from its type name alone, which lets the tables below name types as
// text. The prototype belongs to the generated factory; New() makes a separate object that the
// caller owns. An unknown name gives nullptr, which the tests must check before use.
std::unique_ptr<Message> newMessage(const std::string& name) {
  const Descriptor* d = DescriptorPool::generated_pool()->FindMessageTypeByName(name);
  if (d == nullptr) return nullptr;
  return std::unique_ptr<Message>(MessageFactory::generated_factory()->GetPrototype(d)->New());
}

// ---------------------------------------------------------------------------
// Golden bytes

struct GoldenCase {
  // One row of the byte table. The name also becomes part of the test name, build makes a fresh
  // message on each call, and hex is read by hexBytes, so its spacing carries no meaning.
  const char* name;
  std::function<std::unique_ptr<Message>()> build;
  const char* hex;
};

// A record with two doubles inside a repeated field. Its length byte 1a is 26: 2 for the id, 9 for
// each double with its tag, 4 for 300000 with its tag and 2 for the promotion.
std::unique_ptr<Message> usdtCatalogue() {
  auto m = std::make_unique<BINUSDTConfigResponse>();
  m->set_responsecode(true);
  BINUSDTProduct* p = m->add_usdtproducts();
  p->set_pid(1);
  // 12.75 and 24500.5 are exact binary fractions, so their eight bytes can be written down without
  // rounding: 12.75 is 0x4029800000000000, sent lowest byte first.
  p->set_usdtvalue(12.75);
  p->set_cashvalue(300000);
  p->set_exchangerate(24500.5);
  p->set_promotion(10);
  m->set_wallettopup("TQx9");
  return m;
}

std::unique_ptr<Message> usdtPayoutEmptyWallet() {
  auto m = std::make_unique<BINUSDTExchangeRequest>();
  m->set_assetid(12);
  // Setting an empty string still marks the field as present, so it is sent as tag 12 and length
  // 00. Leaving the call out would drop both bytes.
  m->set_walletwithdraw("");
  return m;
}

// Two levels of nesting: the quest holds key and value pairs. Its length 2d is 45, made of 13
// bytes of own fields, 14 for the "cash" pair and 18 for the "cardProPer" pair, tags and lengths
// included.
std::unique_ptr<Message> questWithBonusArgs() {
  auto m = std::make_unique<BINQuestInfoResponse>();
  m->set_responsecode(true);
  BINQuest* q = m->add_quests();
  q->set_groupid(2);
  q->set_questid(5);
  q->set_questname("Win");
  q->set_currentpoint(3);
  q->set_targetpoint(3);
  BINMapFieldEntry* cash = q->add_args();
  cash->set_key("cash");
  cash->set_value("5000");
  BINMapFieldEntry* per = q->add_args();
  per->set_key("cardProPer");
  per->set_value("20");
  return m;
}

std::unique_ptr<Message> historyRequestMiniThreeCards() {
  auto m = std::make_unique<BINLookUpGameHistoryRequest>();
  m->set_zoneid(20);
  // An explicit zero is sent as "10 00", because these fields track presence and not just a value
  // that differs from the default.
  m->set_firstresult(0);
  m->set_maxresult(20);
  m->set_orderbyfield(-1);
  m->set_asc(false);
  BINMapFieldEntry* type = m->add_args();
  type->set_key("historyType");
  type->set_value("1");
  BINMapFieldEntry* cash = m->add_args();
  cash->set_key("isCash");
  cash->set_value("true");
  return m;
}

std::unique_ptr<Message> taiXiuSessionHistory() {
  auto m = std::make_unique<BINLookUpGameHistoryResponse>();
  m->set_responsecode(true);
  m->set_zoneid(17);
  BINGameHistory* h1 = m->add_histories();
  h1->set_first("1201");
  h1->set_second("3,4,6");
  // This row has just its first column, so it takes 6 bytes after its length, where the row before
  // it takes 13. Unset columns leave no trace on the wire.
  m->add_histories()->set_first("1202");
  BINMapFieldEntry* session = m->add_args();
  session->set_key("sessionId");
  session->set_value("1201");
  BINGameHistoryDetail* d = m->add_historiesdetail();
  d->set_first("5");
  d->set_second("100");
  d->set_third("0");
  return m;
}

std::unique_ptr<Message> plainCashTransfer() {
  auto m = std::make_unique<BINCashTransferRequest>();
  // 1050 needs two varint bytes, 9a 08: the low seven bits are 26 and the next group is 8, and 26
  // + 8 * 128 = 1050.
  m->set_cashvalue(1050);
  // The value is 2^32 + 5. If the id were cut to 32 bits anywhere it would become 5, so the five
  // bytes 85 80 80 80 10 prove that the full width is kept.
  m->set_targetuserid(INT64_C(4294967301));  // beyond 32 bits
  return m;
}

std::unique_ptr<Message> readMailWithWideId() {
  auto m = std::make_unique<BINReadedMailResponse>();
  m->set_responsecode(true);
  BINMail* mail = m->mutable_mail();
  // 3000000000 fits in 32 unsigned bits but not in a signed 32-bit integer, where it would turn
  // negative and take ten bytes instead of the five expected here.
  mail->set_mailid(INT64_C(3000000000));
  mail->set_senderusername("Admin");
  mail->set_readed(true);
  mail->set_attachitemquatity(50000);
  return m;
}

// The smallest nested reply: the record takes 10 bytes, 2 for the id 77 (4d) and 4 for each of the
// two short names.
std::unique_ptr<Message> foundUser() {
  auto m = std::make_unique<BINFindUserByIdResponse>();
  m->set_responsecode(true);
  BINUserInfo* u = m->mutable_userinfo();
  u->set_userid(77);
  u->set_username("an");
  u->set_displayname("An");
  return m;
}

std::unique_ptr<Message> cardPurchaseWithoutCaptcha() {
  auto m = std::make_unique<BINPurchaseMoneyRequest>();
  m->set_provider("VTT");
  m->set_cardserial("12345");
  m->set_cardpin("67890");
  // Both empty texts are set on purpose and appear as "22 00 2a 00". The comparison after parsing
  // would also notice if they came back as absent.
  m->set_securitykey("");
  m->set_captcha("");
  m->set_tocash(true);
  m->set_cardvalue(10000);
  return m;
}

std::unique_ptr<Message> emergencyNotice() {
  auto m = std::make_unique<BINEmergencyNotificationResponse>();
  m->set_responsecode(true);
  // Strings are never packed, so each of the two notifications carries its own tag 1a and its own
  // length.
  m->add_notifications("A");
  m->add_notifications("B");
  BINNews* n = m->add_headlines();
  // The tag is a required field of the headline. It may be empty but it must be set, or parsing
  // the bytes back would be refused.
  n->set_tag("");
  n->set_displayname("Lan");
  n->set_action("won");
  n->set_subject("5K");
  return m;
}

std::unique_ptr<Message> avatarEdit() {
  auto m = std::make_unique<BINUpdateUserInfoRequest>();
  BINEditingInfo* e = m->add_userinfos();
  // The record goes from tag 08 (field 1) straight to 1a (field 3): the field number between them
  // is not set and so takes no bytes.
  e->set_infofield(5);
  e->set_newvalue("100007");
  return m;
}

std::unique_ptr<Message> emoticonChat() {
  auto m = std::make_unique<BINInstantMessageRequest>();
  m->set_scope(2);
  m->set_zoneid(5);
  // An emoticon line sends its text as present but empty (1a 00), next to the emoticon id in field
  // 6 (30 03).
  m->set_instantmessage("");
  m->set_textemoticonid(3);
  return m;
}

std::unique_ptr<Message> chatDelivery() {
  auto m = std::make_unique<BINInstantMessageResponse>();
  m->set_responsecode(true);
  m->set_scope(2);
  m->set_senderusername("Binh");
  m->set_senderuserid(INT64_C(4294967301));
  m->set_instantmessage("hi");
  m->set_zoneid(5);
  m->set_roomindex(3);
  // Zero is set explicitly and is expected as "60 00", so a receiver can tell it from a missing
  // emoticon id.
  m->set_textemoticonid(0);
  m->set_colorcode("255,0,0");
  return m;
}

// GoogleTest finds this overload through the namespace of the argument's type, so it has to stay
// in the same namespace as GoldenCase. Without it a failing case would be printed as raw object
// bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// Adjacent string literals join into one string per row. The extra spaces set off nested records
// and are dropped by hexBytes. After a change to a builder, the length bytes of all enclosing
// records have to be counted again.
const GoldenCase kGolden[] = {
    // Doubles travel as 64-bit little-endian IEEE values (wire type 1).
    {"usdt catalogue", usdtCatalogue,
     "08 01"
     " 1a 1a  08 01  11 00 00 00 00 00 80 29 40  18 e0 a7 12"
     "        29 00 00 00 00 20 ed d7 40  30 0a"
     " 22 04 54 51 78 39"},
    {"usdt payout with empty wallet", usdtPayoutEmptyWallet, "08 0c 12 00"},
    {"quest bonus args", questWithBonusArgs,
     "08 01 1a 2d"
     "  08 02  18 05  22 03 57 69 6e  28 03  30 03"
     "  5a 0c  0a 04 63 61 73 68  12 04 35 30 30 30"
     "  5a 10  0a 0a 63 61 72 64 50 72 6f 50 65 72  12 02 32 30"},
    // -1 takes ten bytes; a false bool that was set is still written.
    {"history request", historyRequestMiniThreeCards,
     "08 14 10 00 18 14 20 ff ff ff ff ff ff ff ff ff 01 28 00"
     " 32 10 0a 0b 68 69 73 74 6f 72 79 54 79 70 65 12 01 31"
     " 32 0e 0a 06 69 73 43 61 73 68 12 04 74 72 75 65"},
    {"tai xiu session history", taiXiuSessionHistory,
     "08 01 18 11"
     " 22 0d 0a 04 31 32 30 31 12 05 33 2c 34 2c 36"
     " 22 06 0a 04 31 32 30 32"
     " 2a 11 0a 09 73 65 73 73 69 6f 6e 49 64 12 04 31 32 30 31"
     " 32 0b 0a 01 35 12 03 31 30 30 1a 01 30"},
    {"cash transfer without security", plainCashTransfer,
     "08 9a 08 10 85 80 80 80 10"},
    {"read mail", readMailWithWideId,
     "08 01 1a 13"
     "  08 80 bc c1 96 0b  1a 05 41 64 6d 69 6e  48 01  58 d0 86 03"},
    {"find user by id", foundUser,
     "08 01 1a 0a 08 4d 12 02 61 6e 1a 02 41 6e"},
    {"card purchase with empty captcha", cardPurchaseWithoutCaptcha,
     "0a 03 56 54 54 12 05 31 32 33 34 35 1a 05 36 37 38 39 30"
     " 22 00 2a 00 30 01 38 90 4e"},
    {"emergency notice", emergencyNotice,
     "08 01 1a 01 41 1a 01 42"
     " 22 10 0a 00 12 03 4c 61 6e 1a 03 77 6f 6e 22 02 35 4b"},
    {"avatar edit", avatarEdit, "0a 0a 08 05 1a 06 31 30 30 30 30 37"},
    {"emoticon chat line", emoticonChat, "08 02 10 05 1a 00 30 03"},
    // The sender id is compared with the user's own 64-bit id.
    {"chat delivery", chatDelivery,
     "08 01 18 02 22 04 42 69 6e 68 28 85 80 80 80 10 32 02 68 69"
     " 40 05 48 03 60 00 6a 07 32 35 35 2c 30 2c 30"},
};

class GoldenBytes : public ::testing::TestWithParam<GoldenCase> {};

// Writing and reading are checked separately against the same golden bytes. The parser is fed the
// expected bytes, not the ones just written, so a mistake shared by both directions cannot cancel
// itself out.
TEST_P(GoldenBytes, SerialisesToTheExpectedBytesAndParsesBack) {
  const GoldenCase& c = GetParam();
  std::unique_ptr<Message> built = c.build();
  const std::string expected = hexBytes(c.hex);

  std::string wire;
  ASSERT_TRUE(built->SerializeToString(&wire));
  EXPECT_EQ(toHex(wire), toHex(expected));
  // The size is computed apart from the writing, so it is compared with the golden length too.
  EXPECT_EQ(built->ByteSizeLong(), expected.size());

  // New() on an instance gives an empty message of the same concrete type, so this test needs no
  // knowledge of the type behind the Message pointer.
  std::unique_ptr<Message> parsed(built->New());
  ASSERT_TRUE(parsed->ParseFromString(expected));
  // Equals takes a field set to its default and an unset field as different, so the empty strings,
  // zeros and false values of the builders have to come back as present.
  EXPECT_TRUE(MessageDifferencer::Equals(*built, *parsed))
      << parsed->DebugString();
}

INSTANTIATE_TEST_SUITE_P(AccountMessages, GoldenBytes, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p) {
                             // Test names may hold just letters, digits and underscores, so "usdt
                             // catalogue" becomes usdt_catalogue. Two names that differ only in
                             // such characters would collide. The cast is needed because isalnum
                             // is undefined for negative values.
                             n.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           }
                           return n;
                         });

TEST(AccountMessageValues, DoublesKeepTheirExactBits) {
  // Rates are shown cut to whole numbers, so the fraction must survive.
  BINUSDTProduct p;
  // The id, the dollar value and the cash value are required fields. Without them the parse below
  // would fail before any double was compared.
  p.set_pid(1);
  // 0.1 has no exact binary form, so a passage through float would change it. That is why the
  // checks below use EXPECT_EQ and allow no tolerance.
  p.set_usdtvalue(0.1);
  p.set_cashvalue(1);
  p.set_exchangerate(-24500.9);
  BINUSDTProduct back;
  ASSERT_TRUE(back.ParseFromString(p.SerializeAsString()));
  EXPECT_EQ(back.usdtvalue(), 0.1);
  EXPECT_EQ(back.exchangerate(), -24500.9);
}

TEST(AccountMessageValues, AbsentRecordsReadAsDefaults) {
  // A successful captcha reply without its record reads as an empty
  // challenge, and an absent mail as a mail with every field absent.
  BINCaptchaResponse captcha;
  // The bytes hold the response code alone. The parse succeeds because the captcha record is
  // optional, although its own fields are required once it is there.
  ASSERT_TRUE(captcha.ParseFromString(hexBytes("08 01")));
  EXPECT_FALSE(captcha.has_captcha());
  // The getter of an unset record returns the shared default instance, never null, so this read is
  // valid and does not create the record.
  EXPECT_EQ(captcha.captcha().securitykey(), "");

  BINReadedMailResponse mail;
  // The reply carries a false code and a message of length zero. The message therefore counts as
  // present and empty, while the mail is absent.
  ASSERT_TRUE(mail.ParseFromString(hexBytes("08 00 12 00")));
  EXPECT_TRUE(mail.has_message());
  EXPECT_EQ(mail.message(), "");
  EXPECT_FALSE(mail.has_mail());
  // mailId is required, yet reading it through an absent mail is no error: required fields are
  // checked when a message is parsed, not when it is read.
  EXPECT_FALSE(mail.mail().has_mailid());
}

// ---------------------------------------------------------------------------
// Repeated scalars: written unpacked, read in both forms

struct RepeatedCase {
  // One repeated field in both encodings. The unpacked bytes serve twice, as input and as the
  // expected output. The values are held as 64 bits so that one table covers 32-bit and 64-bit
  // fields.
  const char* message;
  const char* field;
  const char* unpacked;
  const char* packed;
  std::vector<int64_t> values;
};

// In the first row the packed form is one tag, the length 3 and the varints 05 and ac 02, where ac
// 02 is 44 + 2 * 128 = 300. In the last row -1 takes ten bytes even in a 32-bit field, so the
// packed length is 0d: 3 for 100000 plus 10.
const RepeatedCase kRepeated[] = {
    {"BINDeleteMailRequest", "selectedMailIds", "08 05 08 ac 02", "0a 03 05 ac 02", {5, 300}},
    {"BINDeleteMailResponse", "deletedMailIds", "08 01 18 80 bc c1 96 0b 18 01",
     "08 01 1a 06 80 bc c1 96 0b 01", {INT64_C(3000000000), 1}},
    {"BINFilterAvatarResponse", "avatarIds", "08 01 18 a0 8d 06 18 ff ff ff ff ff ff ff ff ff 01",
     "08 01 1a 0d a0 8d 06 ff ff ff ff ff ff ff ff ff 01", {100000, -1}},
};

void PrintTo(const RepeatedCase& c, std::ostream* os) { *os << c.message << "." << c.field; }

class RepeatedScalars : public ::testing::TestWithParam<RepeatedCase> {};

TEST_P(RepeatedScalars, PackedAndUnpackedReadAlikeAndUnpackedIsWritten) {
  const RepeatedCase& c = GetParam();
  std::unique_ptr<Message> fromUnpacked = newMessage(c.message);
  std::unique_ptr<Message> fromPacked = newMessage(c.message);
  // Both messages come from the same name, so one null check answers for the two.
  ASSERT_NE(fromUnpacked, nullptr);
  ASSERT_TRUE(fromUnpacked->ParseFromString(hexBytes(c.unpacked)));
  ASSERT_TRUE(fromPacked->ParseFromString(hexBytes(c.packed)));

  // The descriptor knows fields by the name in the schema, such as selectedMailIds, and not by the
  // lower-case name of the C++ accessor.
  const FieldDescriptor* f = fromUnpacked->GetDescriptor()->FindFieldByName(c.field);
  ASSERT_NE(f, nullptr);
  // One descriptor and one reflection object serve both messages because they have the same type.
  const Reflection* r = fromUnpacked->GetReflection();
  // The sizes are asserted before the loop, since reading an element past the end through
  // reflection is not allowed.
  ASSERT_EQ(r->FieldSize(*fromUnpacked, f), static_cast<int>(c.values.size()));
  ASSERT_EQ(r->FieldSize(*fromPacked, f), static_cast<int>(c.values.size()));
  for (size_t i = 0; i < c.values.size(); ++i) {
    const int idx = static_cast<int>(i);
    // A reflection getter must match the C++ type of the field exactly, or protobuf aborts. Fields
    // that are not 64 bits wide are read as int32 and widened, which keeps -1 as -1.
    const int64_t a = f->cpp_type() == FieldDescriptor::CPPTYPE_INT64
                          ? r->GetRepeatedInt64(*fromUnpacked, f, idx)
                          : r->GetRepeatedInt32(*fromUnpacked, f, idx);
    const int64_t b = f->cpp_type() == FieldDescriptor::CPPTYPE_INT64
                          ? r->GetRepeatedInt64(*fromPacked, f, idx)
                          : r->GetRepeatedInt32(*fromPacked, f, idx);
    EXPECT_EQ(a, c.values[i]);
    EXPECT_EQ(b, c.values[i]);
  }
  // The message that was read from packed bytes is written again and has to come out unpacked: the
  // form of the input is not remembered, and the schema alone decides the output.
  EXPECT_EQ(toHex(fromPacked->SerializeAsString()), toHex(hexBytes(c.unpacked)));
}

INSTANTIATE_TEST_SUITE_P(AccountMessages, RepeatedScalars, ::testing::ValuesIn(kRepeated),
                         [](const ::testing::TestParamInfo<RepeatedCase>& info) {
                           // The name holds the message and not the field, so a second row for the
                           // same message would need a longer name to stay unique.
                           return std::string(info.param.message);
                         });

// ---------------------------------------------------------------------------
// Required fields at every depth

// Sets every required field of m (and of the records they hold) to a value.
void fillRequired(Message* m) {
  // Works through reflection so that one function fits every type in the tables. It goes down into
  // required records by calling itself. Optional and repeated fields stay untouched; buildAlong
  // adds those it needs.
  const Descriptor* d = m->GetDescriptor();
  const Reflection* r = m->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (!f->is_required()) continue;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(m, f, 1); break;
      case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(m, f, 1); break;
      case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(m, f, true); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(m, f, 1.5); break;
      case FieldDescriptor::CPPTYPE_STRING: r->SetString(m, f, "x"); break;
      // MutableMessage creates the record if it is absent, and the nested call then completes it.
      // An empty required record would leave the whole message incomplete.
      case FieldDescriptor::CPPTYPE_MESSAGE: fillRequired(r->MutableMessage(m, f)); break;
      // A required field of another type is reported here by name, instead of showing up later as
      // a puzzling parse failure.
      default: ADD_FAILURE() << "unexpected type of " << f->full_name(); break;
    }
  }
}

std::vector<std::string> splitPath(const std::string& path) {
  // "numbers.providers.providerId" gives three parts. An empty path gives none, and buildAlong
  // then returns its null pair.
  std::vector<std::string> parts;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '.')) parts.push_back(part);
  return parts;
}

// Builds a complete message of the given type with one record along each
// step of path, and returns the record holding the last step and its field.
std::pair<Message*, const FieldDescriptor*> buildAlong(Message* root, const std::string& path) {
  // Each level is filled before the walk goes below it, so the message is complete at every step.
  // For "captcha.securityKey" the root is filled, the captcha is created and filled, and the pair
  // (captcha, securityKey) comes back. The returned pointer belongs to root and lives no longer
  // than it.
  fillRequired(root);
  Message* cur = root;
  const std::vector<std::string> parts = splitPath(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const FieldDescriptor* f = cur->GetDescriptor()->FindFieldByName(parts[i]);
    if (f == nullptr) return {nullptr, nullptr};
    // The last step is handed back as it is. A required field has been set by fillRequired
    // already, while a repeated one is still empty, and OptionalRows adds its row itself.
    if (i + 1 == parts.size()) return {cur, f};
    // Only a record can be descended into. A path that goes through a plain value yields the null
    // pair, which the tests report along with the path.
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return {nullptr, nullptr};
    const Reflection* r = cur->GetReflection();
    // A repeated step gains exactly one row, which errorPath relies on for its index. For a
    // required record such as senderUser, MutableMessage returns the one already there, and
    // filling it again sets the same values.
    cur = f->is_repeated() ? r->AddMessage(cur, f) : r->MutableMessage(cur, f);
    fillRequired(cur);
  }
  return {nullptr, nullptr};
}

// The error path protobuf reports: "numbers[0].providers[0].number".
std::string errorPath(const Message& root, const std::string& path) {
  // Follows the types and not the data, so it also works once the field has been cleared. The path
  // must be valid, which buildAlong has established by then, as the lookup result is used without
  // a check.
  std::string out;
  const Descriptor* d = root.GetDescriptor();
  const std::vector<std::string> parts = splitPath(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const FieldDescriptor* f = d->FindFieldByName(parts[i]);
    if (!out.empty()) out += ".";
    out += parts[i];
    if (i + 1 < parts.size()) {
      // The index is 0 because buildAlong adds a single row per repeated step. The last name gets
      // no index, so "headlines.tag" becomes "headlines[0].tag", while "captcha.securityKey" stays
      // as it is.
      if (f->is_repeated()) out += "[0]";
      d = f->message_type();
    }
  }
  return out;
}

struct RequiredCase {
  // In kOptionalRows the same struct is used with another meaning of the path: there its last step
  // names the repeated field that receives an empty row.
  const char* message;
  const char* path;  // dotted field names down to the required field removed
};

// The paths go from one step, the response code itself, to four steps under numbers.
// "requestFriends.senderUser" removes a whole required record, and the next row removes a field
// inside that record.
const RequiredCase kRequired[] = {
    {"BINCaptchaResponse", "responseCode"},
    {"BINCaptchaResponse", "captcha.securityKey"},
    {"BINCaptchaResponse", "captcha.captchaChallenge"},
    {"BINSmsConfigResponse", "numbers.number"},
    {"BINSmsConfigResponse", "numbers.providers.providerId"},
    {"BINSmsConfigResponse", "numbers.providers.syntaxes.targetNumber"},
    {"BINSmsConfigResponse", "numbers.providers.syntaxes.syntaxId"},
    {"BINCardConfigResponse", "providers.providerId"},
    {"BINCardConfigResponse", "providers.products.cashValue"},
    {"BINGoldConfigResponse", "goldProducts.goldValue"},
    {"BINFilterMailResponse", "mails.mailId"},
    {"BINReadedMailResponse", "mail.mailId"},
    {"BINLookUpMoneyHistoryResponse", "moneyLogs.logId"},
    {"BINHeadLineResponse", "headlines.subject"},
    {"BINEmergencyNotificationResponse", "headlines.tag"},
    {"BINQuestInfoResponse", "quests.groupId"},
    {"BINQuestInfoResponse", "quests.questId"},
    {"BINAssetConfigResponse", "assets.active"},
    {"BINAssetConfigResponse", "assets.minAccountBalance"},
    {"BINAssetConfigResponse", "assets.trustedIndex"},
    {"BINUSDTConfigResponse", "usdtProducts.pId"},
    {"BINUSDTConfigResponse", "usdtProducts.usdtValue"},
    {"BINUSDTConfigResponse", "usdtProducts.cashValue"},
    {"BINIAPConfigResponse", "iapProducts.parValue"},
    {"BINAdsBonusConfigResponse", "bonuses.adsType"},
    {"BINRedeemGiftCodeHistoryResponse", "giftCodes.redeemTime"},
    {"BINRedeemGiftCodeHistoryResponse", "giftCodes.gold"},
    {"BINFilterAddFriendResponse", "requestFriends.senderUser"},
    {"BINFilterAddFriendResponse", "requestFriends.senderUser.userName"},
    {"BINViewUserInfoResponse", "userInfo.userId"},
    {"BINFilterTopUserResponse", "topUsers.userId"},
    {"BINFilterFriendResponse", "currentFriends.userName"},
    {"BINInstantMessageResponse", "responseCode"},
    {"BINInstantMessageHistoryResponse", "responseCode"},
    {"BINLookUpGameHistoryResponse", "responseCode"},
    {"BINPaymentStatusResponse", "responseCode"},
    {"BINUserVerifyResponse", "responseCode"},
    {"BINUserStatusResponse", "responseCode"},
};

void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.message << "." << c.path; }

class RequiredAtDepth : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredAtDepth, CompleteReplyParsesAndOneMissingFieldFailsIt) {
  const RequiredCase& c = GetParam();
  std::unique_ptr<Message> reply = newMessage(c.message);
  ASSERT_NE(reply, nullptr) << c.message;
  auto [holder, field] = buildAlong(reply.get(), c.path);
  ASSERT_NE(field, nullptr) << c.path;
  ASSERT_TRUE(field->is_required()) << field->full_name();

  // This is the control: the complete reply has to parse first, so that the later failure can be
  // put down to the one cleared field.
  std::unique_ptr<Message> check(reply->New());
  ASSERT_TRUE(check->ParseFromString(reply->SerializeAsString()))
      << check->InitializationErrorString();

  // Clearing drops the value and its presence. If the field is a record, everything inside it goes
  // too, and the error then names the record and not its fields.
  holder->GetReflection()->ClearField(holder, field);
  std::string partial;
  // The partial variant skips the check for required fields. The ordinary call expects a complete
  // message and trips an assertion in debug builds.
  ASSERT_TRUE(reply->SerializePartialToString(&partial));

  std::unique_ptr<Message> parsed(reply->New());
  EXPECT_FALSE(parsed->ParseFromString(partial));
  // The same bytes are read once more without the required check. Success shows that they are well
  // formed and that only completeness made the strict parse fail.
  std::unique_ptr<Message> lenient(reply->New());
  ASSERT_TRUE(lenient->ParsePartialFromString(partial));
  // The error string lists all missing fields, so equality with one path also proves that nothing
  // else is missing.
  EXPECT_EQ(lenient->InitializationErrorString(), errorPath(*reply, c.path));
}

INSTANTIATE_TEST_SUITE_P(AccountMessages, RequiredAtDepth, ::testing::ValuesIn(kRequired),
                         [](const ::testing::TestParamInfo<RequiredCase>& info) {
                           std::string n = info.param.message;
                           n += "_";
                           // Dots are not allowed in test names, so "captcha.securityKey" ends in
                           // captcha_securityKey. The path is part of the name because many
                           // messages occur in several rows.
                           for (const char* p = info.param.path; *p; ++p) n.push_back(*p == '.' ? '_' : *p);
                           return n;
                         });

// Rows whose fields are all optional: an empty row must not break the reply.
const RequiredCase kOptionalRows[] = {
    {"BINPurchaseCashHistoryResponse", "purchaseHistories"},
    {"BINExchangeGoldHistoryResponse", "exchangeHistories"},
    {"BINExchangeAssetHistoryResponse", "exchangeHistories"},
    {"BINLookUpGameHistoryResponse", "histories"},
    {"BINLookUpGameHistoryResponse", "historiesDetail"},
    {"BINLookUpGameHistoryResponse", "args"},
    {"BINInstantMessageHistoryResponse", "instantMessages"},
    {"BINEventRacingRankResponse", "eventRacings.rankingInfos"},
    {"BINCashTransferHistoryResponse", "cashTransferHistories"},
    {"BINQuestInfoResponse", "quests.args"},
};

class OptionalRows : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(OptionalRows, EmptyRowParses) {
  const RequiredCase& c = GetParam();
  std::unique_ptr<Message> reply = newMessage(c.message);
  ASSERT_NE(reply, nullptr) << c.message;
  auto [holder, field] = buildAlong(reply.get(), c.path);
  ASSERT_NE(field, nullptr) << c.path;
  ASSERT_TRUE(field->is_repeated());
  // buildAlong stops at the repeated field, so the row is added here and left without any field.
  // On the wire it is just a tag and a zero length.
  Message* row = holder->GetReflection()->AddMessage(holder, field);
  EXPECT_EQ(row->ByteSizeLong(), 0u);

  std::unique_ptr<Message> parsed(reply->New());
  ASSERT_TRUE(parsed->ParseFromString(reply->SerializeAsString()))
      << parsed->InitializationErrorString();
  // Parsing alone is not enough: the comparison makes sure that the empty row is still there and
  // was not dropped.
  EXPECT_TRUE(MessageDifferencer::Equals(*reply, *parsed));
}

INSTANTIATE_TEST_SUITE_P(AccountMessages, OptionalRows, ::testing::ValuesIn(kOptionalRows),
                         [](const ::testing::TestParamInfo<RequiredCase>& info) {
                           std::string n = info.param.message;
                           n += "_";
                           for (const char* p = info.param.path; *p; ++p) n.push_back(*p == '.' ? '_' : *p);
                           return n;
                         });

// ---------------------------------------------------------------------------
// Descriptors

// The listed messages of one group: file -> message names.
std::map<std::string, std::set<std::string>> listedFiles(const std::string& list) {
  // Each line holds a file name and a message name separated by white space. Blank lines and lines
  // starting with # are skipped. The set absorbs repeated lines, so a duplicate in a list goes
  // unnoticed here.
  std::map<std::string, std::set<std::string>> files;
  std::ifstream in(std::string(VELKRO_PROTO_MESSAGE_LISTS) + "/" + list);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a map. A list that cannot be opened records a failure and gives an empty map.
  EXPECT_TRUE(in.good()) << list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file, name;
    fields >> file >> name;
    files[file].insert(name);
  }
  return files;
}

// The role is told from the end of the name alone: BINQuestInfoResponse is a reply, and BINQuest,
// having neither ending, is a record.
enum class Role { kRequest, kReply, kRecord };

Role roleOf(const std::string& name) {
  auto endsWith = [&](const std::string& suffix) {
    // The length is tested first because the sizes are unsigned: for a name shorter than the
    // suffix the subtraction would wrap round to a huge position and compare would throw.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith("Request")) return Role::kRequest;
  if (endsWith("Response")) return Role::kReply;
  return Role::kRecord;
}

struct RoleCount {
  int requests = 0;
  int replies = 0;
  int records = 0;
  void add(const std::string& name) {
    switch (roleOf(name)) {
      case Role::kRequest: ++requests; break;
      case Role::kReply: ++replies; break;
      case Role::kRecord: ++records; break;
    }
  }
};

TEST(AccountDescriptors, EachFileHoldsExactlyItsListedMessages) {
  const auto files = listedFiles("account_economy_social.txt");
  // The number of files is asserted before the loop, so an empty or shortened list cannot pass by
  // having little to compare.
  ASSERT_EQ(files.size(), 23u);
  RoleCount count;
  for (const auto& [file, names] : files) {
    SCOPED_TRACE(file);
    const FileDescriptor* fd = DescriptorPool::generated_pool()->FindFileByName(file);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->enum_type_count(), 0);
    std::set<std::string> found;
    for (int i = 0; i < fd->message_type_count(); ++i) {
      // Nested types are ruled out because the loop sees only top-level messages. A nested one
      // would otherwise escape the comparison with the list.
      EXPECT_EQ(fd->message_type(i)->nested_type_count(), 0) << fd->message_type(i)->name();
      found.insert(fd->message_type(i)->name());
    }
    // Comparing whole sets catches both directions, a listed message that the file lacks and a
    // message in the file that nobody listed.
    EXPECT_EQ(found, names);
    for (const std::string& n : names) count.add(n);
  }
  // The three numbers add up to 140 messages. A new message in this group needs its line in the
  // list and a new number here, and the totals of the whole protocol change as well.
  EXPECT_EQ(count.requests, 55);
  EXPECT_EQ(count.replies, 58);
  EXPECT_EQ(count.records, 27);
}

// The generated files of the protocol: those registered without a folder
// (the runtime's own files live under google/protobuf/).
std::vector<const FileDescriptor*> protocolFiles() {
  std::vector<std::string> names;
  // Generated descriptors are built on demand, so the pool cannot be asked for its contents. The
  // database behind it knows all registered file names, and looking each one up then builds its
  // descriptor.
  EXPECT_TRUE(DescriptorPool::internal_generated_database()->FindAllFileNames(&names));
  std::vector<const FileDescriptor*> files;
  for (const std::string& n : names) {
    if (n.find('/') != std::string::npos) continue;
    const FileDescriptor* fd = DescriptorPool::generated_pool()->FindFileByName(n);
    // A file that cannot be built is left out here, and the file count in the test below would
    // then be short.
    if (fd != nullptr) files.push_back(fd);
  }
  return files;
}

TEST(AccountDescriptors, WholeProtocolHas64FilesAnd248Messages) {
  const std::vector<const FileDescriptor*> files = protocolFiles();
  RoleCount count;
  std::set<std::string> seen;
  for (const FileDescriptor* fd : files) {
    for (int i = 0; i < fd->message_type_count(); ++i) {
      const std::string& n = fd->message_type(i)->name();
      // insert reports false for a name seen before, so two files that declare the same message
      // name are caught here.
      EXPECT_TRUE(seen.insert(n).second) << n;
      // rfind with position 0 can match only at the very start, which makes it a prefix test that
      // does not search the rest of the name.
      EXPECT_EQ(n.rfind("BIN", 0), 0u) << n;
      count.add(n);
    }
  }
  EXPECT_EQ(files.size(), 64u);
  EXPECT_EQ(seen.size(), 248u);
  // The roles have to add up to the total: 99 + 105 + 44 = 248.
  EXPECT_EQ(count.requests, 99);
  EXPECT_EQ(count.replies, 105);
  EXPECT_EQ(count.records, 44);

  // Every message of the pool is named in one of the catalogue lists, so the
  // lists and the pool cannot drift apart.
  std::set<std::string> listed;
  // The directory is read in no particular order, which does not matter because the names are
  // merged into one set. A new list is picked up by its .txt ending alone.
  for (const auto& entry : std::filesystem::directory_iterator(VELKRO_PROTO_MESSAGE_LISTS)) {
    if (entry.path().extension() != ".txt") continue;
    for (const auto& [file, names] : listedFiles(entry.path().filename().string())) {
      listed.insert(names.begin(), names.end());
    }
  }
  // This compares names without regard to their files. Whether a message sits in the right file is
  // checked for the account group in the test above.
  EXPECT_EQ(listed, seen);
}

}  // namespace
