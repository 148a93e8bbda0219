/*
 * Filters typed text before it is sent. sendable decodes the bytes into code points and drops what
 * may not go out, noting whether it dropped anything; clean joins the rest, and outgoing decides
 * between sending and refusing. A Secret skips clean, since it must go out unchanged or not at
 * all.
 */
#include "TypedText.h"

#include <cstdint>
#include <vector>

#include "engine/EditBox.h"

namespace typed {

namespace {

struct CodePoint {
  char32_t value;
  std::size_t begin;  // its bytes in the text
  std::size_t size;
};

// The length of the well-formed UTF-8 sequence at `i`, or 0: overlong
// forms, surrogates, values past U+10FFFF and cut sequences are not UTF-8.
std::size_t sequenceAt(const std::string& text, std::size_t i, char32_t& value) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    value = lead;
    return 1;
  }
  std::size_t size = 0;
  // The smallest value that needs this length; it exposes overlong forms. C0 80 decodes to 0,
  // below 0x80, and is refused.
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    size = 2;
    value = lead & 0x1F;
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3;
    value = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4;
    value = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // Subtracting from the size, with i inside the text, cannot wrap around.
  if (text.size() - i < size) return 0;
  for (std::size_t k = 1; k < size; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return size;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isSpace(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The code points that may go out, and whether anything was left out.
std::vector<CodePoint> sendable(const std::string& text, bool& leftOut, bool lineBreaks = false) {
  std::vector<CodePoint> out;
  leftOut = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t value = 0;
    const std::size_t size = sequenceAt(text, i, value);
    if (size == 0) {
      leftOut = true;
      // Skipping one byte only lets decoding pick up at the next good character.
      ++i;
      continue;
    }
    if (isControl(value) && !(lineBreaks && value == '\n')) {
      leftOut = true;
    } else {
      out.push_back(CodePoint{value, i, size});
    }
    i += size;
  }
  return out;
}

std::string join(const std::string& text, const std::vector<CodePoint>& points, std::size_t first, std::size_t last) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = first; k < last; ++k) out.append(text, points[k].begin, points[k].size);
  return out;
}

}  // namespace

std::string clean(const std::string& text, Kind kind) {
  bool leftOut = false;
  const std::vector<CodePoint> points = sendable(text, leftOut, kind == Kind::Text);
  std::size_t first = 0;
  std::size_t last = points.size();
  // Controls are already gone here, so a tab before a space does not stop the trim; spaces inside
  // stay, and " AB 12 " becomes "AB 12".
  if (kind == Kind::Token) {
    while (first < last && isSpace(points[first].value)) ++first;
    while (last > first && isSpace(points[last - 1].value)) --last;
  }
  return join(text, points, first, last);
}

bool isBlank(const std::string& text) {
  bool leftOut = false;
  for (const CodePoint& c : sendable(text, leftOut, true)) {
    // isSpace does not know the line break, so it is tested apart.
    if (!isSpace(c.value) && c.value != '\n') return false;
  }
  return true;
}

std::optional<std::string> outgoing(const std::string& text, Kind kind) {
  if (kind == Kind::Secret) {
    bool leftOut = false;
    sendable(text, leftOut);
    // Line breaks count as left out here, while a secret of spaces alone passes.
    if (leftOut || text.empty()) return std::nullopt;
    return text;
  }
  std::string out = clean(text, kind);
  if (isBlank(out)) return std::nullopt;
  return out;
}

std::optional<std::string> outgoing(const engine::ui::EditBox* box, Kind kind) {
  if (!box) return std::nullopt;
  return outgoing(box->getText(), kind);
}

}  // namespace typed
