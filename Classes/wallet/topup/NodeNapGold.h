// The phone-card tab of the top-up popup: pick the telco and the card's face
// value, type the card's pin and serial (and the captcha when the server
// asks for one) and redeem it for cash. Beside the form, the chosen telco's
// face values with their promotion and the cash they credit.
//
// The pin and serial are secrets: they are only in their boxes and in the
// one request that carries them, never in the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UITableView.h"
#include "security/Captchas.h"
#include "engine/EditBox.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "purchase_money.pb.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
namespace ui {
class ListView;
}
}  // namespace engine

class MButton;

class NodeNapGold : public engine::Node, public UITableView<BINCardProduct> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kSerialBoxTag = 300;
  static constexpr int kPinBoxTag = 301;
  static constexpr int kSubmitTag = 302;
  static constexpr int kCaptchaBoxTag = 303;
  static constexpr int kCaptchaRefreshTag = 304;
  static constexpr int kDropDownTag = 328;
  static constexpr int kBoxMaxLength = 15;
  static constexpr std::size_t kCodeMinBytes = 5;
  static constexpr std::size_t kCodeMaxBytes = 20;
  static constexpr int kConfigType = 1;
  static constexpr const char* kLogoPicture = "88006de31d963aab068d23a8a2c27877/bg_logo.txt";
  static constexpr const char* kLogoChosenPicture = "88006de31d963aab068d23a8a2c27877/bg_logo_clicked.txt";
  static constexpr const char* kRatePicture = "88006de31d963aab068d23a8a2c27877/sprite_tigia.txt";
  static constexpr const char* kRateHeaderPicture = "88006de31d963aab068d23a8a2c27877/sprite_title_tigia.txt";
  static constexpr const char* kEditFramePicture = "50c999c80dda9d1475c8e52348d86e06/edit_box.txt";
  static constexpr const char* kDropDownPicture = "50c999c80dda9d1475c8e52348d86e06/bg_dropdown.txt";
  static constexpr const char* kItemPicture = "50c999c80dda9d1475c8e52348d86e06/retangle.txt";
  static constexpr const char* kLinePicture = "50c999c80dda9d1475c8e52348d86e06/ic_line.txt";
  static constexpr const char* kSubmitPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  static constexpr const char* kCaptchaBackground = "88006de31d963aab068d23a8a2c27877/bgr_capcha.txt";
  static constexpr const char* kCaptchaBoxPicture = "88006de31d963aab068d23a8a2c27877/sprite_makiemtra.txt";
  static constexpr const char* kCaptchaRefreshPicture = "88006de31d963aab068d23a8a2c27877/icon_restart_captcha.txt";
  static constexpr const char* kCaptchaFont = "cea9f1c524195564fe187a5dd3643cbc/font_capchaz.txt";

  ENGINE_CREATE_FUNC(NodeNapGold)
  ~NodeNapGold() override;

  bool init() override;
  // Builds the form in a width x height area, asks for the card
  // configuration, takes the pin and serial a recharge mail left and starts
  // polling.
  void initContent(float width, float height, float textSize);
  void onExit() override;
  void update(float dt) override;

  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BINCardProduct row) override;
  std::vector<float> loadPercentColumnTableView() override;
  float loadSizeTextContentTableView() override { return 25.f; }

  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);
  void menuItemProviderCallBack(engine::Ref* sender, TouchEventType event, const BINCardProvider& provider);
  void menuItemProductCallBack(engine::Ref* sender, TouchEventType event, int parValue);
  MButton* getItemNhaMang(const BINCardProvider& provider);
  void viewProviderClicked(int providerId);
  void loadListMenhGia(const std::vector<BINCardProduct>& products);

  void setSecurityKey(const std::string& key) { securityKey = key; }
  // Asks for a new challenge; none is shown until it comes.
  void askCaptcha();
  const std::string& getSecurityKey() const { return securityKey; }
  void setCaptchaText(const std::string& text);
  const std::string& getCaptchaText() const { return captchaText; }
  // Shows the captcha row and asks for a captcha when the server checks one.
  void setEnableSecurityCheck(bool enable);

  const std::string& getProviderCode() const { return providerCode; }
  int getSelectedValue() const { return selectedValue; }
  bool isSecurityCheckOn() const { return securityCheck; }
  engine::Node* getProviderBar() const { return providerBar; }
  engine::ui::EditBox* getPinBox() const { return pinBox; }
  engine::ui::EditBox* getSerialBox() const { return serialBox; }
  engine::ui::EditBox* getCaptchaBox() const { return captchaBox; }
  engine::Node* getCaptchaRow() const { return captchaRow; }
  engine::Label* getValueLabel() const { return valueLabel; }
  engine::LayerColor* getDropDownLayer() const { return dropDownLayer; }
  engine::ui::ListView* getDropDownList() const { return dropDownList; }

  const char* kind() const override { return "NodeNapGold"; }

 protected:
  NodeNapGold() = default;

 private:
  // The form's column beside the rate table: where it starts, the gap
  // between its rows, and the frames of the pin and serial boxes.
  struct FormColumn {
    float x = 0.f;
    float gap = 0.f;
    engine::Sprite* pinFrame = nullptr;
    engine::Sprite* serialFrame = nullptr;
  };

  // The steps of initContent, in its order; without both boxes the form
  // stops after their frames.
  void listenToPress(MButton* button);
  void addProviderBar(float width, float height);
  engine::Sprite* addRateTable();
  FormColumn addCardFrames(engine::Sprite* rate);
  bool addCardBoxes(const FormColumn& column, float textSize);
  void addValuePicker(const FormColumn& column, float textSize);
  void addHint(const FormColumn& column, float textSize);
  void addDropDownList(float x, float height);
  void closeDropDownOnTouchOutside();
  void addSubmitButton(engine::Sprite* pinFrame, float y);
  engine::ui::EditBox* addBox(engine::Sprite* frame, const std::string& placeholder, float textSize);
  void buildCaptchaRow(float x, float y, float textSize);
  void chooseProvider(const std::string& code);
  void submit();
  void showRedeemWaiting();
  void showMessage(const std::string& text);
  void onPurchase();
  void onCaptcha();
  void onConfig();

  std::string providerCode;
  std::string securityKey;
  wallet::CaptchaRequests captchas;
  std::string captchaText;
  bool securityCheck = false;
  std::vector<BINCardProvider> providers;
  int selectedValue = -1;

  engine::Node* providerBar = nullptr;
  engine::ui::EditBox* pinBox = nullptr;
  engine::ui::EditBox* serialBox = nullptr;
  MButton* dropDownButton = nullptr;
  engine::Label* valueLabel = nullptr;
  engine::Label* hintLabel = nullptr;
  engine::LayerColor* dropDownLayer = nullptr;
  engine::ui::ListView* dropDownList = nullptr;
  MButton* submitButton = nullptr;
  engine::Node* captchaRow = nullptr;
  engine::Label* captchaLabel = nullptr;
  engine::ui::EditBox* captchaBox = nullptr;
};
