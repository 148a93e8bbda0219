// Gift codes: a tab to redeem a code (the server does the redeeming and
// answers with a message) and a tab listing the first codes received.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "OnEvenListener.h"
#include "RequestBook.h"
#include "UIPopup.h"
#include "UITableView.h"
#include "engine/EditBox.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "gift.pb.h"

class MButton;

class NodeGiftCode : public engine::Node, public engine::ui::EditBoxDelegate, public OnEvenListener<int> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kConfirmTag = 323;
  static constexpr int kMaxLength = 15;
  static constexpr const char* kEditFrame = "50c999c80dda9d1475c8e52348d86e06/edit_box.txt";

  ENGINE_CREATE_FUNC(NodeGiftCode)
  ~NodeGiftCode() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;

  void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
  void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
  void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
  void editBoxReturn(engine::ui::EditBox*) override {}

  void initContent(float width, float height, float fontSize);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void getRedeemGiftCode();
  // Sends the box's text as it is (no emptiness check).
  void requestRedeemGiftCode();
  void showPopupThongbao(std::string text);

  engine::ui::EditBox* getCodeBox() const { return codeBox; }

 protected:
  NodeGiftCode() = default;

 private:
  // Sends the code unless one waits for its answer; true when sent.
  bool redeem(const std::string& code);
  static bool isRedeemWaiting();
  void showRedeemWaiting();

  engine::ui::EditBox* codeBox = nullptr;
  MButton* confirmButton = nullptr;
  // The codes sent from this tab; their answers come back here only.
  replies::RequestOwner redeems;
};

class NodeNhanGiftCode : public engine::Node, public UITableView<BINGiftCode> {
 public:
  static constexpr int kHistorySize = 20;

  ENGINE_CREATE_FUNC(NodeNhanGiftCode)
  ~NodeNhanGiftCode() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;

  void initContent(float width, float height, float fontSize);
  void requestRedeemGiftCodeHistory();
  void getRedeemGiftCodeHistory();

  std::vector<float> loadPercentColumnTableView() override { return {0.4f, 0.2f, 0.4f}; }
  std::vector<std::string> loadDataRowContentTableView(BINGiftCode row) override;
  std::vector<std::string> loadTitleNamesTableView() override;

  // Every member of every object of a JSON array, as (name, value) texts.
  static std::vector<std::pair<std::string, std::string>> parseJsonValue(const std::string& json);

 protected:
  NodeNhanGiftCode() = default;

 private:
  replies::RequestOwner pages;
};

class PopupGiftCode : public UIPopup {
 public:
  static constexpr int kEnterTab = 0;
  static constexpr int kReceivedTab = 1;

  static PopupGiftCode* createPopup(const std::string& title, POPUP_TYPE type, int tab);
  ~PopupGiftCode() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  const char* kind() const override { return "PopupGiftCode"; }
  engine::Node* getContent() const { return contentSprite; }

 protected:
  PopupGiftCode() = default;
};
