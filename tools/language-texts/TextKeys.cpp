/*
 * Builds the language file from JSON fragments and checks C++ sources against it, so a key without
 * a text, or a text whose placeholders don't fit its arguments, shows up before the game runs.
 * Headers and proto files first fill a TypeTable with the kinds that functions and fields return
 * and the parameters that take keys. The scan then turns a source into tokens and, with that
 * table, records keys, key prefixes and format calls in a SourceScan. The checks compare the scan,
 * the parsed key list and the texts. The table must be filled before scanning, since the argument
 * kinds are fixed during the scan. Problems in fragments and keys are gathered as messages, so one
 * run can report many.
 */
#include "TextKeys.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "TextFormat.h"

namespace texts {

// ---- merging ---------------------------------------------------------------

Texts mergeFragments(const std::vector<Fragment>& fragments, std::vector<std::string>& errors) {
  // The first fragment to give a key wins. A bad fragment or entry is reported and skipped while
  // the rest still merges, so the result is complete only if no errors were added.
  Texts merged;
  std::map<std::string, std::string> origin;  // key -> fragment that gave it
  for (const Fragment& f : fragments) {
    rapidjson::Document doc;
    // Without the validating flag the parser would let malformed UTF-8 inside strings through.
    // Passing the size means the content needs no terminating zero.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(f.content.data(), f.content.size());
    if (doc.HasParseError()) {
      errors.push_back(f.name + ": not valid JSON in UTF-8 at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
                       rapidjson::GetParseError_En(doc.GetParseError()));
      continue;
    }
    if (!doc.IsObject()) {
      errors.push_back(f.name + ": not a JSON object");
      continue;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
      const std::string key(it->name.GetString(), it->name.GetStringLength());
      if (!it->value.IsString() || it->value.GetStringLength() == 0) {
        errors.push_back(f.name + ": \"" + key + "\" is not a non-empty text");
        continue;
      }
      // This runs after the value check, so a key with an empty or non-text value does not claim
      // its name, and a later valid entry is still accepted. The parser keeps duplicate members of
      // one object, which is how a repeat within a single fragment is found.
      auto [at, fresh] = origin.emplace(key, f.name);
      if (!fresh) {
        errors.push_back(f.name + ": \"" + key + "\" is given twice" +
                         (at->second == f.name ? std::string(" in it") : " (also in " + at->second + ")"));
        continue;
      }
      merged.emplace(key, std::string(it->value.GetString(), it->value.GetStringLength()));
    }
  }
  return merged;
}

// Keys come out in the iteration order of Texts, indented by two spaces and with a final newline.
std::string writeLanguageFile(const Texts& texts) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 2);
  writer.StartObject();
  for (const auto& [key, text] : texts) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// ---- types -----------------------------------------------------------------

namespace {

// Reduces a type as written in code to a bare name and looks that up. Whitespace goes first, so
// the table spells multi-word types joined: "unsigned long long" becomes "unsignedlonglong", an
// Integer, and "const std::string&" becomes "conststd::string", then "std::string", then "string",
// a Text. The const prefix must go before std::, as it stands in front. Messages, enums and other
// names give Unknown.
ArgKind kindOfType(std::string type) {
  type.erase(std::remove_if(type.begin(), type.end(), [](char c) { return c == '&' || c == '*' || std::isspace(static_cast<unsigned char>(c)); }),
             type.end());
  if (type.rfind("const", 0) == 0) type.erase(0, 5);
  if (type.rfind("std::", 0) == 0) type.erase(0, 5);
  static const std::set<std::string> integers = {
      "int",      "long",     "longlong", "short",    "unsigned", "unsignedint", "unsignedlong", "unsignedlonglong",
      "int8_t",   "int16_t",  "int32_t",  "int64_t",  "uint8_t",  "uint16_t",    "uint32_t",     "uint64_t",
      "size_t",   "bool",     "int32",    "int64",    "uint32",   "uint64",      "sint32",       "sint64",
      "fixed32",  "fixed64",  "sfixed32", "sfixed64", "char"};
  if (integers.count(type)) return ArgKind::Integer;
  if (type == "float" || type == "double") return ArgKind::Real;
  if (type == "string" || type == "bytes" || type == "charconst") return ArgKind::Text;
  return ArgKind::Unknown;
}

}  // namespace

