// The redeem shop: the server's redeemable assets (phone cards of the
// three telcos, USDT withdrawals) on four tabs; a verified account taps
// one, confirms (through the security dialog when the server asks for
// it) and the server does the exchange.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "UIPopup.h"
#include "UITab.h"
#include "engine/Widgets.h"
#include "exchange.pb.h"

class MButton;
namespace engine {
class Label;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace shop {
constexpr int kPhoneCard = 1;
constexpr int kUsdt = 3;
// The longest USDT address sent; a setting, this is its default.
constexpr std::size_t kDefaultAddressMaxLength = 64;
void setAddressMaxLength(std::size_t length);
std::size_t addressMaxLength();
// Letters and digits only, not empty, not longer than the setting.
bool isValidAddress(const std::string& address);
// The stored assets with those of the reply's types replaced by the reply's.
std::vector<BINAsset> mergeByType(const std::vector<BINAsset>& stored, const std::vector<BINAsset>& reply);
// The assets a tab shows, each once.
std::vector<BINAsset> shownOn(const std::vector<BINAsset>& assets, const std::string& provider);
// "VIETTEL", "VINAPHONE", "MOBIPHONE", "USDT" or nothing.
std::string logoLabel(const BINAsset& asset);
// The confirmation texts of a phone card and of a USDT withdrawal.
std::string cardText(const BINAsset& asset);
std::string usdtText(const BINAsset& asset);
}  // namespace shop

class PopupCuaHang : public UIPopup, public UITab::OnTabClick, public OnEvenListener<BINAsset> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kProfileTag = 332;
  static constexpr const char* kLeftBarPicture = "50c999c80dda9d1475c8e52348d86e06/bg_left.txt";
  static constexpr const char* kCellPicture = "7dc011ab51a08d5d041248a76c2d053d/bg_content.txt";
  static constexpr const char* kMoneyBarPicture = "50c999c80dda9d1475c8e52348d86e06/bg_money.txt";
  static constexpr const char* kMoneyIconPicture = "50c999c80dda9d1475c8e52348d86e06/ic_mon.txt";
  static constexpr const char* kLogoPicture = "7dc011ab51a08d5d041248a76c2d053d/bg_logo.txt";
  static constexpr const char* kPricePlatePicture = "7dc011ab51a08d5d041248a76c2d053d/bg_par_money.txt";

  static PopupCuaHang* createPopup(const std::string& title, POPUP_TYPE type, int tabIndex);
  ~PopupCuaHang() override;
  void update(float dt) override;
  void setContentView() override;
  void onTabClick(int index) override;
  void onEvent(int code, BINAsset asset) override;
  void onEvent(int code, BINAsset asset, std::string address) override;
  void onEvent(int code, BINAsset asset, std::string securityCode, std::string captchaKey,
               std::string captcha) override;
  const char* kind() const override { return "PopupCuaHang"; }

  void eventCallBack(engine::Ref* ref, TouchEventType type, const BINAsset& asset, bool securityOn);
  void showTheCao();
  MButton* getItemCell(float width, float height, const BINAsset& asset);

  const std::vector<BINAsset>& getAssets() const { return assets; }
  const std::vector<BINAsset>& getShownAssets() const { return shownAssets; }
  engine::ui::ScrollView* getScrollView() const { return scrollView; }
  UITab* getTabBar() const { return tabBar; }
  // Shown while an exchange waits for its answer.
  engine::Label* getWaitingLabel() const { return waitingLabel; }

 protected:
  PopupCuaHang() = default;

 private:
  static constexpr int kAddressConfirmCode = 1;

  // The reply type of the request a cell's confirmation sends (0: none).
  static int requestType(const BINAsset& asset, bool securityOn);
  // Sends unless a request of its type waits; then says that it waits.
  void sendExchange(int typeId, std::function<void()> send);
  // Cells whose request waits are greyed and take no tap.
  void showExchangeWaiting();
  void showMessage(const std::string& text);

  engine::ui::ScrollView* scrollView = nullptr;
  UITab* tabBar = nullptr;
  std::vector<BINAsset> assets;
  std::vector<BINAsset> shownAssets;
  std::string provider;
  bool security = false;
  // The checked address waiting for its confirmation.
  std::string pendingAddress;
  // The cells shown with the type of the request they lead to.
  std::vector<std::pair<MButton*, int>> cells;
  engine::Label* waitingLabel = nullptr;
};
