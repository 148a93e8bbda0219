// The lucky wheel (zone 18) on the loopback server: entering opens its room
// with the wheel's items and the user's turns, a spin (or a sweep of
// several) uses turns and lands on the fixture's results in order, turns
// are bought with cash, and the history lists the fixture's rows after the
// spins of this session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Session.h"

namespace devserver {

class LuckyWheel {
 public:
  static constexpr int kZone = 18;
  static constexpr int kMaxSweep = 10;

  explicit LuckyWheel(std::shared_ptr<const Fixtures> fixtures);

  void enter(Outcome& out) const;
  // Turn 1011: one spin, or "sweepsNumber" of them.
  void turn(const std::string& body, std::int64_t& cash, std::int64_t& gold, std::int64_t userId, Outcome& out);
  // BuyTurn 1238.
  void buyTurns(const std::string& body, std::int64_t& cash, std::int64_t userId, Outcome& out);
  // LookUpGameHistory 1036 of zone 18.
  void history(const std::string& body, Outcome& out) const;
  void exit(Outcome& out) const;

  int turns() const { return turns_; }

 private:
  struct Item {
    int id = 0;
    int round = 1;
    std::string name;
    std::int64_t value = 0;
  };
  struct Spin {
    int inner = 0;
    int outer = 0;
  };
  const Item* item(int id) const;
  std::string configText() const;
  std::int64_t price(int count) const;

  std::shared_ptr<const Fixtures> fixtures_;
  std::vector<Item> items_;
  std::vector<Spin> results_;
  std::int64_t jar_ = 0;
  std::int64_t prices_[3] = {0, 0, 0};  // one, five and ten turns
  int turns_ = 0;
  std::size_t nextResult_ = 0;
  std::int64_t spinId_ = 0;
  std::vector<std::vector<std::string>> mySpins_;  // newest first: id, time, inner, outer
};

}  // namespace devserver
