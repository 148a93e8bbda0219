/*
 * Reads a room's betting settings from JSON and looks up payouts in the result. Each setting is
 * handled on its own, so one malformed member does not cost the others. Optional fields stay empty
 * when a member is absent or rejected, which lets a caller keep its own value; only the log tells
 * the two cases apart.
 */
#include "XocDiaRoomConfig.h"

#include <cmath>
#include <string>

#include "ArgumentList.h"
#include "engine/Log.h"

namespace xocdia {

namespace {

// All or nothing: "1,5,25,50" is accepted, while "1,5,0,50" or a list of three loses every step,
// since a partial set would not match the four chips.
std::optional<std::vector<std::int64_t>> parseSteps(const rapidjson::Value& v) {
  if (!v.IsString()) return std::nullopt;
  const std::vector<std::string> parts = velkro::splitList(std::string_view(v.GetString(), v.GetStringLength()));
  if (parts.size() != 4) return std::nullopt;
  std::vector<std::int64_t> steps;
  for (const std::string& p : parts) {
    const auto n = velkro::parseInt64(p);
    if (!n.ok() || n.value() <= 0) return std::nullopt;
    steps.push_back(n.value());
  }
  return steps;
}

}  // namespace

RoomConfig parseRoomConfig(std::string_view json) {
  RoomConfig config;
  // Empty text counts as no configuration and returns without a log line.
  if (json.empty()) return config;
  auto doc = velkro::parseJson(json);
  if (!doc.ok() || !doc.value().IsObject()) {
    engine::log("room configuration ignored: not a JSON object");
    return config;
  }
  const rapidjson::Document& d = doc.value();
  if (auto it = d.FindMember("betSteps"); it != d.MemberEnd()) {
    config.betSteps = parseSteps(it->value);
    if (!config.betSteps) engine::log("room configuration: betSteps ignored");
  }
  if (auto it = d.FindMember("betRatio"); it != d.MemberEnd()) {
    if (!it->value.IsObject()) {
      engine::log("room configuration: betRatio ignored");
    } else {
      for (const auto& m : it->value.GetObject()) {
        const auto id = velkro::parseInt32(std::string_view(m.name.GetString(), m.name.GetStringLength()));
        // Only the bad pair is dropped here, unlike betSteps, where one bad piece rejects the
        // list.
        if (!id.ok() || !m.value.IsNumber() || !std::isfinite(m.value.GetDouble())) {
          engine::log("room configuration: a betRatio member ignored");
          continue;
        }
        // A 32-bit id converts to double exactly, so the == comparisons in the ratio lookups are
        // reliable. Repeated ids are all kept.
        config.betRatios.emplace_back(static_cast<double>(id.value()), m.value.GetDouble());
      }
    }
  }
  if (auto it = d.FindMember("minBetOwnerRatio"); it != d.MemberEnd()) {
    // Zero is accepted; a negative ratio leaves the field empty.
    if (it->value.IsNumber() && std::isfinite(it->value.GetDouble()) && it->value.GetDouble() >= 0) {
      config.ownerRatio = it->value.GetDouble();
    } else {
      engine::log("room configuration: minBetOwnerRatio ignored");
    }
  }
  if (auto it = d.FindMember("enableSubBetGate"); it != d.MemberEnd()) {
    if (it->value.IsBool()) {
      config.enableSubBetGate = it->value.GetBool();
    } else {
      engine::log("room configuration: enableSubBetGate ignored");
    }
  }
  return config;
}

double firstRatioOf(const std::vector<std::pair<double, double>>& ratios, int gateId) {
  for (const auto& [id, ratio] : ratios) {
    // With pairs (10, 1.95) and (10, 1.9), this returns 1.95 for gate 10 and lastRatioOf returns
    // 1.9. A result of 0 may also be a configured payout.
    if (id == static_cast<double>(gateId)) return ratio;
  }
  return 0.0;
}

double lastRatioOf(const std::vector<std::pair<double, double>>& ratios, int gateId) {
  double found = 0.0;
  for (const auto& [id, ratio] : ratios) {
    if (id == static_cast<double>(gateId)) found = ratio;
  }
  return found;
}

}  // namespace xocdia
