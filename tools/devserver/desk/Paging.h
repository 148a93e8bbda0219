// One page of a kept list, the way the client's paged lists ask for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace devserver {

// Longest page the devserver hands out, whatever a request asks.
constexpr int kMaxPage = 50;

// Calls `add` for the items from `first` on, at most `max` of them (a
// negative or zero `max` means the longest page).
template <class T, class Add>
void addPage(const std::vector<T>& items, int first, int max, Add add) {
  if (first < 0) first = 0;
  if (max <= 0 || max > kMaxPage) max = kMaxPage;
  const std::size_t begin = std::min(items.size(), std::size_t(first));
  const std::size_t end = std::min(items.size(), begin + std::size_t(max));
  for (std::size_t i = begin; i < end; ++i) add(items[i]);
}

}  // namespace devserver
