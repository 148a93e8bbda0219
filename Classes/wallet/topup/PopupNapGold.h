// The top-up popup: one tab per way of getting cash that the server's
// switches allow (phone card, SMS, USDT, the store with a rewarded video,
// the cash transfer). The store view stands on the content sprite itself;
// the other tabs are nodes of their own, thrown away on a tab change.
#pragma once

#include <string>
#include <vector>

#include "UIPopup.h"

namespace engine {
class Label;
namespace ui {
class ScrollView;
}
}  // namespace engine

class BINIAPConfigResponse;
class MButton;

class PopupNapGold : public UIPopup {
 public:
  static constexpr int kCardTabTag = 0;
  static constexpr int kSmsTabTag = 1;
  static constexpr int kUsdtTabTag = 2;
  static constexpr int kTransferTabTag = 4;
  static constexpr int kVideoButtonTag = 9;
  static constexpr int kIapConfigType = 1;
  static constexpr int kAdsConfigType = 1;
  static constexpr const char* kVideoPicture = "533929e24532729ec403143a6cdd1998/ic_video_ads.txt";
  static constexpr const char* kProductPicture = "7dc011ab51a08d5d041248a76c2d053d/bar_iap.txt";
  static constexpr const char* kProductIcon = "7dc011ab51a08d5d041248a76c2d053d/iap.txt";
  static constexpr const char* kPricePlate = "7dc011ab51a08d5d041248a76c2d053d/bg_item_iap.txt";

  using Opener = kit::TopUpOpener;

  static PopupNapGold* createPopup(std::string title, POPUP_TYPE type, int tabIndex);
  // Opens the popup as `opener` does, titled "PURCHASE_MONEY", on tab 0, and
  // shows it; null when there is nothing to show it on.
  static PopupNapGold* open(Opener opener);
  // A recharge mail's card: with cash purchase on, the phone-card tab is
  // prefilled with it (taken from the process state and cleared there as
  // soon as the tab uses it, and at the latest when this popup closes);
  // with it off the popup opens without the card.
  static PopupNapGold* openWithRechargeCard(const std::string& provider, const std::string& serial,
                                            const std::string& pin);

  ~PopupNapGold() override;
  void onExit() override;
  void update(float dt) override;
  void setContentView() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int index) override;

  void menuSubIapCallBack(engine::Ref* sender, TouchEventType event, int pId);
  void videoClickCallBack(engine::Ref* sender, TouchEventType event);

  const std::vector<std::string>& getTabTitles() const { return tabTitles; }
  engine::ui::ScrollView* getProductScrollView() const { return productScrollView; }
  engine::Label* getVideoLabel() const { return videoLabel; }
  MButton* getVideoButton() const { return videoButton; }
  engine::Node* getContent() const { return contentSprite; }

  const char* kind() const override { return "PopupNapGold"; }

 protected:
  PopupNapGold() = default;

 private:
  void buildStoreView();
  void placeVideoLabel();
  void holdProducts();
  void showProducts(const BINIAPConfigResponse& reply);
  void onIapConfig();
  void onAdsBonusConfig();
  void onAdsBonus();
  void clearContent(std::uint8_t opacity);

  std::vector<std::string> tabTitles;
  engine::ui::ScrollView* productScrollView = nullptr;
  MButton* videoButton = nullptr;
  engine::Label* videoLabel = nullptr;
};
