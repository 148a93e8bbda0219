/*
 * Builds a vertical, scrollable list of tabs and reports taps on it to one listener. initTab()
 * creates the scroll view and its rows in one of two looks, with the first row drawn as chosen.
 * Each row's button hands its index to tabCallBack(), which redraws the choice and then calls the
 * listener. The chosen index is not stored: it shows only in the row pictures or in the
 * highlight's position.
 */
#include "UITab.h"

#include <algorithm>

#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {
const char* const kRowPicture = "50c999c80dda9d1475c8e52348d86e06/9ebf1185bbbc2557f4b15071d2675014/bg_tab_style1.txt";
const char* const kRowPictureClicked =
    "50c999c80dda9d1475c8e52348d86e06/9ebf1185bbbc2557f4b15071d2675014/bg_tab_style1_clicked.txt";
const char* const kHighlightPicture =
    "50c999c80dda9d1475c8e52348d86e06/9ebf1185bbbc2557f4b15071d2675014/bg_tab_style2_clicked.txt";
const char* const kInvisibleRow = "50c999c80dda9d1475c8e52348d86e06/bg_item_null.txt";
}  // namespace

UITab::UITab() = default;
UITab::~UITab() = default;

bool UITab::init() { return Node::init(); }

void UITab::onExit() { Node::onExit(); }

// Meant to run once per object: a second call would add another scroll view under the same name,
// while tabCallBack() looks up just one by that name.
void UITab::initTab(TAB_STYLE tabStyle, Size size, std::vector<std::string> titles) {
  style = tabStyle;
  setContentSize(size);

  auto* scroll = ui::ScrollView::create();
  scroll->setName(kScrollName);
  scroll->setDirection(ui::ScrollView::Direction::VERTICAL);
  scroll->setContentSize(size);
  scroll->setScrollBarEnabled(false);
  scroll->setBounceEnabled(true);
  scroll->setInertiaScrollEnabled(true);
  scroll->setTouchEnabled(true);

  const float count = static_cast<float>(titles.size());
  if (style == TAB_STYLE_0) {
    const float row = size.height / 3.5f;
    scroll->setInnerContainerSize(Size(size.width, row * count));
    // Rows are placed downwards from the taller of content and view, so a short list still starts
    // at the top. With height 350 a row is 100: two titles give top 350 and centres 300 and 200,
    // five give top 500 and a first centre of 450.
    const float top = std::max(row * count, size.height);
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const int index = static_cast<int>(i);
      MButton* button = MButton::create(i == 0 ? kRowPictureClicked : kRowPicture, titles[i], index + 1);
      const float height = button->getContentSize().height;
      button->setTitleFontSize(height / 4.2f);
      button->setTitleColor(Color3B(42, 0, 84));
      button->setTitlePosition(0.45f * height);
      const Vec2 centre(0.5f * size.width, top - (static_cast<float>(i) + 1.f) * row + 0.5f * row);
      button->setAnchorPoint(Vec2::ZERO);
      // The anchor is the lower left corner, so half the button's size is taken off the row's
      // centre.
      button->setPosition(centre - Vec2(0.5f * button->getContentSize().width, 0.5f * height));
      button->addTouchEventListener(
          [this, index](Ref* sender, TouchEventType event) { tabCallBack(sender, event, index); });
      scroll->addChild(button);
    }
  } else {
    Sprite* highlight = MSprite::create(kHighlightPicture);
    highlight->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    highlight->setName(kHighlightName);
    // Added before the rows, so it is drawn beneath their labels.
    scroll->addChild(highlight);
    const float row = size.height / 6.f;
    scroll->setInnerContainerSize(Size(size.width, row * count));
    const float top = std::max(row * count, size.height);
    const float labelSize = highlight->getContentSize().height / 2.5f;
    highlight->setPosition(0.5f * size.width, top - 0.5f * row);
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const int index = static_cast<int>(i);
      const Vec2 centre(0.5f * size.width, top - (static_cast<float>(i) + 1.f) * row + 0.5f * row);
      MButton* button = MButton::create(kInvisibleRow);
      button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      const Size picture = button->getContentSize();
      // A picture that did not load has no size to scale from.
      if (picture.width > 0.f && picture.height > 0.f) {
        button->setScale(size.width / picture.width, row / picture.height);
      }
      // Button and highlight share a middle anchor, which lets tabCallBack() move the highlight by
      // copying the button's position.
      button->setPosition(centre);
      button->addTouchEventListener(
          [this, index](Ref* sender, TouchEventType event) { tabCallBack(sender, event, index); });
      scroll->addChild(button);

      Label* label = MLabel::create(titles[i], labelSize, false);
      label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      label->setPosition(centre);
      scroll->addChild(label);
    }
  }
  addChild(scroll);
}

void UITab::setEventTabClick(OnTabClick* tabListener) {
  listener = tabListener;
  // Runs before this method returns, so the host must have ready whatever its onTabClick() uses.
  // Null detaches the listener.
  if (listener) listener->onTabClick(0);
}

void UITab::tabCallBack(Ref* sender, TouchEventType event, int index) {
  // Only a completed tap counts; press, move and cancel change nothing.
  if (event != TouchEventType::ENDED) return;
  auto* scroll = dynamic_cast<ui::ScrollView*>(getChildByName(kScrollName));
  auto* tapped = dynamic_cast<Node*>(sender);
  if (scroll && tapped) {
    if (style == TAB_STYLE_0) {
      // With no record of the previous choice, every row goes back to the plain picture before the
      // tapped one is marked.
      for (Node* child : scroll->getItemsInContainer()) {
        if (auto* button = dynamic_cast<MButton*>(child)) button->loadDecryptTextTure(kRowPicture);
      }
      if (auto* button = dynamic_cast<MButton*>(tapped)) button->loadDecryptTextTure(kRowPictureClicked);
    } else if (Node* highlight = scroll->getInnerContainer()->getChildByName(kHighlightName)) {
      highlight->setPosition(tapped->getPosition());
    }
  }
  // Comes after the redraw, and also when the tapped tab was already the chosen one.
  if (listener) listener->onTabClick(index);
}
