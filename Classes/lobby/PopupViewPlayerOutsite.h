// The players of a dice table who have no seat (or the host candidates):
// a grid of avatars, four a row, with name and balance, the host marked.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Player.h"
#include "UIPopup.h"
#include "engine/ScrollView.h"

class PopupViewPlayerOutsite : public UIPopup {
 public:
  static constexpr float kAvatarScale = 0.78f;
  static constexpr const char* kHostMark = "50c999c80dda9d1475c8e52348d86e06/chu_ban.txt";

  static PopupViewPlayerOutsite* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupViewPlayerOutsite() override;
  void setContentView() override;

  void setHostId(long long id) { hostId = id; }
  void setVipRoom(bool vip) { vipRoom = vip; }
  // Any list of the table base's players (the dice tables' own records
  // included); the grid keeps a copy of what Player holds of each.
  template <class P, class = std::enable_if_t<std::is_base_of<Player, P>::value>>
  void setLstUserOutsite(const std::vector<P>& list) {
    std::vector<PlayerRecord> copy;
    copy.reserve(list.size());
    for (const P& p : list) copy.emplace_back(static_cast<const Player&>(p));
    showPlayers(std::move(copy));
  }

  const std::vector<PlayerRecord>& getPlayers() const { return players; }
  engine::ui::ScrollView* getPlayerGrid() const { return playerGrid; }

  const char* kind() const override { return "PopupViewPlayerOutsite"; }

 protected:
  PopupViewPlayerOutsite();

 private:
  void showPlayers(std::vector<PlayerRecord> list);

  std::vector<PlayerRecord> players;
  engine::ui::ScrollView* playerGrid = nullptr;
  bool vipRoom = false;
  std::int64_t hostId = 0;
};
