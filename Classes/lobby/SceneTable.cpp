// The room list's scene and its grid: creation, the game title, the
// quick-play and create buttons, the filter tabs, the table grid and the
// swipe paging.
#include "SceneTable.h"

#include <algorithm>
#include <cmath>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "SceneTableShared.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;
using roomlist::scene::kAvatarFolder;
using roomlist::scene::kButtonFolder;
using roomlist::scene::kTopFolder;
using roomlist::scene::text;

// ---------------------------------------------------------------- rules ----

namespace roomlist {

float gridPages(int tableCount) {
  if (tableCount <= kTablesPerPage) return 1.f;
  const int whole = tableCount / kTablesPerPage;
  return tableCount % kTablesPerPage > 4 ? static_cast<float>(whole) + 1.f
                                         : static_cast<float>(whole) + 0.5f;
}

Vec2 tableButtonPosition(int index, float w, float h, float viewWidth, float innerHeight) {
  const int c = index % kTablesPerRow;
  const int r = index / kTablesPerRow;
  const float gap = (viewWidth - kTablesPerRow * w) / (kTablesPerRow + 1);
  return Vec2(static_cast<float>(c) * w + static_cast<float>(c + 1) * gap,
              innerHeight - 1.3f * h * (1.2f * static_cast<float>(r) + 1.f));
}

Occupancy occupancyOf(const BINRoomPlay& room) {
  if (room.enteringplayer() == 0) return Occupancy::Empty;
  if (room.enteringplayer() == room.playersize()) return Occupancy::Full;
  return Occupancy::Partial;
}

std::string tablePicture(Occupancy o) {
  switch (o) {
    case Occupancy::Empty: return std::string(kTableFolder) + "bg_table.txt";
    case Occupancy::Full: return std::string(kTableFolder) + "bg_table_full.txt";
    case Occupancy::Partial: break;
  }
  return std::string(kTableFolder) + "bg_table_not_full.txt";
}

std::string playerIconPicture(Occupancy o) {
  switch (o) {
    case Occupancy::Empty: return std::string(kTableFolder) + "player_table.txt";
    case Occupancy::Full: return std::string(kTableFolder) + "player_table_full.txt";
    case Occupancy::Partial: break;
  }
  return std::string(kTableFolder) + "player_table_not_full.txt";
}

const char* gameTitleKey(int zone) {
  switch (zone) {
    case 4: return "TXT_GAME_PHOM";
    case 1: return "TXT_GAME_BACAY";
    case 12: return "TXT_GAME_MAUBINH";
    case 15: return "TXT_GAME_XOCDIA";
    case 6: return "TXT_GAME_TLMN_SOLO";
    case 11: return "TXT_GAME_LIENG";
    case 2: return "TXT_GAME_XITO";
    case 3: return "TXT_GAME_POKER";
    case 21: return "TXT_GAME_XOCXOC";
    default: return "TXT_GAME_TLMN";
  }
}

}  // namespace roomlist

// --------------------------------------------------------------- scene ----

SceneTable::SceneTable() = default;

SceneTable::~SceneTable() { *alive = false; }

engine::Scene* SceneTable::createScene(bool enableDisplayRoomList, int roomType,
                                       bool notEnoughMoney, std::string message) {
  engine::Scene* scene = engine::Scene::create();
  SceneTable* layer = SceneTable::create();
  if (!scene || !layer) return scene;
  layer->setEnableDisplayRoomList(enableDisplayRoomList);
  layer->requestRoomType(roomType);
  layer->setMessage(notEnoughMoney, message);

  const RoomListHooks& hooks = roomListHooks();
  if (hooks.bubble) {
    if (engine::Node* bubble = hooks.bubble()) {
      if (hooks.showBubble) hooks.showBubble();
      if (hooks.setBubbleEvent) {
        std::shared_ptr<bool> alive = layer->alive;
        hooks.setBubbleEvent([layer, alive](int zone) {
          if (*alive) layer->onEventIconMiniGame(zone);
        });
      }
      if (bubble->getParent()) bubble->removeFromParentAndCleanup(false);
      layer->addChild(bubble, kBubbleZOrder);
    }
  }
  scene->addChild(layer);
  roomListSenders().getUserStatusRequest(1);
  return scene;
}

