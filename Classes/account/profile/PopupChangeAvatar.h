// The avatar picker: the 22 own avatars in four columns, the current one
// highlighted. Save sends the pick and closes; the avatar becomes the
// user's only when the server accepts it (the profile tab takes the answer).
#pragma once

#include <string>

#include "UIPopup.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

class PopupChangeAvatar : public UIPopup {
 public:
  static constexpr int kSaveTag = 276;
  static constexpr int kAvatarCount = 22;
  static constexpr int kColumns = 4;

  static PopupChangeAvatar* createPopup(const std::string& title, POPUP_TYPE type, int tab);
  ~PopupChangeAvatar() override;
  void setContentView() override;
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void avatarCallBack(engine::Ref* sender, TouchEventType type);

  int getPickedIndex() const { return pickedIndex; }
  engine::Sprite* getHighlight() const { return highlight; }
  engine::ui::ScrollView* getScrollView() const { return scrollView; }
  // The avatar button of index i (its tag), or null.
  engine::Node* getAvatarButton(int index) const;
  const char* kind() const override { return "PopupChangeAvatar"; }

 protected:
  PopupChangeAvatar() = default;

 private:
  void moveHighlight(int index);

  int pickedIndex = 0;
  engine::Sprite* highlight = nullptr;
  engine::ui::ScrollView* scrollView = nullptr;
};
