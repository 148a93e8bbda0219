// The USDT tab of the top-up popup: the user's own deposit address (read
// only, with a copy button) and the rate table of the USDT packages.
#pragma once

#include <string>
#include <vector>

#include "UITableView.h"
#include "engine/EditBox.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "usdt.pb.h"

class MButton;

class NodeUSDT : public engine::Node,
                 public UITableView<BINUSDTProduct>,
                 public engine::ui::EditBoxDelegate {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kCopyTag = 302;
  static constexpr int kConfigType = 1;
  static constexpr const char* kRatePicture = "88006de31d963aab068d23a8a2c27877/sprite_tigia.txt";
  static constexpr const char* kRateHeaderPicture = "88006de31d963aab068d23a8a2c27877/sprite_title_tigia.txt";
  static constexpr const char* kAddressBarPicture = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bg_money.txt";
  static constexpr const char* kCopyPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";

  static NodeUSDT* createNode(float width, float height, float textSize);
  ~NodeUSDT() override;

  bool init() override;
  void initContent(float width, float height, float textSize);
  void onExit() override;
  void update(float dt) override;

  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BINUSDTProduct row) override;
  std::vector<float> loadPercentColumnTableView() override;
  float loadSizeTextContentTableView() override { return 25.f; }

  void editBoxEditingDidBegin(engine::ui::EditBox* box) override;
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::ui::EditBox* box) override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);

  const std::string& getAddress() const { return address; }
  engine::ui::EditBox* getAddressBox() const { return addressBox; }
  MButton* getCopyButton() const { return copyButton; }

  const char* kind() const override { return "NodeUSDT"; }

 protected:
  NodeUSDT() = default;

 private:
  std::string address;
  engine::ui::EditBox* addressBox = nullptr;
  MButton* copyButton = nullptr;
  // Set while the box is put back, so that its own change report is not
  // taken for typing.
  bool restoring = false;
};