bool SceneTable::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(SCENE_TABLE);

  if (engine::Sprite* background = MSprite::create(std::string(kTopFolder) + "background_table.txt")) {
    const engine::Size s = background->getContentSize();
    if (s.width > 0 && s.height > 0) {
      background->setScaleX(visibleWidth / s.width);
      background->setScaleY(visibleHeight / s.height);
    }
    background->setAnchorPoint(Vec2::ZERO);
    background->setPosition(visibleOrigin);
    addChild(background);
  }
  buildTopBar();
  buildBottom();
  notice = MNotify::create();
  if (notice) addChild(notice, kNoticeZOrder);
  scheduleUpdate();
  return true;
}

void SceneTable::buildBottom() {
  const float barHeight = topBar ? topBar->getContentSize().height : 0.f;
  engine::Sprite* plate = MSprite::create(std::string(kButtonFolder) + "title_table.txt");
  if (plate) {
    plate->setAnchorPoint(Vec2(0.5f, 1.f));
    plate->setPosition(MVec2(visibleWidth / 2, visibleHeight - 0.9f * barHeight));
    addChild(plate);
  }
  const float plateHeight = plate ? plate->getContentSize().height : barHeight;
  engine::Label* title = MLabel::create(text(roomlist::gameTitleKey(Common::getInstance()->getZoneId())),
                                        plateHeight / 3.f, false);
  if (title) {
    title->setAnchorPoint(Vec2(0.5f, 1.f));
    title->setPosition(MVec2(visibleWidth / 2, visibleHeight - 1.5f * barHeight));
    addChild(title);
  }

  const float quickHeight = addPlayButtons();
  const float stripY = visibleHeight - 1.5f * barHeight - (title ? title->getContentSize().height : 0.f);
  const float stripHeight = addTabStrip(stripY);
  addRoomGrid(stripY - stripHeight - 1.5f * quickHeight, 1.5f * quickHeight);
  addAttentionMark();
}

// Returns the height of the quick-play button, the grid's bottom margin.
float SceneTable::addPlayButtons() {
  engine::Node* settings = topBar ? topBar->getChildByTag(kSettingTag) : nullptr;
  const float settingsWidth = settings ? settings->getContentSize().width : 0.f;
  MButton* quick = MButton::create(std::string(kButtonFolder) + "btn_choingay.txt", kQuickPlayTag, false);
  float quickHeight = 0;
  if (quick) {
    quickHeight = quick->getHeight();
    quick->setPosition(MVec2(visibleWidth - 1.2f * quick->getWidth(), 0.24f * settingsWidth));
    listenToMenu(quick);
    addChild(quick);
    if (MButton* create = MButton::create(std::string(kButtonFolder) + "btn_taoban.txt", kCreateTag, false)) {
      create->setPosition(MVec2(visibleWidth - 1.1f * quick->getWidth() - 1.3f * create->getWidth(),
                                0.24f * settingsWidth));
      listenToMenu(create);
      addChild(create);
    }
  }
  return quickHeight;
}

