// The wheels' turning, the result's pairs and the prize tiles.
#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "ArgumentList.h"
#include "VongQuayMayMan.h"
#include "WheelParts.h"

namespace wheel {

// Works out where a wheel must stop, moves it there step by step, and turns results into pairs and
// tile numbers. The target helpers add three full turns to the sector's angle, negative in
// outerTarget, whose wheel counts down: sector 1 gives -1110 degrees. A start method must come
// before the steps, and a step returns true once, when the wheel stops.
float WheelTurn::cashOnlyTarget(int k) { return (static_cast<float>(kOuterSectors - k) / 12.f + 3.f) * 360.f; }
float WheelTurn::innerTarget(int i) { return (static_cast<float>(kInnerSectors - i) * 0.125f + 3.f) * 360.f; }
float WheelTurn::outerTarget(int k) { return -(static_cast<float>(k) / 12.f + 3.f) * 360.f; }

void WheelTurn::startCashOnly(int k) {
  target = k;
  angle = 0;
  correction = 0;
  // With N for kCashOnlyFrames, N falling steps add up to speed * (N - 1) / 2, which is the
  // target.
  speed = 2.f * cashOnlyTarget(k) / static_cast<float>(kCashOnlyFrames - 1);
  deceleration = speed / static_cast<float>(kCashOnlyFrames);
  active = true;
}

void WheelTurn::startTwoCurrency(int index) {
  target = index;
  angle = 0;
  correction = 0;
  speed = 6.f;
  active = true;
}

bool WheelTurn::stepCashOnly() {
  if (!active) return false;
  const float t = cashOnlyTarget(target);
  speed -= deceleration;
  angle += speed;
  // A wheel that has stopped turning never reaches the window: it rests.
  if ((t - 1.f <= angle && angle <= t + 6.f) || speed <= 0.f) {
    active = false;
    return true;
  }
  return false;
}

bool WheelTurn::stepInner() {
  if (!active) return false;
  const float t = innerTarget(target);
  speed -= 0.0084f - static_cast<float>(7 - target) * 0.00005f;
  angle += speed;
  // Speed starts at 6 and falls, so no step can leap the six-degree window.
  if ((t <= angle && angle <= t + 6.f) || speed <= 0.f) {
    correction = t - angle;
    active = false;
    return true;
  }
  return false;
}

bool WheelTurn::stepOuter() {
  if (!active) return false;
  const float t = outerTarget(target);
  speed -= 0.0084f - static_cast<float>(11 - target) * 0.00005f;
  angle -= speed;
  if ((t - 6.f <= angle && angle <= t) || speed <= 0.f) {
    // Stopping at -1113 for a target of -1110 leaves 3 degrees to turn back.
    correction = t - angle;
    active = false;
    return true;
  }
  return false;
}

// {"a":{"roundOne":3,"roundTwo":7}} gives (1,3),(2,7); text that isn't a JSON object gives no
// pairs.
std::vector<std::pair<int, int>> parseValueItem(const std::string& text) {
  std::vector<std::pair<int, int>> pairs;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return pairs;
  for (const auto& spin : doc.GetObject()) {
    if (!spin.value.IsObject()) continue;
    for (const auto& round : spin.value.GetObject()) {
      if (!round.value.IsInt()) continue;
      pairs.emplace_back(member(round.name) == "roundTwo" ? 2 : 1, round.value.GetInt());
    }
  }
  return pairs;
}

// 40000 is tile 3 for kind 2 but tile 1 for kind 1.
int tileNumber(int kind, std::int64_t amount) {
  if (kind == 2) {
    if (amount == 15000) return 2;
    if (amount >= 30000 && amount <= 50000) return 3;
    if (amount == 150000) return 4;
    return 1;
  }
  if (amount >= 50000 && amount <= 100000) return 2;
  if (amount == 150000) return 3;
  if (amount == 300000) return 4;
  return 1;
}

}  // namespace wheel
