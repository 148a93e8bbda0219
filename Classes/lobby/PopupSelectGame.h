// The Tien Len chooser the lobby opens: the normal game (zone 5) or the
// two-player game (zone 6). A pick sends the enter-zone request; the popup
// stays until the scene changes on the reply.
#pragma once

#include "UIPopup.h"
#include "engine/Widgets.h"

class PopupSelectGame : public UIPopup {
 public:
  // The chooser on the lobby's layer (scripts find it by this tag).
  static constexpr int kTag = 6700;
  static constexpr int kNormalTag = 67;
  static constexpr int kSoloTag = 68;
  static constexpr const char* kNormalPicture = "85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_normal.txt";
  static constexpr const char* kSoloPicture = "85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_solo.txt";

  // Built with the title of "SELECT_GAME" on the small frame, not shown.
  static PopupSelectGame* create();

  ~PopupSelectGame() override;
  void setContentView() override;
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);

  const char* kind() const override { return "PopupSelectGame"; }

 protected:
  PopupSelectGame();
};