// Returns the strip's height.
float SceneTable::addTabStrip(float stripY) {
  engine::Sprite* strip = MSprite::create(std::string(roomlist::kTableFolder) + "bg_btn_room.txt");
  float stripHeight = 0;
  if (strip) {
    stripHeight = strip->getContentSize().height;
    strip->setAnchorPoint(Vec2(0.5f, 1.f));
    strip->setPosition(MVec2(visibleWidth / 2, stripY));
    addChild(strip);
    const engine::Size s = strip->getContentSize();
    struct Tab {
      int tag;
      const char* title;
      int offset;
    };
    const Tab tabs[] = {{kTabNormalTag, "TH\xC6\xAF\xE1\xBB\x9CNG", -1},
                        {kTabRichTag, "\xC4\x90\xE1\xBA\xA0I GIA", 0},
                        {kTabVipTag, "VIP", 1}};
    for (int i = 0; i < 3; ++i) {
      MButton* b = MButton::create(std::string(roomlist::kTableFolder) + "btn_room.txt", tabs[i].tag, false);
      if (!b) continue;
      b->setAnchorPoint(Vec2(0.5f, 0.5f));
      b->setPosition(Vec2(s.width / 2 + static_cast<float>(tabs[i].offset) * b->getWidth(), s.height / 2));
      b->setTitleText(tabs[i].title);
      b->setTitleFontSize(0.7f * b->getHeight());
      listenToMenu(b);
      strip->addChild(b);
      tabButtons[i] = b;
    }
  }
  // Tab 49 starts active.
  for (int i = 0; i < 3; ++i) {
    MButton* b = tabButtons[i];
    if (!b) continue;
    const bool active = i == 0;
    b->loadTextureNormal(std::string(roomlist::kTableFolder) + (active ? "btn_room_active.txt" : "btn_room.txt"));
    b->setTitleFontName(kit::font(active));
    b->setTitleColor(active ? engine::Color3B::BLACK : engine::Color3B::WHITE);
  }
  return stripHeight;
}

void SceneTable::addRoomGrid(float height, float bottom) {
  roomGrid = engine::ui::ScrollView::create();
  if (roomGrid) {
    roomGrid->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    roomGrid->setScrollBarEnabled(false);
    roomGrid->setBounceEnabled(true);
    roomGrid->setInertiaScrollEnabled(true);
    gridViewSize = engine::Size(0.9f * visibleWidth, std::max(0.f, height));
    roomGrid->setContentSize(gridViewSize);
    roomGrid->setInnerContainerSize(gridViewSize);
    gridInnerSize = gridViewSize;
    roomGrid->setPosition(MVec2(0.05f * visibleWidth, bottom));
    addChild(roomGrid);
  }
}

void SceneTable::addAttentionMark() {
  Common* common = Common::getInstance();
  if (!common->getAccountVerify() && common->isEnabledPurchaseCash()) {
    if (engine::Sprite* mark = MSprite::create(std::string(kAvatarFolder) + "attention.txt")) {
      mark->setName(kAttentionName);
      mark->setAnchorPoint(Vec2(1.f, 1.f));
      if (engine::Node* avatar = avatarButton) {
        mark->setPosition(avatar->getContentSize().width, avatar->getContentSize().height);
        avatar->addChild(mark);
      } else {
        addChild(mark);
      }
      mark->runAction(engine::RepeatForever::create(engine::Blink::create(1.f, 1)));
    }
  }
}

MButton* SceneTable::getTabButton(int tag) const {
  const int i = tag - kTabNormalTag;
  return i >= 0 && i < 3 ? tabButtons[i] : nullptr;
}

void SceneTable::requestRoomType(int type) {
  roomType = type;
  orderByField = 2;
  roomGroupTab = roomGroup;
  roomListSenders().getFilterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomType, 0, -1,
                                                   orderByField, false, roomGroup);
}

void SceneTable::sendFilter(int group) {
  roomListSenders().getFilterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomType, 0, -1,
                                                   orderByField, ascending, group);
}

void SceneTable::pressTab(int tag) {
  const int index = tag - kTabNormalTag;
  if (index < 0 || index > 2) return;
  for (int i = 0; i < 3; ++i) {
    MButton* b = tabButtons[i];
    if (!b) continue;
    const bool active = i == index;
    b->loadTextureNormal(std::string(roomlist::kTableFolder) + (active ? "btn_room_active.txt" : "btn_room.txt"));
    b->setTitleFontName(kit::font(active));
    b->setTitleColor(active ? engine::Color3B::BLACK : engine::Color3B::WHITE);
  }
  roomGroupTab = index + 1;
  sendFilter(roomGroupTab);
}

void SceneTable::roomCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const int index = node->getTag();
  for (const BINRoomPlay& room : rooms) {
    if (room.roomindex() == index) {
      selectedRoom = room;
      break;
    }
  }
  requestEnter(selectedRoom);
}

