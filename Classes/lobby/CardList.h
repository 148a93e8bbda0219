// Card lists as the servers send them in argument values: ids joined with
// ",", or groups of ids joined with "-" and the groups with ",". Every id
// must be a card (1..52) and stand once; a list that breaks either rule is
// refused whole (and logged), never half used.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace table {

// "12,5,40" -> {12, 5, 40}; "" is the empty list. Null for a malformed
// list, an id outside 1..52 or an id given twice.
std::optional<std::vector<int>> parseCardList(std::string_view text, char separator = ',');

// "1-2-3,9-10" -> {{1, 2, 3}, {9, 10}}, empty groups dropped. Each group
// must be a valid card list; different groups may share cards (suggested
// groupings overlap). Null when any group is bad.
std::optional<std::vector<std::vector<int>>> parseCardGroups(std::string_view text, char outer = ',',
                                                             char inner = '-');

// The same as a filling form: false, with `out` empty, for a bad list.
bool parseCardList(std::string_view text, std::vector<int>& out);

// True when every id is a card and none repeats.
bool isCardList(const std::vector<int>& ids);

}  // namespace table
