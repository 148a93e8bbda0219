// Two wallet widgets no screen opens: the cash-to-gold panel (gold packages
// bought with cash) and a stand-alone cell of one SMS syntax. Both work as
// built; an owner only has to create them.
#pragma once

#include <string>

#include "OnEvenListener.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "purchase_money.pb.h"

namespace engine {
namespace ui {
class ScrollView;
}
}  // namespace engine

class MButton;

// Its constructor and initPanel are protected, so a panel is made through create, which sets the
// size and sends the request. The size is fixed there; the grid is laid out from it when a reply
// arrives.
class NodeTransferCashToGold : public engine::Node, public OnEvenListener<BINGoldProduct> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  using OnEvenListener<BINGoldProduct>::onEvent;

  // Shared by all gold cells, so it cannot tell one package from another; the listener's copy does
  // that.
  static constexpr int kCellTag = 30;
  static constexpr int kConfigType = 1;
  static constexpr int kPerRow = 4;
  // Added to the height of every row, the first included: three rows of 150 need 480.
  static constexpr float kRowGap = 10.f;
  static constexpr const char* kCellPicture = "7dc011ab51a08d5d041248a76c2d053d/bg_content.txt";
  // Takes a number from 1 to kIconCount; later packages reuse the last picture.
  static constexpr const char* kIconFormat = "7dc011ab51a08d5d041248a76c2d053d/ic_gold_%d.txt";
  static constexpr int kIconCount = 8;

  static NodeTransferCashToGold* create(float width, float height);
  ~NodeTransferCashToGold() override;

  void onExit() override;
  void update(float dt) override;
  void onEvent(int code, BINGoldProduct product) override;
  void buttonCallBack(engine::Ref* sender, TouchEventType event, const BINGoldProduct& product);
  MButton* getItemCell(int index, const BINGoldProduct& product);
  // The confirmation's question for a package.
  static std::string question(const BINGoldProduct& product);

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::ui::ScrollView* getScrollView() const { return scrollView; }

  const char* kind() const override { return "NodeTransferCashToGold"; }

 protected:
  NodeTransferCashToGold() = default;
  bool initPanel(float width, float height);

 private:
  void onConfig();
  void onPurchase();
  void closeConfirmation();

  // Null until initPanel has run, then a child of the panel.
  engine::ui::ScrollView* scrollView = nullptr;
  // Set through showHeldConfirm and given up through closeHeldConfirm; assigning it directly would
  // lose track of an open popup.
  engine::Node* confirmation = nullptr;
};

// For display only: it has no touch listener and sends no request.
class SmsCell : public engine::Node {
 public:
  static constexpr const char* kCellPicture = "7dc011ab51a08d5d041248a76c2d053d/bg_content.txt";

  static SmsCell* createSmsCell(const BINSmsSyntax& syntax, int index);
  bool init() override;
  void onExit() override;
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  const char* kind() const override { return "SmsCell"; }

 protected:
  SmsCell() = default;

 private:
  // Adds children without removing earlier ones, so it is meant to run once per cell.
  void build(const BINSmsSyntax& syntax, int index);
};
