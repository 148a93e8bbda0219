// Every message of the protocol must exist by name in the generated pool, in
// its own file, with fields numbered 1..n. The expected names live in
// messages/*.txt (one line: file message field-count), one list per group of
// message files, so a new group only adds a list.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// One line of a list after parsing. The failure texts are the sole users of the list name, while
// the other members are compared with the descriptor in the pool.
struct ListedMessage {
  std::string list;  // the .txt file it came from, for failure texts
  std::string file;
  std::string name;
  // A line without a count leaves this untouched, because extraction fails before it stores a
  // number, so the initialiser keeps the value defined.
  int fieldCount = 0;
};

// Collects the lines of all lists into one vector, list by list in path order. A malformed line is
// reported through a non-fatal EXPECT, since an ASSERT returns without a value and can't be used
// in a function that returns a vector. A missing directory makes directory_iterator throw.
std::vector<ListedMessage> readListedMessages() {
  std::vector<std::filesystem::path> lists;
  // The macro has to name a directory. Subdirectories are not searched, and files with another
  // extension are passed over.
  for (const auto& entry : std::filesystem::directory_iterator(VELKRO_PROTO_MESSAGE_LISTS)) {
    if (entry.path().extension() == ".txt") lists.push_back(entry.path());
  }
  // Directory iteration has no specified order. Sorting keeps the order of checks stable, and with
  // it which of two duplicate entries is reported.
  std::sort(lists.begin(), lists.end());
  std::vector<ListedMessage> messages;
  for (const auto& path : lists) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      // The comment mark counts only in the first column; a '#' after a space is parsed as a file
      // name.
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      ListedMessage message;
      message.list = path.filename().string();
      fields >> message.file >> message.name >> message.fieldCount;
      // The entry is still added after a failure, with whatever was read. Text after the third
      // field is ignored, so "a.proto M 3 extra" parses as a count of 3.
      EXPECT_FALSE(fields.fail()) << path << ": bad line \"" << line << "\"";
      messages.push_back(message);
    }
  }
  return messages;
}

// The generated pool knows the types whose generated code is linked into this binary. It looks up
// full names and gives null for an unknown one; the descriptors belong to the pool, so callers
// don't free them.
const Descriptor* find(const std::string& name) {
  return DescriptorPool::generated_pool()->FindMessageTypeByName(name);
}

// The count and the number lookups work as a pair. With a listed count of 3, fields 1, 2 and 4
// pass the count but fail at number 3, so passing both leaves exactly 1 to n.
TEST(MessageCatalogue, EveryListedMessageExistsInItsFileWithFieldsOneToN) {
  const auto messages = readListedMessages();
  // With no entries the loop below would pass without checking a thing.
  ASSERT_FALSE(messages.empty());
  std::set<std::string> seen;
  for (const auto& listed : messages) {
    SCOPED_TRACE(listed.list + ": " + listed.name);
    // The set spans all lists, so a name repeated in a different list is caught too.
    EXPECT_TRUE(seen.insert(listed.name).second) << "listed twice";
    const Descriptor* message = find(listed.name);
    // Fatal because the next lines dereference the pointer. It ends the whole test, so names after
    // the first missing one are not checked in that run.
    ASSERT_NE(message, nullptr) << "missing from the generated pool";
    EXPECT_EQ(message->file()->name(), listed.file);
    // An empty package is what lets the lists and find() use bare message names.
    EXPECT_EQ(message->file()->package(), "");
    EXPECT_EQ(message->field_count(), listed.fieldCount);
    for (int number = 1; number <= listed.fieldCount; ++number) {
      EXPECT_NE(message->FindFieldByNumber(number), nullptr) << "no field " << number;
    }
  }
}

// Structure that every reader relies on, checked over the whole catalogue:
// replies and pushes open with the reply head, and every argument list is a
// repeated list of pairs.
TEST(MessageCatalogue, RepliesOpenWithTheReplyHeadAndArgsArePairLists) {
  for (const auto& listed : readListedMessages()) {
    SCOPED_TRACE(listed.name);
    const Descriptor* message = find(listed.name);
    if (message == nullptr) continue;  // reported by the test above
    const std::string& name = message->name();
    // The length test keeps size() - 8 from wrapping around and demands something before the
    // suffix. "BINJarResponse" has 14 characters, so the comparison starts at position 6.
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "Response") == 0) {
      const FieldDescriptor* code = message->FindFieldByNumber(1);
      const FieldDescriptor* text = message->FindFieldByNumber(2);
      ASSERT_NE(code, nullptr);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(code->name(), "responseCode");
      EXPECT_TRUE(code->is_required());
      EXPECT_EQ(code->type(), FieldDescriptor::TYPE_BOOL);
      EXPECT_EQ(text->name(), "message");
      EXPECT_TRUE(text->is_optional());
      EXPECT_EQ(text->type(), FieldDescriptor::TYPE_STRING);
    }
    // Messages without a field of this name get null here and skip the block.
    if (const FieldDescriptor* args = message->FindFieldByName("args")) {
      EXPECT_TRUE(args->is_repeated());
      // Fatal because message_type() gives a usable descriptor for record fields only.
      ASSERT_EQ(args->type(), FieldDescriptor::TYPE_MESSAGE);
      EXPECT_EQ(args->message_type()->name(), "BINMapFieldEntry");
    }
    // No field may be packed: repeated scalars go out one tag per element.
    for (int i = 0; i < message->field_count(); ++i) {
      EXPECT_FALSE(message->field(i)->is_packed()) << message->field(i)->name();
    }
  }
}