// A name seen with two different kinds becomes Unknown and stays so, since any later known kind
// differs from Unknown too. The order in which headers and protos are added therefore does not
// change the result.
void TypeTable::add(const std::string& name, ArgKind kind) {
  auto [it, fresh] = kinds_.emplace(name, kind);
  if (!fresh && it->second != kind) it->second = ArgKind::Unknown;
}

// A name never added and a name with conflicting kinds look the same to the caller: both are
// Unknown, which the checks treat as fitting any kind.
ArgKind TypeTable::kindOf(const std::string& name) const {
  auto it = kinds_.find(name);
  return it == kinds_.end() ? ArgKind::Unknown : it->second;
}

// Makes two passes over the text: one records return kinds by function name, the other records
// which parameters take a key. Both go by the bare name, so functions of the same name in
// different classes share an entry.
void TypeTable::addHeader(const std::string& content) {
  // "<return type> name(...)" at the start of a declaration.
  static const std::regex declaration(
      R"((?:^|[;{}:])\s*(?:(?:static|virtual|inline|constexpr|explicit)\s+)*((?:const\s+)?(?:std::)?(?:unsigned\s+)?[A-Za-z_]\w*(?:\s+long)?(?:\s+int)?\s*(?:const\s*)?[&*]?)\s+([A-Za-z_]\w*)\s*\()");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), declaration); it != std::sregex_iterator(); ++it) {
    const ArgKind kind = kindOfType((*it)[1].str());
    add((*it)[2].str(), kind);
  }
  // The parameter list may not contain parentheses, braces or semicolons, so the match stays
  // within one simple list.
  static const std::regex parameters(R"(([A-Za-z_]\w*)\s*\(([^;{}()]*)\))");
  // A parameter takes a key when its name ends in titleKey, textKey, messageKey or labelKey, in
  // that case, with or without a default value. For show(int id, const std::string& titleKey) the
  // index 1 is stored for show, counting from zero.
  static const std::regex keyName(R"((?:title|text|message|label)Key\s*(?:=.*)?$)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), parameters); it != std::sregex_iterator(); ++it) {
    std::stringstream list((*it)[2].str());
    std::string parameter;
    for (std::size_t index = 0; std::getline(list, parameter, ','); ++index)
      if (std::regex_search(parameter, keyName)) keyParameters_[(*it)[1].str()].insert(index);
  }
}

bool TypeTable::takesKey(const std::string& function, std::size_t argument) const {
  auto it = keyParameters_.find(function);
  return it != keyParameters_.end() && it->second.count(argument) > 0;
}

// Protobuf's C++ getters are named after the field in lower case, so "optional int64 userId = 1;"
// is stored as "userid" with kind Integer and matches a call to userid(). The type pattern takes
// lower-case letters and digits alone, so fields of capitalised message types are not recorded and
// stay Unknown.
void TypeTable::addProto(const std::string& content) {
  static const std::regex field(R"((?:^|\n)\s*(optional|required|repeated)?\s*([a-z0-9]+)\s+(\w+)\s*=\s*\d+)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), field); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[3].str();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A repeated field's getter takes an index and gives an element; its size is an integer.
    add(name, (*it)[1].str() == "repeated" ? ArgKind::Unknown : kindOfType((*it)[2].str()));
  }
}

// ---- scanning --------------------------------------------------------------

