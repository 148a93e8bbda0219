/*
 * Fills a popup with a scrolling grid of avatars, each carrying a name, a balance and, for one of
 * them, a host mark. setContentView() puts an empty vertical scroll view over the content sprite,
 * and showPlayers() later fills it from the list passed to setLstUserOutsite(). The host id and
 * the money kind are read while the cells are built, so both setters have to run before the list
 * is handed over. Each new list replaces the whole grid.
 */
#include "PopupViewPlayerOutsite.h"

#include <algorithm>

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using engine::Vec2;

PopupViewPlayerOutsite::PopupViewPlayerOutsite() = default;
PopupViewPlayerOutsite::~PopupViewPlayerOutsite() = default;

PopupViewPlayerOutsite* PopupViewPlayerOutsite::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupViewPlayerOutsite(), std::move(title), type, tab);
}

void PopupViewPlayerOutsite::setContentView() {
  if (!contentSprite) return;
  contentSprite->setOpacity(255);
  playerGrid = engine::ui::ScrollView::create();
  if (!playerGrid) return;
  playerGrid->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  playerGrid->setScrollBarEnabled(true);
  playerGrid->setBounceEnabled(true);
  playerGrid->setInertiaScrollEnabled(true);
  // View and inner container start at the same size, so there is nothing to scroll until
  // showPlayers() enlarges the inner one.
  playerGrid->setContentSize(contentSprite->getContentSize());
  playerGrid->setInnerContainerSize(contentSprite->getContentSize());
  contentSprite->addChild(playerGrid);
}

void PopupViewPlayerOutsite::showPlayers(std::vector<PlayerRecord> list) {
  // The list is kept before the grid is checked, so getPlayers() answers even when no grid exists.
  players = std::move(list);
  if (!playerGrid) return;
  playerGrid->removeAllChildren();
  const engine::Size content = playerGrid->getContentSize();
  const float CW = content.width;
  const float CH = content.height;
  const float cellW = CW / 4;
  const float cellH = CH / 2;
  // Rounds up to full rows: 9 players give (9 + 3) / 4 = 3. Two rows fill the view, so with a
  // height of 400 the inner height becomes 600; an empty list falls back to 400.
  const std::size_t rows = (players.size() + 3) / 4;
  const float I = std::max(static_cast<float>(rows) * cellH, CH);
  playerGrid->setInnerContainerSize(engine::Size(CW, I));
  const std::string host = std::to_string(hostId);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Player& p = players[i];
    const float column = static_cast<float>(i % 4);
    const float row = static_cast<float>(i / 4);
    if (engine::Sprite* line = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_line.txt")) {
      const float w = line->getContentSize().width;
      if (w > 0) line->setScaleX(0.96f * CW / w);
      line->setAnchorPoint(Vec2::ZERO);
      // Rows count from the top while y grows upwards, hence the subtraction from the inner
      // height. With height 600 and cells of 200, row 2 gets its line at y = 0.
      line->setPosition(0.02f * CW, I - cellH * (row + 1));
      playerGrid->addChild(line);
    }
    engine::Sprite* avatar = MSprite::create("bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/avatar" +
                                             std::to_string(p.getAvatarId()) + ".txt");
    // Name, balance and mark are children of the avatar, so without it the rest of the cell is
    // skipped.
    if (!avatar) continue;
    avatar->setScale(kAvatarScale);
    avatar->setAnchorPoint(Vec2(0.5f, 1.f));
    avatar->setPosition(cellW * (column + 0.5f), I - cellH * (row + 0.1f));
    playerGrid->addChild(avatar);
    const float aw = avatar->getContentSize().width;
    if (engine::Label* name = MLabel::create(Common::getDisplayNameSubText(p.getName()), sizeContentText, false)) {
      const float nh = name->getContentSize().height;
      name->setAnchorPoint(Vec2(0.5f, 0));
      name->setPosition(aw / 2, -0.85f * nh);
      avatar->addChild(name);
      const std::string money = Common::convertLongToMoneyView(p.getMoney(vipRoom));
      if (engine::Label* balance = MLabel::create(money, sizeContentText, engine::Color3B(2, 219, 234), false)) {
        balance->setAnchorPoint(Vec2(0.5f, 1.f));
        balance->setPosition(name->getPositionX(), name->getPositionY() + 0.03f * nh);
        avatar->addChild(balance);
      }
    }
    // Ids are compared as text because getID() yields a string; host id 0 means that nobody is
    // marked.
    if (hostId != 0 && p.getID() == host) {
      if (engine::Sprite* mark = MSprite::create(kHostMark)) {
        mark->setPosition(0.24f * mark->getContentSize().width, -0.24f * mark->getContentSize().height);
        avatar->addChild(mark);
      }
    }
  }
}
