// The create-table popup of the room list: one button per cash bet level
// of the zone, a marker on the chosen one, and OK sends the create-room
// request. The room list's create-room reply then seats the user.
#pragma once

#include <vector>

#include "UIPopup.h"
#include "enter_zone.pb.h"
#include "engine/ScrollView.h"

namespace engine {
class Sprite;
}

class PopupCreateRoom : public UIPopup {
 public:
  static constexpr int kOkTag = 112;
  static constexpr const char* kLevelPicture = "8cc53898187d67a0f1db5980454b7bac/bgr_xu_deactive.txt";
  static constexpr const char* kMarkerPicture = "8cc53898187d67a0f1db5980454b7bac/bgr_xu_active.txt";

  static PopupCreateRoom* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupCreateRoom() override;

  void setContentView() override;
  void showCashBet();
  void moneyPopupCallBack(engine::Ref* sender, TouchEventType type);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  int getSelectedIndex() const { return selectedIndex; }
  const std::vector<BINRoomConfig>& getRoomConfigs() const { return roomConfigs; }
  engine::ui::ScrollView* getLevelList() const { return levelList; }
  engine::Sprite* getSelectionMarker() const { return selectionMarker; }

  const char* kind() const override { return "PopupCreateRoom"; }

 protected:
  PopupCreateRoom();

 private:
  void buildLevels();

  engine::ui::ScrollView* levelList = nullptr;
  engine::Sprite* selectionMarker = nullptr;
  std::vector<BINRoomConfig> roomConfigs;
  int selectedIndex = 0;
  bool vipRoom = true;
};
