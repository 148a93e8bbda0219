// The notice dialog: a small frame titled with the text of "NOTIFICATION",
// one message and an OK button, over the current scene. OK (224) tells the
// listener, if any, then closes; close (110) and a touch outside the frame
// just close. On the intro screen, closing the box closes the application.
//
// Made only by create(), so the box is always owned: by the scene graph once
// shown or added, else by the autorelease pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OnEvenListener.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class PopupMessageBox : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kTag = 5010;
  static constexpr int kOkTag = 224;
  static constexpr int kCloseTag = 110;
  static constexpr int kMessageTag = 11;
  static constexpr int kZOrder = 53;
  static constexpr std::uint8_t kDimOpacity = 160;
  static constexpr float kSlideSeconds = 0.1f;
  static constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt";
  static constexpr const char* kOkPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  static constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";

  // The whole box, placed at the visible origin, not yet shown.
  ENGINE_CREATE_FUNC(PopupMessageBox)

  ~PopupMessageBox() override;
  bool init() override;

  // The listener must outlive the box; its first event code becomes the
  // code OK reports.
  void setEvent(OnEvenListener<int>* listener);
  // A single-use listener that the box keeps and frees with itself.
  void setEvent(std::unique_ptr<OnEvenListener<int>> listener);
  OnEvenListener<int>* getEvent() const { return listener; }
  void setEventCode(int32_t code) { eventCode = code; }
  int32_t getEventCode() const { return eventCode; }

  // Sets the message; more than 4 lines take the smaller font. For a box
  // the caller adds to its own layer.
  void setMessageText(std::string text);
  // Slides the box in over the running scene's main layer with `text`. A
  // box already shown (or added) does not change, not even its text.
  void showPopup(std::string text);
  void hidePopup();
  void menuCallBack(engine::Ref* sender, TouchEventType event);

  engine::LayerColor* getDimLayer() const { return dimLayer; }
  engine::Sprite* getFrame() const { return frameSprite; }
  engine::Label* getMessageLabel() const;
  bool isClosing() const { return closing; }

  const char* kind() const override { return "PopupMessageBox"; }

 protected:
  PopupMessageBox();

 private:
  engine::LayerColor* dimLayer = nullptr;
  engine::Sprite* frameSprite = nullptr;
  OnEvenListener<int>* listener = nullptr;
  int32_t eventCode = 0;
  std::unique_ptr<OnEvenListener<int>> ownedListener;
  bool closing = false;
};

namespace kit {

// What an empty text shows: nothing (a reply without a message), or the box
// all the same where the box itself is the way on (a refused start-up,
// whose closing ends the application).
enum class EmptyText { kShowNothing, kShowBox };

// A notice box with `text` over the running scene, the way every screen
// tells the user something. The box, or null when nothing was shown.
PopupMessageBox* showMessageBox(const std::string& text, EmptyText empty = EmptyText::kShowNothing);

}  // namespace kit
