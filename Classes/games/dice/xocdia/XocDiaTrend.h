// The trend board's two grids, worked out from the table's results (oldest
// first): the road of parities, in columns of runs, and the plain sequence.
#pragma once

#include <vector>

namespace xocdia {

constexpr int kTrendColumns = 20;
constexpr int kTrendRows = 6;

struct TrendCell {
  int column;
  int row;
  int result;
};

// The results the road keeps, newest first: walking back from the newest,
// a new column starts on a change of parity or after six in a column, and
// the walk ends before a 21st column. Results outside 0..4 are left out.
std::vector<int> roadList(const std::vector<int>& results);
// Where the road's results are drawn, oldest to newest, by the same column
// rule; columns past the last are left out.
std::vector<TrendCell> roadCells(const std::vector<int>& roadNewestFirst);
// Result j (0 = oldest) in column j / 6, row j % 6; past the grid left out.
std::vector<TrendCell> sequenceCells(const std::vector<int>& results);
// Even and odd results of a list (outside 0..4 counted in neither).
int countEven(const std::vector<int>& results);
int countOdd(const std::vector<int>& results);

}  // namespace xocdia