void SceneTable::rebuildGrid() {
  if (!roomGrid) return;
  roomGrid->removeAllChildren();
  const int n = static_cast<int>(rooms.size());
  const float V = gridViewSize.width;
  const float I = roomlist::gridPages(n) * gridViewSize.height;
  gridInnerSize = engine::Size(V, I);
  roomGrid->setInnerContainerSize(gridInnerSize);
  Common* common = Common::getInstance();
  if (common->getIsReload()) {
    // A reload keeps the user where the grid was, as far as it still goes.
    common->setIsReload(false);
    const float lowest = gridViewSize.height - I;
    const float y = std::min(0.f, std::max(lowest, common->getCurrentScrollPosition().y));
    roomGrid->setInnerContainerPosition(Vec2(0, y));
  } else {
    roomGrid->setInnerContainerPosition(Vec2(0, gridViewSize.height - I));
  }
  for (int i = 0; i < n; ++i) {
    const BINRoomPlay& room = rooms[static_cast<std::size_t>(i)];
    const roomlist::Occupancy occupancy = roomlist::occupancyOf(room);
    MButton* button = MButton::create(roomlist::tablePicture(occupancy), room.roomindex(), false);
    if (!button) continue;
    const float w = button->getWidth();
    const float h = button->getHeight();
    button->setAnchorPoint(Vec2::ZERO);
    button->setPosition(roomlist::tableButtonPosition(i, w, h, V, I));
    button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { roomCallBack(s, t); });
    roomGrid->addChild(button);

    engine::Label* bet = MLabel::create(Common::numberFormat(room.minbet()), 0.35f * h, engine::Color3B::BLACK, false);
    if (!bet) continue;
    bet->setAnchorPoint(Vec2(0.5f, 0.5f));
    bet->setPosition(0.5f * w, 0.65f * h);
    button->addChild(bet);
    const float small = 0.45f * bet->getContentSize().height;
    engine::Sprite* icon = MSprite::create(roomlist::playerIconPicture(occupancy));
    engine::Label* entering = MLabel::create(std::to_string(room.enteringplayer()), small,
                                             engine::Color3B::BLACK, false);
    engine::Label* size = MLabel::create("/" + std::to_string(room.playersize()), small,
                                         engine::Color3B::BLACK, false);
    if (!icon || !entering || !size) continue;
    const float iconW = icon->getContentSize().width;
    const float lineW = 1.5f * iconW + entering->getContentSize().width + size->getContentSize().width;
    float x = 0.5f * w - 0.5f * lineW;
    icon->setAnchorPoint(Vec2(0, 0.5f));
    icon->setPosition(x, 0.4f * h);
    entering->setAnchorPoint(Vec2(0, 0.5f));
    entering->setPosition(x + 1.5f * iconW, 0.4f * h);
    size->setAnchorPoint(Vec2(0, 0.5f));
    size->setPosition(entering->getPositionX() + entering->getContentSize().width, 0.4f * h);
    button->addChild(icon);
    button->addChild(entering);
    button->addChild(size);
  }
}

void SceneTable::reloadRoom() {
  Common* common = Common::getInstance();
  if (roomGrid) common->setCurrentScrollPosition(roomGrid->getInnerContainerPosition());
  common->setIsReload(true);
  sendFilter(roomGroupTab);
}

bool SceneTable::isRefreshRoom() const { return Common::getInstance()->getIsReload(); }

// ---------------------------------------------------------- swipe paging ----

bool SceneTable::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (touch) touchStart = touch->getLocation();
  return true;
}

void SceneTable::onTouchMoved(engine::Touch*, engine::Event*) {}

void SceneTable::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (!touch) return;
  const float dx = touch->getLocation().x - touchStart.x;
  if (std::fabs(dx) <= kSwipeShare * visibleWidth) return;
  // Leftwards shows the next page, rightwards the one before.
  if (dx < 0) {
    ++page;
  } else if (page > 0) {
    --page;
  } else {
    return;
  }
  roomListSenders().getFilterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomType, page, -1,
                                                   orderByField, ascending, roomGroupTab);
}

void SceneTable::onTouchCancelled(engine::Touch*, engine::Event*) {}
