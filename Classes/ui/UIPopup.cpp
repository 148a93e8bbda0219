/*
 * Builds a framed dialog, slides it in, and runs its tabs and its closing. init makes the shade
 * and reads the visible area, which initPopup needs; initPopup then assembles the parts, calls
 * setContentView, loadComponentsTab and finishLoadContent at set points, and ends with appear.
 * Later calls find the tab bar, the highlight and the tabs again by name, and the close button by
 * tag, so those names and tags must stay in step. The close button and a touch outside both lead
 * to disappear, which removes the popup once its closing slide is over.
 */
#include "UIPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MToast.h"
#include "PopupSupport.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {

const char* const kFrameSmall = "04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt";
const char* const kFrameNormal = "04910a2468a41b03ffbbd060af6c3801/bg_popup.txt";
const char* const kContentSmall = "04910a2468a41b03ffbbd060af6c3801/content_popup_small.txt";
const char* const kContentNormal = "04910a2468a41b03ffbbd060af6c3801/content_popup.txt";
const char* const kContentTab = "04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt";
const char* const kTabStrip = "04910a2468a41b03ffbbd060af6c3801/bg_tab_scroll.txt";
const char* const kTabArrow = "04910a2468a41b03ffbbd060af6c3801/it_next.txt";
const char* const kTabHighlight = "04910a2468a41b03ffbbd060af6c3801/item_tab.txt";
const char* const kTabButton = "50c999c80dda9d1475c8e52348d86e06/retangle.txt";
const char* const kTopDecoration = "04910a2468a41b03ffbbd060af6c3801/top_popup.txt";
const char* const kCloseButton = "533929e24532729ec403143a6cdd1998/btn_close.txt";

// The plain bar and the scroll view both carry this name on the frame, so one lookup serves both
// kinds; where the kind matters, a dynamic_cast tells them apart.
const char* const kTabBarName = "bg_tab";
const char* const kHighlightName = "item_tab_click";

// Slot-machine line pickers bring their own frame and hide title and
// decoration.
struct SlotFrame {
  const char* titleKey;
  const char* frame;
};
const SlotFrame kSlotFrames[] = {
    {"TXT_MARIO_SLOT_TITLE_POPUP_SELECT_LINE",
     "971bd474e5a7356bab62ac018ec06c47/305ae8caa399c83d7a62b9bceb37359c/7f85a126abdf2faa75866c43f6c9c538/"
     "popup_chondong.txt"},
    {"TXT_TREASURE_TITLE_POPUP_SELECT_LINE",
     "e32621525e6b6491d71c9a14c495c90f/7f85a126abdf2faa75866c43f6c9c538/popup_chondong.txt"},
    {"TXT_SLOT777_TITLE_POPUP_SELECT_LINE",
     "787f0b83eff8bd52e76653d9fb141a9a/7f85a126abdf2faa75866c43f6c9c538/popup_chondong.txt"},
};

// Index 2 gives "bg_tab2". removeTabChildren relies on this prefix, and getTabIndex and
// moveIndexTab on the whole name. The buffer has room for the prefix and any int.
std::string tabName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "bg_tab%d", index);
  return name;
}

// Children of a tab holder; a scroll view keeps them in its container.
Node* tabParent(Node* holder) {
  if (auto* scroll = dynamic_cast<ui::ScrollView*>(holder)) return scroll->getInnerContainer();
  return holder;
}

// A long title takes a smaller font rather than run into its neighbours.
void fitTitle(ui::Button* button, float tabWidth) {
  Label* title = button ? button->getTitleLabel() : nullptr;
  // A missing button or a button without a title label is left alone.
  if (!title) return;
  title->setHorizontalAlignment(TextHAlignment::CENTER);
  // The limits leave a margin: a title on a tab 100 wide gets at most 92.
  MLabel::fitInto(title, 0.92f * tabWidth, 0.9f * button->getContentSize().height);
}

}  // namespace

UIPopup::UIPopup() = default;
UIPopup::~UIPopup() = default;

bool UIPopup::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2::ZERO);
  // Failing without a shade is what lets appear and disappear use dimLayer without a null check.
  return popups::dimScreen(this, visibleSize, visibleOrigin, dimLayer);
}

void UIPopup::onExit() { Node::onExit(); }

