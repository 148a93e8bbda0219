/*
 * Asks the server for the SMS top-up configuration and turns the first number of the reply into
 * telco tabs and a scrolling grid of offer cells. initContent builds the bar and the scroll view,
 * sends the request and starts polling; update takes the reply and passes it to addMenu9029, which
 * fills telcos and the tab bar. A tab click rebuilds the grid from telcos, and a released cell
 * opens a confirmation that carries its own syntax. onEvent then hands number and text to the
 * platform. initContent has to run before any reply or click is handled, as both use leftBar and
 * scrollView.
 */
#include "topup/NodeSms.h"

#include <cmath>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "topup/TopupAmounts.h"

using namespace engine;

namespace {

const Color3B kQuotaColour(255, 211, 0);

}  // namespace

// Closes the confirmation for a node that is destroyed without a preceding onExit; the popup was
// given this object as its listener.
NodeSms::~NodeSms() { closeConfirmation(); }

bool NodeSms::init() { return Node::init(); }

void NodeSms::initContent(float width, float height, float textSize) {
  (void)textSize;
  setContentSize(Size(width, height));
  leftBar = MSprite::create(kLeftBarPicture);
  leftBar->setAnchorPoint(Vec2::ZERO);
  const float barHeight = leftBar->getContentSize().height;
  // Only the height is stretched, so the bar keeps its picture's width: a 200 high picture in a
  // 400 high tab gets a Y scale of 2. A picture without height is left unscaled, which avoids a
  // division by zero.
  if (barHeight > 0.f) leftBar->setScaleY(height / barHeight);
  addChild(leftBar);
  const float barWidth = leftBar->getContentSize().width;

  scrollView = ui::ScrollView::create();
  // The grid gets what the bar leaves over: with a width of 800 and a bar of 150 it is 650 wide
  // and starts at x 150.
  scrollView->setContentSize(Size(width - barWidth, height));
  scrollView->setDirection(ui::ScrollView::Direction::VERTICAL);
  scrollView->setScrollBarEnabled(false);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(true);
  scrollView->setTouchEnabled(true);
  scrollView->setPosition(Vec2(barWidth, 0));
  addChild(scrollView);

  // The answer does not come back from this call; update picks it up, so the node must stay
  // scheduled.
  table::senders().getSmsConfigRequest(kConfigType);
  scheduleUpdate();
}

void NodeSms::onExit() {
  unscheduleUpdate();
  closeConfirmation();
  Node::onExit();
}

void NodeSms::closeConfirmation() { closeHeldConfirm(confirmation); }

