// Texts the kit hands to labels: names cut between characters, language
// texts filled only when their placeholders fit, and the listener interface
// the dialogs report through.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LanguageManager.h"
#include "OnEvenListener.h"
#include "UIKit.h"

namespace {

// Walks the string from lead byte to lead byte. The top bits of a lead byte give the length of its
// sequence, and each byte after it must have the form 10xxxxxx. For "ễ" the lead byte is E1, so
// two more bytes must follow.
bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Zero means a stray continuation byte or an impossible lead. The length test comes before the
    // loop so that s[i + k] stays inside the string.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST(KitText, namesAreCutBetweenCharacters) {
  struct Case {
    const char* name;
    // The limit counts bytes of the name without the added dots. Eight "Đ" are 16 bytes, so a
    // limit of 13 keeps six of them, 12 bytes, and drops the half that would follow.
    std::size_t maxBytes;
    const char* shown;
  } cases[] = {
      {"Hoang", 13, "Hoang"},
      {"abcdefghijklmn", 13, "abcdefghijklm..."},
      // "Nguyễn" is 8 bytes: the cut at 6 would split "ễ".
      {"NguyễnVănAnh", 6, "Nguy..."},
      {"NguyễnVănAnh", 7, "Nguyễ..."},
      {"ĐĐĐĐĐĐĐĐ", 13, "ĐĐĐĐĐĐ..."},
      {"", 13, ""},
      {"ễ", 0, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = kit::cutName(c.name, c.maxBytes);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(validUtf8(shown));
  }
}

TEST(KitText, languageTextsAreFilledOnlyWhenTheirPlaceholdersFit) {
  ASSERT_TRUE(LanguageManager::getInstance()->loadText(
      R"({"TXT_INVITE":"%s mời bạn vào bàn %d","TXT_BAD":"%s có %n","TXT_SWAPPED":"bàn %d của %s"})"));
  EXPECT_EQ(kit::textf("TXT_INVITE", std::string("An"), 12), "An mời bạn vào bàn 12");
  // A name full of placeholders is only text.
  EXPECT_EQ(kit::textf("TXT_INVITE", std::string("%s%n%d"), 3), "%s%n%d mời bạn vào bàn 3");
  // A text whose placeholders do not match the arguments comes back unfilled: here for the
  // unsupported %n, below because number and name are swapped.
  EXPECT_EQ(kit::textf("TXT_BAD", std::string("An")), "%s có %n");
  EXPECT_EQ(kit::textf("TXT_SWAPPED", std::string("An"), 12), "bàn %d của %s");
  // A key without a text comes back as the key itself.
  EXPECT_EQ(kit::textf("TXT_MISSING", 1), "TXT_MISSING");
  // The manager is shared by the whole program, so the sample texts are taken out again.
  LanguageManager::getInstance()->loadText("{}");
}

// Overrides a single onEvent overload, which in C++ hides the others of that name for calls made
// on this type.
struct OnlyOnEvent : OnEvenListener<std::string> {
  void onEvent(int code, std::string value) override {
    lastCode = code;
    lastValue = value;
  }
  int lastCode = 0;
  std::string lastValue;
};

TEST(Listener, defaultsDoNothingAndCodesCountFromAThousand) {
  OnlyOnEvent a;
  OnlyOnEvent b;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(a.eventCodes[i], 1000 + i);
  EXPECT_EQ(a.eventCodes[0], b.eventCodes[0]);

  // Calls go through the interface, where the hidden overloads can be reached.
  OnEvenListener<std::string>* listener = &a;
  listener->onEventX(1001, "x");
  listener->onEvent(1002, "x", "typed");
  listener->onEvent(1003, "x", "a", "b", "c");
  listener->onEventClickMessageBox(1000);
  listener->onEventClickTextEmoticonChat(0, "Chào", true);
  // Still zero: none of the defaults passes its call on to the overridden onEvent.
  EXPECT_EQ(a.lastCode, 0);
  listener->onEvent(1000, "room 5");
  EXPECT_EQ(a.lastCode, 1000);
  EXPECT_EQ(a.lastValue, "room 5");
}

TEST(Listener, anOwnedListenerIsFreedThroughTheInterface) {
  struct Tracked : OnEvenListener<int> {
    explicit Tracked(bool* freed) : freed_(freed) {}
    // Runs on reset only because the interface's destructor is virtual; the pointer knows just the
    // base type.
    ~Tracked() override { *freed_ = true; }
    bool* freed_;
  };
  bool freed = false;
  std::unique_ptr<OnEvenListener<int>> owned = std::make_unique<Tracked>(&freed);
  owned.reset();
  EXPECT_TRUE(freed);
}

}  // namespace