namespace {

// Comments and character literals leave no token. "::" and "->" are one Punct of two characters,
// other punctuation is one character each, and escapes in a String stay as written, backslash
// included.
struct Token {
  enum Kind { Ident, String, Number, Punct } kind;
  std::string text;  // a string's content, without quotes
  int line;
};

// A small lexer with no preprocessor: directives are read as ordinary code. It has to recognise
// comments and literals exactly enough that quotes and brackets inside them do not upset the
// bracket matching done later.
std::vector<Token> lex(const std::string& s) {
  std::vector<Token> out;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      // Newlines inside the comment are counted so that later tokens keep their true line. An
      // unclosed comment runs to the end of the text and ends the loop.
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) line += s[i++] == '\n';
      i += 2;
    } else if (isIdent(c) && !std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < n && isIdent(s[j])) ++j;
      std::string word = s.substr(i, j - i);
      // Encoding prefixes and raw strings.
      if (j < n && s[j] == '"' && (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR")) {
        // The delimiter between the quote and '(' is part of the closing mark: R"x(a)x" ends at
        // )x" and its body is a. A raw string without its opening parenthesis or its end stops the
        // scan, keeping the tokens found so far.
        const std::size_t open = s.find('(', j);
        if (open == std::string::npos) break;
        const std::string end = ")" + s.substr(j + 1, open - j - 1) + "\"";
        const std::size_t close = s.find(end, open);
        if (close == std::string::npos) break;
        const std::string body = s.substr(open + 1, close - open - 1);
        out.push_back({Token::String, body, line});
        // Added after the token is stored, so the token carries the line where the literal begins.
        line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
        i = close + end.size();
        continue;
      }
      if (j < n && (s[j] == '"' || s[j] == '\'') && (word == "u8" || word == "L" || word == "u" || word == "U")) {
        // Drops the prefix and lets the next round read the literal. Kept as an Ident, it would
        // stand between a call's '(' and the string, and the key would not be seen as the first
        // argument.
        i = j;
        continue;
      }
      out.push_back({Token::Ident, std::move(word), line});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // The digit separator has to be taken here, or the quote in 1'000 would start a character
      // literal. A sign is taken only right after an exponent letter, so 1e-5 is one token and 1-5
      // is three.
      std::size_t j = i;
      while (j < n && (isIdent(s[j]) || s[j] == '.' || s[j] == '\'' ||
                       ((s[j] == '+' || s[j] == '-') && std::strchr("eEpP", s[j - 1]) != nullptr)))
        ++j;
      out.push_back({Token::Number, s.substr(i, j - i), line});
      i = j;
    } else if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      std::string body;
      while (j < n && s[j] != c && s[j] != '\n') {
        // Copies the backslash together with the character after it, so an escaped quote does not
        // end the literal.
        if (s[j] == '\\' && j + 1 < n) body += s[j++];
        body += s[j++];
      }
      if (c == '"') out.push_back({Token::String, body, line});
      i = j + 1;
    } else if ((c == ':' && i + 1 < n && s[i + 1] == ':') || (c == '-' && i + 1 < n && s[i + 1] == '>')) {
      // Kept whole so that the '-' in a->b() is not taken for a minus that splits operands, nor
      // its '>' for the end of a cast's type.
      out.push_back({Token::Punct, s.substr(i, 2), line});
      i += 2;
    } else {
      out.push_back({Token::Punct, std::string(1, c), line});
      ++i;
    }
  }
  return out;
}

// Needs a leading capital, then capitals, digits and at least one underscore, over the whole
// string: "TXT_OK" and the bare prefix "TXT_" match, "TXT" and "Txt_Ok" do not.
bool keyShaped(const std::string& s) {
  static const std::regex shape("[A-Z][A-Z0-9]*(_[A-Z0-9]*)+");
  return std::regex_match(s, shape);
}

// An index past the end gives false, so callers can look ahead without a bounds check. A String
// never matches, so a literal "(" is not mistaken for a bracket.
bool is(const std::vector<Token>& t, std::size_t i, const char* text) { return i < t.size() && t[i].kind != Token::String && t[i].text == text; }

// The functions that take a key and give its text.
bool isLookup(const std::string& name) { return name == "getLanguageStringWithKey" || name == "text"; }

// Index one past the ')' matching the '(' at `open`, or t.size().
std::size_t closing(const std::vector<Token>& t, std::size_t open) {
  // The three bracket kinds share one depth. In foo(a[1]) with open at 1, the ']' brings the depth
  // from 2 to 1 and the ')' at index 6 brings it to 0, giving 7.
  int depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != Token::Punct) continue;
    const char c = t[i].text[0];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) return i + 1;
    }
  }
  return t.size();
}

