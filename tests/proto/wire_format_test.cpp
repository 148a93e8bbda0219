// The bytes on the wire: what the server reads from our requests, and how our
// replies parse. Expected bytes are worked out by hand from the wire format.
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArgumentList.h"
#include "bet.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "initialize.pb.h"
#include "invite_to_play.pb.h"
#include "jar.pb.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "match_end.pb.h"
#include "ping.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// "08 01 'ok'": hex bytes, with quoted runs taken as literal text.
std::string wire(const std::string& spec) {
  // Each branch moves the index past what it consumed. Bytes need exactly two hex digits, and a
  // quoted run needs its closing quote and can't contain one. "12 02 'ok'" becomes the four bytes
  // 12 02 6F 6B.
  std::string out;
  for (std::size_t i = 0; i < spec.size();) {
    const char c = spec[i];
    if (c == ' ') {
      ++i;
    } else if (c == '\'') {
      const std::size_t end = spec.find('\'', i + 1);
      out.append(spec, i + 1, end - i - 1);
      i = end + 1;
    } else {
      // Two hex digits give 0 to 255; the cast keeps the bit pattern even where char is signed.
      out.push_back(static_cast<char>(std::stoi(spec.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

// Both sides of a byte comparison go through this, so a failure prints readable bytes. The loop
// variable has to be unsigned: a signed char of 0x80 or more would give a negative index into the
// digits. 0xAC splits into 10 and 12 and prints as "AC".
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Wraps a typed fill function in a factory that hides the message type, so tables can mix types. T
// must be named by the caller, as it can't be deduced from a generic lambda. The fill function is
// captured by value, and each call of the factory returns a fresh message.
template <typename T>
std::function<std::unique_ptr<Message>()> make(std::function<void(T&)> fill) {
  return [fill] {
    auto message = std::make_unique<T>();
    fill(*message);
    return std::unique_ptr<Message>(std::move(message));
  };
}

// The bytes serve twice: as the expected output of the built message and as the input of the
// parse.
struct GoldenCase {
  const char* what;
  std::function<std::unique_ptr<Message>()> build;
  std::string bytes;
};

const std::vector<GoldenCase>& goldenCases() {
  // Built on the first call and then kept, so the returned reference stays valid for the rest of
  // the run.
  static const std::vector<GoldenCase> cases = {
      {"request with the table address and one argument pair",
       make<BINTurnRequest>([](auto& m) {
         // A tag is the field number times 8 plus the wire type: 08 and 10 are varints in fields 1
         // and 2, and 1A is length-delimited field 3. The length 10 is hex for 16: 2 + 9 bytes for
         // the key and 2 + 3 for the value.
         m.set_zoneid(5);
         m.set_roomindex(2);
         velkro::appendArguments(velkro::ArgumentListBuilder().add("turnCards", "1,2").pairs(),
                         m.mutable_args());
       }),
       wire("08 05 10 02 1A 10 0A 09 'turnCards' 12 03 '1,2'")},
      {"empty argument list writes no args bytes",
       make<BINTurnRequest>([](auto& m) {
         m.set_zoneid(5);
         m.set_roomindex(2);
         velkro::appendArguments({}, m.mutable_args());
       }),
       wire("08 05 10 02")},
      {"duplicate keys both sent in order, an empty value still present",
       make<BINTurnRequest>([](auto& m) {
         // The pairs must not pass through a map, which would drop or reorder one. The second
         // entry is 5 bytes long because its empty value still takes a tag and a zero length.
         m.set_zoneid(5);
         m.set_roomindex(2);
         velkro::appendArguments(velkro::ArgumentListBuilder().add("a", "1").add("a", "").pairs(),
                         m.mutable_args());
       }),
       wire("08 05 10 02 1A 06 0A 01 'a' 12 01 '1' 1A 05 0A 01 'a' 12 00")},
      {"negative int32 takes ten bytes, a zero that was set is written",
       make<BINExitRoomRequest>([](auto& m) {
         // A negative int32 is sign-extended to 64 bits before encoding. At seven bits a byte that
         // takes nine FF bytes and a final 01.
         m.set_zoneid(-1);
         m.set_roomindex(0);
       }),
       wire("08 FF FF FF FF FF FF FF FF FF 01 10 00")},
      {"empty string that was set is written",
       make<BINEnterRoomRequest>([](auto& m) {
         m.set_zoneid(17);
         m.set_roomindex(3);
         // Optional fields track whether they were set, so an empty password goes out as 1A 00 and
         // is distinct from no password.
         m.set_password("");
       }),
       wire("08 11 10 03 1A 00")},
      {"repeated int64 written unpacked",
       make<BINInviteToRoomRequest>([](auto& m) {
         m.set_zoneid(17);
         m.set_roomindex(3);
         m.add_targetuserids(7);
         // 300 is 2 * 128 + 44. The low group 2C goes first with its continuation bit set, giving
         // AC, and then 02.
         m.add_targetuserids(300);
       }),
       wire("08 11 10 03 18 07 18 AC 02")},
      {"reply head",
       make<BINLogoutResponse>([](auto& m) {
         m.set_responsecode(true);
         m.set_message("ok");
       }),
       wire("08 01 12 02 'ok'")},
      {"false head and a false flag that was set",
       make<BINPingResponse>([](auto& m) {
         m.set_responsecode(false);
         m.set_disconnect(false);
       }),
       wire("08 00 18 00")},
      {"record inside a repeated field",
       make<BINJarResponse>([](auto& m) {
         m.set_responsecode(true);
         // The record's length 7 covers 08 19, 10 E8 07 and 18 01. The value 1000 is 7 * 128 +
         // 104, which gives E8 07.
         auto* jar = m.add_jarinfo();
         jar->set_gameid(25);
         jar->set_value(1000);
         jar->set_jartype(1);
       }),
       wire("08 01 2A 07 08 19 10 E8 07 18 01")},
      {"int64 ids and negative amounts",
       make<BINMoneyBox>([](auto& m) {
         // The constant has to be 64 bits wide before the shift. Bit 40 lies in the sixth group of
         // seven, at position 5, hence five 80 bytes and then 20.
         m.set_userid(int64_t{1} << 40);
         m.set_iscash(true);
         m.set_changemoney(-5);
         m.set_currentmoney(0);
       }),
       wire("08 80 80 80 80 80 20 10 01 18 FB FF FF FF FF FF FF FF FF 01 20 00")},
      {"nested user record",
       make<BINLoginResponse>([](auto& m) {
         m.set_responsecode(true);
         // Both calls return the same nested record; the first creates it. Its six bytes follow
         // the tag 1A and the length 06.
         m.mutable_userinfo()->set_userid(7);
         m.mutable_userinfo()->set_username("an");
         m.set_sessionid("s");
       }),
       wire("08 01 1A 06 08 07 12 02 'an' 2A 01 's'")},
      {"two-byte tags of fields 19 and 22",
       make<BINInitializeResponse>([](auto& m) {
         m.set_responsecode(true);
         // Tags from field 16 up need two bytes. Field 19 as a string is 19 * 8 + 2 = 154, written
         // 9A 01; field 22 as a varint is 176, written B0 01.
         m.add_hotlines("1");
         m.add_enablegameids(5);
         m.add_enablegameids(17);
       }),
       wire("08 01 9A 01 01 '1' B0 01 05 B0 01 11")},
      {"side bets: records with required int64 fields",
       make<BINBetRequest>([](auto& m) {
         m.set_zoneid(1);
         m.set_roomindex(0);
         m.set_bettype(3);
         auto* bet = m.add_privatebets();
         bet->set_targetuserid(9);
         // 500 is 3 * 128 + 116, so the amount is F4 03 and the record is 5 bytes long.
         bet->set_betmoney(500);
       }),
       wire("08 01 10 00 18 03 2A 05 08 09 10 F4 03")},
  };
  return cases;
}

// Checks writing and reading separately against the same handwritten bytes, so an error made
// symmetrically in both directions can't cancel out.
TEST(WireFormat, GoldenBytesAndRoundTrip) {
  for (const auto& c : goldenCases()) {
    SCOPED_TRACE(c.what);
    const auto built = c.build();
    // SerializeToString requires all required fields to be set, so a case that lacks one stops
    // here with the names of the missing fields.
    ASSERT_TRUE(built->IsInitialized()) << built->InitializationErrorString();
    EXPECT_EQ(built->ByteSizeLong(), c.bytes.size());
    std::string bytes;
    ASSERT_TRUE(built->SerializeToString(&bytes));
    EXPECT_EQ(hex(bytes), hex(c.bytes));

    // New() makes an empty message of the same concrete type, owned by the caller.
    std::unique_ptr<Message> parsed(built->New());
    ASSERT_TRUE(parsed->ParseFromString(c.bytes));
    // Equals also compares presence: a field set to 0 differs from one that was never set.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*parsed, *built))
        << parsed->DebugString();
  }
}

// A body to read, a check on the parsed fields and the bytes expected when the message is written
// again. The last two differ in purpose: the rewritten bytes reveal unknown fields, which the
// typed getters can't show.
struct ParseCase {
  const char* what;
  std::function<std::unique_ptr<Message>()> empty;
  std::string input;
  std::function<void(const Message&)> check;
  std::string reserialised;
};

// Adapts a check on a concrete type to the common signature. The cast is unchecked, so T must be
// the type that the same row passes to emptyOf.
template <typename T>
std::function<void(const Message&)> expect(std::function<void(const T&)> check) {
  return [check](const Message& m) { check(static_cast<const T&>(m)); };
}

template <typename T>
std::function<std::unique_ptr<Message>()> emptyOf() {
  return [] { return std::unique_ptr<Message>(std::make_unique<T>()); };
}

TEST(WireFormat, ParsesForeignFormsAndKeepsUnknownFields) {
  const std::vector<ParseCase> cases = {
      {"unknown varint field 99 kept", emptyOf<BINLogoutResponse>(), wire("08 01 98 06 05"),
       expect<BINLogoutResponse>([](const auto& m) {
         // Tag 98 06 is 6 * 128 + 24 = 792, which is field 99 as a varint.
         EXPECT_TRUE(m.responsecode());
         EXPECT_FALSE(m.has_message());
       }),
       wire("08 01 98 06 05")},
      {"unknown string field written after the known ones", emptyOf<BINLogoutResponse>(),
       wire("08 01 C2 02 02 'hi' 12 01 'm'"),
       expect<BINLogoutResponse>([](const auto& m) { EXPECT_EQ(m.message(), "m"); }),
       wire("08 01 12 01 'm' C2 02 02 'hi'")},
      {"declared field with the wrong wire type goes to the unknown fields",
       emptyOf<BINPingResponse>(), wire("08 01 1A 01 78"),
       expect<BINPingResponse>([](const auto& m) { EXPECT_FALSE(m.has_disconnect()); }),
       wire("08 01 1A 01 78")},
      {"unknown field inside a nested record kept", emptyOf<BINJarResponse>(),
       wire("08 01 2A 07 08 19 10 01 F8 01 07"),
       expect<BINJarResponse>([](const auto& m) {
         // The size is asserted before an element is read. A failure here leaves only this lambda;
         // the test goes on to compare the rewritten bytes. Inside the record, F8 01 is field 31
         // as a varint, and it has to come back in the record and not at the top level.
         ASSERT_EQ(m.jarinfo_size(), 1);
         EXPECT_EQ(m.jarinfo(0).gameid(), 25);
         EXPECT_EQ(m.jarinfo(0).value(), 1);
       }),
       wire("08 01 2A 07 08 19 10 01 F8 01 07")},
      {"packed repeated int64 read like unpacked, written unpacked",
       emptyOf<BINInviteToRoomRequest>(), wire("08 11 10 03 1A 03 07 AC 02"),
       expect<BINInviteToRoomRequest>([](const auto& m) {
         // 1A 03 is one length-delimited block of three bytes holding 07 and AC 02. Parsers accept
         // both forms for a repeated scalar, while the writer follows the declaration and repeats
         // the tag 18.
         ASSERT_EQ(m.targetuserids_size(), 2);
         EXPECT_EQ(m.targetuserids(0), 7);
         EXPECT_EQ(m.targetuserids(1), 300);
       }),
       wire("08 11 10 03 18 07 18 AC 02")},
      {"packed and unpacked elements of one field mixed", emptyOf<BINInviteToRoomRequest>(),
       wire("08 11 10 03 18 01 1A 02 02 03"),
       expect<BINInviteToRoomRequest>(
           [](const auto& m) { EXPECT_EQ(m.targetuserids_size(), 3); }),
       wire("08 11 10 03 18 01 18 02 18 03")},
      {"packed repeated int32 of the enabled games", emptyOf<BINInitializeResponse>(),
       wire("08 01 B2 01 02 05 11"),
       expect<BINInitializeResponse>([](const auto& m) {
         // B2 01 is field 22 again, now with the length-delimited wire type: two bytes, 05 and 11,
         // where hex 11 is 17.
         ASSERT_EQ(m.enablegameids_size(), 2);
         EXPECT_EQ(m.enablegameids(1), 17);
       }),
       wire("08 01 B0 01 05 B0 01 11")},
      {"absent record reads as its empty default", emptyOf<BINLoginResponse>(), wire("08 01"),
       expect<BINLoginResponse>([](const auto& m) {
         // Getters on an absent record return a shared default instance, so the chained calls need
         // no null check. Reading it doesn't create the record, which the unchanged output 08 01
         // confirms.
         EXPECT_FALSE(m.has_userinfo());
         EXPECT_EQ(m.userinfo().userid(), 0);
         EXPECT_EQ(m.userinfo().level().maxexp(), 0);
         EXPECT_EQ(m.sessionid(), "");
       }),
       wire("08 01")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto message = c.empty();
    ASSERT_TRUE(message->ParseFromString(c.input));
    c.check(*message);
    std::string bytes;
    ASSERT_TRUE(message->SerializeToString(&bytes));
    EXPECT_EQ(hex(bytes), hex(c.reserialised));
  }
}

// ParseFromString replaces the contents where a merge would have kept the old session id. The
// input still carries field 1, as the parse would fail without that required field.
TEST(WireFormat, ParsingClearsTheTargetFirst) {
  BINLoginResponse reply;
  reply.set_responsecode(true);
  reply.set_sessionid("old");
  ASSERT_TRUE(reply.ParseFromString(wire("08 00")));
  EXPECT_FALSE(reply.has_sessionid());
  EXPECT_FALSE(reply.responsecode());
}

// Apart from the two cases that break off inside field 1, each body starts with a valid 08 01. The
// required field is then present, and the failure comes from the malformed part that follows. FF
// FF FF FF 0F, for instance, announces a string of 2^32 - 1 bytes.
TEST(WireFormat, MalformedBodiesFailWithoutCrashing) {
  const google::protobuf::LogSilencer quiet;  // each failed parse logs a line
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"tag without a value", wire("08")},
      {"varint running past the end", wire("08 FF FF")},
      {"string longer than the body", wire("08 01 12 05 'ok'")},
      {"huge length prefix", wire("08 01 12 FF FF FF FF 0F")},
      {"field number 0", wire("08 01 00 01")},
      {"wire type 7", wire("08 01 0F")},
      {"record longer than the body", wire("08 01 2A 09 08 19")},
  };
  for (const auto& [what, input] : cases) {
    SCOPED_TRACE(what);
    // A new message for each case, so no state carries over from a failed parse.
    BINJarResponse reply;
    EXPECT_FALSE(reply.ParseFromString(input));
  }
}

// Sets every missing required field, at every depth that is present, so that
// a fixture only has to say which records it holds.
void fillRequired(Message* message) {
  // Reflection lets one function serve all message types. It goes through the declared fields, not
  // just those that are set, since the missing ones are what it has to find.
  const Reflection* reflection = message->GetReflection();
  const auto* descriptor = message->GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      if (field->is_repeated()) {
        // Fills the elements that exist and adds none: an empty list is valid, so the fixture
        // alone decides how many there are.
        for (int k = 0; k < reflection->FieldSize(*message, field); ++k) {
          fillRequired(reflection->MutableRepeatedMessage(message, field, k));
        }
      } else if (field->is_required() || reflection->HasField(*message, field)) {
        // MutableMessage creates a required record that is absent, and the recursion then fills
        // it. An absent optional record is left out.
        fillRequired(reflection->MutableMessage(message, field));
      }
      continue;
    }
    // Values the fixture has set are kept, and unset optional fields stay unset.
    if (!field->is_required() || reflection->HasField(*message, field)) continue;
    // Each reflection setter accepts only its own C++ type, so the type has to be chosen here.
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: reflection->SetInt32(message, field, 1); break;
      case FieldDescriptor::CPPTYPE_INT64: reflection->SetInt64(message, field, 1); break;
      case FieldDescriptor::CPPTYPE_BOOL: reflection->SetBool(message, field, true); break;
      case FieldDescriptor::CPPTYPE_STRING: reflection->SetString(message, field, "x"); break;
      // FAIL returns from this call only, and callers up the recursion carry on. The field stays
      // unset, so the caller's IsInitialized check fails as well.
      default: FAIL() << "unexpected field type " << field->full_name();
    }
  }
}

// Holds a descriptor and no pointer into a message, so a path collected from one message can be
// applied to a copy of it.
struct Step {
  const FieldDescriptor* field;
  int index;  // element of a repeated field, -1 for a singular one
};
using Path = std::vector<Step>;

// Steps are joined with dots and only list elements get an index: a with -1, b with 2, c with -1
// gives "a.b[2].c".
std::string describe(const Path& path) {
  std::string text;
  for (const auto& step : path) {
    if (!text.empty()) text += '.';
    text += step.field->name();
    if (step.index >= 0) text += "[" + std::to_string(step.index) + "]";
  }
  return text;
}

// Depth-first walk over the records that are present, adding one path per required field. The
// prefix is a shared stack: each push is matched by a pop, so it leaves as it came in and the
// saved paths are copies.
void collectRequired(const Message& message, Path& prefix, std::vector<Path>& out) {
  const Reflection* reflection = message.GetReflection();
  const auto* descriptor = message.GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    if (field->is_required()) {
      prefix.push_back({field, -1});
      out.push_back(prefix);
      prefix.pop_back();
    }
    // A required record gets past this point as well. It yields its own path above and then the
    // paths of the fields within it, so both losing the record and losing a part of it are tried.
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (field->is_repeated()) {
      for (int k = 0; k < reflection->FieldSize(message, field); ++k) {
        // Each element gets its own index, so a field missing from the second player is a separate
        // case from the first.
        prefix.push_back({field, k});
        collectRequired(reflection->GetRepeatedMessage(message, field, k), prefix, out);
        prefix.pop_back();
      }
    } else if (reflection->HasField(message, field)) {
      prefix.push_back({field, -1});
      collectRequired(reflection->GetMessage(message, field), prefix, out);
      prefix.pop_back();
    }
  }
}

// Walks to the message that holds the last field and clears it there. The path must not be empty,
// and the records along it must exist in root. A path of one step skips the loop and clears a
// field of root itself.
void clearAt(Message* root, const Path& path) {
  Message* parent = root;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Reflection* reflection = parent->GetReflection();
    // Reflection belongs to one message type, so it is fetched anew at each level.
    parent = path[i].index >= 0
                 ? reflection->MutableRepeatedMessage(parent, path[i].field, path[i].index)
                 : reflection->MutableMessage(parent, path[i].field);
  }
  parent->GetReflection()->ClearField(parent, path.back().field);
}

