/*
 * Builds the raise panel and keeps a slider position, an amount and a label in step with each
 * other. create stores the listener and createView builds the nodes; after that showRaise
 * recomputes the amount on each opening, touchRaiseSlideEvent recomputes it on each drag, and
 * menuCallBack hands the stored amount to the listener. Both computations add the room's minimum
 * bet to the slider's value, so the slider holds only the part above the minimum. The node
 * pointers stay null until createView runs, and most methods check for that.
 */
#include "UIConfirmRaiseView.h"

#include "BettingRules.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace {

// Both folder names end in a slash because file names are appended to them directly.
const std::string kButtons = "533929e24532729ec403143a6cdd1998/";
const std::string kPanelFolder = "228f2adc7fdaadf0e08fde60fe7cf484/";
constexpr int kBaCayZone = 1;

}  // namespace

MButton* UIConfirmRaiseView::titledButton(const char* image, const char* titleKey, int tag, engine::Color3B outline) {
  MButton* b = MButton::create(kButtons + image, getLanguageStringWithKey(titleKey), tag);
  if (!b) return nullptr;
  if (engine::Label* title = b->getTitleRenderer()) {
    title->enableOutline(engine::Color4B(outline.r, outline.g, outline.b, 255), 2);
  }
  // With this anchor a button's x is its left edge and its y its middle, which all the placing
  // code here and in UIRaiseView counts on.
  b->setAnchorPoint(engine::Vec2(0, 0.5f));
  return b;
}

void UIConfirmRaiseView::create(OnEvenConfirmRaise* l) { listener = l; }

void UIConfirmRaiseView::createView(engine::Node* scene) {
  if (!scene) return;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size vs = director->getVisibleSize();
  panel = engine::Node::create();
  panel->setContentSize(vs);
  scene->addChild(panel, kPanelZOrder);

  confirmButton = titledButton("btn_play_blue.txt", "TITLE_POPUP_CONFIRM", kConfirmTag, engine::Color3B(22, 61, 113));
  cancelButton = titledButton("btn_play_cyan.txt", "TXT_CANCEL_", kCancelTag, engine::Color3B(51, 51, 51));
  engine::Sprite* plate = MSprite::create(kPanelFolder + "bg_bet_table.txt");
  engine::Sprite* box = MSprite::create(kPanelFolder + "sprite_somuccuoc.txt");
  if (!confirmButton || !cancelButton || !plate || !box) {
    engine::log("raise panel: a picture is missing");
    return;
  }
  for (MButton* b : {confirmButton, cancelButton}) {
    // menuCallBack is not virtual, so these two buttons run the version of this class even when
    // the object is a UIRaiseView. The handler captures this, so the object has to live as long as
    // the buttons can be touched.
    b->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
      menuCallBack(sender, type);
    });
  }
  const float w = confirmButton->getWidth();
  // On a screen 1280 wide with both buttons 200 wide, confirm starts at 640 + 200 + 10.5 = 850.5
  // and cancel at 850.5 - 240 = 610.5, leaving a gap of 40 between them.
  const engine::Vec2 confirmAt(vs.width / 2 + w + 1.5f * 0.035f * w, 0.07f * vs.height);
  confirmButton->setPosition(confirmAt);
  cancelButton->setPosition(confirmAt.x - 1.2f * cancelButton->getWidth(), confirmAt.y);
  panel->addChild(confirmButton);
  panel->addChild(cancelButton);

  // A column over the confirm button: the plate, the amount box at its top.
  const engine::Size ps = plate->getContentSize();
  // Scales the plate to 55 % of the screen height: at height 720 a plate 792 high gets 396 / 792 =
  // 0.5. A plate without height keeps scale 1 instead of dividing by zero.
  const float s = ps.height > 0 ? 0.55f * vs.height / ps.height : 1.f;
  plate->setScale(s);
  plate->setAnchorPoint(engine::Vec2(0, 0));
  // The button's anchor is its middle left: its top is half a height up.
  const float confirmTop = confirmAt.y + confirmButton->getHeight() / 2;
  plate->setPosition(confirmAt.x + w / 2 - ps.width * s / 2, confirmTop);
  panel->addChild(plate);

  const engine::Size bs = box->getContentSize();
  // The side margin that centres the box is used as its top margin too. These are the plate's own
  // units, since the box is its child and shrinks with it: a plate of 200 x 600 and a box of 160 x
  // 50 give d = 20 and y = 530.
  const float d = (ps.width - bs.width) / 2;
  box->setAnchorPoint(engine::Vec2(0, 0));
  box->setPosition(d, ps.height - d - bs.height);
  plate->addChild(box);

  amountLabel = MLabel::create("", 0.85f * bs.height, true);
  if (amountLabel) {
    amountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    amountLabel->setPosition(bs.width / 2, 0.35f * bs.height);
    box->addChild(amountLabel);
  }

  slider = engine::ui::Slider::create();
  if (slider) {
    using Res = engine::ui::Widget::TextureResType;
    slider->loadBarTexture("sprite_sliderbar.png", Res::PLIST);
    slider->loadSlidBallTextures("sprite_keo.png", "", "", Res::PLIST);
    slider->loadProgressBarTexture("sprite_sliderprogress.png", Res::PLIST);
    slider->setScale(s);
    slider->setAnchorPoint(engine::Vec2(0, 0));
    // The quarter turn about the lower left corner stands the bar upright: its length now runs up
    // from that corner and its thickness runs to the left. That is why x below is moved right by
    // half the thickness and y down by half the length, which centres the bar on the confirm
    // button and on midY.
    slider->setRotation(-90);
    const engine::Size ss = slider->getContentSize();
    const float midY = plate->getPositionY() + (ps.height * s - bs.height - 2 * d) / 2;
    slider->setPosition(confirmAt.x + w / 2 + ss.height * s / 2, midY - ss.width * s / 2);
    slider->addEventListener([this](engine::Ref* sender, engine::ui::Slider::EventType type) {
      touchRaiseSlideEvent(sender, type);
    });
    panel->addChild(slider);
  }
  // Calls the subclass's getMinBetRoom, so the room's minimum bet has to be known before the panel
  // is built.
  setAmount(getMinBetRoom());
  showRaise(false);
}

