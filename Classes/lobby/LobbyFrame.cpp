/*
 * Builds the frame that the lobby and login variants share, and feeds its jackpot labels. The
 * parts depend on each other in order: the `GameList` from `buildGameList` places the slot icon,
 * and the slot icon places the jar labels. After that `startJarTimer` repeats the request, and
 * `applyJarReply` finds the labels again by name, so it needs the same parent they were added to.
 * Most builders return null, or leave a null entry, for a part that could not be made.
 */
#include "LobbyFrame.h"

#include <set>

#include "Common.h"
#include "JackpotLabel.h"
#include "MButton.h"
#include "MSprite.h"
#include "NodeConfirm.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "jar.pb.h"

namespace lobbyframe {

namespace {

constexpr const char* kMailPicture = "85c6a3e464c3d8a9603d7e2074eda499/sg_homthu.txt";
constexpr const char* kShopPicture = "533929e24532729ec403143a6cdd1998/btn_cuahang.txt";
constexpr const char* kWheelPicture = "533929e24532729ec403143a6cdd1998/btn_showgame_vongquay.txt";
constexpr const char* kGiftPicture = "533929e24532729ec403143a6cdd1998/btn_gift.txt";
constexpr const char* kEventsPicture = "533929e24532729ec403143a6cdd1998/btn_thongbao.png";
constexpr const char* kRankingPicture = "533929e24532729ec403143a6cdd1998/btn_top_user.txt";
// Marks the repeating request on its host, so that `startJarTimer` can find and stop an earlier
// one.
constexpr int kJarTimerTag = 0x1239;

// The logout prompt's choice: OK logs out. The dialog owns it.
class ExitOnEventListener : public OnEvenListener<int> {
 public:
  explicit ExitOnEventListener(std::function<void()> logout) : logout_(std::move(logout)) {}
  void onEvent(int code, int) override {
    // Only the first event code logs out; others do nothing here. An empty callback is tested
    // because calling an empty `std::function` throws.
    if (code == eventCodes[0] && logout_) logout_();
  }

 private:
  std::function<void()> logout_;
};

// Either way of paying is enough. The answer decides whether the fourth bottom button is the gift
// or the events one.
bool topUpByCardOrSms() {
  Common* common = Common::getInstance();
  return common->isEnabledPurchaseCard() || common->isEnabledPurchaseSms();
}

engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }

}  // namespace

// Types run opposite to the names: type 3 takes name 0 and type 1 takes name 2. As
// `buildJarLabels` stacks the names downwards, type 3 stands on top. An unknown type gives null,
// which `findJarLabel` passes on.
const char* jarLabelName(int jarType) {
  switch (jarType) {
    case 1:
      return kJarLabelNames[2];
    case 2:
      return kJarLabelNames[1];
    case 3:
      return kJarLabelNames[0];
    default:
      return nullptr;
  }
}

// The order here is the order on screen, since an icon's index goes to `gameIconPosition`. The tag
// serves both the touch callback and the lookup of the game's zone.
const std::array<GameIcon, 9>& gameIcons() {
  static const std::array<GameIcon, 9> icons = {{
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_xocdia.txt", 64},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_tlmn.txt", 67},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_poker.txt", 63},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_xito.txt", 58},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_maubinh.txt", 73},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_lieng.txt", 72},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_phom.txt", 59},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_bacay.txt", 62},
      {"85c6a3e464c3d8a9603d7e2074eda499/icon_zarn.txt", 75},
  }};
  return icons;
}

// The tags stand in the bar's order from left to right. `buildBottomBar` pairs them with pictures
// by index and reads entry 3 to choose between gift and events, so the places must not be swapped.
std::array<int, 5> bottomBarTags(Variant variant) {
  const bool lobby = variant == Variant::Lobby;
  return {kMailTag, lobby ? kLobbyShopTag : kLoginShopTag, kWheelTag, topUpByCardOrSms() ? kGiftTag : kEventsTag,
          lobby ? kLobbyRankingTag : kLoginRankingTag};
}

// Icons fill column by column, two to a column, with even indices in the upper row. Index 3 is in
// column 1, lower row: x = 1.5 * (w + g), y = 0.305 * h.
engine::Vec2 gameIconPosition(int i, float w, float g, float h) {
  return engine::Vec2((static_cast<float>(i / 2) + 0.5f) * (w + g), (0.78f - 0.475f * static_cast<float>(i % 2)) * h);
}

engine::Node* buildBackground(engine::Node* layer) {
  engine::Director* director = engine::Director::getInstance();
  engine::Sprite* background = MSprite::create(kBackgroundPicture, director->getVisibleSize());
  if (!background) return nullptr;
  background->setPosition(director->getVisibleOrigin());
  layer->addChild(background);
  return background;
}

