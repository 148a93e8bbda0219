#include "Reconnection.h"

#include "BaseScene.h"
#include "Common.h"
#include "LanguageManager.h"
#include "PopupReconnect.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

void Reconnection::install() {
  ConnectionHooks hooks;
  hooks.onConnectionLost = &Reconnection::onConnectionLost;
  NetworkManager* network = NetworkManager::getInstance();
  network->setConnectionHooks(std::move(hooks));
  network->setIdleProvider([] { return Common::getInstance()->isIdle(); });
}

void Reconnection::onConnectionLost(ConnectionLoss) {
  justReconnect();
  if (Common::getInstance()->isIdle()) {
    NetworkManager* network = NetworkManager::getInstance();
    if (network->isConnected()) network->closeConnection();
    showReconnect();
  }
}

void Reconnection::justReconnect() {
  if (Common::getInstance()->isIdle()) return;
  goToReconnect();
}

void Reconnection::goToReconnect() {
  Common* common = Common::getInstance();
  if (common->getTryToConnect() > 0) {
    engine::log("Common::goToReconnect() call popup reconnect >>");
    showReconnect();
    return;
  }
  engine::log("tryToConnect >> %d", common->addTryToConnect());
  engine::Director::getInstance()->getScheduler()->runOnMainThread([] { NetworkManager::hideLoading(); });
  NetworkManager* network = NetworkManager::getInstance();
  if (network->isConnected()) network->closeConnection();
  common->setDisconnectToLogin(false);
  BaseScene::connect();
}

void Reconnection::showReconnect() {
  engine::Director::getInstance()->getScheduler()->runOnMainThread([] {
    engine::Node* layer = BaseScene::runningMainLayer();
    if (!layer || layer->getChildByTag(kPopupTag)) return;
    PopupReconnect* popup =
        PopupReconnect::createPopup(getLanguageStringWithKey("NOTIFICATION"), POPUP_TYPE_SMALL, 0);
    if (!popup) return;
    popup->setTag(kPopupTag);
    popup->disableTouchOutsite();
    layer->addChild(popup, kPopupZOrder);
  });
}