void UIConfirmRaiseView::setAmount(std::int64_t value) {
  amount = value;
  if (amountLabel) amountLabel->setString(Common::numberFormatWithCommas(amount));
}

void UIConfirmRaiseView::showRaise(bool show) {
  if (!panel) return;
  if (show) {
    const std::int64_t m = getMinBetRoom();
    std::int64_t value = 0;
    if (slider) {
      // Set on each opening because the minimum bet or the ratio may have changed since the last
      // one. The slider counts in money, not in hundredths: with m = 500 and the slider at 1000
      // the amount becomes 1500. Without a slider it is just m.
      slider->setMaxPercent(static_cast<int>(betting::raiseSliderMax(m, limitRatio)));
      value = slider->getPercent();
    }
    setAmount(m + value);
  }
  panel->setVisible(show);
  if (confirmButton) confirmButton->setVisible(show);
  if (cancelButton) cancelButton->setVisible(show && Common::getInstance()->getZoneId() != kBaCayZone);
}

void UIConfirmRaiseView::touchRaiseSlideEvent(engine::Ref*, engine::ui::Slider::EventType type) {
  if (type != engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !slider) return;
  const std::int64_t m = getMinBetRoom();
  const std::int64_t snapped = betting::snapRaise(slider->getPercent(), m, slider->getMaxPercent());
  // The snapped value goes back into the slider, since showRaise reads the slider again on the
  // next opening and would otherwise show a different amount. For m = 500, a snapped value of 1500
  // gives the amount 2000.
  slider->setPercent(static_cast<int>(snapped));
  setAmount(snapped + m);
}

void UIConfirmRaiseView::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  // Press, move and cancel events also arrive here; reacting to the end alone gives one action per
  // tap.
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  switch (node->getTag()) {
    case kCancelTag:
      // The panel closes before the hook runs, so a subclass can bring up its own buttons in the
      // freed place.
      showRaise(false);
      handlerCancelBet();
      break;
    case kConfirmTag:
      if (listener) listener->onEventTypeConfirm(listener->listenerTag, bet::kRaise, amount);
      break;
    default:
      break;
  }
}