engine::Node* buildBottomBar(engine::Node* parent, const engine::Vec2& origin, Variant variant,
                             const TouchCallback& onButton) {
  const engine::Size visible = visibleSize();
  engine::Sprite* bar = MSprite::create(kBottomBarPicture);
  if (!bar) return nullptr;
  const float barWidth = bar->getContentSize().width;
  bar->setPosition(origin.x + visible.width / 2 - barWidth / 2, origin.y);
  parent->addChild(bar);

  const std::array<int, 5> tags = bottomBarTags(variant);
  const bool gift = tags[3] == kGiftTag;
  const char* pictures[5] = {kMailPicture, kShopPicture, kWheelPicture, gift ? kGiftPicture : kEventsPicture,
                             kRankingPicture};
  std::array<MButton*, 5> buttons{};
  for (int i = 0; i < 5; ++i) {
    buttons[i] = MButton::create(pictures[i], tags[i], false);
    // A button that cannot be made leaves its place empty; the others keep theirs.
    if (!buttons[i]) continue;
    buttons[i]->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    if (onButton) buttons[i]->addTouchEventListener(onButton);
    bar->addChild(buttons[i]);
  }
  const float w5 = barWidth / 5;
  const float y = buttons[0] ? 0.1f * buttons[0]->getHeight() : 0.f;
  const float mailX = 0.5f * w5;
  const float wheelX = barWidth / 2;
  // For a bar 1000 wide, `w5` is 200 and the buttons stand at 100, 280, 500, 720 and 900.
  const float xs[5] = {mailX, mailX + 0.9f * w5, wheelX, wheelX + 1.1f * w5, 4.5f * w5};
  for (int i = 0; i < 5; ++i) {
    // The wheel stands on the bar's lower edge; the other four are raised by a tenth of the first
    // button's height.
    if (buttons[i]) buttons[i]->setPosition(xs[i], i == 2 ? 0.f : y);
  }
  // Hiding the shop button comes after placing, so the rest do not close up around it.
  if (buttons[1]) buttons[1]->setVisible(Common::getInstance()->isEnabledTopup());
  return bar;
}

GameList buildGameList(engine::Node* parent, const engine::Vec2& origin, Variant variant, float stripY,
                       float stripHeight, float bottomBarHeight, const TouchCallback& onIcon) {
  const engine::Size visible = visibleSize();
  const bool lobby = variant == Variant::Lobby;
  GameList out;
  // With `stripY` 600, a strip 60 high and a bottom bar 100 high, 600 - 60 - 110 leaves 430. When
  // the strip and bar leave no room the height becomes 0 rather than negative.
  out.height = (stripY - stripHeight) - 1.1f * bottomBarHeight;
  if (out.height < 0) out.height = 0;
  // The height is the same for both variants, but the lobby's list starts a tenth of a bar lower.
  out.y = lobby ? bottomBarHeight : 1.1f * bottomBarHeight;

  auto* list = engine::ui::ScrollView::create();
  // `out` already holds the height and y here, so a caller can still place the slot icon without a
  // list.
  if (!list) return out;
  const float listWidth = 0.75f * visible.width;
  list->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
  list->setScrollBarEnabled(false);
  list->setBounceEnabled(true);
  list->setInertiaScrollEnabled(true);
  list->setContentSize(engine::Size(listWidth, out.height));
  list->setPosition(origin.x + 0.25f * visible.width, origin.y + out.y);
  parent->addChild(list);
  out.list = list;

  // For a list 1100 wide, the icon width is 200 and the gap (220 - 200) / 2 = 10. The inner
  // container then spans five columns and four gaps, 1040.
  const float w = listWidth / 5.5f;
  const float g = (listWidth / 5 - w) / 2;
  out.iconSize = engine::Size(w, (lobby ? 1.1f : 1.13f) * w);
  list->setInnerContainerSize(engine::Size(5 * w + 4 * g, out.height));

  const std::vector<int> enabled = Common::getInstance()->getEnableGameIds();
  const auto& icons = gameIcons();
  for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
    MButton* icon = MButton::createGameIcon(icons[i].picture, out.iconSize, icons[i].tag);
    if (!icon) continue;
    icon->setScale(kIconScale);
    icon->setZoomScale(kIconPressedZoom);
    icon->setPosition(gameIconPosition(i, w, g, out.height));
    // A game that is not enabled is only dimmed: its icon keeps its place and still gets `onIcon`,
    // so the callback has to cope with a tap on it.
    if (!Common::containInList(enabled, Common::zoneIdOfGameTag(icons[i].tag))) icon->setOpacity(kDisabledIconOpacity);
    if (onIcon) icon->addTouchEventListener(onIcon);
    list->addChild(icon);
  }
  return out;
}