// Does nothing until a reply is there. Menu and message are judged separately: a refused reply
// builds no menu but can still show its message, and a good one may do both.
void NodeSms::update(float) {
  Reply<BINSmsConfigResponse> reply = takeReply<BINSmsConfigResponse>(message_type::kSmsConfig);
  if (!reply) return;
  if (reply->responsecode() && reply->numbers_size() > 0) addMenu9029(reply->numbers(0));
  if (reply->has_message() && !reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

// Rebuilds telcos and the tab bar from one number. A number without providers returns before
// anything is cleared, so an earlier menu stays usable.
void NodeSms::addMenu9029(const BINSmsNumber& number) {
  if (number.providers_size() == 0) return;
  telcos.clear();
  std::vector<std::string> titles;
  for (const BINSmsProvider& provider : number.providers()) {
    const std::string key = topup::telcoTitleKey(provider.providerid());
    // A provider without a title key still gets a tab, with an empty title. Skipping it would
    // shift the titles against telcos, and a tab's index would then select the wrong telco.
    titles.push_back(key.empty() ? std::string() : kit::text(key));
    telcos.push_back(provider);
  }
  const float height = getContentSize().height;
  Label* quota = MLabel::create(kit::textf("TXT_NOFITY", Common::convertIntToMoneyView(number.dayquota())),
                                height * 0.06f, kQuotaColour, false);
  quota->setAnchorPoint(Vec2::ANCHOR_BOTTOM_RIGHT);
  quota->setHorizontalAlignment(TextHAlignment::RIGHT);
  // Anchored at its bottom right, the label ends at the grid's right edge and straddles the tab's
  // lower edge: 20 high, it reaches from -10 to 10.
  quota->setPosition(Vec2(scrollView->getPositionX() + scrollView->getContentSize().width,
                          -0.5f * quota->getContentSize().height));
  addChild(quota);
  quotaLabel = quota;

  // The old bar goes first, so that a second reply does not stack two bars.
  if (tabBar) tabBar->removeFromParent();
  tabBar = UITab::create();
  tabBar->setTag(kTabTag);
  tabBar->initTab(TAB_STYLE_0, Size(leftBar->getContentSize().width, height), titles);
  addChild(tabBar);
  tabBar->setEventTabClick(this);
}

void NodeSms::onTabClick(int index) { showSmsSyntax(index); }

// Fills the grid with one telco's syntaxes. The old cells are removed before the index is checked,
// so an index outside telcos leaves the grid empty.
void NodeSms::showSmsSyntax(int index) {
  scrollView->removeAllChildren();
  if (index < 0 || static_cast<std::size_t>(index) >= telcos.size()) return;
  const BINSmsProvider& telco = telcos[static_cast<std::size_t>(index)];
  const Size view = scrollView->getContentSize();
  const int n = telco.syntaxes_size();
  const float rowHeight = view.height * 0.5f;
  // Three cells to a row, rounded up: 7 syntaxes give (7 + 2) / 3 = 3 rows. Each row is half the
  // view high, so two rows fill it.
  const float innerHeight = static_cast<float>((n + 2) / 3) * rowHeight;
  scrollView->setInnerContainerSize(Size(view.width, innerHeight));
  // Read back instead of reusing innerHeight, so that the rows hang from the top of whatever
  // height the container really has.
  const float inner = scrollView->getInnerContainerSize().height;
  for (int i = 0; i < n; ++i) {
    MButton* cell = getItemCell(view.width, view.height, telco.syntaxes(i));
    // Centres the cell in its third of the width: with a view of 600 and a cell of 160, i = 4 is
    // column 1 and gives 200 + 100 - 80 = 220.
    const float x = static_cast<float>(i % 3) * view.width / 3.f + view.width / 6.f - cell->getWidth() * 0.5f;
    // Y grows upwards, so rows are counted down from the top; a quarter of the view is half a row.
    // With inner 600, view 400 and a cell of 180, i = 4 gives 600 - 400 + 100 - 90 = 210.
    const float y = inner - rowHeight * static_cast<float>(i / 3 + 1) + view.height * 0.25f - cell->getHeight() * 0.5f;
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(Vec2(x, y));
    scrollView->addChild(cell);
  }
}

// Builds one offer from bottom to top: cash bar, gem, price plate. Both size arguments are
// ignored; every measure comes from the cell's picture.
MButton* NodeSms::getItemCell(float, float, const BINSmsSyntax& syntax) {
  MButton* cell = MButton::create(kCellPicture, syntax.syntaxid(), false);
  const float cw = cell->getWidth();
  const float ch = cell->getHeight();

  Sprite* bar = MSprite::create(kMoneyBarPicture);
  const Size barSize = bar->getContentSize();
  // Makes the bar 90% of the cell's width. The coin and the cash are its children and are laid out
  // in its unscaled size, so they shrink or grow with it.
  if (barSize.width > 0.f) bar->setScale(cw * 0.9f / barSize.width);
  bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  bar->setPosition(Vec2(cw * 0.5f, ch * 0.06f));
  cell->addChild(bar);
  Sprite* coin = MSprite::create(kMoneyIconPicture);
  const float coinWidth = coin->getContentSize().width;
  coin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  coin->setPosition(Vec2(coinWidth * 0.35f, barSize.height * 0.55f));
  bar->addChild(coin);
  Label* cash = MLabel::create(
      Common::numberFormatWithCommas(topup::promotedCash(syntax.cashvalue(), syntax.promotion())),
      barSize.height * 0.9f, true);
  cash->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Centres the amount in the part right of the coin: coin 40 and bar 200 give 13 + 100 = 113, the
  // middle between 26 and 200.
  cash->setPosition(Vec2(coinWidth * 0.65f * 0.5f + barSize.width * 0.5f, barSize.height * 0.5f));
  bar->addChild(cash);

  Sprite* gem = MSprite::create(kGemPicture);
  gem->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  gem->setPosition(Vec2(cw * 0.5f, ch * 0.48f));
  cell->addChild(gem);

  Sprite* plate = MSprite::create(kPricePlatePicture);
  plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  plate->setPosition(Vec2(cw * 0.5f, ch * 0.72f + gem->getContentSize().height * 0.25f));
  cell->addChild(plate);
  const Size plateSize = plate->getContentSize();
  Label* price = MLabel::create(Common::convertIntToMoneyView(syntax.parvalue()), plateSize.height * 0.8f, true);
  price->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  price->setPosition(Vec2(plateSize.width * 0.5f, plateSize.height * 0.5f));
  plate->addChild(price);

  if (syntax.promotion() > 0) {
    Sprite* hot = MSprite::create(kHotPicture);
    hot->setName(kHotName);
    hot->setAnchorPoint(Vec2::ZERO);
    hot->setPosition(Vec2(0, ch * 0.79f - hot->getContentSize().height));
    cell->addChild(hot);
    Sprite* badge = MSprite::create(kBadgePicture);
    badge->setName(kBadgeName);
    const Size badgeSize = badge->getContentSize();
    badge->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
    // The badge ends 0.27 of its width before the cell's right edge, and its top is level with the
    // middle of the hot mark.
    badge->setPosition(Vec2(cw - badgeSize.width * 1.27f, hot->getPositionY() + hot->getContentSize().height * 0.5f));
    cell->addChild(badge);
    Label* percent =
        MLabel::create("+" + std::to_string(syntax.promotion()) + " %", badgeSize.height / 2.5f, true);
    percent->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    percent->setPosition(Vec2(badgeSize.width * 0.5f, badgeSize.height * 0.5f));
    badge->addChild(percent);
  }

  // The argument refers into telcos, which the next reply clears, so the listener keeps a copy of
  // its own.
  BINSmsSyntax copy = syntax;
  cell->addTouchEventListener([this, copy](Ref* sender, TouchEventType event) { eventCallBack(sender, event, copy); });
  return cell;
}

// Uses the same promotedCash call as the cell, so the question names the amount the user has just
// tapped.
std::string NodeSms::confirmationText(const BINSmsSyntax& syntax) {
  return kit::text("TXT_RECHARGE") + Common::convertIntToMoneyView(syntax.parvalue()) + kit::text("TXT_SMS1") +
         Common::numberFormatWithCommas(topup::promotedCash(syntax.cashvalue(), syntax.promotion())) +
         kit::text("TXT_SMS2") + syntax.syntax() + kit::text("TXT_SEND") + syntax.targetnumber();
}

// Reacts to the release only; other touch events would otherwise open the popup too early or
// repeatedly.
void NodeSms::eventCallBack(Ref*, TouchEventType event, const BINSmsSyntax& syntax) {
  if (event != TouchEventType::ENDED) return;
  showHeldConfirm(confirmation, this, kit::text("TXT_RECHARGE_SMS"), confirmationText(syntax), syntax);
}

// The syntax comes back from the confirmation, so this does not depend on the current tab or on
// telcos. Codes other than the first are ignored.
void NodeSms::onEvent(int code, BINSmsSyntax syntax) {
  if (code != eventCodes[0]) return;
  PlatformServices::viewMessageSms(syntax.targetnumber(), syntax.syntax());
}
