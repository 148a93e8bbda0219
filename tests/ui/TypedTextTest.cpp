// What goes out of a typed text: what a player types, pastes or a broken
// keyboard hands over, against what the server and the other players get.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TypedText.h"

namespace {

using typed::Kind;

struct Case {
  const char* name;
  std::string typed;
  Kind kind;
  std::optional<std::string> out;  // nothing: refused
};

// The kinds differ in what they keep. Token loses the spaces at its ends, Line keeps them, and
// Text also keeps line feeds, though not tabs or carriage returns. These three drop control
// characters and broken UTF-8, while Secret is never altered: it goes exactly as typed or is
// refused.
TEST(TypedText, WhatGoesOutOfATypedText) {
  const std::string nbsp = "\xC2\xA0";
  const std::string ideographicSpace = "\xE3\x80\x80";
  // U+FEFF is not a space by its Unicode category, but it is trimmed from the ends like one.
  const std::string zeroWidth = "\xEF\xBB\xBF";
  // Some literals are split after a hex escape, as in "\x80" "c". A hex escape takes in every hex
  // digit that follows, so an unsplit c or b would become part of the byte.
  const Case cases[] = {
      {"a Vietnamese name goes as typed", "R\xE1\xBB\x93ng V\xC3\xA0ng", Kind::Token,
       "R\xE1\xBB\x93ng V\xC3\xA0ng"},
      {"escape, bell and delete are left out", "R\x1b[1mong\x07V\x7f", Kind::Token, "R[1mongV"},
      {"a C1 control is left out", "a\xC2\x85" "b", Kind::Line, "ab"},
      {"tabs and line breaks inside a chat line are left out", "T\xC3\xA0i\tl\xC3\xAAn\r\nn\xC3\xA0o", Kind::Line,
       "T\xC3\xA0il\xC3\xAAnn\xC3\xA0o"},
      {"a pasted gift code is trimmed", " VELKRO2026 \n", Kind::Token, "VELKRO2026"},
      {"unicode spaces around an id are trimmed", nbsp + ideographicSpace + "200002" + zeroWidth + nbsp, Kind::Token,
       "200002"},
      {"spaces inside a name stay", "  Lan  Xinh ", Kind::Token, "Lan  Xinh"},
      {"a chat line keeps its spaces", "  xin ch\xC3\xA0o ", Kind::Line, "  xin ch\xC3\xA0o "},
      {"a chat line of spaces is refused", "   " + nbsp, Kind::Line, std::nullopt},
      {"a name of spaces is refused", " \t ", Kind::Token, std::nullopt},
      {"control characters alone are refused", "\x01\x02\x1b", Kind::Line, std::nullopt},
      {"nothing typed is refused", "", Kind::Token, std::nullopt},
      {"a stray continuation byte is left out", "ab\x80" "c", Kind::Line, "abc"},
      {"a cut sequence is left out", "ab\xE1\xBB", Kind::Token, "ab"},
      {"an overlong slash is left out", "a\xC0\xAF" "b", Kind::Token, "ab"},
      {"a surrogate is left out", "a\xED\xA0\x80" "b", Kind::Token, "ab"},
      {"a value past U+10FFFF is left out", "a\xF4\x90\x80\x80" "b", Kind::Token, "ab"},
      {"a four-byte emoji goes", "ok \xF0\x9F\x98\x80", Kind::Line, "ok \xF0\x9F\x98\x80"},
      {"a mail body keeps its line breaks", "Ch\xC3\xA0o\r\n\tb\xE1\xBA\xA1n\n", Kind::Text, "Ch\xC3\xA0o\nb\xE1\xBA\xA1n\n"},
      {"a mail body of blank lines is refused", " \n\n \r\n", Kind::Text, std::nullopt},
      {"a password goes exactly, spaces and all", " pa ss ", Kind::Secret, " pa ss "},
      {"a password with a control character is refused", "pass\x01word", Kind::Secret, std::nullopt},
      {"a password that is not UTF-8 is refused", "pass\xFFword", Kind::Secret, std::nullopt},
      {"no password is refused", "", Kind::Secret, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares optionals, so a refusal does not pass for an empty text.
    EXPECT_EQ(typed::outgoing(c.typed, c.kind), c.out);
  }
}

// A text may be cleaned more than once on its way without losing more each time. Secret is not
// among the kinds, as the table above has it refused rather than cleaned.
TEST(TypedText, CleaningTwiceChangesNothing) {
  for (const std::string text : {" a\x01 b\xC0 ", "\xE3\x80\x80x\xE3\x80\x80", "plain"}) {
    for (Kind kind : {Kind::Line, Kind::Text, Kind::Token}) {
      const std::string once = typed::clean(text, kind);
      EXPECT_EQ(typed::clean(once, kind), once);
    }
  }
}

}  // namespace