engine::ui::Button* buildSlotIcon(engine::Node* parent, const engine::Vec2& origin, const GameList& list,
                                  const TouchCallback& onTap) {
  const engine::Size visible = visibleSize();
  MButton* icon = MButton::create(kSlotIconPicture, kSlotIconTag, false);
  if (!icon) return nullptr;
  // The list starts at a quarter of the screen's width, and the icon goes to its left. Its height
  // on screen follows `list.y` and `list.height`, so the list's layout must be known first.
  icon->setPosition(origin.x + 0.1075f * visible.width - icon->getWidth() / 2,
                    origin.y + list.y + list.height / 2 - 0.43f * icon->getHeight());
  if (onTap) icon->addTouchEventListener(onTap);
  parent->addChild(icon);
  return icon;
}

std::array<JackpotLabel*, 3> buildJarLabels(engine::Node* labelParent, engine::ui::Button* slotIcon) {
  std::array<JackpotLabel*, 3> labels{};
  float boxHeight = 0;
  // The money box is made only to measure it: its height sets the font size, and it is not added
  // to a parent here.
  if (engine::Sprite* box = MSprite::create(kMoneyBoxPicture)) boxHeight = box->getContentSize().height;
  engine::Vec2 at;
  if (slotIcon) {
    const engine::Size icon = slotIcon->getContentSize();
    // The icon's position is used unconverted, so `labelParent` must share the coordinates of the
    // icon's parent.
    at = engine::Vec2(slotIcon->getPositionX() + 0.55f * icon.width, slotIcon->getPositionY() + 0.225f * icon.height);
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    JackpotLabel* label = JackpotLabel::create(0.45f * boxHeight);
    if (!label) continue;
    label->setName(kJarLabelNames[i]);
    label->setPosition(at);
    labelParent->addChild(label);
    // Each label moves the next one down by 1.1 of its own height, 33 for a label 30 high. A label
    // that could not be made takes no room.
    at.y -= 1.1f * label->getContentSize().height;
    labels[i] = label;
  }
  return labels;
}

void startJarTimer(engine::Node* host, std::function<void()> sendJarRequest) {
  if (!host || !sendJarRequest) return;
  // Starting again replaces the earlier timer instead of doubling the requests.
  host->stopActionByTag(kJarTimerTag);
  // The request comes before the delay, so the first one does not wait for an interval. The action
  // keeps the callback while it runs, so what the callback captures must stay valid that long.
  auto* cycle = engine::Sequence::create(engine::CallFunc::create(std::move(sendJarRequest)),
                                         engine::DelayTime::create(kJarIntervalSeconds), nullptr);
  auto* timer = engine::RepeatForever::create(cycle);
  timer->setTag(kJarTimerTag);
  host->runAction(timer);
}

JackpotLabel* findJarLabel(engine::Node* labelParent, int jarType) {
  const char* name = jarLabelName(jarType);
  if (!labelParent || !name) return nullptr;
  return dynamic_cast<JackpotLabel*>(labelParent->getChildByName(name));
}

void applyJarReply(const BINJarResponse& reply, engine::Node* labelParent, const std::function<void(int zone)>& route) {
  if (!reply.responsecode() || reply.jarinfo_size() == 0) return;
  // A reply goes to an overlay once, however many of its records name it.
  std::set<std::int64_t> routed;
  for (const BINJarInfo& info : reply.jarinfo()) {
    const std::int64_t game = info.gameid();
    // The id is 64 bits wide and zones are `int`. Unchecked, 4294967297 would be cut to 1 and
    // could pass for another game.
    const bool zoneSized = game >= INT32_MIN && game <= INT32_MAX;
    // The insert comes after the mini game test and is true only for the first record of a game,
    // which limits the overlay to one call.
    if (zoneSized && Common::inMiniGame(static_cast<int>(game)) && routed.insert(game).second && route) {
      route(static_cast<int>(game));
    }
    // Slot records are not limited to one, since each may carry a different jar type. A record
    // whose label is not found is skipped.
    if (game != kSlotZone) continue;
    if (JackpotLabel* label = findJarLabel(labelParent, info.jartype())) label->setJackpot(info.value());
  }
}

void showLogoutPrompt(std::function<void()> logout) {
  // While a mini game is open no prompt appears, and `logout` is dropped without being called.
  if (Common::getInstance()->isOpenMinigame()) return;
  auto* dialog = NodeConfirm<int>::create(std::make_unique<ExitOnEventListener>(std::move(logout)),
                                          kit::text("TITLE_POPUP_CONFIRM"), kit::text("MSG_LOG_OUT"), 1);
  if (dialog) dialog->showDlg(true);
}

}  // namespace lobbyframe
