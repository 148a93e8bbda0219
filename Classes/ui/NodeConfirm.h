#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "LanguageManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "OnEvenListener.h"
#include "OwnerHandle.h"
#include "PopupSupport.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

// The modal confirmation dialog, opened for one value of type T. OK and the
// third button ("refuse all") tell the listener, handing the value back;
// cancel, close and a touch outside the frame just close it. It makes at
// most one listener call, since it closes right after it.
//
// The listener is either the screen that opened it or a single-use object
// that the dialog owns: pass it as a std::unique_ptr and it is freed with
// the dialog. A screen that is a node is watched: the dialog closes when it
// leaves and never calls it after. A listener on the stack must never be
// handed to a dialog.
template <class T>
class NodeConfirm : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kTag = 5020;
  static constexpr int kZOrder = 54;
  static constexpr int kOkTag = 224;
  static constexpr int kCancelTag = 225;
  static constexpr int kThirdTag = 226;
  static constexpr int kCloseTag = 321;
  static constexpr std::uint8_t kDimOpacity = 160;
  static constexpr int kOkCodeIndex = 0;
  static constexpr int kThirdCodeIndex = 12;

  // The value the dialog is about; written by the opener after creation.
  // A pointer T is not owned.
  T value{};
  // Code that OK reports: the listener's first code, or the opener's own.
  int32_t okCode = 0;
  // Button layout 0..3 (see setType).
  int32_t type = 0;

  static NodeConfirm* create() {
    auto* dialog = new NodeConfirm();
    dialog->hasEditBox = false;
    return engine::autoreleaseIfInitialised(dialog, dialog->init());
  }

  static NodeConfirm* create(OnEvenListener<T>* listener, std::string title, std::string message) {
    NodeConfirm* dialog = create();
    if (!dialog) return nullptr;
    dialog->setAnchorPoint(engine::Vec2::ZERO);
    dialog->titleLabel->setString(title);
    dialog->setMessageDlg(message);
    dialog->attachListener(listener);
    dialog->setType(0);
    return dialog;
  }

  static NodeConfirm* create(OnEvenListener<T>* listener, std::string title, std::string message, int layout) {
    NodeConfirm* dialog = create(listener, std::move(title), std::move(message));
    if (dialog) dialog->setType(layout);
    return dialog;
  }

  // The dialog owns a listener built for it alone.
  template <class L>
  static NodeConfirm* create(std::unique_ptr<L> listener, std::string title, std::string message) {
    NodeConfirm* dialog = create(listener.get(), std::move(title), std::move(message));
    if (dialog) dialog->ownedListener = std::shared_ptr<void>(std::move(listener));
    return dialog;
  }

  template <class L>
  static NodeConfirm* create(std::unique_ptr<L> listener, std::string title, std::string message, int layout) {
    NodeConfirm* dialog = create(std::move(listener), std::move(title), std::move(message));
    if (dialog) dialog->setType(layout);
    return dialog;
  }

  // The confirmation with a USDT address box (redeem shop).
  static NodeConfirm* createUSDT(OnEvenListener<T>* listener, std::string title, std::string message, bool usdt) {
    NodeConfirm* dialog = create();
    if (!dialog) return nullptr;
    dialog->setAnchorPoint(engine::Vec2::ZERO);
    dialog->titleLabel->setString(title);
    dialog->setUSDT(usdt);
    dialog->setMessageDlg(message);
    dialog->attachListener(listener);
    dialog->setType(0);
    return dialog;
  }

  ~NodeConfirm() override = default;

  bool init() override {
    if (!engine::Node::init()) return false;
    setTag(kTag);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();

    dimLayer = popups::addDimLayer(this, visible);
    if (!dimLayer) return false;

    frameSprite = MSprite::create("04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt");
    frameSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    frameSprite->setPosition(0.5f * visible.width, 0.5f * visible.height);
    addChild(frameSprite);
    const float W = frameWidth();
    const float H = frameHeight();

    okButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt",
                               getLanguageStringWithKey("TXT_CONFIRM_BTN"), kOkTag);
    const float w = okButton->getWidth();
    const float h = okButton->getHeight();
    okButton->setTitleColor(engine::Color3B::BLACK);
    okButton->setPosition(engine::Vec2(0.5f * W + 0.2f * w, 0.09f * H));
    okButton->setTitleFontSize(0.5f * h);
    listenTo(okButton);
    frameSprite->addChild(okButton);

    cancelButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_cyan.txt",
                                   getLanguageStringWithKey("TXT_CANCEL_"), kCancelTag);
    cancelButton->setTitleColor(engine::Color3B::BLACK);
    cancelButton->setPosition(engine::Vec2(0.5f * W - 1.2f * w, okButton->getPositionY()));
    cancelButton->setTitleFontSize(0.5f * cancelButton->getHeight());
    listenTo(cancelButton);
    frameSprite->addChild(cancelButton);

    const float messageBottom = okButton->getPositionY() + h;
    messageLabel = MLabel::create("", H / 12.f, false);
    messageLabel->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    messageLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    messageLabel->setDimensions(0.85f * W, 0.81f * H - messageBottom);
    messageLabel->setPosition(0.5f * W, messageBottom);
    frameSprite->addChild(messageLabel);

    titleLabel = MLabel::createTitle("", 0.8f * h);
    titleLabel->setColor(engine::Color3B::BLACK);
    titleLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    titleLabel->setPosition(0.5f * W, 0.895f * H);
    frameSprite->addChild(titleLabel);

    closeButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_close.txt", kCloseTag, false);
    closeButton->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    closeButton->setPosition(engine::Vec2(0.97f * W, 0.95f * H));
    listenTo(closeButton);
    frameSprite->addChild(closeButton);
    return true;
  }

  void onExit() override { engine::Node::onExit(); }

  // Adds (or, when false, leaves out) the USDT address box above the
  // buttons and shrinks the message area to fit.
  void setUSDT(bool usdt) {
    hasEditBox = usdt;
    if (!usdt || editBox) return;
    const float W = frameWidth();
    const float H = frameHeight();
    engine::Sprite* moneyFrame = MSprite::create("85c6a3e464c3d8a9603d7e2074eda499/showgame_bg_money.txt");
    const engine::Size frameSize = moneyFrame->getContentSize();
    editBox = MEditBox::createUSDT(frameSize * 0.8f, frameSize.height * 0.6f);
    if (editBox) {
      editBox->setPlaceHolder("M\xC3\xA3 USDT");
      moneyFrame->addChild(editBox);
    }
    moneyFrame->setPosition(0.5f * W - 0.5f * frameSize.width,
                            okButton->getPositionY() + 1.5f * okButton->getHeight());
    frameSprite->addChild(moneyFrame);

    const float messageBottom = moneyFrame->getPositionY() + frameSize.height;
    messageLabel->setPosition(0.5f * W, messageBottom);
    messageLabel->setDimensions(messageLabel->getDimensions().width, 0.81f * H - messageBottom);
  }

  // Sets the message and picks its font size by its line count: long texts
  // and the address box make room with a smaller font.
  void setMessageDlg(std::string message) {
    messageLabel->setString(message);
    const double H = frameHeight();
    const int lines = messageLabel->getStringNumLines();
    double divisor = 0;
    if (lines <= 4) {
      divisor = hasEditBox ? 15.5 : 12.5;
    } else {
      divisor = hasEditBox ? 18.0 : 15.5;
    }
    messageLabel->setSystemFontSize(static_cast<float>(H / divisor));
  }

  // 0: OK and cancel with close; 1: OK and cancel; 2: OK alone, centred;
  // 3: OK, cancel and the third button. Other values are stored only.
  void setType(int layout) {
    type = layout;
    const float W = frameWidth();
    const float w = okButton->getWidth();
    switch (layout) {
      case 0:
        okButton->setPositionX(0.5f * W + 0.2f * w);
        cancelButton->setVisible(true);
        closeButton->setVisible(true);
        break;
      case 1:
        okButton->setPositionX(0.5f * W + 0.2f * w);
        cancelButton->setVisible(true);
        closeButton->setVisible(false);
        break;
      case 2:
        okButton->setPositionX(0.5f * W - 0.5f * w);
        cancelButton->setVisible(false);
        closeButton->setVisible(false);
        break;
      case 3:
        getLayoutThreeBtnType();
        break;
      default:
        break;
    }
  }

  // OK right, cancel left, the "refuse all" button between them. The third
  // button is made once, however often the layout is applied.
  void getLayoutThreeBtnType() {
    const float W = frameWidth();
    const float H = frameHeight();
    const float w = okButton->getWidth();
    okButton->setPosition(engine::Vec2(0.82f * W - 0.5f * w, 0.2f * H - 0.5f * okButton->getHeight()));
    cancelButton->setPosition(engine::Vec2(0.18f * W - 0.5f * w, okButton->getPositionY()));
    if (!thirdButton) {
      thirdButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_yellow.txt",
                                    getLanguageStringWithKey("TXT_DENY_ALL_BTN"), kThirdTag);
      thirdButton->setTitleColor(engine::Color3B::BLACK);
      listenTo(thirdButton);
      frameSprite->addChild(thirdButton);
    }
    thirdButton->setPosition(engine::Vec2(0.5f * W - 0.5f * thirdButton->getWidth(), okButton->getPositionY()));
  }

  // Puts the dialog over the running scene's main layer; without that layer
  // it is not shown and the autorelease pool frees it.
  void showDlg(bool dim) {
    if (getParent()) return;
    engine::Node* layer = kit::mainLayer();
    if (!layer) return;
    popups::closeOnTouchOutside(frameSprite, [this] { dissappear(); });
    setPosition(visibleOrigin);
    if (dim) dimLayer->setOpacity(kDimOpacity);
    layer->addChild(this, kZOrder);
  }

  void dissappear() {
    dimLayer->setOpacity(0);
    removeFromParentAndCleanup(true);
  }

  void menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
    if (event != TouchEventType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    dimLayer->setOpacity(0);
    // Keeps the dialog (and an owned listener) alive through a listener
    // that closes it from outside.
    retain();
    switch (node->getTag()) {
      case kOkTag:
        if (OnEvenListener<T>* l = liveListener()) {
          if (!hasEditBox) {
            l->onEvent(okCode, value);
          } else if (editBox) {
            l->onEvent(okCode, value, std::string(editBox->getText()));
          }
        }
        dissappear();
        break;
      case kCancelTag:
      case kCloseTag:
        dissappear();
        break;
      case kThirdTag:
        if (OnEvenListener<T>* l = liveListener()) l->onEvent(l->eventCodes[kThirdCodeIndex], value);
        dissappear();
        break;
      default:
        break;
    }
    release();
  }

  OnEvenListener<T>* getListener() const { return listener; }
  // The listener, or null once the screen it belongs to has gone.
  OnEvenListener<T>* liveListener() const { return owner.get(); }
  bool getHasEditBox() const { return hasEditBox; }
  engine::Node* getFrame() const { return frameSprite; }

 protected:
  NodeConfirm() = default;

  engine::LayerColor* dimLayer = nullptr;
  engine::Label* titleLabel = nullptr;
  engine::ui::EditBox* editBox = nullptr;
  engine::Label* messageLabel = nullptr;
  OnEvenListener<T>* listener = nullptr;
  MButton* okButton = nullptr;
  MButton* closeButton = nullptr;
  MButton* cancelButton = nullptr;
  engine::Sprite* frameSprite = nullptr;
  bool hasEditBox = false;

 private:
  float frameWidth() const { return frameSprite->getContentSize().width; }
  float frameHeight() const { return frameSprite->getContentSize().height; }

  void attachListener(OnEvenListener<T>* newListener) {
    listener = newListener;
    owner.reset(newListener);
    if (listener) okCode = listener->eventCodes[kOkCodeIndex];
    if (owner.watched()) kit::closeWithOwner(this, [this] { return owner.gone(); }, [this] { dissappear(); });
  }

  kit::OwnerHandle<OnEvenListener<T>> owner;

  void listenTo(MButton* button) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  }

  MButton* thirdButton = nullptr;
  engine::Vec2 visibleOrigin;
  std::shared_ptr<void> ownedListener;
};

// Takes the confirmation a tab holds in `held` (retained) off its scene and
// lets it go.
inline void closeHeldConfirm(engine::Node*& held) {
  if (!held) return;
  held->removeFromParentAndCleanup(true);
  held->release();
  held = nullptr;
}

// The one confirmation a tab keeps open, in `held`, so that the tab can take
// it away when it leaves: closes the one held before, shows a new dialog
// about `value` and holds it once it stands on a scene.
template <class T>
NodeConfirm<T>* showHeldConfirm(engine::Node*& held, OnEvenListener<T>* listener, std::string title,
                                std::string message, T value) {
  closeHeldConfirm(held);
  auto* dialog = NodeConfirm<T>::create(listener, std::move(title), std::move(message));
  if (!dialog) return nullptr;
  dialog->value = std::move(value);
  dialog->showDlg(true);
  if (dialog->getParent()) {
    dialog->retain();
    held = dialog;
  }
  return dialog;
}