// The order matters. The frame and content must exist before anything is attached to them, and the
// text sizes must be set before setContentView runs. finishLoadContent comes after the tabs, so it
// can find them, but before the close button, which does not exist yet at that point.
void UIPopup::initPopup(std::string title, POPUP_TYPE type, int initialTab) {
  const bool slotTitle = addFrame(title, type == POPUP_TYPE_SMALL);
  const FrameLayout layout = addContent(type);
  setContentView();
  if (!title.empty()) addTitle(title, layout, !slotTitle);
  if (type == POPUP_TYPE_TAB || type == POPUP_TYPE_TAB_SCROLL) addTabs(type, layout, initialTab);
  finishLoadContent();
  addCloseButton(layout.frame);
  addTopDecoration(layout, !slotTitle);
  // Starts one visible height below the resting place: with origin 0 and height 640, y is -640 and
  // appear slides it up to 0.
  setPosition(visibleOrigin.x, visibleOrigin.y - visibleSize.height);
  appear();
}

// Returns true when the title picked a slot frame, and initPopup then hides the title and the
// decoration. They are still created and attached to the frame.
bool UIPopup::addFrame(const std::string& title, bool small) {
  frameSprite = MSprite::create(small ? kFrameSmall : kFrameNormal);
  frameSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  frameSprite->setPosition(0.5f * visibleSize.width, 0.5f * visibleSize.height);
  addChild(frameSprite);
  for (const SlotFrame& slot : kSlotFrames) {
    // The comparison is on the translated text, so the caller must pass exactly what the language
    // lookup gives for the key; a title with anything added keeps the plain frame.
    if (title == getLanguageStringWithKey(slot.titleKey)) {
      // Swapped before addContent measures the frame, as the layout is built on that size.
      MSprite::loadEnryptTexture(frameSprite, slot.frame);
      return true;
    }
  }
  return false;
}

// Besides the layout it returns, this sets sizeTitleText and sizeContentText, which have to be
// ready for setContentView.
UIPopup::FrameLayout UIPopup::addContent(POPUP_TYPE type) {
  const bool small = type == POPUP_TYPE_SMALL;
  const bool tabs = type == POPUP_TYPE_TAB || type == POPUP_TYPE_TAB_SCROLL;
  FrameLayout layout;
  // Measured before the subclass fills the content: the title, the tabs and
  // the decoration stand on the frame as it was chosen.
  layout.frame = frameSprite->getContentSize();
  const Size& frame = layout.frame;

  contentSprite = MSprite::create(small ? kContentSmall : (tabs ? kContentTab : kContentNormal));
  contentSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  frameSprite->addChild(contentSprite);
  layout.contentHeight = contentSprite->getContentSize().height;
  const float contentHeight = layout.contentHeight;

  if (small) {
    layout.titleFontSize = 0.125f * contentHeight;
    sizeTitleText = contentHeight / 10.f;
    sizeContentText = contentHeight / 11.f;
    contentSprite->setPosition(0.5f * frame.width, 0.07f * frame.height);
    // The picture is made invisible, but the node keeps its size and place for the layout.
    contentSprite->setOpacity(0);
    layout.titleY = 0.89f * frame.height;
    layout.decorationY = 1.02f * frame.height;
  } else {
    // Text sizes follow the content picture's height: 336 gives 28 for the title, 24 for
    // sizeTitleText and 21 for sizeContentText.
    layout.titleFontSize = contentHeight / 12.f;
    sizeTitleText = contentHeight / 14.f;
    sizeContentText = 0.0625f * contentHeight;
    contentSprite->setPosition(0.5f * frame.width, 0.1f * frame.height);
    layout.titleY = 0.91f * frame.height;
    layout.decorationY = 1.01f * frame.height;
  }
  return layout;
}

void UIPopup::addTitle(const std::string& title, const FrameLayout& layout, bool visible) {
  Label* titleLabel = MLabel::createTitle(title, layout.titleFontSize);
  titleLabel->setColor(Color3B::BLACK);
  titleLabel->setAnchorPoint(Vec2::ZERO);
  const Size size = titleLabel->getContentSize();
  // The anchor is the lower left corner, so half the label's size is taken off to centre it: a
  // title 200 wide on a frame 800 wide starts at x 300.
  titleLabel->setPosition(0.5f * layout.frame.width - 0.5f * size.width, layout.titleY - 0.5f * size.height);
  titleLabel->setVisible(visible);
  frameSprite->addChild(titleLabel);
}

