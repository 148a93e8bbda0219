// The players of a dice table who have no seat (or the host candidates):
// a grid of avatars, four a row, with name and balance, the host marked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIPopup.h"
#include "engine/ScrollView.h"

// What the grid shows of one player.
struct OutsidePlayer {
  int avatarId = 0;
  std::string name;
  std::string id;  // the user id as decimal text
  std::int64_t cash = 0;
  std::int64_t gold = 0;
};

class PopupViewPlayerOutsite : public UIPopup {
 public:
  static constexpr float kAvatarScale = 0.78f;
  static constexpr const char* kHostMark = "50c999c80dda9d1475c8e52348d86e06/chu_ban.txt";

  static PopupViewPlayerOutsite* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupViewPlayerOutsite() override;
  void setContentView() override;

  void setHostId(long long id) { hostId = id; }
  void setVipRoom(bool vip) { vipRoom = vip; }
  void setLstUserOutsite(std::vector<OutsidePlayer> list);
  // Any player record with the table player's readers.
  template <class P>
  void setLstUserOutsite(const std::vector<P>& list) {
    std::vector<OutsidePlayer> copy;
    copy.reserve(list.size());
    for (const P& p : list) copy.push_back({p.getAvatarId(), p.getName(), p.getID(), p.getCash(), p.getGold()});
    setLstUserOutsite(std::move(copy));
  }

  const std::vector<OutsidePlayer>& getPlayers() const { return players; }
  engine::ui::ScrollView* getPlayerGrid() const { return playerGrid; }

  const char* kind() const override { return "PopupViewPlayerOutsite"; }

 protected:
  PopupViewPlayerOutsite();

 private:
  std::vector<OutsidePlayer> players;
  engine::ui::ScrollView* playerGrid = nullptr;
  bool vipRoom = false;
  std::int64_t hostId = 0;
};