struct Fixture {
  const char* what;
  std::function<std::unique_ptr<Message>()> build;
};

// Replies that carry records, records inside records and lists of records.
const std::vector<Fixture> kReplies = {
    {"enter-room reply with room, players and arguments",
     make<BINEnterRoomResponse>([](auto& m) {
       // Calling the mutable getter is enough to make the record present, though empty;
       // fillRequired completes it later.
       m.mutable_roomplay();
       m.add_playingplayers();
       // Only the second player has an argument, so the list holds elements of different shapes.
       m.add_playingplayers()->add_args()->set_key("currentCards");
       m.add_waitingplayers();
       m.add_args()->set_key("turnCdRemaining");
     })},
    {"login reply with level, medal, VIP level and settings",
     make<BINLoginResponse>([](auto& m) {
       // These records sit two levels down. Without these calls any optional one would stay
       // absent, and its required fields would yield no paths.
       m.mutable_userinfo()->mutable_level();
       m.mutable_userinfo()->mutable_medal();
       m.mutable_userinfo()->mutable_viplevel();
       m.mutable_usersetting();
     })},
    {"match end with result labels", make<BINMatchEndResponse>([](auto& m) {
       // Two elements show that a required field is enforced beyond the first entry of a list.
       m.add_textemoticons();
       m.add_textemoticons();
     })},
    {"money push with two boxes", make<BINUpdateMoneyResponse>([](auto& m) {
       m.add_moneyboxes();
       m.add_moneyboxes();
     })},
    {"jar reply", make<BINJarResponse>([](auto& m) { m.add_jarinfo(); })},
    {"room list", make<BINFilterRoomResponse>([](auto& m) {
       m.add_roomplays();
       m.add_roomplays();
     })},
    {"enter-zone reply with room configurations", make<BINEnterZoneResponse>([](auto& m) {
       m.add_cashroomconfigs();
       m.add_goldroomconfigs();
     })},
    {"invitation with its room", make<BINInviteToRoomResponse>([](auto& m) {
       m.mutable_roomplay();
     })},
    {"invitation list of users", make<BINLookUpUserToInviteResponse>([](auto& m) {
       // Puts a singular record inside a list element, so paths mix an indexed step with a plain
       // one.
       m.add_suggestusers()->mutable_level();
     })},
};

