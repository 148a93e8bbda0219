/*
 * Keeps the fixed gate table and answers lookups on it, works out which gates a result wins, and
 * reads the gate-keyed texts of the replies. Lookups scan the table by type id. The three parsers
 * share one policy: a bad entry is logged and skipped while its neighbours are kept in order, so a
 * partly broken reply still yields its readable part. They check number forms only, not whether an
 * id belongs to a gate.
 */
#include "XocDiaGates.h"

#include <cmath>
#include <limits>

#include "ArgumentList.h"
#include "engine/Log.h"

namespace xocdia {

namespace {
// A macro, because adjacent string literals can be joined at compile time while the pointer
// kFolder cannot. The two hold the same folder and must change together.
#define XD_FOLDER "bbeb36ad81903227194bb034fbd8ed32/"
constexpr const char* kSmallFrame = XD_FOLDER "khung_cuoc_nho.txt";
constexpr const char* kSmallWin = XD_FOLDER "khung_cuoc_nho_win.txt";
}  // namespace

const std::vector<GateRow>& gateTable() {
  // Built once on first use and const, so the row pointers handed out by gateRow stay valid while
  // the program runs.
  static const std::vector<GateRow> rows = {
      {kEvenGate, "EVEN", XD_FOLDER "khung_cuoc_chan.txt", XD_FOLDER "khung_cuoc_chan_win.txt",
       XD_FOLDER "chan_text.txt", 145, 100, 2.5f},
      {kOddGate, "UNEVEN", XD_FOLDER "khung_cuoc_le.txt", XD_FOLDER "khung_cuoc_le_win.txt", XD_FOLDER "le_text.txt",
       146, 100, 2.5f},
      {0, "4WHITE", kSmallFrame, kSmallWin, nullptr, 152, 50, 1.5f},
      {1, "3WHITE", kSmallFrame, kSmallWin, nullptr, 149, 50, 1.5f},
      {3, "3RED", kSmallFrame, kSmallWin, nullptr, 148, 50, 1.5f},
      {4, "4RED", kSmallFrame, kSmallWin, nullptr, 147, 50, 1.5f},
  };
  return rows;
}
#undef XD_FOLDER

const GateRow* gateRow(int typeId) {
  for (const GateRow& r : gateTable()) {
    if (r.typeId == typeId) return &r;
  }
  return nullptr;
}

std::string gateNameKey(std::int64_t typeId) {
  // The range is tested before narrowing; otherwise 4294967306 could wrap to 10 and be named as
  // the even gate.
  if (typeId < std::numeric_limits<int>::min() || typeId > std::numeric_limits<int>::max()) return " ";
  const GateRow* row = gateRow(static_cast<int>(typeId));
  return row ? row->nameKey : " ";
}

std::vector<int> winningGates(int result) {
  if (result < 0 || result > 4) return {};
  // Relies on kOddGate being kEvenGate + 1. Result 3 gives {11, 3}, 0 gives {10, 0}, and 2 gives
  // only {10}, since the table has no row for two.
  std::vector<int> gates{kEvenGate + result % 2};
  if (result != 2) gates.push_back(result);
  return gates;
}

std::vector<std::pair<int, std::int64_t>> parseGateAmounts(std::string_view json) {
  std::vector<std::pair<int, std::int64_t>> out;
  auto doc = velkro::parseJson(json);
  if (!doc.ok() || !doc.value().IsObject()) {
    engine::log("gate amounts ignored: not a JSON object");
    return out;
  }
  for (const auto& m : doc.value().GetObject()) {
    const auto id = velkro::parseInt32(std::string_view(m.name.GetString(), m.name.GetStringLength()));
    const auto& v = m.value;
    std::int64_t amount = 0;
    bool ok = id.ok();
    // Integers are taken exactly. Doubles must stay under 9.2e18 in size, because converting one
    // outside the 64-bit range is undefined.
    if (ok && v.IsInt64()) {
      amount = v.GetInt64();
    } else if (ok && v.IsDouble() && std::isfinite(v.GetDouble()) && std::fabs(v.GetDouble()) < 9.2e18) {
      amount = static_cast<std::int64_t>(v.GetDouble());
    } else {
      ok = false;
    }
    if (!ok) {
      engine::log("gate amount \"%s\" ignored", m.name.GetString());
      continue;
    }
    // A gate id that occurs twice yields two entries; nothing is merged or summed here.
    out.emplace_back(id.value(), amount);
  }
  return out;
}

std::vector<GateRefund> parseBalanceRefund(std::string_view json) {
  std::vector<GateRefund> out;
  auto doc = velkro::parseJson(json);
  if (!doc.ok() || !doc.value().IsObject()) {
    engine::log("balance refund ignored: not a JSON object");
    return out;
  }
  for (const auto& m : doc.value().GetObject()) {
    const auto gate = velkro::parseInt32(std::string_view(m.name.GetString(), m.name.GetStringLength()));
    if (!gate.ok() || !m.value.IsString()) {
      engine::log("balance refund of gate \"%s\" ignored", m.name.GetString());
      continue;
    }
    const std::string_view pieces(m.value.GetString(), m.value.GetStringLength());
    for (const std::string& piece : velkro::splitList(pieces, ';')) {
      const std::vector<std::string> parts = velkro::splitList(piece, '-');
      // The parts are indexed only when there are exactly two. Under gate "10", the text
      // "7-500;8-200" yields {10, 7, 500} and {10, 8, 200}.
      const auto user = parts.size() == 2 ? velkro::parseInt64(parts[0]) : velkro::parseInt64("");
      const auto amount = parts.size() == 2 ? velkro::parseInt64(parts[1]) : velkro::parseInt64("");
      if (!user.ok() || !amount.ok()) {
        engine::log("balance refund piece \"%s\" ignored", piece.c_str());
        continue;
      }
      out.push_back({gate.value(), user.value(), amount.value()});
    }
  }
  return out;
}

std::vector<int> parseGateList(std::string_view text) {
  std::vector<int> out;
  for (const std::string& piece : velkro::splitList(text)) {
    const auto id = velkro::parseInt32(piece);
    // "10,x,7" gives 10 and 7: an id without a gate passes, so a gateRow lookup on it returns
    // null.
    if (id.ok()) {
      out.push_back(id.value());
    } else {
      engine::log("gate \"%s\" ignored", piece.c_str());
    }
  }
  return out;
}

}  // namespace xocdia