// The top-level pieces of [begin, end) between `separators`.
std::vector<std::pair<std::size_t, std::size_t>> split(const std::vector<Token>& t, std::size_t begin, std::size_t end,
                                                       const std::string& separators) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  int depth = 0;
  // Counted only after a token containing "_cast", because a plain '<' may be a comparison and
  // would otherwise hide the separators behind it.
  int angles = 0;  // inside static_cast<...>
  std::size_t start = begin;
  for (std::size_t i = begin; i < end; ++i) {
    if (t[i].kind != Token::Punct || t[i].text.size() != 1) continue;
    const char c = t[i].text[0];
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if (c == ')' || c == ']' || c == '}') --depth;
    else if (c == '<' && i > begin && t[i - 1].text.find("_cast") != std::string::npos) ++angles;
    else if (c == '>' && angles > 0) --angles;
    else if (depth == 0 && angles == 0 && separators.find(c) != std::string::npos && i > start) {
      // A separator at the very start of a piece does not split, so a leading sign stays with its
      // operand: -a * -b gives the two pieces -a and -b.
      pieces.emplace_back(start, i);
      start = i + 1;
    }
  }
  if (start < end) pieces.emplace_back(start, end);
  return pieces;
}

// Judges one operand by its shape, with the cases tried in order. Variables are not tracked, so a
// bare name gives Unknown rather than a guess.
ArgKind kindOfOperand(const std::vector<Token>& t, std::size_t b, std::size_t e, const TypeTable& types) {
  if (b >= e) return ArgKind::Unknown;
  if (e - b == 1) {
    const Token& x = t[b];
    if (x.kind == Token::String) return ArgKind::Text;
    if (x.kind == Token::Number) {
      // Hex digits include E, so 0x1E must be ruled out before looking for an exponent: it is an
      // Integer, while 1e5 and 2.5f are Real.
      const bool hex = x.text.size() > 1 && (x.text[1] == 'x' || x.text[1] == 'X');
      return !hex && x.text.find_first_of(".eE") != std::string::npos ? ArgKind::Real : ArgKind::Integer;
    }
    if (x.text == "true" || x.text == "false") return ArgKind::Integer;
    return ArgKind::Unknown;
  }
  if (t[b].kind == Token::String) return ArgKind::Text;  // adjacent literals
  if (is(t, b, "static_cast") && is(t, b + 1, "<")) {
    // Joins the tokens up to '>' and lets kindOfType strip the spaces again, so static_cast<long
    // long>(x) is an Integer whatever x is.
    std::string type;
    std::size_t i = b + 2;
    for (; i < e && !is(t, i, ">"); ++i) type += t[i].text + (t[i].kind == Token::Ident ? " " : "");
    return kindOfType(type);
  }
  // Strips the parentheses only when the first one closes at the operand's end; (a).b() goes on to
  // the call case.
  if (is(t, b, "(") && closing(t, b) == e) return kindOfOperand(t, b + 1, e - 1, types);
  if (is(t, e - 1, ")")) {
    // The last call of a chain decides: a.b()->c(x).
    std::size_t open = e - 1;
    // Walks back from the last ')' to its own '('. In a.b()->c(x) this finds the '(' before x, so
    // the name is c and the result of b() plays no part.
    int depth = 0;
    for (std::size_t i = e; i-- > b;) {
      if (is(t, i, ")")) ++depth;
      if (is(t, i, "(") && --depth == 0) {
        open = i;
        break;
      }
    }
    // Without a name directly before the '(' there is nothing to look up; open == b also keeps the
    // next lookup from reading a token before the operand.
    if (open == b || t[open - 1].kind != Token::Ident) return ArgKind::Unknown;
    const std::string& name = t[open - 1].text;
    if (name == "c_str" || name == "to_string" || name == "textf" || isLookup(name)) return ArgKind::Text;
    return types.kindOf(name);
  }
  return ArgKind::Unknown;
}

