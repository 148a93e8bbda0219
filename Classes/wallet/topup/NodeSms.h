// The SMS tab of the top-up popup: one tab per telco of the server's first
// short number, that telco's syntaxes as a grid of cells. A tapped cell,
// once confirmed, opens the phone's SMS composer with the number and the
// text; nothing goes to the game server.
#pragma once

#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "UITab.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "purchase_money.pb.h"

namespace engine {
class Sprite;
namespace ui {
class ScrollView;
}
}  // namespace engine

class MButton;

class NodeSms : public engine::Node, public UITab::OnTabClick, public OnEvenListener<BINSmsSyntax> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  using OnEvenListener<BINSmsSyntax>::onEvent;

  static constexpr int kConfigType = 1;
  static constexpr int kTabTag = 7;
  static constexpr const char* kLeftBarPicture = "50c999c80dda9d1475c8e52348d86e06/bg_left.txt";
  static constexpr const char* kCellPicture = "7dc011ab51a08d5d041248a76c2d053d/bg_content.txt";
  static constexpr const char* kMoneyBarPicture = "50c999c80dda9d1475c8e52348d86e06/bg_money.txt";
  static constexpr const char* kMoneyIconPicture = "50c999c80dda9d1475c8e52348d86e06/ic_mon.txt";
  static constexpr const char* kGemPicture = "7dc011ab51a08d5d041248a76c2d053d/ic_gem.txt";
  static constexpr const char* kPricePlatePicture = "7dc011ab51a08d5d041248a76c2d053d/bg_par_money.txt";
  static constexpr const char* kHotPicture =
      "88006de31d963aab068d23a8a2c27877/1707c15909892f360f83492d2927c1f4/ic_hot.txt";
  static constexpr const char* kBadgePicture =
      "88006de31d963aab068d23a8a2c27877/1707c15909892f360f83492d2927c1f4/ic_bg_km.txt";
  // Names of a cell's promotion marks.
  static constexpr const char* kHotName = "sms_hot";
  static constexpr const char* kBadgeName = "sms_badge";

  ENGINE_CREATE_FUNC(NodeSms)
  ~NodeSms() override;

  bool init() override;
  void initContent(float width, float height, float textSize);
  void onExit() override;
  void update(float dt) override;
  void onTabClick(int index) override;
  void onEvent(int code, BINSmsSyntax syntax) override;

  void eventCallBack(engine::Ref* sender, TouchEventType event, const BINSmsSyntax& syntax);
  void showSmsSyntax(int index);
  MButton* getItemCell(float width, float height, const BINSmsSyntax& syntax);
  // The confirmation's text for a syntax.
  static std::string confirmationText(const BINSmsSyntax& syntax);

  engine::ui::ScrollView* getScrollView() const { return scrollView; }
  const std::vector<BINSmsProvider>& getTelcos() const { return telcos; }
  UITab* getTabBar() const { return tabBar; }
  engine::Node* getQuotaLabel() const { return quotaLabel; }

  const char* kind() const override { return "NodeSms"; }

 protected:
  NodeSms() = default;

 private:
  void addMenu9029(const BINSmsNumber& number);
  void closeConfirmation();

  engine::Sprite* leftBar = nullptr;
  engine::ui::ScrollView* scrollView = nullptr;
  UITab* tabBar = nullptr;
  engine::Node* quotaLabel = nullptr;
  std::vector<BINSmsProvider> telcos;
  // The open confirmation (retained), closed when the tab goes away.
  engine::Node* confirmation = nullptr;
};