void UIPopup::addTabs(POPUP_TYPE type, const FrameLayout& layout, int initialTab) {
  const Size& frame = layout.frame;
  // Lowers the content from the place addContent gave it, to make room for the tabs. It has to
  // come before barPosition, which reads this y.
  contentSprite->setPositionY(0.075f * frame.height);
  // Halfway between the top edge of the content and 0.86 of the frame's height. With a frame 600
  // high and content 400 high, the content stands at 45, its top is at 445, the upper limit is
  // 516, and the bar is centred at 480.5.
  const Vec2 barPosition(0.5f * frame.width, 0.5f * contentSprite->getPositionY() + 0.5f * layout.contentHeight +
                                                 0.5f * 0.86f * frame.height);
  if (type == POPUP_TYPE_TAB) {
    // The bar is added first because setTab looks it up by name and returns without it; the strip
    // and setTabScroll work the same way.
    addTabBar(barPosition);
    setTab(loadComponentsTab(), initialTab);
  } else {
    addTabStrip(barPosition);
    setTabScroll(loadComponentsTab(), initialTab);
  }
}

void UIPopup::addTabBar(const Vec2& position) {
  auto* bar = ui::Scale9Sprite::createWithSpriteFrameName("bg_tab.png");
  bar->setName(kTabBarName);
  bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  bar->setPosition(position);
  // Hidden until setTab has titles to put on it, so a popup whose tab list is empty shows no bare
  // bar.
  bar->setVisible(false);
  frameSprite->addChild(bar);
}

void UIPopup::addTabStrip(const Vec2& position) {
  Sprite* strip = MSprite::create(kTabStrip);
  strip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  strip->setPosition(position);
  frameSprite->addChild(strip);
  const Size stripSize = strip->getContentSize();
  addTabArrow(strip, kArrowNextTag, 0.92f, false);
  addTabArrow(strip, kArrowPrevTag, 0.08f, true);

  auto* scroll = ui::ScrollView::create();
  scroll->setName(kTabBarName);
  scroll->setDirection(ui::ScrollView::Direction::HORIZONTAL);
  scroll->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The view is centred on the strip and covers its middle 70 percent. On a strip 1000 wide it
  // runs from 150 to 850, between the arrows centred at 80 and 920.
  scroll->setContentSize(Size(0.7f * stripSize.width, stripSize.height));
  scroll->setScrollBarEnabled(false);
  scroll->setBounceEnabled(true);
  scroll->setInertiaScrollEnabled(true);
  scroll->setTouchEnabled(true);
  scroll->setPosition(position);
  frameSprite->addChild(scroll);
}

void UIPopup::addTabArrow(Sprite* strip, int tag, float xFraction, bool mirrored) {
  const Size stripSize = strip->getContentSize();
  MButton* arrow = MButton::create(kTabArrow);
  arrow->setTag(tag);
  arrow->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // One picture serves both arrows. Negating the current scale, rather than setting -1, keeps the
  // size the button came with.
  if (mirrored) arrow->setScaleX(-arrow->getScaleX());
  arrow->setPosition(Vec2(xFraction * stripSize.width, 0.5f * stripSize.height));
  arrow->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
  strip->addChild(arrow);
}

void UIPopup::addCloseButton(const Size& frame) {
  // The tag is what menuCallBack recognises as a close, and what disableTouchOutsite uses to find
  // the button.
  closeButton_ = MButton::create(kCloseButton, kCloseTag, false);
  closeButton_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  closeButton_->setPosition(Vec2(0.97f * frame.width, 0.95f * frame.height));
  closeButton_->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
  frameSprite->addChild(closeButton_);
}

void UIPopup::addTopDecoration(const FrameLayout& layout, bool visible) {
  Sprite* decoration = MSprite::create(kTopDecoration);
  decoration->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  decoration->setPosition(0.5f * layout.frame.width, layout.decorationY);
  decoration->setVisible(visible);
  frameSprite->addChild(decoration);
}

// Only attaches the popup; the slide is set up by initPopup through appear. It does nothing when
// the popup already has a parent or no main layer is there.
void UIPopup::showPopup() {
  if (getParent()) return;
  Node* layer = kit::mainLayer();
  if (!layer) return;
  layer->addChild(this, kPopupZOrder);
}

