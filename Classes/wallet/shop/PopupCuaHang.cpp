/*
 * Fills a three-column grid with the assets the server offers for the selected tab and takes a
 * tapped one through confirmation to an exchange request. setContentView() asks for both asset
 * configurations and starts update(), which merges the replies and rebuilds the grid with
 * showTheCao(). A tap runs eventCallBack(), which opens the fitting dialog; the dialogs answer
 * through the onEvent() overloads, and these send through sendExchange(). The shared
 * PendingRequests allows one waiting request per type, and the cells are held to match it.
 */
#include "PopupCuaHang.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PendingRequests.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestWaiting.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "profile/PopupUserInfo.h"
#include "security/NodeConfirmSecurity.h"
#include "usdt.pb.h"

namespace shop {

namespace {

// One limit for the whole program rather than one per popup; a change counts from the next
// isValidAddress() call.
std::size_t addressLimit = kDefaultAddressMaxLength;

// Indexed by tab, so the order must match the titles given to initTab(). A new tab needs an entry
// here, a title there and a higher bound in onTabClick().
const char* const kProviders[] = {"VTT", "VNP", "VMS", "USDT"};

// The brand of an asset: (logo label, text in the confirmation).
std::pair<std::string, std::string> brand(const BINAsset& asset) {
  if (asset.type() == kPhoneCard) {
    if (asset.provider() == "VTT") return {"VIETTEL", " Viettel "};
    if (asset.provider() == "VNP") return {"VINAPHONE", " Vinaphone "};
    if (asset.provider() == "VMS") return {"MOBIPHONE", " Mobiphone "};
  }
  if (asset.type() == kUsdt) return {"USDT", " USDT "};
  // An unknown type or provider gets empty texts: its cell shows a blank logo and the confirmation
  // simply lacks the brand. The second texts above carry their own spaces because cardText() joins
  // its pieces without any.
  return {"", ""};
}

}  // namespace

std::string logoLabel(const BINAsset& asset) { return brand(asset).first; }

void setAddressMaxLength(std::size_t length) { addressLimit = length; }
std::size_t addressMaxLength() { return addressLimit; }

bool isValidAddress(const std::string& address) {
  // The limit itself is still allowed: with a limit of 40, 40 characters pass and 41 fail.
  if (address.empty() || address.size() > addressLimit) return false;
  // The cast matters: isalnum() is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  return std::all_of(address.begin(), address.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Replaces whole types, not single assets. With two phone cards and one USDT asset stored, a reply
// of three USDT assets gives the two cards followed by the three new ones. An asset the server no
// longer lists thus disappears with its type's next reply, while types absent from the reply stay.
std::vector<BINAsset> mergeByType(const std::vector<BINAsset>& stored, const std::vector<BINAsset>& reply) {
  std::set<int> types;
  for (const BINAsset& a : reply) types.insert(a.type());
  std::vector<BINAsset> merged;
  for (const BINAsset& a : stored) {
    if (!types.count(a.type())) merged.push_back(a);
  }
  merged.insert(merged.end(), reply.begin(), reply.end());
  return merged;
}

std::vector<BINAsset> shownOn(const std::vector<BINAsset>& assets, const std::string& provider) {
  std::vector<BINAsset> shown;
  for (const BINAsset& a : assets) {
    // The USDT tab also accepts by type, so such an asset appears there whatever its provider
    // field says. An asset that meets both conditions is still added once.
    if (a.provider() == provider || (provider == "USDT" && a.type() == kUsdt)) shown.push_back(a);
  }
  return shown;
}

std::string cardText(const BINAsset& asset) {
  return kit::text("MSG_U_WANT") + Common::numberFormatWithCommas(asset.cashvalue()) + kit::text("TXT_PURCHASE") +
         brand(asset).second + Common::convertIntToMoneyView(asset.parvalue()) + kit::text("MSG_SODU_DOITHUONG") +
         Common::numberFormatWithCommas(asset.minaccountbalance()) + kit::text("MSG_SODU_DOITHUONG1");
}

std::string usdtText(const BINAsset& asset) {
  return kit::text("MSG_U_WANT") + Common::numberFormatWithCommas(asset.cashvalue()) + kit::text("MSG_GOLD_DE_DOI") +
         Common::convertIntToMoneyView(asset.parvalue()) + kit::text("MSG_SDTT_LA") +
         Common::numberFormatWithCommas(asset.minaccountbalance()) + kit::text("MSG_NHAP_ADD_USDT");
}

}  // namespace shop

namespace {

// The not-verified box's OK opens the profile on its verification tab, once.
class InitializeOnEventListener : public OnEvenListener<int> {
 public:
  void onEventClickMessageBox(int code) override {
    (void)code;
    engine::Node* layer = kit::mainLayer();
    // The tag is what prevents a second profile, so it must be set below before the popup is
    // shown.
    if (!layer || layer->getChildByTag(PopupCuaHang::kProfileTag)) return;
    UIPopup* popup =
        PopupUserInfo::createPopup(kit::text("PERSONAL_INFORMATION"), POPUP_TYPE_TAB, 1);
    if (!popup) return;
    popup->setTag(PopupCuaHang::kProfileTag);
    popup->showPopup();
  }
};

}  // namespace

PopupCuaHang::~PopupCuaHang() = default;

PopupCuaHang* PopupCuaHang::createPopup(const std::string& title, POPUP_TYPE type, int tabIndex) {
  return makePopup(new PopupCuaHang(), title, type, tabIndex);
}

void PopupCuaHang::setContentView() {
  // Without a content sprite nothing is built, requested or scheduled.
  if (!contentSprite) return;
  const engine::Size area = contentSprite->getContentSize();
  engine::Sprite* bar = MSprite::create(kLeftBarPicture);
  bar->setAnchorPoint(engine::Vec2::ZERO);
  contentSprite->addChild(bar);
  const float barWidth = bar->getContentSize().width;

  scrollView = engine::ui::ScrollView::create();
  scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scrollView->setContentSize(engine::Size(area.width - barWidth, area.height * 0.98f));
  scrollView->setPosition(engine::Vec2(barWidth, 0.f));
  scrollView->setScrollBarEnabled(false);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(true);
  scrollView->setTouchEnabled(true);
  contentSprite->addChild(scrollView);

  tabBar = UITab::create();
  tabBar->initTab(TAB_STYLE_0, engine::Size(barWidth, area.height),
                  {kit::text("TEXT_VIETTEL"), kit::text("TEXT_VINA"), kit::text("TEXT_MOBI"), kit::text("TXT_USDT_TEXT")});
  contentSprite->addChild(tabBar);
  // Connected after the scroll view exists, because a tab click rebuilds the grid inside it.
  tabBar->setEventTabClick(this);

  waitingLabel = MLabel::create(wallet::waitingText(), area.height * 0.05f, false);
  waitingLabel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
  waitingLabel->setPosition(engine::Vec2(area.width, area.height * 0.98f));
  waitingLabel->setVisible(false);
  contentSprite->addChild(waitingLabel, 1);

  // Each kind of asset has its own request. The replies may come in either order, since update()
  // merges them by type.
  table::senders().getAssetConfigFromServer(shop::kPhoneCard);
  table::senders().getAssetConfigFromServer(shop::kUsdt);
  scheduleUpdate();
}

void PopupCuaHang::onTabClick(int index) {
  // An index outside the four tabs keeps the current provider; the grid is rebuilt in either case.
  if (index >= 0 && index < 4) provider = shop::kProviders[index];
  showTheCao();
}

void PopupCuaHang::update(float dt) {
  (void)dt;
  // At most one reply of each type is handled per frame.
  if (auto reply = takeReply<BINAssetConfigResponse>(message_type::kAssetConfig)) {
    engine::log("asset config response: %d, %d assets", reply->responsecode() ? 1 : 0, reply->assets_size());
    // A refused or empty reply only shows its message; the assets and the grid stay as they were.
    if (!reply->responsecode() || reply->assets_size() == 0) {
      showMessage(reply->message());
    } else {
      // The two configuration replies each bring their own kind of asset.
      assets = shop::mergeByType(assets, std::vector<BINAsset>(reply->assets().begin(), reply->assets().end()));
      // Set before the rebuild, because showTheCao() copies the flag into each cell's listener and
      // uses it to pick the request type.
      security = reply->enablesecuritycheck();
      showTheCao();
    }
  }
  if (auto reply = takeReply<BINExchangeAssetResponse>(message_type::kExchangeAsset)) {
    engine::log("exchange asset response: %d", reply->responsecode() ? 1 : 0);
    showMessage(reply->message());
  }
  if (auto reply = takeReply<BINUSDTExchangeResponse>(message_type::kUsdtExchange)) {
    engine::log("usdt exchange response: %d", reply->responsecode() ? 1 : 0);
    showMessage(reply->message());
  }
  // Runs every frame, so the cells come back without any reply handler having to release them.
  showExchangeWaiting();
}

int PopupCuaHang::requestType(const BINAsset& asset, bool securityOn) {
  // The security test comes first: with it on, a USDT asset also travels as an asset exchange.
  // With it off the type decides, and an unknown type yields 0, meaning no request.
  if (securityOn || asset.type() == shop::kPhoneCard) return message_type::kExchangeAsset;
  if (asset.type() == shop::kUsdt) return message_type::kUsdtExchange;
  return 0;
}

void PopupCuaHang::showExchangeWaiting() {
  PendingRequests& pending = PendingRequests::shared();
  // The label reports either exchange, while a cell is held only for its own type. With security
  // off, a waiting card exchange shows the label on the USDT tab but leaves the cells there
  // usable.
  const bool anyWaiting = pending.isPending(message_type::kExchangeAsset) ||
                          pending.isPending(message_type::kUsdtExchange);
  if (waitingLabel) waitingLabel->setVisible(anyWaiting);
  for (const auto& [cell, type] : cells) {
    const bool waiting = type != 0 && pending.isPending(type);
    cell->setEnabled(!waiting);
    cell->setBright(!waiting);
  }
}

// If a request of this type still waits, the new one is dropped and the user is told. The callable
// may outlive the dialog that caused it, so callers capture their values by copy.
void PopupCuaHang::sendExchange(int typeId, std::function<void()> send) {
  PendingRequests::Request request;
  request.send = std::move(send);
  if (PendingRequests::shared().sendOnce(typeId, std::move(request)) != PendingRequests::Outcome::Sent) {
    showMessage(wallet::waitingText());
  }
  // Updates the cells at once instead of on the next frame.
  showExchangeWaiting();
}

void PopupCuaHang::showMessage(const std::string& text) { kit::showMessageBox(text); }

void PopupCuaHang::showTheCao() {
  if (!scrollView) return;
  // Removing the children and clearing the list belong together: cells holds plain pointers to
  // these buttons, and showExchangeWaiting() uses them every frame.
  scrollView->removeAllChildren();
  cells.clear();
  shownAssets = shop::shownOn(assets, provider);
  const engine::Size view = scrollView->getContentSize();
  const std::size_t n = shownAssets.size();
  const float rowHeight = view.height * 0.5f;
  // Adding 2 before dividing rounds the row count up: 7 assets give 3 rows of half a view each,
  // 1.5 views in all. No assets give 0 rows.
  scrollView->setInnerContainerSize(engine::Size(view.width, static_cast<float>((n + 2) / 3) * rowHeight));
  // Read back rather than reused from the computation, so that the rows hang from the top of the
  // height the scroll view really has.
  const float inner = scrollView->getInnerContainerSize().height;
  for (std::size_t i = 0; i < n; ++i) {
    MButton* cell = getItemCell(view.width, view.height, shownAssets[i]);
    const float x = static_cast<float>(i % 3) * view.width / 3.f + view.width / 6.f - cell->getWidth() * 0.5f;
    // Rows count downwards while y grows upwards. In a view 900 wide and 600 high with an inner
    // height of 900, asset 4 is in column 1, row 1: its centre lies at x = 300 + 150 = 450 and y =
    // 900 - 600 + 150 = 450. Half the cell's size is taken off because the anchor is the lower
    // left corner.
    const float y = inner - rowHeight * static_cast<float>(i / 3 + 1) + view.height * 0.25f - cell->getHeight() * 0.5f;
    cell->setAnchorPoint(engine::Vec2::ZERO);
    cell->setPosition(engine::Vec2(x, y));
    // The listener keeps its own copies of the asset and the flag, so a tap confirms what the cell
    // showed when it was built and agrees with the request type stored in cells.
    const BINAsset asset = shownAssets[i];
    const bool securityOn = security;
    cell->addTouchEventListener([this, asset, securityOn](engine::Ref* ref, TouchEventType type) {
      eventCallBack(ref, type, asset, securityOn);
    });
    scrollView->addChild(cell);
    cells.emplace_back(cell, requestType(asset, securityOn));
  }
  // Fresh cells start out enabled, so a request already waiting has to be applied to them again.
  showExchangeWaiting();
}

MButton* PopupCuaHang::getItemCell(float, float, const BINAsset& asset) {
  using engine::Vec2;
  MButton* cell = MButton::create(kCellPicture, static_cast<int>(asset.assetid()), false);
  const float cw = cell->getWidth();
  const float ch = cell->getHeight();

  engine::Sprite* bar = MSprite::create(kMoneyBarPicture);
  const engine::Size barSize = bar->getContentSize();
  // Fits the bar to 90% of the cell: a 360 wide bar in a 200 wide cell gets scale 0.5. The coin
  // and the amount are its children and shrink along, which is why they are placed by the unscaled
  // barSize.
  if (barSize.width > 0.f) bar->setScale(cw * 0.9f / barSize.width);
  bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  bar->setPosition(Vec2(cw * 0.5f, ch * 0.06f));
  cell->addChild(bar);
  engine::Sprite* coin = MSprite::create(kMoneyIconPicture);
  const float coinWidth = coin->getContentSize().width;
  coin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  coin->setPosition(Vec2(coinWidth * 0.35f, barSize.height * 0.55f));
  bar->addChild(coin);
  engine::Label* cash = MLabel::create(Common::numberFormatWithCommas(asset.cashvalue()), barSize.height * 0.9f, true);
  cash->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Centres the amount between 0.65 coin widths and the bar's right end. For a 40 wide coin and a
  // 200 wide bar that is 13 + 100 = 113, the middle of 26 and 200.
  cash->setPosition(Vec2(coinWidth * 0.65f * 0.5f + barSize.width * 0.5f, barSize.height * 0.5f));
  bar->addChild(cash);

  engine::Sprite* logo = MSprite::create(kLogoPicture);
  logo->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  logo->setPosition(Vec2(cw * 0.5f, ch * 0.48f));
  cell->addChild(logo);
  const engine::Size logoSize = logo->getContentSize();
  engine::Label* name = MLabel::create(shop::logoLabel(asset), logoSize.height / 3.f, true);
  name->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  name->setPosition(Vec2(logoSize.width * 0.5f, logoSize.height * 0.5f));
  logo->addChild(name);

  engine::Sprite* plate = MSprite::create(kPricePlatePicture);
  plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  plate->setPosition(Vec2(cw * 0.5f, ch * 0.72f + logoSize.height * 0.25f));
  cell->addChild(plate);
  const engine::Size plateSize = plate->getContentSize();
  engine::Label* price = MLabel::create(Common::convertIntToMoneyView(asset.parvalue()), plateSize.height * 0.8f, true);
  price->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  price->setPosition(Vec2(plateSize.width * 0.5f, plateSize.height * 0.5f));
  plate->addChild(price);
  return cell;
}

void PopupCuaHang::eventCallBack(engine::Ref* ref, TouchEventType type, const BINAsset& asset, bool securityOn) {
  (void)ref;
  if (type != TouchEventType::ENDED) return;
  const int request = requestType(asset, securityOn);
  // Checked before any dialog opens, so the user does not confirm something that sendExchange()
  // would then turn down.
  if (request != 0 && PendingRequests::shared().isPending(request)) {
    showMessage(wallet::waitingText());
    return;
  }
  const std::string text = shop::cardText(asset);
  // An unverified account gets no confirmation at all, only the box whose listener leads to the
  // profile.
  if (!Common::getInstance()->getAccountVerify()) {
    PopupMessageBox* box = PopupMessageBox::create();
    if (!box) return;
    box->setEvent(std::make_unique<InitializeOnEventListener>());
    box->showPopup(kit::text("TXT_NOT_AUTHEN_NOTIFY"));
    return;
  }
  if (securityOn) {
    auto* dialog = NodeConfirmSecurity<BINAsset>::create(this, kit::text("TITLE_POPUP_CONFIRM"), text);
    if (!dialog) return;
    // Must be set before the dialog reports, since OK and cancel both hand this value back to
    // onEvent().
    dialog->value = asset;
    dialog->showDlg(true);
    return;
  }
  NodeConfirm<BINAsset>* dialog = nullptr;
  if (asset.type() == shop::kPhoneCard) {
    dialog = NodeConfirm<BINAsset>::create(this, kit::text("TITLE_POPUP_CONFIRM"), text);
  } else if (asset.type() == shop::kUsdt) {
    dialog = NodeConfirm<BINAsset>::createUSDT(this, kit::text("TITLE_POPUP_CONFIRM"), shop::usdtText(asset), true);
  }
  // Still null for an asset that is neither a card nor USDT; such a tap does nothing while
  // security is off.
  if (!dialog) return;
  dialog->value = asset;
  dialog->showDlg(true);
}

void PopupCuaHang::onEvent(int code, BINAsset asset) {
  const int assetId = static_cast<int>(asset.assetid());
  if (code == eventCodes[0]) {
    sendExchange(message_type::kExchangeAsset,
                 [assetId] { table::senders().getExchangeAssetFromServer(assetId, 1, "", "", ""); });
  } else if (code == eventCodes[kAddressConfirmCode] && !pendingAddress.empty()) {
    const std::string address = pendingAddress;
    // Emptied before sending, so one confirmation uses the address once. The request works on the
    // local copy taken above.
    pendingAddress.clear();
    sendExchange(message_type::kUsdtExchange, [assetId, address] { table::senders().getUSDTExRequest(assetId, address); });
  }
}

void PopupCuaHang::onEvent(int code, BINAsset asset, std::string typedAddress) {
  if (code != eventCodes[0]) return;
  // A pasted address brings spaces along.
  const std::string address = typed::clean(typedAddress, typed::Kind::Token);
  if (!shop::isValidAddress(address)) {
    showMessage(kit::text("TXT_USDT_ADDRESS_INVALID"));
    return;
  }
  // The address goes out only once the user has seen it.
  pendingAddress = address;
  // Shows the cleaned address, the same text that is sent later, not the raw input.
  auto* dialog = NodeConfirm<BINAsset>::create(this, kit::text("TITLE_POPUP_CONFIRM"),
                                               kit::text("TXT_USDT_ADDRESS_CONFIRM") + address);
  if (!dialog) return;
  // A separate code tells this OK from the first one; with eventCodes[0] the two-argument overload
  // would start a card exchange instead.
  dialog->okCode = eventCodes[kAddressConfirmCode];
  dialog->value = asset;
  dialog->showDlg(true);
}

void PopupCuaHang::onEvent(int code, BINAsset asset, std::string securityCode, std::string captchaKey,
                           std::string captcha) {
  if (code != eventCodes[0]) return;
  const int assetId = static_cast<int>(asset.assetid());
  // Uses the asset exchange type for USDT assets too, matching what requestType() returns with
  // security on, so the right cells are held. The texts are captured by copy because the dialog
  // may be gone when the request runs.
  sendExchange(message_type::kExchangeAsset, [assetId, securityCode, captchaKey, captcha] {
    table::senders().getExchangeAssetFromServer(assetId, 1, securityCode, captchaKey, captcha);
  });
}
