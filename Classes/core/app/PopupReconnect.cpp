/*
 * Shows the notice of a lost connection and, when OK is released, starts a new attempt. The tap
 * goes from menuCallBack to load, which removes the popup, closes what is left of the old
 * connection, clears the automatic waits and connects.
 */
#include "PopupReconnect.h"

#include "BaseScene.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "NetworkManager.h"
#include "Reconnection.h"

PopupReconnect::PopupReconnect() = default;
PopupReconnect::~PopupReconnect() = default;

PopupReconnect* PopupReconnect::createPopup(std::string title, POPUP_TYPE type, int initialTab) {
  return makePopup(new PopupReconnect(), std::move(title), type, initialTab);
}

void PopupReconnect::setContentView() {
  if (!contentSprite) return;
  const float W = contentSprite->getContentSize().width;
  const float H = contentSprite->getContentSize().height;

  MButton* ok = MButton::create(kOkPicture, getLanguageStringWithKey("TXT_OK"), kOkTag);
  if (!ok) return;
  // Centres the button by its left edge: in a content 400 wide, a button 100 wide starts at 150.
  ok->setPosition(engine::Vec2(0.5f * W - 0.5f * ok->getWidth(), 0));
  ok->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
  contentSprite->addChild(ok);

  const float top = ok->getPositionY() + ok->getHeight();
  engine::Label* label = MLabel::create(getLanguageStringWithKey("MSG_EXPIRATION_TURN"), ok->getContentSize().height, false);
  if (!label) return;
  label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
  // The text fills the space from the button's top up to 80% of the content: with H 300 and a
  // button 60 high, that is 180.
  const float height = 0.8f * H - top;
  label->setDimensions(label->getContentSize().width, height);
  label->setDimensions(0.85f * W, height);
  label->setAnchorPoint(engine::Vec2(0.5f, 0));
  label->setPosition(0.5f * W, top);
  contentSprite->addChild(label);
}

void PopupReconnect::menuCallBack(engine::Ref*, TouchEventType event) {
  if (event == TouchEventType::ENDED) load();
}

void PopupReconnect::load() {
  // Kept alive through its own removal, since this runs in its button's
  // callback.
  retain();
  hidePopup();
  NetworkManager* network = NetworkManager::getInstance();
  if (network->isConnected()) network->closeConnection();
  Common::getInstance()->setDisconnectToLogin(false);
  // A person asked: try now, whatever the automatic attempts were waiting.
  Reconnection::resetWait();
  BaseScene::connect();
  // Balances the retain above, but with a delayed release, so the object outlives the rest of this
  // call.
  autorelease();
}

void PopupReconnect::hidePopup() {
  engine::Node* layer = BaseScene::runningMainLayer();
  // Removes whichever child carries the popup tag, not necessarily this object.
  if (layer && layer->getChildByTag(Reconnection::kPopupTag)) layer->removeChildByTag(Reconnection::kPopupTag, true);
}
