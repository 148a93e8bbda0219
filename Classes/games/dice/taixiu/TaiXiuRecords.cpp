/*
 * Turns the text fields of a history entry into a typed record; an unreadable amount becomes 0 so
 * the rest of the row is kept.
 */
#include "TaiXiuRecords.h"

#include "ArgumentList.h"
#include "engine/Log.h"
#include "lookup_game_history.pb.h"

namespace taixiu {

std::int64_t amountOf(const std::string& text) {
  const auto value = velkro::parseInt64(text);
  if (value) return value.value();
  // Empty text gives 0 without a log entry.
  if (!text.empty()) engine::log("tai xiu: amount \"%s\" is not a number", text.substr(0, 32).c_str());
  return 0;
}

UserHistObject userHistOf(const BINGameHistory& e) {
  return UserHistObject(e.first(), e.second(), amountOf(e.third()), amountOf(e.fourth()), amountOf(e.fifth()),
                        amountOf(e.sixth()), amountOf(e.seventh()));
}

}  // namespace taixiu
