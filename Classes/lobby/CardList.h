// Card lists as the replies carry them ("5,9,13"): read once at the
// boundary, so a table never indexes or draws an id that is not a card.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// The ids of a comma list when every piece is a card id 1..52 and no id
// repeats; false (and `why` says what was wrong) otherwise, `out` untouched.
bool parseCardList(std::string_view text, std::vector<int>& out, std::string* why = nullptr);
// The same checks on ids already split.
bool validCardIds(const std::vector<int>& ids, std::string* why = nullptr);

}  // namespace table