// Combines the operands of an arithmetic expression. Text decides at once, even beside unknown
// operands: std::to_string(n) + "x" is Text. Otherwise one Unknown makes the whole Unknown, and
// one Real among Integers gives Real, so 2 * 1.5 is Real and n + 1 is Unknown.
ArgKind kindOfArgument(const std::vector<Token>& t, std::size_t b, std::size_t e, const TypeTable& types) {
  const auto operands = split(t, b, e, "+-*/%");
  if (operands.size() == 1) return kindOfOperand(t, b, e, types);
  bool unknown = false, real = false;
  for (const auto& [ob, oe] : operands) {
    const ArgKind k = kindOfOperand(t, ob, oe, types);
    if (k == ArgKind::Text) return ArgKind::Text;  // a joined text
    unknown |= k == ArgKind::Unknown;
    real |= k == ArgKind::Real;
  }
  if (unknown) return ArgKind::Unknown;
  return real ? ArgKind::Real : ArgKind::Integer;
}

// Gives one kind per top-level argument, Unknown ones included, so the number of arguments can
// still be checked when their kinds can't.
std::vector<ArgKind> argumentKinds(const std::vector<Token>& t, std::size_t b, std::size_t e, const TypeTable& types) {
  std::vector<ArgKind> kinds;
  for (const auto& [ab, ae] : split(t, b, e, ",")) kinds.push_back(kindOfArgument(t, ab, ae, types));
  return kinds;
}

// True when the literal at `at` is an argument that a parameter taking a key receives.
bool handedToKeyParameter(const std::vector<Token>& t, std::size_t at, const TypeTable& types) {
  // The literal must end its argument. One followed by '+' or another token is not passed on as it
  // stands.
  if (!(is(t, at + 1, ",") || is(t, at + 1, ")"))) return false;
  // Walks back to the call's '(' and counts the commas at its own level. For show(7, "abc") it
  // passes one comma, so it asks whether show takes a key at index 1. Brackets closed on the way
  // are skipped, so commas in nested calls don't count.
  std::size_t index = 0;
  int depth = 0;
  // The step limit bounds the work for each literal in long lists; reaching it means the literal
  // is not treated as a key.
  for (std::size_t i = at, steps = 0; i-- > 0 && steps < 400; ++steps) {
    if (t[i].kind != Token::Punct || t[i].text.size() != 1) continue;
    const char c = t[i].text[0];
    if (c == ')' || c == ']' || c == '}') ++depth;
    else if ((c == '(' || c == '[' || c == '{') && depth > 0) --depth;
    else if (c == ',' && depth == 0) ++index;
    else if (c == '(' && depth == 0) return i > 0 && t[i - 1].kind == Token::Ident && types.takesKey(t[i - 1].text, index);
    else if (c == '[' || c == '{' || c == ';') return false;
  }
  return false;
}

}  // namespace

