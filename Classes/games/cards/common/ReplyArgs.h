// Argument values of the betting tables' replies that are JSON objects keyed
// by user ids ({"123":"5,6,7"}, {"123":9}, {"123":true}). Members whose name
// is not an id or whose value is not of the asked kind are skipped with a
// log line naming `what`; a text that is not an object gives an empty list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace betting {

std::vector<std::pair<std::int64_t, std::string>> idTexts(std::string_view text, const char* what);
std::vector<std::pair<std::int64_t, std::int64_t>> idNumbers(std::string_view text, const char* what);
std::vector<std::pair<std::int64_t, bool>> idFlags(std::string_view text, const char* what);

// A decimal argument; 0 (and a log line) when it is not one.
std::int64_t number64(std::string_view text, const char* what);

}  // namespace betting
