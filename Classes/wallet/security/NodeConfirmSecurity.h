// The confirmation of a wallet operation that the server protects: besides
// the question it asks for the user's security code (masked) and the answer
// to a captcha it fetches from the server, and hands the three texts to its
// listener, which puts them into the protected request. The dialog itself
// sends no wallet request.
//
// The security code and the captcha answer live only in the dialog's boxes
// and in the one report; they are never logged.
#pragma once

#include <cstdint>
#include <string>

#include "OnEvenListener.h"
#include "OwnerHandle.h"
#include "security/Captchas.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

namespace engine {
class Label;
class Sprite;
namespace ui {
class EditBox;
}
}  // namespace engine

class MButton;

// Everything but the confirmed value and the listener's type.
class SecurityConfirmDialog : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kTag = 5020;
  static constexpr int kZOrder = 53;
  static constexpr int kSecurityBoxTag = 431;
  static constexpr int kCaptchaBoxTag = 303;
  static constexpr int kRefreshTag = 307;
  static constexpr int kOkTag = 224;
  static constexpr int kCancelTag = 225;
  static constexpr int kCloseTag = 321;
  static constexpr int kSecurityMaxLength = 12;
  static constexpr int kCaptchaMaxLength = 15;
  static constexpr int kToastZOrder = 55;
  static constexpr float kToastSeconds = 3.f;
  static constexpr std::uint8_t kDimOpacity = 200;
  static constexpr float kSlideInSeconds = 0.1f;
  static constexpr float kFadeSeconds = 0.1f;
  static constexpr float kSlideOutSeconds = 0.15f;
  // Index of the listener's code that cancel reports (1003 with the usual codes).
  static constexpr int kCancelCodeIndex = 3;

  static constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
  static constexpr const char* kInputPicture = "88006de31d963aab068d23a8a2c27877/input_text.txt";
  static constexpr const char* kRefreshPicture = "88006de31d963aab068d23a8a2c27877/icon_restart_captcha.txt";
  static constexpr const char* kCaptchaBackground = "88006de31d963aab068d23a8a2c27877/bgr_capcha.txt";
  static constexpr const char* kCaptchaInputPicture = "88006de31d963aab068d23a8a2c27877/sprite_makiemtra.txt";
  static constexpr const char* kCaptchaFont = "cea9f1c524195564fe187a5dd3643cbc/font_capchaz.txt";
  static constexpr const char* kButtonPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  static constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";

  // The event code OK reports.
  int32_t okCode = 0;

  ~SecurityConfirmDialog() override;
  bool init() override;
  void onExit() override;
  // Takes every captcha reply at the head of the reply queue.
  void update(float dt) override;

  void setTitle(const std::string& title);
  void setMessage(const std::string& message);

  // Slides the dialog in over the running scene's main layer; with
  // `animated` the shade then fades in. A touch outside the frame closes it
  // without a report.
  void showDlg(bool animated);
  // Slides it out and removes it. Buttons do nothing from then on.
  void dissappear();
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);
  // A 3 s toast at the frame's centre; an empty text shows nothing.
  void showMessageToast(const std::string& text);
  // The same toast on any frame of the wallet's dialogs.
  static void toastAtCentre(engine::Node* frame, const std::string& text);

  bool hasCaptchaKey() const { return !captchaKey.empty(); }
  bool isClosing() const { return closing; }
  engine::Sprite* getFrame() const { return frameSprite; }
  engine::ui::EditBox* getSecurityBox() const { return securityBox; }
  engine::ui::EditBox* getCaptchaBox() const { return captchaBox; }
  engine::Label* getCaptchaLabel() const { return captchaLabel; }
  engine::Label* getMessageLabel() const { return messageLabel; }
  engine::LayerColor* getDimLayer() const { return dimLayer; }

  const char* kind() const override { return "NodeConfirmSecurity"; }

 protected:
  SecurityConfirmDialog() = default;

  virtual void reportOk(const std::string& securityCode, const std::string& key, const std::string& answer) = 0;
  virtual void reportCancel() = 0;

 private:
  void buildCaptchaRow(float securityBoxBottom, float okHeight);
  void requestCaptcha();
  MButton* addButton(MButton* button, engine::Vec2 position);

  engine::LayerColor* dimLayer = nullptr;
  engine::Sprite* frameSprite = nullptr;
  engine::Label* titleLabel = nullptr;
  engine::Label* messageLabel = nullptr;
  engine::Label* captchaLabel = nullptr;
  engine::Sprite* captchaBackground = nullptr;
  engine::ui::EditBox* securityBox = nullptr;
  engine::ui::EditBox* captchaBox = nullptr;
  engine::Vec2 visibleOrigin;
  float visibleHeight = 0;
  // The key of the newest captcha; sent back with its answer. Empty from a
  // refresh until the new challenge comes.
  std::string captchaKey;
  wallet::CaptchaRequests captchas;
  bool closing = false;
};

// The dialog for one value of type T (an int for the cash transfer, a
// BINAsset for the redeem shop). OK reports onEvent(okCode, value, security
// code, captcha key, answer); cancel reports the listener's fourth code with
// the value; close and a touch outside report nothing. The listener is not
// owned and must outlive the dialog.
template <class T>
class NodeConfirmSecurity : public SecurityConfirmDialog {
 public:
  // The confirmed item, copied.
  T value{};

  // The dialog alone: the caller sets the anchor, texts, listener, OK code
  // and value.
  static NodeConfirmSecurity* create() {
    auto* dialog = new NodeConfirmSecurity();
    return engine::autoreleaseIfInitialised(dialog, dialog->init());
  }

  // The dialog with its texts and listener; OK reports the listener's first code.
  static NodeConfirmSecurity* create(OnEvenListener<T>* listener, std::string title, std::string message) {
    NodeConfirmSecurity* dialog = create();
    if (!dialog) return nullptr;
    dialog->setAnchorPoint(engine::Vec2::ZERO);
    dialog->setTitle(title);
    dialog->setMessage(message);
    dialog->setListener(listener);
    return dialog;
  }

  // A listener that is a node (the screen) is watched: the dialog closes
  // when it leaves and never calls it after.
  void setListener(OnEvenListener<T>* newListener) {
    listener.reset(newListener);
    if (newListener) okCode = newListener->eventCodes[0];
    if (listener.watched()) kit::closeWithOwner(this, [this] { return listener.gone(); }, [this] { dissappear(); });
  }
  // The listener, or null once the screen it belongs to has gone.
  OnEvenListener<T>* getListener() const { return listener.get(); }

 protected:
  NodeConfirmSecurity() = default;

  void reportOk(const std::string& securityCode, const std::string& key, const std::string& answer) override {
    if (OnEvenListener<T>* l = listener.get()) l->onEvent(okCode, value, securityCode, key, answer);
  }
  void reportCancel() override {
    if (OnEvenListener<T>* l = listener.get()) l->onEvent(l->eventCodes[kCancelCodeIndex], value);
  }

 private:
  kit::OwnerHandle<OnEvenListener<T>> listener;
};