// Appends to out, so one SourceScan can gather many files. The key of a textf call is recorded
// twice, as a format when the name is reached and as a key when its literal is.
void scanSource(const std::string& file, const std::string& content, const TypeTable& types, SourceScan& out) {
  const std::vector<Token> t = lex(content);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Token::String) {
      // A literal passed straight to a lookup, to textf or to a key parameter counts as a key
      // whatever its shape, so misspelt or oddly named keys are still checked.
      const bool handedToLookup = (i >= 2 && is(t, i - 1, "(") && t[i - 2].kind == Token::Ident &&
                                   (isLookup(t[i - 2].text) || t[i - 2].text == "textf")) ||
                                  handedToKeyParameter(t, i, types);
      if (!keyShaped(t[i].text) && !handedToLookup) continue;
      // "TXT_TITLE_GAME_" + zone, std::string("TXT_") + name, name + "_SUFFIX".
      std::size_t after = i + 1;
      // Steps over the ')' of string("..."), so that a '+' after the conversion is seen.
      if (i >= 2 && is(t, i - 1, "(") && t[i - 2].text == "string" && is(t, i + 1, ")")) after = i + 2;
      if (is(t, after, "+") || (i > 0 && is(t, i - 1, "+"))) {
        // Part of a joined key can't be looked up on its own; it is kept apart and checked against
        // the endings in the key list.
        out.builtPrefixes.push_back({t[i].text, file, t[i].line});
      } else {
        out.keys.push_back({t[i].text, file, t[i].line});
      }
      continue;
    }
    if (t[i].kind != Token::Ident) continue;
    // textf("KEY", args...) and formatText(<lookup>("KEY"), args...).
    std::size_t keyAt = 0;
    if (t[i].text == "textf" && is(t, i + 1, "(") && i + 2 < t.size() && t[i + 2].kind == Token::String) {
      keyAt = i + 2;
    } else if (t[i].text == "formatText" && is(t, i + 1, "(")) {
      // Skips namespace or class qualifiers up to the name before '('. In
      // formatText(lang::text("K"), x) it stops at text.
      std::size_t j = i + 2;
      while (j + 1 < t.size() && (t[j].kind == Token::Ident || is(t, j, "::")) && !is(t, j + 1, "(")) ++j;
      if (j + 2 < t.size() && isLookup(t[j].text) && is(t, j + 1, "(") && t[j + 2].kind == Token::String &&
          is(t, j + 3, ")"))
        keyAt = j + 2;
    }
    // Zero can stand for "none" because a key has at least a name and a '(' before it.
    if (keyAt == 0) continue;
    const std::size_t end = closing(t, i + 1) - 1;  // the call's ')'
    // For formatText(text("K"), 5) the key is token 4; the start moves past ')' at 5 and ',' at 6
    // to the argument at 7, and the call ends at 8. For textf("K") it steps over the call's own
    // ')' and lies beyond the end, so there are no arguments.
    std::size_t argsBegin = keyAt + 1;
    if (is(t, argsBegin, ")")) ++argsBegin;  // the lookup's own ')'
    if (is(t, argsBegin, ",")) ++argsBegin;
    FormatUse use{t[keyAt].text, file, t[keyAt].line, {}};
    if (argsBegin < end) use.args = argumentKinds(t, argsBegin, end, types);
    out.formats.push_back(std::move(use));
  }
}

// Reads one setting per line, with '#' starting a comment and blank lines skipped. "built
// TXT_GAME_ A B" declares the keys TXT_GAME_A and TXT_GAME_B; "not-a-key NAME" exempts a literal
// that merely looks like a key. Stops at the first bad line with error set, leaving the settings
// read before it in the outputs.
bool parseKeyConfig(const std::string& content, std::map<std::string, std::vector<std::string>>& builtKeys,
                    std::vector<std::string>& notKeys, std::string& error) {
  std::istringstream in(content);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::istringstream line(raw.substr(0, raw.find('#')));
    std::string word, name, piece;
    if (!(line >> word)) continue;
    if (!(line >> name)) {
      error = "line " + std::to_string(lineNo) + ": " + word + " needs a name";
      return false;
    }
    if (word == "built") {
      // Taken by reference, so several built lines for one prefix add to the same list.
      auto& endings = builtKeys[name];
      while (line >> piece) endings.push_back(piece);
      if (endings.empty()) {
        error = "line " + std::to_string(lineNo) + ": built " + name + " lists no endings";
        return false;
      }
    } else if (word == "not-a-key") {
      notKeys.push_back(name);
    } else {
      error = "line " + std::to_string(lineNo) + ": unknown setting " + word;
      return false;
    }
  }
  return true;
}

// ---- checking --------------------------------------------------------------

namespace {

const char* kindName(ArgKind k) {
  switch (k) {
    case ArgKind::Integer: return "integer";
    case ArgKind::Real: return "real";
    case ArgKind::Text: return "text";
    case ArgKind::Unknown: return "?";
  }
  return "?";
}

// True when some choice for the arguments of unknown kind fits the text.
bool fits(const std::string& text, const std::vector<ArgKind>& kinds) {
  std::vector<std::size_t> unknown;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == ArgKind::Unknown) unknown.push_back(i);
  // Caps the search at 3 to the 8th, 6561 tries per format call.
  if (unknown.size() > 8) unknown.resize(8);  // beyond that only the count is checked
  const ArgKind choices[] = {ArgKind::Integer, ArgKind::Real, ArgKind::Text};
  // Starts at one, so a call with no unknown arguments, or none at all, still gets its single try.
  std::size_t combinations = 1;
  for (std::size_t i = 0; i < unknown.size(); ++i) combinations *= 3;
  for (std::size_t c = 0; c < combinations; ++c) {
    std::vector<FormatArg> args;
    // The combination number is read as base-three digits, the first unknown taking the lowest.
    // With two unknowns, c = 5 gives 5 % 3 = 2, Text, for the first, then 5 / 3 = 1, Real, for the
    // second.
    std::size_t pick = c, u = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      ArgKind k = kinds[i];
      if (k == ArgKind::Unknown) {
        k = u < unknown.size() && unknown[u] == i ? choices[pick % 3] : ArgKind::Integer;
        if (u < unknown.size() && unknown[u] == i) {
          pick /= 3;
          ++u;
        }
      }
      if (k == ArgKind::Integer) args.emplace_back(0);
      else if (k == ArgKind::Real) args.emplace_back(0.0);
      else args.emplace_back("");
    }
    if (formatMatches(text, args)) return true;
  }
  return false;
}

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

}  // namespace

