/*
 * Turns a table's results into grid cells for the trend board. The road goes through two passes of
 * the same column rule: roadList walks back from the newest result to choose what fits, and
 * roadCells replays that list from its oldest end to place it. The plain sequence needs only a
 * running index.
 */
#include "XocDiaTrend.h"

#include <algorithm>

namespace xocdia {

namespace {

bool isResult(int v) { return v >= 0 && v <= 4; }

// Feeds results one by one into columns of runs.
class ColumnWalk {
 public:
  // The cell of the next result; column -1 before the first.
  TrendCell place(int v) {
    // 1, 3, 4 land at (0,0), (0,1), (1,0); a seventh result of equal parity also opens a column.
    if (column_ < 0 || v % 2 != parity_ || row_ + 1 >= kTrendRows) {
      ++column_;
      row_ = 0;
    } else {
      ++row_;
    }
    parity_ = v % 2;
    return {column_, row_, v};
  }
  // The column the next result would take.
  int nextColumn(int v) const {
    // Must match the test in place(), or roadList would stop at the wrong column.
    return (column_ < 0 || v % 2 != parity_ || row_ + 1 >= kTrendRows) ? column_ + 1 : column_;
  }

 private:
  int column_ = -1;
  int row_ = 0;
  int parity_ = 0;
};

}  // namespace

std::vector<int> roadList(const std::vector<int>& results) {
  std::vector<int> road;
  ColumnWalk walk;
  for (auto it = results.rbegin(); it != results.rend(); ++it) {
    if (!isResult(*it)) continue;
    // Tested before placing, so the result that would open column 20 is dropped with everything
    // older.
    if (walk.nextColumn(*it) >= kTrendColumns) break;
    walk.place(*it);
    road.push_back(*it);
  }
  return road;
}

std::vector<TrendCell> roadCells(const std::vector<int>& roadNewestFirst) {
  std::vector<TrendCell> cells;
  ColumnWalk walk;
  for (auto it = roadNewestFirst.rbegin(); it != roadNewestFirst.rend(); ++it) {
    if (!isResult(*it)) continue;
    const TrendCell c = walk.place(*it);
    if (c.column < kTrendColumns) cells.push_back(c);
  }
  return cells;
}

std::vector<TrendCell> sequenceCells(const std::vector<int>& results) {
  std::vector<TrendCell> cells;
  int j = 0;
  for (int v : results) {
    if (!isResult(v)) continue;
    // Stops at j = 120, since 120 / 6 = 20.
    if (j / kTrendRows >= kTrendColumns) break;
    cells.push_back({j / kTrendRows, j % kTrendRows, v});
    ++j;
  }
  return cells;
}

int countEven(const std::vector<int>& results) {
  return static_cast<int>(std::count_if(results.begin(), results.end(), [](int v) { return isResult(v) && v % 2 == 0; }));
}

int countOdd(const std::vector<int>& results) {
  return static_cast<int>(std::count_if(results.begin(), results.end(), [](int v) { return isResult(v) && v % 2 == 1; }));
}

}  // namespace xocdia
