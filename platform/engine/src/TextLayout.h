#pragma once

// The deterministic text metric every label uses: each code point advances
// half the font size, each line is one font size high.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
namespace text {

// Splits UTF-8 into code points, each kept as its bytes. A malformed byte
// counts as one code point of its own, so nothing is dropped or merged.
std::vector<std::string> codePoints(const std::string& s);
std::size_t codePointCount(const std::string& s);
// The first `max` code points of `s`, never cutting one in two.
std::string truncate(const std::string& s, std::size_t max);

float advance(float fontSize);
float lineWidth(const std::string& line, float fontSize);

struct LayoutParams {
  float fontSize = 0.f;
  float maxWidth = 0.f;  // 0: no wrapping
  bool wrap = true;
  bool breakWithoutSpace = false;
};

struct Layout {
  std::vector<std::string> lines;
  float width = 0.f;   // widest line
  float height = 0.f;  // lines x font size
};

Layout layout(const std::string& s, const LayoutParams& params);

}  // namespace text
}  // namespace engine
