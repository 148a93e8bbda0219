/*
 * Reads the text lists of the Tai Xiu replies into typed records and builds the arguments of a
 * history lookup. Each list parser splits the text, passes the entries through numbers() to check
 * their shape, then checks ranges before narrowing the 64-bit values. A bad entry costs a list
 * just that entry, while parseDiceValues() rejects its whole text. Nothing is kept between calls.
 */
#include "TaiXiuArgs.h"

#include <limits>

#include "ArgumentList.h"
#include "engine/Log.h"

namespace taixiu {

namespace {

// The entry's numbers when it holds exactly `count` of them.
std::optional<velkro::IntList> numbers(const std::string& entry, std::size_t count, char separator,
                                       const char* what) {
  auto parsed = velkro::parseIntList(entry, separator);
  if (!parsed || parsed.value().size() != count) {
    // The log takes at most 64 characters of the entry, however long the reply.
    engine::log("tai xiu: malformed %s entry \"%s\" skipped", what, entry.substr(0, 64).c_str());
    return std::nullopt;
  }
  return std::move(parsed).value();
}

// Guards the casts below: 2147483647 passes, 2147483648 and -1 do not.
bool fitsInt(std::int64_t v) { return v >= 0 && v <= std::numeric_limits<int>::max(); }

}  // namespace

std::vector<GateTotals> parseBetGateInfo(const std::string& text) {
  std::vector<GateTotals> out;
  for (const std::string& entry : velkro::splitList(text, ',')) {
    auto n = numbers(entry, 3, '-', "betGateInfo");
    if (!n) continue;
    const velkro::IntList& v = *n;
    // The total stays 64-bit and needs just its lower bound; "11-2500000-7" becomes gate 11, total
    // 2500000 and 7 users.
    if (!fitsInt(v[0]) || v[1] < 0 || !fitsInt(v[2])) {
      engine::log("tai xiu: betGateInfo entry out of range skipped");
      continue;
    }
    out.push_back({static_cast<int>(v[0]), v[1], static_cast<int>(v[2])});
  }
  return out;
}

std::vector<GateStake> parsePlayerBetInfo(const std::string& text) {
  std::vector<GateStake> out;
  for (const std::string& entry : velkro::splitList(text, ',')) {
    auto n = numbers(entry, 2, '-', "playerBetInfo");
    if (!n) continue;
    const velkro::IntList& v = *n;
    if (!fitsInt(v[0]) || v[1] < 0) {
      engine::log("tai xiu: playerBetInfo entry out of range skipped");
      continue;
    }
    out.push_back({static_cast<int>(v[0]), v[1]});
  }
  return out;
}

std::vector<ResultEntry> parseResultHistorys(const std::string& text) {
  std::vector<ResultEntry> out;
  for (const std::string& entry : velkro::splitList(text, '|')) {
    auto n = numbers(entry, 4, '-', "resultHistorys");
    if (!n) continue;
    const velkro::IntList& v = *n;
    // Unlike in parseDiceValues(), a die of 0 is refused here: "812-3-0-6" is skipped.
    if (!fitsInt(v[0]) || v[1] < 1 || v[1] > 6 || v[2] < 1 || v[2] > 6 || v[3] < 1 || v[3] > 6) {
      engine::log("tai xiu: resultHistorys entry out of range skipped");
      continue;
    }
    out.push_back({static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), static_cast<unsigned>(v[2]),
                   static_cast<unsigned>(v[3])});
  }
  return out;
}

std::optional<std::vector<int>> parseDiceValues(const std::string& text, char separator) {
  auto n = numbers(text, 3, separator, "diceValues");
  if (!n) return std::nullopt;
  std::vector<int> dice;
  for (std::int64_t d : *n) {
    // One bad die voids the result, so a returned vector holds exactly three values.
    if (d < 0 || d > 6) {
      engine::log("tai xiu: die value out of range");
      return std::nullopt;
    }
    dice.push_back(static_cast<int>(d));
  }
  return dice;
}

// sessionId is read for type 1 alone, so callers with another type can pass 0.
std::vector<BINMapFieldEntry> historyArgs(int historyType, int sessionId, bool isCash) {
  velkro::ArgumentListBuilder args;
  args.addInt("historyType", historyType);
  if (historyType == 1) args.addInt("sessionId", sessionId);
  if (historyType != 3) args.addBool("isCash", isCash);
  return args.release();
}

}  // namespace taixiu