// Removes one required field at a time from a complete reply and expects the parse to refuse the
// result. New required fields in the messages are covered without a change here, as the paths come
// from the descriptors.
TEST(WireFormat, AReplyMissingARequiredFieldAtAnyDepthFailsToParse) {
  const google::protobuf::LogSilencer quiet;  // each failed parse logs a line
  for (const auto& fixture : kReplies) {
    SCOPED_TRACE(fixture.what);
    auto complete = fixture.build();
    fillRequired(complete.get());
    ASSERT_TRUE(complete->IsInitialized()) << complete->InitializationErrorString();
    const std::string bytes = complete->SerializeAsString();
    std::unique_ptr<Message> parsed(complete->New());
    // The complete bytes have to parse first; otherwise the failures below would prove nothing
    // about the removed field.
    ASSERT_TRUE(parsed->ParseFromString(bytes));

    Path prefix;
    std::vector<Path> required;
    collectRequired(*complete, prefix, required);
    // Guards against a fixture whose inner loop would run zero times and pass.
    ASSERT_FALSE(required.empty());
    for (const auto& path : required) {
      SCOPED_TRACE(describe(path));
      std::unique_ptr<Message> broken(complete->New());
      // Starts from the complete message each time, so exactly one path is cleared per case.
      broken->CopyFrom(*complete);
      clearAt(broken.get(), path);
      std::string partial;
      // Serialising does not check required fields; parsing does.
      ASSERT_TRUE(broken->SerializePartialToString(&partial));
      std::unique_ptr<Message> target(complete->New());
      EXPECT_FALSE(target->ParseFromString(partial));
      // The same bytes parse when required fields are not checked. That shows they are well formed
      // and that the refusal above is due to the missing field.
      EXPECT_TRUE(target->ParsePartialFromString(partial));
    }
  }
}

}  // namespace
