// The cash transfer tab of the top-up popup: the user pays cash to another
// user by id. The id is looked up and only a recipient the server confirmed
// by name can be paid; the amount is checked against the minimum and the
// available cash; the confirmation (plain, or with the security code and a
// captcha when the server asks for it) freezes what it shows, and exactly
// that is sent.
//
// The host creates it, calls initContent with its content size and adds it
// under kTabTag. It polls its own replies (1233, 1234, 1235) once shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "OnEvenListener.h"
#include "PendingRequests.h"
#include "RequestBook.h"
#include "engine/EditBox.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class MButton;

class NodeCashTransfer : public engine::Node,
                         public engine::ui::EditBoxDelegate,
                         public OnEvenListener<int> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  using OnEvenListener<int>::onEvent;

  // The tab's child tag in the top-up popup.
  static constexpr int kTabTag = 4;
  static constexpr int kAmountBoxTag = 13;
  static constexpr int kIdBoxTag = 14;
  static constexpr int kContentBoxTag = 15;
  static constexpr int kOkTag = 400;
  static constexpr int kSearchTag = 460;
  static constexpr int kAmountMaxLength = 12;
  static constexpr int kIdMaxLength = 19;
  // The plain confirmation reports the fifth code (1004), the security one the first (1000).
  static constexpr int kPlainOkCodeIndex = 4;
  static constexpr int kSecurityOkCodeIndex = 0;
  static constexpr int kConfigType = 1;

  static constexpr const char* kEditFramePicture = "50c999c80dda9d1475c8e52348d86e06/edit_box.txt";
  static constexpr const char* kSearchPicture =
      "88006de31d963aab068d23a8a2c27877/5d7b1ac2e76b0e8392899d4f5bd93d94/icon_search.txt";
  static constexpr const char* kOkPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";

  ENGINE_CREATE_FUNC(NodeCashTransfer)
  ~NodeCashTransfer() override;

  bool init() override;
  // Builds the form in a width x height area, asks for the transfer
  // configuration and starts polling.
  void initContent(float width, float height, float textSize);
  void onExit() override;
  void update(float dt) override;

  void editBoxEditingDidBegin(engine::ui::EditBox* box) override;
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::ui::EditBox* box) override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);
  // Looks up the id typed in the id box.
  void searchUserTransfer();
  // A message box with the text; an empty text shows nothing.
  void showPopupThongbao(const std::string& text);

  void onEvent(int code, int value) override;
  void onEvent(int code, int value, std::string securityCode, std::string captchaKey, std::string captcha) override;

  std::int64_t getRecipientId() const { return recipientId; }
  std::int64_t getAvailableCash() const { return availableCash; }
  // The available cash less the transfers still waiting for their answer.
  std::int64_t getSpendableCash() const;
  // Shown while a transfer waits for its answer.
  engine::Label* getWaitingLabel() const { return waitingLabel; }
  bool isSecurityCheckOn() const { return securityCheck; }
  engine::ui::EditBox* getIdBox() const { return idBox; }
  engine::ui::EditBox* getAmountBox() const { return amountBox; }
  engine::ui::EditBox* getContentBox() const { return contentBox; }
  engine::Label* getNameLabel() const { return nameLabel; }
  engine::Label* getAvailableLabel() const { return availableLabel; }
  engine::Label* getFeeLabel() const { return feeValueLabel; }
  engine::Label* getMinimumLabel() const { return minValueLabel; }

  const char* kind() const override { return "NodeCashTransfer"; }

 protected:
  NodeCashTransfer() = default;

 private:
  // What the open confirmation showed; sent as it is.
  struct PendingTransfer {
    std::int64_t recipientId = 0;
    std::int64_t amount = 0;
    std::string description;
    bool security = false;
  };

  engine::ui::EditBox* addRow(const std::string& titleKey, float y, float textSize, float labelSize);
  void layoutSummaryRow();
  void clearRecipient();
  void lookUp(const std::string& typed);
  void amountEdited();
  void resetFee(const std::string& prefix);
  void showFee(std::int64_t amount);
  void confirm();
  void openConfirmation(const std::string& text, bool security);
  void closeConfirmation();
  void send(const PendingTransfer& transfer, const std::string& securityCode, const std::string& captchaKey,
            const std::string& captcha);
  void onConfig();
  void onLookup();
  void onTransfer();
  void showTransferWaiting();

  // Only set from a lookup reply naming the id in the box; 0 = none.
  std::int64_t recipientId = 0;
  std::int64_t availableCash = 0;
  std::int64_t minCashTransfer = 0;
  std::int32_t tax = 0;
  bool securityCheck = false;
  std::optional<PendingTransfer> pending;
  // The open confirmation (retained), closed when the tab goes away.
  engine::Node* confirmation = nullptr;
  // Transfers confirmed here; one waiting behind another is withdrawn when
  // the tab goes.
  PendingRequests::Owner requests;
  // The recipient lookups sent from this tab.
  replies::RequestOwner lookups;
  std::uint64_t unseenTransfers = 0;

  float width = 0;
  float height = 0;
  float textSize = 0;
  float summaryY = 0;
  engine::ui::EditBox* idBox = nullptr;
  engine::ui::EditBox* amountBox = nullptr;
  engine::ui::EditBox* contentBox = nullptr;
  engine::Sprite* idFrame = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Label* availableTitle = nullptr;
  engine::Label* availableLabel = nullptr;
  engine::Label* minTitleLabel = nullptr;
  engine::Label* minValueLabel = nullptr;
  engine::Label* feeTitleLabel = nullptr;
  engine::Label* feeValueLabel = nullptr;
  MButton* searchButton = nullptr;
  MButton* okButton = nullptr;
  engine::Label* waitingLabel = nullptr;
  float frameX = 0;
};