// The set removes repeats and sorts the keys. The not-a-key list applies to plain literals alone:
// a key in a format call or a declared built key counts as used regardless. Bare prefixes are left
// out, as they are not whole keys.
std::vector<std::string> usedKeys(const CheckInput& input) {
  std::set<std::string> keys;
  const std::set<std::string> notKeys(input.notKeys.begin(), input.notKeys.end());
  for (const KeyUse& k : input.scan.keys)
    if (!notKeys.count(k.key)) keys.insert(k.key);
  for (const FormatUse& f : input.scan.formats) keys.insert(f.key);
  for (const auto& [prefix, endings] : input.builtKeys)
    for (const std::string& e : endings) keys.insert(prefix + e);
  return {keys.begin(), keys.end()};
}

std::vector<std::string> checkKeys(const CheckInput& input) {
  std::vector<std::string> errors;
  const std::set<std::string> notKeys(input.notKeys.begin(), input.notKeys.end());
  // Shared by the checks below, so a missing key is reported once, at the first place that needs
  // it.
  std::set<std::string> reported;
  auto need = [&](const std::string& key, const std::string& at) {
    if (input.texts.count(key) || !reported.insert(key).second) return;
    errors.push_back(at + "\"" + key + "\" has no text in the language file");
  };
  for (const KeyUse& k : input.scan.keys)
    if (!notKeys.count(k.key)) need(k.key, where(k.file, k.line));
  // Each place that builds a key from an undeclared prefix is reported, because the keys it can
  // produce are otherwise unknown and would go unchecked.
  for (const KeyUse& b : input.scan.builtPrefixes) {
    if (!input.builtKeys.count(b.key)) {
      errors.push_back(where(b.file, b.line) + "a key is built from \"" + b.key +
                       "\": list its endings in the key list (built " + b.key + " ...)");
    }
  }
  for (const auto& [prefix, endings] : input.builtKeys)
    for (const std::string& e : endings) need(prefix + e, "built key: ");

  std::set<std::string> formatted;
  for (const FormatUse& f : input.scan.formats) {
    // Noted before the text is looked up, and kept even if the arguments don't fit, so the
    // placeholder check at the end doesn't report the same key again.
    formatted.insert(f.key);
    auto it = input.texts.find(f.key);
    if (it == input.texts.end()) {
      need(f.key, where(f.file, f.line));
      continue;
    }
    // Reported only when no choice for the unknown arguments works, so an argument the scan
    // couldn't type does not cause an error by itself.
    if (fits(it->second, f.args)) continue;
    std::string kinds;
    for (ArgKind k : f.args) kinds += std::string(kinds.empty() ? "" : ", ") + kindName(k);
    errors.push_back(where(f.file, f.line) + "\"" + f.key + "\" is filled with (" + kinds + ") but its text \"" +
                     it->second + "\" does not take them");
  }
  // Covers built keys as well as literals. One format call anywhere is enough to exempt a key,
  // even if it is also used without arguments elsewhere.
  for (const std::string& key : usedKeys(input)) {
    auto it = input.texts.find(key);
    if (it != input.texts.end() && !formatted.count(key) && it->second.find('%') != std::string::npos)
      errors.push_back("\"" + key + "\" is only shown unfilled, but its text has a placeholder: \"" + it->second + "\"");
  }
  return errors;
}

}  // namespace texts
