// Card notation for the Mau Binh tests: "As Td 2c", values 2..9, T, J, Q, K,
// A and suits s, c, d, h (suit 0..3); groups separated by " | ".
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace mau_binh_test {

// Ids run from 1 to 52, value first and suit second: "Td" is value 8 and suit 2, so 8 * 4 + 2 + 1
// = 35. Text shorter than two characters throws from at(); other bad text records a test failure
// that does not stop the caller.
inline int card(const std::string& text) {
  static const std::string kValues = "23456789TJQKA";
  static const std::string kSuits = "scdh";
  const auto v = kValues.find(text.at(0));
  const auto s = kSuits.find(text.at(1));
  if (text.size() != 2 || v == std::string::npos || s == std::string::npos) ADD_FAILURE() << "bad card " << text;
  return static_cast<int>(v) * 4 + static_cast<int>(s) + 1;
}

inline std::vector<int> cards(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(card(word));
  return out;
}

// Empty text gives no groups, but a bar always opens another one, so "As |" gives {49} and an
// empty group.
inline std::vector<std::vector<int>> groups(const std::string& text) {
  std::vector<std::vector<int>> out;
  if (text.empty()) return out;
  std::string::size_type from = 0;
  while (true) {
    const auto bar = text.find('|', from);
    out.push_back(cards(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

// The inverse of card(): 35 gives 34 / 4 = 8 and 34 % 4 = 2, so "Td". An id outside 1..52 is
// printed as "#53" instead of indexing past the value table.
inline std::string show(const std::vector<int>& ids) {
  static const char* kValues = "23456789TJQKA";
  static const char* kSuits = "scdh";
  std::string out;
  for (int id : ids) {
    if (!out.empty()) out += ' ';
    if (id < 1 || id > 52) {
      out += "#" + std::to_string(id);
      continue;
    }
    out += kValues[(id - 1) / 4];
    out += kSuits[(id - 1) % 4];
  }
  return out;
}

}  // namespace mau_binh_test
