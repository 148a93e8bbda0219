// Verifies the account's phone number: the user sends the server's SMS
// syntax to its number, receives a one-time code and types it in; the code
// goes out as a UserVerify request (1232), whose reply the base scene
// handles. The popup keeps its own copy of what it shows of the
// verification configuration. The code is masked and never logged.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Widgets.h"

class BINUserVerifyConfigResponse;

namespace engine {
class Label;
class Sprite;
namespace ui {
class EditBox;
}
}  // namespace engine

class MButton;

class PopupConfirmOTP : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kSmsTag = 20;
  static constexpr int kVerifyTag = 21;
  static constexpr int kCloseTag = 22;
  static constexpr int kCodeBoxTag = 402;
  static constexpr int kCodeMaxLength = 12;
  static constexpr int kZOrder = 53;
  static constexpr int kToastZOrder = 55;
  static constexpr float kToastSeconds = 3.f;
  static constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
  static constexpr const char* kButtonPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  static constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";

  // What the popup keeps of the configuration.
  struct Config {
    std::string smsSyntax;
    std::string smsNumber;
    std::int32_t smsCost = 0;
  };

  // Built from a copy of the configuration's syntax, number and cost.
  static PopupConfirmOTP* create(const BINUserVerifyConfigResponse& config);
  static PopupConfirmOTP* create(Config config);

  ~PopupConfirmOTP() override;
  bool init() override;
  // Holds the verify button while a code sent before waits for its answer.
  void update(float dt) override;

  // Centred over the running scene's main layer, unless already shown.
  void showPopup();
  void hidePopup();
  void menuCallBack(engine::Ref* sender, TouchEventType event);

  // The explanation: what to send where and what it costs.
  static std::string messageText(const Config& config);

  const Config& getConfig() const { return config; }
  engine::ui::EditBox* getCodeBox() const { return codeBox; }
  engine::Sprite* getFrame() const { return frameSprite; }

  const char* kind() const override { return "PopupConfirmOTP"; }

 protected:
  explicit PopupConfirmOTP(Config config);

 private:
  void showToast(const std::string& text);
  void showVerifyWaiting();

  Config config;
  MButton* verifyButton = nullptr;
  engine::ui::EditBox* codeBox = nullptr;
  engine::Sprite* frameSprite = nullptr;
};