// One expected field. The type is the declared protobuf type, so a change from int32 to sint32
// fails even though both are int32 in C++.
struct FieldSpec {
  int number;
  const char* name;
  FieldDescriptor::Label label;
  FieldDescriptor::Type type;
  const char* recordType;  // for embedded records
};

// The length of the field list doubles as the expected field count, so a row has to be added or
// removed together with the field.
struct MessageSpec {
  const char* name;
  std::vector<FieldSpec> fields;
};

constexpr auto kRequired = FieldDescriptor::LABEL_REQUIRED;
constexpr auto kOptional = FieldDescriptor::LABEL_OPTIONAL;
constexpr auto kRepeated = FieldDescriptor::LABEL_REPEATED;
constexpr auto kInt32 = FieldDescriptor::TYPE_INT32;
constexpr auto kInt64 = FieldDescriptor::TYPE_INT64;
constexpr auto kBool = FieldDescriptor::TYPE_BOOL;
constexpr auto kString = FieldDescriptor::TYPE_STRING;
constexpr auto kRecord = FieldDescriptor::TYPE_MESSAGE;

// A few messages in full, chosen for misspellings, record types, int64 ids
// and the fields whose labels the readers depend on.
const std::vector<MessageSpec> kSpecs = {
    {"BINMapFieldEntry",
     {{1, "key", kOptional, kString, nullptr}, {2, "value", kOptional, kString, nullptr}}},
    {"BINPingRequest", {{1, "disconectTime", kOptional, kInt32, nullptr}}},
    {"BINPlayer",
     {{1, "userId", kRequired, kInt64, nullptr},
      {2, "userName", kOptional, kString, nullptr},
      {3, "displayName", kOptional, kString, nullptr},
      {4, "avatarId", kOptional, kInt32, nullptr},
      {5, "level", kRequired, kInt32, nullptr},
      {6, "cash", kRequired, kInt64, nullptr},
      {7, "gold", kRequired, kInt64, nullptr},
      {8, "ready", kRequired, kBool, nullptr},
      {9, "exitAfterMatchEnd", kRequired, kBool, nullptr},
      {10, "tableIndex", kRequired, kInt32, nullptr},
      {11, "args", kRepeated, kRecord, "BINMapFieldEntry"}}},
    {"BINInviteToRoomRequest",
     {{1, "zoneId", kRequired, kInt32, nullptr},
      {2, "roomIndex", kRequired, kInt32, nullptr},
      {3, "targetUserIds", kRepeated, kInt64, nullptr}}},
    {"BINMoneyBox",
     {{1, "userId", kRequired, kInt64, nullptr},
      {2, "isCash", kRequired, kBool, nullptr},
      {3, "changeMoney", kRequired, kInt64, nullptr},
      {4, "currentMoney", kRequired, kInt64, nullptr},
      {5, "displayChangeMoney", kOptional, kInt64, nullptr},
      {6, "reason", kOptional, kString, nullptr}}},
    {"BINJarInfo",
     {{1, "gameId", kRequired, kInt64, nullptr},
      {2, "value", kRequired, kInt64, nullptr},
      {3, "jarType", kOptional, kInt32, nullptr}}},
    {"BINEnterRoomGroupRequest",
     {{1, "zoneId", kRequired, kInt32, nullptr},
      {2, "roomGroupId", kRequired, kInt32, nullptr},
      {3, "vipRoom", kOptional, kBool, nullptr}}},
    {"BINRelyInvitationRequest",
     {{1, "zoneId", kRequired, kInt32, nullptr},
      {2, "roomIndex", kRequired, kInt32, nullptr},
      {3, "accept", kOptional, kBool, nullptr}}},
    {"BINLoginResponse",
     {{1, "responseCode", kRequired, kBool, nullptr},
      {2, "message", kOptional, kString, nullptr},
      {3, "userInfo", kOptional, kRecord, "BINUserInfo"},
      {4, "userSetting", kOptional, kRecord, "BINUserSetting"},
      {5, "sessionId", kOptional, kString, nullptr},
      {6, "hasPlayingMatch", kOptional, kBool, nullptr},
      {7, "enableDebugLag", kOptional, kBool, nullptr},
      {8, "enableEvent", kOptional, kBool, nullptr},
      {9, "enableNotification", kOptional, kBool, nullptr},
      {10, "enableTx", kOptional, kBool, nullptr},
      {11, "noticeText", kOptional, kString, nullptr}}},
};

// Looks each field up by number, not by position, so the order of declaration in the message
// doesn't matter. Since the counts agree first, a field absent from the table can't slip through.
TEST(MessageCatalogue, SelectedMessagesHaveExactlyTheirFields) {
  for (const auto& spec : kSpecs) {
    SCOPED_TRACE(spec.name);
    const Descriptor* message = find(spec.name);
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->field_count(), static_cast<int>(spec.fields.size()));
    for (const auto& expected : spec.fields) {
      SCOPED_TRACE(expected.name);
      const FieldDescriptor* field = message->FindFieldByNumber(expected.number);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->name(), expected.name);
      EXPECT_EQ(field->label(), expected.label);
      EXPECT_EQ(field->type(), expected.type);
      if (expected.recordType != nullptr) {
        EXPECT_EQ(field->message_type()->name(), expected.recordType);
      }
      // With no explicit default, an absent field reads as 0, false, an empty string or an empty
      // record.
      EXPECT_FALSE(field->has_default_value());
    }
  }
}

}  // namespace