void UIPopup::appear() {
  if (frameSprite) popups::closeOnTouchOutside(frameSprite, [this] { disappear(); });
  // Three steps in a row: the slide, then the shade's fade to kDimOpacity, then scheduleUpdate.
  // Per-frame updates therefore start only once the popup stands still and the screen is dimmed.
  // The fade runs on the shade, not on the popup, so stopping the chain means stopping the actions
  // of both.
  runAction(Sequence::create(EaseSineOut::create(MoveTo::create(kSlideSeconds, visibleOrigin)),
                             CallFunc::create([this] {
                               dimLayer->runAction(Sequence::create(FadeTo::create(kDimSeconds, kDimOpacity),
                                                                    CallFunc::create([this] { scheduleUpdate(); })));
                             })));
}

void UIPopup::disappear() {
  // Closing twice (close button, then a touch outside during the slide)
  // must not stack a second removal; a slide-in still running must not go
  // on to start the polling.
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  // The shade's pending sequence ends in scheduleUpdate, so it must be stopped here as well as the
  // popup's own.
  dimLayer->stopAllActions();
  dimLayer->runAction(FadeTo::create(kSlideSeconds, 0));
  if (frameSprite) {
    // Only the frame slides away; the popup node does not move, so the shade keeps its place while
    // it fades.
    frameSprite->runAction(
        MoveTo::create(kSlideSeconds, Vec2(frameSprite->getPositionX(), visibleOrigin.y - visibleSize.height)));
  }
  // The wait equals the time of the slide and the fade, so both can finish. Removal may free the
  // popup, so nothing may follow it in the callback.
  runAction(Sequence::create(DelayTime::create(kSlideSeconds),
                             CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}

// Works only after initPopup has returned, since the outside-touch listener and the close button
// are added near its end. The shade keeps its own listener, so touches still do not reach what
// lies below.
void UIPopup::disableTouchOutsite() {
  if (!frameSprite) return;
  Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(frameSprite);
  if (Node* close = frameSprite->getChildByTag(kCloseTag)) close->setVisible(false);
}

void UIPopup::showMsgThongbao(std::string text) {
  if (!contentSprite) return;
  // Any message still showing is dropped first, so there is at most one with this tag on the
  // content.
  contentSprite->removeChildByTag(kToastTag);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const Size size = contentSprite->getContentSize();
  toast->setPosition(0.5f * size.width, 0.25f * size.height);
  contentSprite->addChild(toast, kToastZOrder, kToastTag);
  toast->show(text.c_str(), 3.f);
}

Node* UIPopup::getTabIndex(int index) {
  if (!frameSprite) return nullptr;
  Node* holder = frameSprite->getChildByName(kTabBarName);
  if (!holder) return nullptr;
  // Gives null for an index without a tab, so callers must check the result.
  return tabParent(holder)->getChildByName(tabName(index));
}

void UIPopup::menuCallBack(Ref* sender, TouchEventType event) {
  // Only a finished press counts; its start, moves and cancellation are ignored.
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  const int tag = node->getTag();
  if (tag == kCloseTag) {
    disappear();
    return;
  }
  if (tag != kArrowNextTag && tag != kArrowPrevTag) return;

  auto* scroll = frameSprite ? dynamic_cast<ui::ScrollView*>(frameSprite->getChildByName(kTabBarName)) : nullptr;
  if (!scroll) return;
  Node* highlight = scroll->getInnerContainer()->getChildByName(kHighlightName);
  // The highlight has the size of one tab, so its width is the scroll step in points.
  const float tabWidth = highlight ? highlight->getContentSize().width : 0.f;
  const float range = scroll->getInnerContainerSize().width - scroll->getContentSize().width;
  // Every tab fits: there is nothing to scroll (and no step to divide by).
  if (range <= 0.f || tabWidth <= 0.f) return;
  // One tab as a percentage of the scrollable range. Eight tabs of 100 in a view 500 wide leave a
  // range of 300, so a step is 33.3; from x -100, which is 33.3 percent, the next arrow goes to
  // 66.7, or x -200.
  const float step = tabWidth * 100.f / range;
  const float x = scroll->getInnerContainerPosition().x;
  // Step from where the strip stands now: the opening tab or a drag may
  // have moved it.
  tabScrollPercent = std::min(100.f, std::max(0.f, -x * 100.f / range));

  if (tag == kArrowNextTag) {
    // The container's x runs from 0 at the left end down to -range at the right end, where the
    // next arrow does nothing.
    if (x > -range) {
      tabScrollPercent = std::min(100.f, tabScrollPercent + step);
      scroll->jumpToPercentHorizontal(tabScrollPercent);
    }
    return;
  }
  if (x < 0.f) {
    // Within one tab of the left end it goes straight there: at x -60 with tabs of 100, a full
    // step would pass the start.
    if (x >= -tabWidth) {
      scroll->jumpToLeft();
      tabScrollPercent = 0.f;
    } else {
      tabScrollPercent = std::max(0.f, tabScrollPercent - step);
      scroll->jumpToPercentHorizontal(tabScrollPercent);
    }
  }
}

void UIPopup::menuItemCallBack(Ref* sender, TouchEventType event, int index) {
  (void)sender;
  if (event != TouchEventType::ENDED) return;
  // The selection is reported by moveIndexTab once the highlight has arrived, not at the press.
  moveIndexTab(index);
}

// Unlike menuItemCallBack, this places the highlight at once and reports the selection without
// waiting for a slide.
void UIPopup::menuItemScrollCallBack(Ref* sender, TouchEventType event, int index) {
  if (event != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<Node*>(sender);
  Node* holder = frameSprite ? frameSprite->getChildByName(kTabBarName) : nullptr;
  Node* highlight = holder ? tabParent(holder)->getChildByName(kHighlightName) : nullptr;
  // setTabScroll centres the highlight on the same points as the buttons, in the same container,
  // so the button's position can be copied as it is.
  if (button && highlight) highlight->setPosition(button->getPosition());
  onTabSelected(index);
}

void UIPopup::removeTabChildren(Node* holder) {
  Node* parent = tabParent(holder);
  // Collected first and removed afterwards, because removing children changes the list being
  // walked. Children with other names stay.
  std::vector<Node*> stale;
  for (Node* child : parent->getChildren()) {
    const std::string& name = child->getName();
    if (name == kHighlightName || name.compare(0, 6, "bg_tab") == 0) stale.push_back(child);
  }
  for (Node* child : stale) parent->removeChild(child, true);
}

void UIPopup::setTab(std::vector<std::string> titles, int initialTab) {
  auto* bar = frameSprite ? dynamic_cast<ui::Scale9Sprite*>(frameSprite->getChildByName(kTabBarName)) : nullptr;
  // An empty list returns before the removal, so tabs already there are kept.
  if (titles.empty() || !bar) return;
  // A rebuild replaces the old tabs rather than stacking new ones on them.
  removeTabChildren(bar);

  Sprite* highlight = MSprite::create(kTabHighlight);
  highlight->setName(kHighlightName);
  highlight->setAnchorPoint(Vec2::ZERO);
  bar->setVisible(true);
  const Size barSize = bar->getContentSize();
  bar->setCapInsets(Rect(0.25f * barSize.width, 0.25f * barSize.height, 0.5f * barSize.width, 0.5f * barSize.height));
  // The highlight picture sets the size of each tab and so of the bar: four titles at 150 make it
  // 600 wide.
  const Size tab = highlight->getContentSize();
  bar->setContentSize(Size(tab.width * static_cast<float>(titles.size()), tab.height));
  bar->addChild(highlight);

  for (std::size_t i = 0; i < titles.size(); ++i) {
    const int index = static_cast<int>(i);
    MButton* button = MButton::createWithSize(kTabButton, tab, titles[i], index);
    fitTitle(button, tab.width);
    button->setName(tabName(index));
    // The middle of the tab's slot: with tabs 150 wide, index 2 is centred at 375.
    button->setPosition(Vec2((static_cast<float>(i) + 0.5f) * tab.width, 0.6f * tab.height));
    button->addTouchEventListener(
        [this, index](Ref* sender, TouchEventType event) { menuItemCallBack(sender, event, index); });
    bar->addChild(button);
  }
  // The opening tab takes the same path as a press, so onTabSelected follows after the slide.
  // initialTab counts from 0 and must name one of the titles.
  moveIndexTab(initialTab);
}

void UIPopup::moveIndexTab(int index) {
  Node* bar = frameSprite ? frameSprite->getChildByName(kTabBarName) : nullptr;
  if (!bar) return;
  if (Node* highlight = bar->getChildByName(kHighlightName)) {
    const float tabWidth = highlight->getContentSize().width;
    // The highlight is anchored at its lower left corner, so it moves to the left edge of the
    // slot: index 2 with tabs of 150 gives x 300. onTabSelected waits for the end of this move,
    // while the title colours below change at once.
    highlight->runAction(Sequence::create(MoveTo::create(kTabMoveSeconds, Vec2(static_cast<float>(index) * tabWidth, 0)),
                                          CallFunc::create([this, index] { onTabSelected(index); })));
  }
  const std::string selected = tabName(index);
  for (Node* child : bar->getChildren()) {
    auto* button = dynamic_cast<ui::Button*>(child);
    if (!button || child->getName() == kHighlightName) continue;
    button->setTitleColor(child->getName() == selected ? Color3B::BLACK : Color3B::WHITE);
  }
}

void UIPopup::setTabScroll(std::vector<std::string> titles, int initialTab) {
  auto* scroll = frameSprite ? dynamic_cast<ui::ScrollView*>(frameSprite->getChildByName(kTabBarName)) : nullptr;
  if (titles.empty() || !scroll) return;
  removeTabChildren(scroll);

  Sprite* highlight = MSprite::create(kTabHighlight);
  highlight->setName(kHighlightName);
  // Anchored in the middle, unlike the one in setTab, so that it can take a button's position
  // directly.
  highlight->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  scroll->addChild(highlight);
  const Size tab = highlight->getContentSize();
  const Size view = scroll->getContentSize();
  scroll->setInnerContainerSize(Size(tab.width * static_cast<float>(titles.size()), view.height));
  highlight->setPosition((static_cast<float>(initialTab) + 0.5f) * tab.width, 0.5f * tab.height);

  for (std::size_t i = 0; i < titles.size(); ++i) {
    const int index = static_cast<int>(i);
    MButton* button = MButton::createWithSize(kTabButton, tab, titles[i], index);
    fitTitle(button, tab.width);
    button->setName(tabName(index));
    button->setPosition(Vec2((static_cast<float>(i) + 0.5f) * tab.width, 0.5f * tab.height));
    button->addTouchEventListener(
        [this, index](Ref* sender, TouchEventType event) { menuItemScrollCallBack(sender, event, index); });
    scroll->addChild(button);
  }

  // The strip shows whole tabs: its width a whole number of them, and the
  // opening tab brought in by whole steps.
  const float whole = tab.width > 0.f ? std::max(1.f, std::floor(view.width / tab.width)) * tab.width : view.width;
  // Tabs of 100 in a view of 350 narrow it to 300. A tab wider than the view makes whole the
  // larger one, and the width stays. The inner size is set again after the change so that it still
  // spans all the tabs.
  if (whole < view.width) {
    scroll->setContentSize(Size(whole, view.height));
    scroll->setInnerContainerSize(Size(tab.width * static_cast<float>(titles.size()), view.height));
  }
  const float right = (static_cast<float>(initialTab) + 1.f) * tab.width;
  // Tab 4 with tabs of 100 ends at 500; in a view of 300 the container moves to x -200, which
  // shows tabs 2 to 4 with the opening one at the right edge.
  if (right > whole) {
    scroll->setInnerContainerPosition(Vec2(whole - right, scroll->getInnerContainerPosition().y));
  }
  // Called last and directly, so the strip is fully laid out when the selection is handled.
  onTabSelected(initialTab);
}

namespace kit {

// Without cash purchase the frame is the normal one for every opener. With it, NotEnoughMoney and
// RechargeMail get tabs at once, while the others also need card or SMS purchase: cash alone gives
// them the normal frame.
POPUP_TYPE topUpFrame(TopUpOpener opener) {
  const Common* common = Common::getInstance();
  const bool cash = common->isEnabledPurchaseCash();
  switch (opener) {
    case TopUpOpener::NotEnoughMoney:
    case TopUpOpener::RechargeMail:
      return cash ? POPUP_TYPE_TAB : POPUP_TYPE_NORMAL;
    default:
      return cash && (common->isEnabledPurchaseCard() || common->isEnabledPurchaseSms()) ? POPUP_TYPE_TAB
                                                                                         : POPUP_TYPE_NORMAL;
  }
}

}  // namespace kit
