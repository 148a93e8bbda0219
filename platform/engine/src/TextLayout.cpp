/*
 * Breaks UTF-8 text into lines and measures them with a fixed advance per code point. layout
 * splits the text at newlines, wraps each paragraph by a count of code points per line and takes
 * the size from the resulting lines. Splitting, counting and truncating step through the bytes by
 * the same sequenceLength rule, so they agree on malformed input too.
 */
#include "TextLayout.h"

namespace engine {
namespace text {

namespace {

// Length of the sequence starting at s[i], or 0 when it is malformed.
std::size_t sequenceLength(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 could only encode values below 0x80, which take a single byte, so they
  // are rejected.
  if ((c & 0xE0) == 0xC0 && c >= 0xC2)
    len = 2;
  else if ((c & 0xF0) == 0xE0)
    len = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
    len = 4;
  else
    return 0;
  // A sequence cut off by the end of the string is malformed; the check also keeps the reads below
  // in bounds.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (len == 3 && c == 0xE0 && c1 < 0xA0) return 0;   // overlong
  if (len == 3 && c == 0xED && c1 >= 0xA0) return 0;  // surrogate
  if (len == 4 && c == 0xF0 && c1 < 0x90) return 0;   // overlong
  if (len == 4 && c == 0xF4 && c1 >= 0x90) return 0;  // above U+10FFFF
  return len;
}

bool isSpace(const std::string& cp) { return cp == " " || cp == "\t"; }

void pushLine(Layout& out, const std::vector<std::string>& cps, std::size_t from, std::size_t to) {
  // Spaces at a wrap point belong to neither line.
  while (to > from && isSpace(cps[to - 1])) --to;
  std::string line;
  for (std::size_t i = from; i < to; ++i) line += cps[i];
  out.lines.push_back(line);
}

// Emits at least one line, an empty one for an empty paragraph. perLine must be at least 1, or the
// loop would not advance.
void wrapParagraph(Layout& out, const std::vector<std::string>& cps, std::size_t perLine, bool anyBreak) {
  std::size_t start = 0;
  const std::size_t n = cps.size();
  if (n == 0) {
    out.lines.emplace_back();
    return;
  }
  while (start < n) {
    if (n - start <= perLine) {
      pushLine(out, cps, start, n);
      return;
    }
    // With 8 per line, "hello world" would be cut inside "world"; the search goes back to index 6,
    // and the lines become "hello" and "world".
    std::size_t cut = start + perLine;  // first code point that does not fit
    std::size_t next = cut;
    if (!anyBreak && !isSpace(cps[cut])) {
      // Break after the last space of the line, if the line has one.
      std::size_t k = cut;
      while (k > start && !isSpace(cps[k - 1])) --k;
      std::size_t end = k;
      while (end > start && isSpace(cps[end - 1])) --end;
      // If nothing but spaces precedes the word, breaking there would give a blank line, so the
      // word is cut at the limit: "abcdefgh" with 5 per line gives "abcde" and "fgh".
      if (end > start) {
        cut = k;
        next = k;
      }
    }
    pushLine(out, cps, start, cut);
    while (next < n && isSpace(cps[next])) ++next;
    start = next;
  }
}

}  // namespace

std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = sequenceLength(s, i);
    if (len == 0) len = 1;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

std::size_t codePointCount(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    const std::size_t len = sequenceLength(s, i);
    i += len ? len : 1;
  }
  return n;
}

// Returns whole sequences, so the byte length can exceed max: two code points of "héllo" take
// three bytes.
std::string truncate(const std::string& s, std::size_t max) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < s.size() && n < max; ++n) {
    const std::size_t len = sequenceLength(s, i);
    i += len ? len : 1;
  }
  return s.substr(0, i);
}

float advance(float fontSize) { return 0.5f * fontSize; }

float lineWidth(const std::string& line, float fontSize) {
  return static_cast<float>(codePointCount(line)) * advance(fontSize);
}

// Empty text has no lines and zero size, while a trailing newline adds an empty last line that
// counts towards the height.
Layout layout(const std::string& s, const LayoutParams& params) {
  Layout out;
  if (s.empty()) return out;
  const float adv = advance(params.fontSize);
  const bool wrapping = params.wrap && params.maxWidth > 0.f && adv > 0.f;
  std::size_t perLine = 0;
  if (wrapping) {
    // A small tolerance so that a text exactly as wide as the box fits.
    perLine = static_cast<std::size_t>((params.maxWidth + 1e-3f) / adv);
    if (perLine == 0) perLine = 1;  // always make progress
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t nl = s.find('\n', from);
    const std::string para = s.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    const std::vector<std::string> cps = codePoints(para);
    if (wrapping) {
      wrapParagraph(out, cps, perLine, params.breakWithoutSpace);
    } else {
      out.lines.push_back(para);
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  // Measured after wrapping has trimmed the spaces, so the width can be smaller than maxWidth.
  for (const auto& line : out.lines) {
    const float w = lineWidth(line, params.fontSize);
    if (w > out.width) out.width = w;
  }
  out.height = static_cast<float>(out.lines.size()) * params.fontSize;
  return out;
}

}  // namespace text
}  // namespace engine
