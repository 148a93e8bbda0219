/*
 * Pins down how JSONObject::parseObject splits the text of one object into key and value pairs: in
 * source order, strings without their quotes, and numbers, literals, arrays and nested objects as
 * their JSON text.
 */
#include <gtest/gtest.h>

#include "JSONObject.h"

namespace {

TEST(JSONObjectTest, MembersOfAFlatObjectInOrder) {
  std::vector<JSONObject> m;
  ASSERT_TRUE(JSONObject::parseObject(
      R"({"name":"Hùng","money":-1500,"win":true,"cards":[1,2],"none":null,"nested":{"a":"b"}})", m));
  const std::pair<const char*, const char*> expected[] = {
      {"name", "Hùng"}, {"money", "-1500"}, {"win", "true"}, {"cards", "[1,2]"}, {"none", "null"},
      {"nested", R"({"a":"b"})"}};
  ASSERT_EQ(m.size(), std::size(expected));
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].getKey(), expected[i].first);
    EXPECT_EQ(m[i].getValue(), expected[i].second);
  }
}

TEST(JSONObjectTest, AnythingButAnObjectGivesNoMembers) {
  for (const char* text : {"", "[]", "\"x\"", "{\"a\":", "{\"a\":1} trailing", "12"}) {
    // The stale member shows that a failed parse also clears the output, so a caller never sees
    // old members.
    std::vector<JSONObject> m{JSONObject("stale", "x")};
    EXPECT_FALSE(JSONObject::parseObject(text, m)) << text;
    EXPECT_TRUE(m.empty()) << text;
  }
}

TEST(JSONObjectTest, DeepNestingIsRefused) {
  // The brackets balance, so depth is the only ground for refusal. A parser recursing without a
  // limit could run out of stack here.
  std::string deep = "{\"a\":";
  for (int i = 0; i < 100000; ++i) deep += "[";
  for (int i = 0; i < 100000; ++i) deep += "]";
  deep += "}";
  std::vector<JSONObject> m;
  EXPECT_FALSE(JSONObject::parseObject(deep, m));
}

TEST(JSONObjectTest, Accessors) {
  JSONObject o("k", "v");
  o.setKey("k2");
  o.setValue("v2");
  EXPECT_EQ(o.getKey(), "k2");
  EXPECT_EQ(o.getValue(), "v2");
}

}  // namespace
