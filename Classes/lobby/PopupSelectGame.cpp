/*
 * Offers two game modes side by side and enters the current zone with the chosen one. The button's
 * tag doubles as the game tag: the handler stores it in Common and then sends the enter-zone
 * request.
 */
#include "PopupSelectGame.h"

#include "Common.h"
#include "MButton.h"
#include "RequestSenders.h"
#include "ShowGame.h"

PopupSelectGame::PopupSelectGame() = default;
PopupSelectGame::~PopupSelectGame() = default;

PopupSelectGame* PopupSelectGame::create() {
  return makePopup(new PopupSelectGame(), kit::text("SELECT_GAME"), POPUP_TYPE_SMALL, 0);
}

void PopupSelectGame::setContentView() {
  if (!contentSprite) return;
  const engine::Size content = contentSprite->getContentSize();
  struct Choice {
    const char* picture;
    int tag;
    float x;
  };
  // The buttons are centred at a quarter and three quarters of the width: 200 and 600 in a content
  // 800 wide.
  const Choice choices[] = {{kNormalPicture, kNormalTag, content.width / 4},
                            {kSoloPicture, kSoloTag, 3 * content.width / 4}};
  for (const Choice& choice : choices) {
    MButton* button = MButton::create(choice.picture, choice.tag, false);
    // A missing picture drops only its own button.
    if (!button) continue;
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(choice.x, content.height / 2);
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
    contentSprite->addChild(button);
  }
}

void PopupSelectGame::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  Common* common = Common::getInstance();
  // While a minigame is open the touch is ignored, and the stored game tag stays unchanged.
  if (common->isOpenMinigame()) return;
  // The server decides whether the zone is open; its refusal comes back as
  // the enter-zone reply the lobby handles.
  common->setGameTag(node->getTag());
  lobbySenders().getEnterZoneMessageFromServer(common->getZoneId());
}
