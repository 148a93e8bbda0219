/*
 * Shows the tables of the current zone and moves the user from there to a table or back to the
 * lobby. Buttons, swipes and row touches only send requests; update() polls for the replies, and
 * those change the screen. A filter reply replaces the room list and the grid, while an enter or
 * create reply is turned into a table entry that openTable() hands to the zone's scene factory.
 * Replies for mini-game zones are passed on to their overlays. The last requested room is
 * remembered so that a refusal can be matched with a top-up offer.
 */
#include "SceneTable.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PlatformServices.h"
#include "PasswordPopup.h"
#include "PopupCreateRoom.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "ShowGame.h"
#include "RequestSenders.h"
#include "TextFormat.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "administrator.pb.h"
#include "create_room.pb.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "invite_to_play.pb.h"
#include "jar.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;

namespace {

constexpr const char* kTopFolder = "85c6a3e464c3d8a9603d7e2074eda499/";
constexpr const char* kButtonFolder = "533929e24532729ec403143a6cdd1998/";
constexpr const char* kAvatarFolder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";

// The reply head and zone of any reply, read by field name.
std::string messageOf(const google::protobuf::Message& m) {
  // Reflection lets one function serve replies of different message types. The type and the
  // repeated flag are checked first because GetString() is valid only for a single string field;
  // anything else yields an empty text, which callers treat as nothing to show.
  const auto* field = m.GetDescriptor()->FindFieldByName("message");
  if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_STRING ||
      field->is_repeated())
    return {};
  return m.GetReflection()->GetString(m, field);
}

// Returns false, with the output untouched, when the message has no single 32-bit zoneId field or
// the field is not set. handleCommon() then has no zone to route the reply to.
bool zoneOf(const google::protobuf::Message& m, int* zone) {
  const auto* field = m.GetDescriptor()->FindFieldByName("zoneId");
  if (!field || field->is_repeated() ||
      field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32)
    return false;
  if (!m.GetReflection()->HasField(m, field)) return false;
  *zone = m.GetReflection()->GetInt32(m, field);
  return true;
}

// Accepts a text only if the whole of it is a number: "12" passes, while "12a" and an empty text
// fail. errno is cleared first because strtoll() does not reset it on success, and a value left
// from an earlier call would look like an overflow.
bool parseInt64(const std::string& text, std::int64_t* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  *out = value;
  return true;
}

std::string text(const char* key) { return getLanguageStringWithKey(key); }

}  // namespace

// ---------------------------------------------------------------- rules ----

namespace roomlist {

// Gives the inner height of the grid in view heights. Up to one page is exactly 1; beyond that a
// remainder of up to four tables adds half a page and a larger one a whole page. If a page held 8
// tables, 12 would give 1.5 and 13 would give 2.
float gridPages(int tableCount) {
  if (tableCount <= kTablesPerPage) return 1.f;
  const int whole = tableCount / kTablesPerPage;
  return tableCount % kTablesPerPage > 4 ? static_cast<float>(whole) + 1.f
                                         : static_cast<float>(whole) + 0.5f;
}

// Spreads the free width evenly, with one gap more than there are columns. If a row held four
// tables of width 200 in a view of 1000, the gap would be 40 and column 1 would start at 280. Rows
// run down from the top: the first lies 1.3 heights below it, the second 2.86, a step of 1.56.
Vec2 tableButtonPosition(int index, float w, float h, float viewWidth, float innerHeight) {
  const int c = index % kTablesPerRow;
  const int r = index / kTablesPerRow;
  const float gap = (viewWidth - kTablesPerRow * w) / (kTablesPerRow + 1);
  return Vec2(static_cast<float>(c) * w + static_cast<float>(c + 1) * gap,
              innerHeight - 1.3f * h * (1.2f * static_cast<float>(r) + 1.f));
}

// The empty test comes first, so a room reporting 0 of 0 players reads as Empty and not as Full.
Occupancy occupancyOf(const BINRoomPlay& room) {
  if (room.enteringplayer() == 0) return Occupancy::Empty;
  if (room.enteringplayer() == room.playersize()) return Occupancy::Full;
  return Occupancy::Partial;
}

std::string tablePicture(Occupancy o) {
  switch (o) {
    case Occupancy::Empty: return std::string(kTableFolder) + "bg_table.txt";
    case Occupancy::Full: return std::string(kTableFolder) + "bg_table_full.txt";
    // Partial leaves the switch and shares the final return, so a value outside the enumeration
    // also gets the picture of a partly filled table. playerIconPicture() has the same shape.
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

// VIP rooms are measured in cash, the others in gold, and having exactly the minimum is enough. A
// negative room index has no minimum to compare with and passes.
bool isEnoughEnterMoney(const BINRoomPlay& room, std::int64_t cash, std::int64_t gold) {
  if (room.roomindex() < 0) return true;
  return (room.viproom() ? cash : gold) >= room.minentermoney();
}

// A top-up is offered when purchases are enabled, the room asks for no password and the balance in
// the room's own currency is too low. If one of the three fails, a refusal stays a plain message.
bool offersTopUp(bool cashPurchaseEnabled, const BINRoomPlay& room, std::int64_t cash,
                 std::int64_t gold) {
  return cashPurchaseEnabled && !room.passwordrequired() && !isEnoughEnterMoney(room, cash, gold);
}

// Yields -1 when no argument names the host. If the key occurs more than once the last readable
// number wins, since an unreadable value does not overwrite an earlier one.
std::int64_t hostIdOf(const BINEnterRoomResponse& reply) {
  std::int64_t host = -1;
  for (const auto& arg : reply.args()) {
    std::int64_t value = 0;
    if (arg.key() == "currentHostUserId" && parseInt64(arg.value(), &value)) host = value;
  }
  return host;
}

std::string cardRemainingCountOf(const BINEnterRoomResponse& reply) {
  std::string value;
  for (const auto& arg : reply.args()) {
    // A repeated key overwrites the earlier value, and without the key the result is empty.
    if (arg.key() == "cardRemainingCount") value = arg.value();
  }
  return value;
}

namespace {

void fillRoom(TableSceneArgs& args, const BINRoomPlay& room) {
  args.roomIndex = room.roomindex();
  args.passwordRequired = room.passwordrequired();
  args.vipRoom = room.viproom();
  args.minBet = room.minbet();
}

}  // namespace

// The entry may hold a bare pointer to the reply, so the reply has to live until the table has
// been built from it. enterRoomResponse() meets this by keeping the reply while openTable() runs.
// The player lists are moved in and belong to the entry.
TableEntry entryFromEnterRoom(int zone, const BINEnterRoomResponse& reply, bool createRoom,
                              bool displayRoomList, std::vector<BINPlayer> playing,
                              std::vector<BINPlayer> waiting) {
  TableEntry e;
  TableSceneArgs& a = e.args;
  fillRoom(a, reply.roomplay());
  a.playing = std::move(playing);
  a.waiting = std::move(waiting);
  a.createRoom = createRoom;
  a.displayRoomList = displayRoomList;
  e.known = true;
  switch (zone) {
    case 5:
    case 6:
      a.gameTag = zone == 5 ? 67 : 68;
      e.cardRemainingCount = cardRemainingCountOf(reply);
      // Zones 5 and 6 get the reply only when it carries an enter status; with a null pointer the
      // table has no match to rebuild from.
      a.reply = reply.has_enterroomstatus() ? &reply : nullptr;
      break;
    case 4:
      a.gameTag = 59;
      // A viewer of a running match (2) and a returning player (3) both get
      // the match rebuilt; the returning player also gets his hand back.
      a.reply = reply.has_enterroomstatus() && (reply.enterroomstatus() == 2 || reply.enterroomstatus() == 3)
                    ? &reply
                    : nullptr;
      break;
    case 12:
      a.gameTag = 73;
      a.reply = &reply;
      break;
    case 15:
    case 21:
      a.gameTag = zone == 15 ? 64 : 65;
      a.reply = &reply;
      a.betsRatio = reply.roomplay().roomconfig();
      // Both dice zones also need the host, who is not a field of the reply but one of its key and
      // value arguments.
      a.hostId = hostIdOf(reply);
      break;
    case 1:
    case 11:
    case 2:
    case 3:
      // These four zones take the reply whatever its status and leave the game tag at its default.
      a.reply = &reply;
      break;
    default:
      // openTable() checks this flag before it looks at the entry, so an unlisted zone ends in a
      // notice instead of a scene.
      e.known = false;
      break;
  }
  return e;
}

// A new table has one player, the user, and no reply to rebuild from. The displayRoomList argument
// counts only for zones 2 and 3; the other zones take the fixed true set below.
TableEntry entryFromCreateRoom(int zone, const BINCreateRoomResponse& reply, bool displayRoomList) {
  TableEntry e;
  TableSceneArgs& a = e.args;
  fillRoom(a, reply.roomplay());
  a.playing = {reply.myplayer()};
  a.createRoom = true;
  a.displayRoomList = true;
  a.reply = nullptr;
  e.known = true;
  switch (zone) {
    case 5: a.gameTag = 67; break;
    case 6: a.gameTag = 68; break;
    case 4: a.gameTag = 59; break;
    case 12: a.gameTag = 73; break;
    case 15:
    case 21:
      // The second dice table opens like the first: the server has seated
      // the user in either.
      a.gameTag = zone == 15 ? 64 : 65;
      a.betsRatio = reply.roomplay().roomconfig();
      // The same value hostIdOf() gives when no host is named.
      a.hostId = -1;
      break;
    case 1:
    case 11:
      break;
    case 2:
    case 3:
      a.displayRoomList = displayRoomList;
      break;
    default:
      e.known = false;
      break;
  }
  return e;
}

// Picks the page on which the rules popup opens. Zones 5 and 6 share page 1, and a zone without an
// entry, such as 3, 4 or 21, opens page 0.
int helpZoneTab(int zone) {
  switch (zone) {
    case 1: return 2;
    case 2: return 9;
    case 5:
    case 6: return 1;
    case 11: return 8;
    case 12: return 3;
    case 15: return 4;
    default: return 0;
  }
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
    // Zone 5 has no case of its own and gets its title here, as does any number not listed.
    default: return "TXT_GAME_TLMN";
  }
}

}  // namespace roomlist

// ----------------------------------------------------------- money box ----

void EnoughMoneyOnEventListener::onEventClickMessageBox(int) {
  // The scene is looked up when the box is clicked, not when the listener is made, so the listener
  // holds no pointer that could go stale. The popup opens only if the running scene contains a
  // BaseScene layer.
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  if (!running || !running->getChildByTag(BaseScene::kTag)) return;
  const auto& factory = roomListHooks().topUpPopup;
  if (!factory) return;
  const int type = kit::topUpFrame(kit::TopUpOpener::NotEnoughMoney);
  if (UIPopup* popup = factory(text("PURCHASE_MONEY"), type, 0)) popup->showPopup();
}

// --------------------------------------------------------------- scene ----

SceneTable::SceneTable() = default;

// The flag is shared with the bubble's callback, which can outlive this layer. Clearing it here
// turns a later tap on the bubble into a no-op instead of a call on a destroyed object.
SceneTable::~SceneTable() { *alive = false; }

engine::Scene* SceneTable::createScene(bool enableDisplayRoomList, int roomType,
                                       bool notEnoughMoney, std::string message) {
  engine::Scene* scene = engine::Scene::create();
  SceneTable* layer = SceneTable::create();
  if (!scene || !layer) return scene;
  layer->setEnableDisplayRoomList(enableDisplayRoomList);
  // Sends the first filter request while the scene is still being put together; the reply is
  // picked up by update() later.
  layer->requestRoomType(roomType);
  layer->setMessage(notEnoughMoney, message);

  const RoomListHooks& hooks = roomListHooks();
  if (hooks.bubble) {
    if (engine::Node* bubble = hooks.bubble()) {
      if (hooks.showBubble) hooks.showBubble();
      if (hooks.setBubbleEvent) {
        // The callback gets its own share of the flag, so the flag can still be read after the
        // layer is gone. Capturing the layer alone would leave nothing to check.
        std::shared_ptr<bool> alive = layer->alive;
        hooks.setBubbleEvent([layer, alive](int zone) {
          if (*alive) layer->onEventIconMiniGame(zone);
        });
      }
      // The bubble may still hang in another scene, and a node can have one parent, so it is
      // detached first. Passing false keeps its running actions and callbacks.
      if (bubble->getParent()) bubble->removeFromParentAndCleanup(false);
      layer->addChild(bubble, kBubbleZOrder);
    }
  }
  scene->addChild(layer);
  // The answer brings the unread mail count, which userStatusResponse() puts on the badge.
  roomListSenders().getUserStatusRequest(1);
  return scene;
}

bool SceneTable::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(SCENE_TABLE);

  if (engine::Sprite* background = MSprite::create(std::string(kTopFolder) + "background_table.txt")) {
    const engine::Size s = background->getContentSize();
    // Guards the divisions below. The two axes are scaled separately, so the picture fills the
    // screen even when its proportions differ.
    if (s.width > 0 && s.height > 0) {
      background->setScaleX(visibleWidth / s.width);
      background->setScaleY(visibleHeight / s.height);
    }
    background->setAnchorPoint(Vec2::ZERO);
    background->setPosition(visibleOrigin);
    addChild(background);
  }
  // The top bar has to come first: buildBottom() takes its spacing from the bar's height and from
  // the settings button on it.
  buildTopBar();
  buildBottom();
  notice = MNotify::create();
  if (notice) addChild(notice, kNoticeZOrder);
  scheduleUpdate();
  return true;
}

void SceneTable::buildTopBar() {
  topBar = MSprite::create(std::string(kTopFolder) + "top_menu.txt");
  if (!topBar) return;
  topBar->setAnchorPoint(Vec2(0.5f, 1.f));
  topBar->setPosition(MVec2(visibleWidth / 2, visibleHeight));
  addChild(topBar);
  // The back button and avatar are placed first because they determine where the name column
  // starts and how large its text is.
  addNameAndMoney(addBackAndAvatar());
  // The top-up button does not exist yet at this point, so this call settles the money panel.
  // addTopBarButtons() applies the same rule to the top-up button when it makes it.
  configGameMoneyType();
  addTopBarButtons();
}

void SceneTable::listenToMenu(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
}

SceneTable::NameColumn SceneTable::addBackAndAvatar() {
  const engine::Size bar = topBar->getContentSize();
  MButton* back = MButton::create(std::string(kButtonFolder) + "btn_back_tlmn.txt", kBackTag, false);
  if (back) {
    back->setAnchorPoint(Vec2(0, 0.5f));
    back->setPosition(Vec2(0.6f * back->getWidth(), bar.height / 2));
    listenToMenu(back);
    topBar->addChild(back);
  }
  engine::Sprite* frame = MSprite::create(std::string(kAvatarFolder) + "under_avatar.txt");
  // Used when the back button or the frame could not be made; otherwise the column is derived from
  // the frame below.
  float nameX = 0.3f * bar.width;
  if (frame && back) {
    frame->setScale(0.82f);
    frame->setAnchorPoint(Vec2(0, 0.5f));
    frame->setPosition(back->getRightPosition() + 0.2f * back->getWidth(), bar.height / 2);
    topBar->addChild(frame);
    const std::string avatar =
        std::string(kAvatarFolder) + "avatar" + std::to_string(Common::getInstance()->getAvatarId()) + ".txt";
    if (MButton* ab = MButton::create(avatar, kAvatarTag, false)) {
      // At the frame's left end: the name starts at 0.66 of the frame, and an
      // avatar centred on it would run under the name.
      ab->setAnchorPoint(Vec2(0, 0.5f));
      ab->setPosition(Vec2(0, frame->getContentSize().height / 2));
      listenToMenu(ab);
      frame->addChild(ab);
      avatarButton = ab;
    }
    // The content size does not include the node's scale, so 0.82 is applied by hand. A frame at x
    // = 100 with a picture 200 wide gives 100 + 0.66 * 200 * 0.82 = 208.24.
    nameX = frame->getPositionX() + 0.66f * frame->getContentSize().width * 0.82f;
  }
  const float nameSize = frame ? frame->getContentSize().height * 0.82f / 3.f : bar.height / 3.f;
  return {nameX, nameSize};
}

void SceneTable::addNameAndMoney(NameColumn column) {
  const engine::Size bar = topBar->getContentSize();
  const float nameX = column.x;
  const float nameSize = column.fontSize;
  Common* common = Common::getInstance();
  if (engine::Label* name = MLabel::create(Common::getDisplayNameSubText(common->getDisplayName()), nameSize, false)) {
    name->setAnchorPoint(Vec2(0, 0));
    name->setPosition(nameX, bar.height / 2);
    topBar->addChild(name);
    const std::string idText = formatText(text("TXT_TABLE_ID"), common->getUserId());
    if (engine::Label* id = MLabel::create(idText, nameSize, engine::Color3B::YELLOW, false)) {
      id->setAnchorPoint(Vec2(0, 0));
      // The id hangs just under the name, at 1.05 of its own height, which is why it is made only
      // when the name exists.
      id->setPosition(nameX, name->getPositionY() - 1.05f * id->getContentSize().height);
      topBar->addChild(id);
    }
  }
  if (MButton* moneyPanel = MButton::create("50c999c80dda9d1475c8e52348d86e06/bg_money.txt", kMoneyPanelTag, false)) {
    // Centred on the bar's bottom edge, clear of the id line above it.
    moneyPanel->setAnchorPoint(Vec2(0, 0.5f));
    moneyPanel->setPosition(Vec2(nameX, 0));
    if (engine::Sprite* icon = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/ic_napxu.txt")) {
      icon->setVisible(common->getServerAppVersion() >= 0);
      moneyPanel->addChild(icon);
    }
    listenToMenu(moneyPanel);
    topBar->addChild(moneyPanel);
  }
  if (engine::Sprite* cashPanel = MSprite::create(std::string(kTopFolder) + "showgame_bg_money.txt")) {
    const engine::Size p = cashPanel->getContentSize();
    cashPanel->setAnchorPoint(Vec2(0, 0.5f));
    cashPanel->setPosition(0.5f * bar.width - 0.8f * p.width, bar.height / 2);
    topBar->addChild(cashPanel);
    if (engine::Sprite* icon = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_mon.txt")) {
      icon->setAnchorPoint(Vec2(0.5f, 0.5f));
      // The icon is a child of the bar and not of the panel, so its position starts from the
      // panel's position in the bar.
      icon->setPosition(cashPanel->getPositionX() + 0.8f * icon->getContentSize().width, cashPanel->getPositionY());
      topBar->addChild(icon);
    }
    // The pointer is kept in a member because later money updates change this text in place.
    cashLabel = MLabel::create(Common::numberFormatWithCommas(common->getCash()), 0.7f * p.height, false);
    if (cashLabel) {
      cashLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
      cashLabel->setPosition(0.48f * p.width, 0.4f * p.height);
      cashPanel->addChild(cashLabel);
    }
  }
}

// Right end leftwards: settings, fan page, top-up, events, mail, help.
void SceneTable::addTopBarButtons() {
  const engine::Size bar = topBar->getContentSize();
  struct Right {
    const char* picture;
    int tag;
  };
  const Right right[] = {{"btn_caidat.txt", kSettingTag}, {"btn_fanpage.txt", kFanPageTag},
                         {"btn_dolar.txt", kTopUpTag},    {"btn_event.txt", kEventTag},
                         {"btn_email.txt", kMailTag},     {"btn_help.txt", kHelpTag}};
  float x = 0;
  float settingsWidth = 0;
  // The settings button has to stay first in the list: it fixes the starting x, and its width sets
  // the spacing for the rest. On a bar 1000 wide with a settings button of 50 it stands at 920,
  // and a following button of width 60 at 920 - 60 - 5 = 855.
  for (const Right& r : right) {
    MButton* b = MButton::create(std::string(kButtonFolder) + r.picture, r.tag, false);
    if (!b) continue;
    if (r.tag == kSettingTag) {
      settingsWidth = b->getWidth();
      x = bar.width - 1.6f * settingsWidth;
    } else {
      x -= b->getWidth() + 0.1f * settingsWidth;
    }
    b->setPosition(Vec2(x, bar.height / 2 - b->getHeight() / 2));
    listenToMenu(b);
    topBar->addChild(b);
    if (r.tag == kTopUpTag && Common::getInstance()->getGameMoneyType() == 2) b->setVisible(false);
    if (r.tag == kMailTag) addMailBadge(b);
  }
}

void SceneTable::addMailBadge(MButton* mail) {
  mailBadge = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt");
  if (!mailBadge) return;
  mailBadge->setPosition(mail->getWidth(), mail->getHeight());
  // Stays hidden until a status reply brings a count to show.
  mailBadge->setVisible(false);
  mail->addChild(mailBadge);
  mailBadgeLabel = MLabel::create("", 0.6f * mailBadge->getContentSize().height, false);
  if (mailBadgeLabel) {
    mailBadgeLabel->setPosition(mailBadge->getContentSize().width / 2, mailBadge->getContentSize().height / 2);
    mailBadge->addChild(mailBadgeLabel);
  }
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

  // The order matters from here on: the height of the quick-play button is the measure for the
  // grid's bottom margin, and the strip's height decides where the grid ends at the top.
  const float quickHeight = addPlayButtons();
  const float stripY = visibleHeight - 1.5f * barHeight - (title ? title->getContentSize().height : 0.f);
  const float stripHeight = addTabStrip(stripY);
  // The grid takes what is left between the strip and the buttons. With a screen height of 720, a
  // bar of 80, a title of 20, a strip of 60 and a button of 80, the strip starts at 580 and the
  // grid gets 580 - 60 - 120 = 400, standing at 120.
  addRoomGrid(stripY - stripHeight - 1.5f * quickHeight, 1.5f * quickHeight);
  addAttentionMark();
}

// Returns the height of the quick-play button, the grid's bottom margin.
float SceneTable::addPlayButtons() {
  // Found by tag to scale the bottom margin with the bar's own buttons; without it the margin is
  // 0.
  engine::Node* settings = topBar ? topBar->getChildByTag(kSettingTag) : nullptr;
  const float settingsWidth = settings ? settings->getContentSize().width : 0.f;
  MButton* quick = MButton::create(std::string(kButtonFolder) + "btn_choingay.txt", kQuickPlayTag, false);
  float quickHeight = 0;
  if (quick) {
    quickHeight = quick->getHeight();
    quick->setPosition(MVec2(visibleWidth - 1.2f * quick->getWidth(), 0.24f * settingsWidth));
    listenToMenu(quick);
    addChild(quick);
    // Placed to the left of quick play by that button's width, so it is made only when quick play
    // exists.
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
      // The offsets -1, 0 and 1 put the tabs side by side around the strip's centre, one button
      // width apart.
      b->setPosition(Vec2(s.width / 2 + static_cast<float>(tabs[i].offset) * b->getWidth(), s.height / 2));
      b->setTitleText(tabs[i].title);
      b->setTitleFontSize(0.7f * b->getHeight());
      listenToMenu(b);
      strip->addChild(b);
      // The slot number matches the distance of the tag from the first tab's tag; getTabButton()
      // and pressTab() rely on that.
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
    // On a low screen the bars can use up more than the height, so a negative rest is cut to 0.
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
  // The blinking mark is for accounts that are not verified while cash purchases are enabled. It
  // sits on the avatar's upper right corner, or directly on the layer when there is no avatar
  // button.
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
  // Works because the three tab tags are consecutive; a tag outside them gives null instead of
  // reading past the array.
  const int i = tag - kTabNormalTag;
  return i >= 0 && i < 3 ? tabButtons[i] : nullptr;
}

void SceneTable::configGameMoneyType() {
  if (!topBar) return;
  const int type = Common::getInstance()->getGameMoneyType();
  // Money type 1 hides the gold panel and type 2 hides the top-up button; other types show both.
  // Either child may be absent.
  if (engine::Node* panel = topBar->getChildByTag(kMoneyPanelTag)) panel->setVisible(type != 1);
  if (engine::Node* topUp = topBar->getChildByTag(kTopUpTag)) topUp->setVisible(type != 2);
}

int SceneTable::getHelpZoneTab() const { return roomlist::helpZoneTab(Common::getInstance()->getZoneId()); }

// Starts a list afresh with sort field 2, descending, and the default group. The group is also
// stored as the current tab, so that a reload or a swipe asks for the same one.
void SceneTable::requestRoomType(int type) {
  roomType = type;
  orderByField = 2;
  roomGroupTab = roomGroup;
  roomListSenders().getFilterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomType, 0, -1,
                                                   orderByField, false, roomGroup);
}

// Asks for page 0 of a group with the sort order in force, in contrast to requestRoomType(), which
// resets the sort field.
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
  // Groups count from 1 while tab slots count from 0, so the first tab asks for group 1 and the
  // third for group 3. The grid keeps its old tables until the reply arrives.
  roomGroupTab = index + 1;
  sendFilter(roomGroupTab);
}

void SceneTable::setMessage(bool notEnoughMoney, const std::string& message) {
  if (message.empty()) return;
  // A plain message becomes a toast, while a lack of money gets a box whose click opens the top-up
  // popup.
  if (!notEnoughMoney) {
    showToast(message.c_str(), kMessageToastSeconds);
    return;
  }
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  box->setEvent(std::make_unique<EnoughMoneyOnEventListener>());
  box->setMessageText(message);
  // Added straight to this layer: createScene() calls this method before the layer belongs to any
  // scene.
  addChild(box, kPopupZOrder);
}

void SceneTable::menuCallBack(engine::Ref* sender, TouchEventType type) {
  // These buttons act as soon as the finger goes down. The tables in the grid wait for the
  // release, since a touch there may be the start of a scroll.
  if (type != TouchEventType::BEGAN) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  Common* common = Common::getInstance();
  const RoomListHooks& hooks = roomListHooks();
  switch (node->getTag()) {
    case kBackTag:
      // Only asks to leave. The screen changes in exitZoneResponse() when the server agrees, and
      // nothing is sent while a mini-game is open.
      if (!common->isOpenMinigame()) roomListSenders().getExitZoneMessageFromServer(common->getZoneId());
      break;
    case kQuickPlayTag:
      // Forgets the previously requested room, so a refused quick play is not measured against the
      // entry money of an older choice.
      requestedRoom.reset();
      roomListSenders().getEnterRoomGroupFromServer(common->getZoneId(), -1, common->getGameMoneyType() == 1);
      break;
    case kCreateTag:
      if (PopupCreateRoom* popup = PopupCreateRoom::createPopup(text("CREATE_ROOM_TEXT"), POPUP_TYPE_SMALL, 0))
        BaseScene::showPopup(popup);
      break;
    case kAvatarTag:
      // The tag lets other code see that this popup is open. The rules popup below has one for the
      // same reason: invitations are dropped while it is shown.
      showPopupFrom(hooks.personalInfoPopup, "PERSONAL_INFORMATION", 2, 0, kUserInfoPopupTag);
      break;
    case kSettingTag:
      showPopupFrom(hooks.settingsPopup, "SETTING", 0, 0, -1);
      break;
    case kFanPageTag:
      PlatformServices::openUrl(common->getFanpageUrl());
      break;
    case kTopUpTag:
      showPopupFrom(hooks.topUpPopup, "PURCHASE_MONEY", kit::topUpFrame(kit::TopUpOpener::RoomList), 0, -1);
      break;
    case kEventTag:
      showPopupFrom(hooks.eventPopup, "EVENT_TITLE", 1, 0, -1);
      break;
    case kMailTag:
      showPopupFrom(hooks.mailPopup, "MAIL_TXT_HOME_UPPER", 2, 0, -1);
      break;
    case kHelpTag:
      showPopupFrom(hooks.rulesPopup, "TXT_RULES", 3, getHelpZoneTab(), kRulesPopupTag);
      break;
    case kTabNormalTag:
    case kTabRichTag:
    case kTabVipTag:
      pressTab(node->getTag());
      break;
    default:
      break;
  }
}

void SceneTable::roomCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // The tag is the room's index as the server numbers it, not its place in the list, hence the
  // search.
  const int index = node->getTag();
  for (const BINRoomPlay& room : rooms) {
    if (room.roomindex() == index) {
      // Copied, because the next filter reply replaces the list that the loop reads from.
      selectedRoom = room;
      break;
    }
  }
  requestEnter(selectedRoom);
}

// Used by the grid and by the rows that need no password. The room is remembered before sending so
// that enterRoomResponse() can tell whether a refusal may be a matter of money.
void SceneTable::requestEnter(const BINRoomPlay& room) {
  Common* common = Common::getInstance();
  if (common->isOpenMinigame()) return;
  requestedRoom = room;
  roomListSenders().getEnterRoomMessageFromServer(common->getZoneId(), room.roomindex(), "");
}

void SceneTable::rebuildGrid() {
  if (!roomGrid) return;
  roomGrid->removeAllChildren();
  const int n = static_cast<int>(rooms.size());
  const float V = gridViewSize.width;
  // The inner height follows from the number of tables, and the buttons are placed down from it,
  // so it has to be set before they are.
  const float I = roomlist::gridPages(n) * gridViewSize.height;
  gridInnerSize = engine::Size(V, I);
  roomGrid->setInnerContainerSize(gridInnerSize);
  Common* common = Common::getInstance();
  if (common->getIsReload()) {
    // A reload keeps the user where the grid was, as far as it still goes.
    common->setIsReload(false);
    // The inner container's y runs from this lowest value, the top of the list, up to 0, its end.
    // With a view of 400 and an inner height of 600 the range is -200 to 0: a saved -350 becomes
    // -200 and a saved -100 stays.
    const float lowest = gridViewSize.height - I;
    const float y = std::min(0.f, std::max(lowest, common->getCurrentScrollPosition().y));
    roomGrid->setInnerContainerPosition(Vec2(0, y));
  } else {
    // A list that is not a reload starts at its top; in the same example that is y = -200.
    roomGrid->setInnerContainerPosition(Vec2(0, gridViewSize.height - I));
  }
  for (int i = 0; i < n; ++i) {
    const BINRoomPlay& room = rooms[static_cast<std::size_t>(i)];
    const roomlist::Occupancy occupancy = roomlist::occupancyOf(room);
    // The room index becomes the button's tag, by which roomCallBack() finds the room again.
    MButton* button = MButton::create(roomlist::tablePicture(occupancy), room.roomindex(), false);
    if (!button) continue;
    const float w = button->getWidth();
    const float h = button->getHeight();
    button->setAnchorPoint(Vec2::ZERO);
    button->setPosition(roomlist::tableButtonPosition(i, w, h, V, I));
    button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { roomCallBack(s, t); });
    roomGrid->addChild(button);

    engine::Label* bet = MLabel::create(Common::numberFormat(room.minbet()), 0.35f * h, engine::Color3B::BLACK, false);
    // The table stays usable without its labels: the button is already in the grid and only its
    // texts are left out.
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
    // The seat line is shown whole or not at all, because each part is placed by the width of the
    // others.
    if (!icon || !entering || !size) continue;
    const float iconW = icon->getContentSize().width;
    // The extra half icon width is the space between icon and text. With an icon of 20 and texts
    // of 10 and 20 the line is 60 wide; on a button of 200 it starts at 70, the texts at 100 and
    // 110, and it ends at 130.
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
  // rebuildGrid() reads this flag together with the scroll position saved above and clears it, so
  // both have to be set before the request goes out.
  common->setIsReload(true);
  sendFilter(roomGroupTab);
}

bool SceneTable::isRefreshRoom() const { return Common::getInstance()->getIsReload(); }

void SceneTable::setMailBadge() {
  if (!mailBadge) return;
  // An empty text from badgeText() means there is nothing to show and hides the badge; the label
  // then keeps its old text out of sight.
  const std::string count = badgeText(unreadMailCount);
  mailBadge->setVisible(!count.empty());
  if (mailBadgeLabel && !count.empty()) mailBadgeLabel->setString(count);
}

void SceneTable::showNumberNewMail() {
  if (!getChildByTag(kUserInfoPopupTag)) return;
  --unreadMailCount;
  setMailBadge();
}

// ------------------------------------------------------------ list rows ----

namespace {
constexpr const char* kMiniFolder = "bb67766e4be5b9df88cdb2b5ada2b0b4/";
std::string cellPicture(bool selected) {
  return std::string(roomlist::kTableFolder) +
         (selected ? "sprite_cell_content_table_selected.txt" : "sprite_cell_content_table.txt");
}
}  // namespace

ItemCell* ItemCell::create(const BINRoomPlay& room, const engine::Size& size) {
  auto* cell = new ItemCell();
  // After a successful init the cell is handed to the engine's autorelease handling, so the caller
  // keeps it alive by adding it to a parent.
  if (!engine::autoreleaseIfInitialised(cell, cell->init())) return nullptr;
  cell->setContentSize(size);
  const float w = size.width;
  const float h = size.height;
  const float font = 0.4f * h;
  // Centres a node vertically at a given x and ignores null, so a picture that fails to load
  // leaves a gap and the other columns stay in place.
  auto place = [cell, h](engine::Node* node, float x) {
    if (!node) return;
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(x, h / 2);
    cell->addChild(node);
  };
  // Room numbers are shown from 1: index 0 reads "1". The index is widened before the addition so
  // that the largest int does not overflow.
  cell->number = MLabel::create(std::to_string(static_cast<long long>(room.roomindex()) + 1), font, false);
  place(cell->number, 0.08f * w);
  if (room.passwordrequired()) {
    cell->lock = MSprite::create(std::string(kMiniFolder) + "icon_lock_mini.txt");
    place(cell->lock, 0.15f * w);
  }
  cell->currency = MSprite::create(std::string(kMiniFolder) + (room.viproom() ? "sprite_zup_mini.txt" : "sprite_xu_mini.txt"));
  place(cell->currency, 0.25f * w);
  cell->bet = MLabel::create(Common::convertIntToMoneyView100k(room.minbet()), font, false);
  place(cell->bet, 0.35f * w);

  // Capacity 0 has no share to show: the bar stays empty and the table
  // counts as having seats free.
  const int capacity = room.roomcapacity();
  const int entering = room.enteringplayer();
  // Integer division makes this a test for a full table: 3 / 4 is 0 and 4 / 4 is 1. The capacity
  // check comes first and prevents a division by zero.
  const bool playing = capacity > 0 && entering / capacity >= 1;
  engine::Sprite* bar = MSprite::create(std::string(kMiniFolder) + "under_progressbar.txt");
  place(bar, 0.62f * w);
  if (bar) {
    cell->barFill = MSprite::create(std::string(kMiniFolder) + "inside_progressbar.txt");
    if (cell->barFill) {
      // The share is cut to the range from 0 to 1, so 3 of 4 fills 0.75 of the bar and 5 of 4 does
      // not run past its end.
      const float share = capacity > 0 ? std::min(1.f, std::max(0.f, static_cast<float>(entering) / capacity)) : 0.f;
      // Anchored at the left corner so that scaling makes the fill grow to the right from the
      // bar's start.
      cell->barFill->setAnchorPoint(Vec2(0, 0));
      cell->barFill->setScaleX(share);
      bar->addChild(cell->barFill);
    }
  }
  cell->status = MLabel::create(text(playing ? "CELL_STATUS_PLAYING" : "CELL_STATUS_MIS_SLOT"), 0.8f * font, false);
  place(cell->status, 0.62f * w);
  cell->players = MLabel::create(std::to_string(entering) + "/" + std::to_string(capacity), font, false);
  place(cell->players, 0.86f * w);
  return cell;
}

engine::Size SceneTable::cellSizeForTable(TableView*) {
  float height = 0;
  // The picture is loaded just to read its height; if that fails the row height is 0.
  if (engine::Sprite* picture = MSprite::create(cellPicture(false))) height = picture->getContentSize().height;
  return engine::Size(0.9f * visibleWidth, height);
}

SceneTable::TableViewCell* SceneTable::tableCellAtIndex(TableView* table, ssize_t idx) {
  TableViewCell* cell = table ? table->dequeueCell() : nullptr;
  if (!cell) cell = TableViewCell::create();
  if (!cell) return nullptr;
  // A reused cell still carries the row it showed before, so its content is removed before the new
  // row goes in.
  cell->removeAllChildren();
  // An index outside the list gives a blank cell instead of null, so the table view still has
  // something to place.
  if (idx < 0 || static_cast<std::size_t>(idx) >= rooms.size()) return cell;
  const engine::Size size = cellSizeForTable(table);
  if (engine::Sprite* background = MSprite::create(cellPicture(false))) {
    background->setAnchorPoint(Vec2::ZERO);
    // The tag is how the highlight handlers find the background again to swap its texture.
    cell->addChild(background, 0, kCellBackgroundTag);
  }
  if (ItemCell* item = ItemCell::create(rooms[static_cast<std::size_t>(idx)], size)) {
    cell->addChild(item, 1, kCellItemTag);
  }
  return cell;
}

ssize_t SceneTable::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(rooms.size()); }

void SceneTable::tableCellTouched(TableView*, TableViewCell* cell) {
  if (!cell) return;
  const ssize_t idx = cell->getIdx();
  if (idx < 0 || static_cast<std::size_t>(idx) >= rooms.size()) return;
  selectedRoom = rooms[static_cast<std::size_t>(idx)];
  // A room with a password is not requested here: the popup is given the room index and takes
  // over.
  if (!selectedRoom.passwordrequired()) {
    requestEnter(selectedRoom);
    return;
  }
  // The tag check keeps repeated touches from stacking password popups.
  if (Common::getInstance()->isOpenMinigame() || getChildByTag(kPasswordPopupTag)) return;
  if (PasswordPopup* popup = PasswordPopup::create(selectedRoom.roomindex())) {
    addChild(popup, kPopupZOrder, kPasswordPopupTag);
    popup->appear();
  }
}

void SceneTable::tableCellHighlight(TableView*, TableViewCell* cell) {
  if (!cell) return;
  if (auto* background = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kCellBackgroundTag)))
    MSprite::loadEnryptTexture(background, cellPicture(true));
}

void SceneTable::tableCellUnhighlight(TableView*, TableViewCell* cell) {
  if (!cell) return;
  if (auto* background = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kCellBackgroundTag)))
    MSprite::loadEnryptTexture(background, cellPicture(false));
}

// ---------------------------------------------------------- swipe paging ----

bool SceneTable::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (touch) touchStart = touch->getLocation();
  // Returning true claims the touch; otherwise the engine would not deliver its end, where the
  // swipe is judged.
  return true;
}

void SceneTable::onTouchMoved(engine::Touch*, engine::Event*) {}

void SceneTable::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (!touch) return;
  const float dx = touch->getLocation().x - touchStart.x;
  // Shorter movements count as taps or jitter. The limit is a share of the screen width, so it
  // scales with the display.
  if (std::fabs(dx) <= kSwipeShare * visibleWidth) return;
  // Leftwards shows the next page, rightwards the one before.
  if (dx < 0) {
    ++page;
  } else if (page > 0) {
    --page;
  } else {
    // On the first page a swipe to the right has nowhere to go, and no request is sent.
    return;
  }
  // Keeps room type, sort order and tab and changes only the page: from page 2 a swipe to the left
  // asks for page 3.
  roomListSenders().getFilterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomType, page, -1,
                                                   orderByField, ascending, roomGroupTab);
}

void SceneTable::onTouchCancelled(engine::Touch*, engine::Event*) {}

// ---------------------------------------------------------------- polls ----

void SceneTable::update(float dt) {
  // The handlers below return at once when their reply has not arrived. One that opens a table
  // stops later calls of update(), but the remaining handlers of the current pass still run.
  BaseScene::update(dt);
  getHeadLineResponse();
  userStatusResponse();
  enterZoneResponse();
  filterRoomResponse();
  enterRoomResponse(message_type::kEnterRoom);
  // The quick-play reply seats the user the same way.
  enterRoomResponse(message_type::kEnterRoomGroup);
  createRoomResponse();
  handleCommon(message_type::kExitRoom);
  jarResponse();
  inviteToRoomResponseHandler();
  replyToInviteResponse();
  exitZoneResponse();
  handleCommon(message_type::kTurn);
  handleCommon(message_type::kBet);
  updateMoneyResponse();
  handleCommon(message_type::kStartMatch);
  handleCommon(message_type::kMatchBegin);
  handleCommon(message_type::kMatchEnd);
  handleCommon(message_type::kInstantMessage);
  handleCommon(message_type::kInstantMessageHistory);
}

void SceneTable::resetTableResponse() {
  auto reply = takeReply<BINKillRoomResponse>(message_type::kKillRoom);
  if (!reply) return;
  if (reply->responsecode()) {
    // Success shows the fixed text and not the server's; the server's message is used when the
    // request was refused.
    showToast(kResetTableText, kMessageToastSeconds);
  } else if (!reply->message().empty()) {
    showToast(reply->message().c_str(), kMessageToastSeconds);
  }
}

void SceneTable::instantMessageResponse() { handleCommon(message_type::kInstantMessage); }

// Handles replies for which this screen has no logic of its own: it shows their message and, if
// they belong to a mini-game, forwards them. The overlay gets a borrowed pointer, valid until this
// method returns.
void SceneTable::handleCommon(int typeId) {
  ReplyPtr reply = Common::getInstance()->takeEvent(typeId);
  if (!reply) return;
  const std::string message = messageOf(*reply);
  if (!message.empty()) showToast(message.c_str(), kMessageToastSeconds);
  if (typeId == message_type::kTurn) engine::log("turn response: %s", reply->DebugString().c_str());
  int zone = 0;
  if (!zoneOf(*reply, &zone)) return;
  if (typeId == message_type::kInstantMessage) {
    // Chat is forwarded whenever it comes from a zone other than the current one, without the
    // mini-game test used for the other types.
    if (zone != Common::getInstance()->getZoneId()) handlerMessageMiniGame(zone, reply.get(), typeId);
    return;
  }
  if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, reply.get(), typeId);
}

void SceneTable::userStatusResponse() {
  auto reply = takeReply<BINUserStatusResponse>(message_type::kUserStatus);
  if (!reply) return;
  // The count is taken from a successful reply only, but a message is shown in either case.
  if (reply->responsecode()) {
    unreadMailCount = reply->unreadmailcount();
    setMailBadge();
  }
  if (reply->has_message() && !reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

void SceneTable::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(message_type::kEnterZone);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  // A refused mini-game must not remain noted as the open one, so its zone id is reset.
  if (Common::inMiniGame(reply->zoneid()) && !reply->responsecode())
    Common::getInstance()->setMiniGameZoneId(-1);
}

void SceneTable::filterRoomResponse() {
  auto reply = takeReply<BINFilterRoomResponse>(message_type::kFilterRoom);
  // A refused filter leaves the list and the grid as they were.
  if (!reply || !reply->responsecode()) return;
  // An empty reply empties the grid: the tables of the previous tab must
  // not stand under the new one.
  rooms.assign(reply->roomplays().begin(), reply->roomplays().end());
  rebuildGrid();
}

// The listener attached here opens the top-up popup when the box is clicked, so this box is for
// refusals where paying in may help.
void SceneTable::showRoomMoneyPrompt(const std::string& message) {
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  box->setEvent(std::make_unique<EnoughMoneyOnEventListener>());
  box->showPopup(message);
}

void SceneTable::showNoTable() { showToast(text("MSG_COMING").c_str(), kMessageToastSeconds); }

void SceneTable::openTable(const roomlist::TableEntry& entry) {
  const int zone = Common::getInstance()->getZoneId();
  const auto& scenes = appRegistry().tableScenes;
  const auto found = scenes.find(zone);
  // Three things can stand in the way: a zone without an entry, no factory registered for it, or a
  // registered but empty one. All end in the same notice, and the user stays on this screen.
  if (!entry.known || found == scenes.end() || !found->second) {
    engine::log("room list: no table scene for zone %d", zone);
    showNoTable();
    return;
  }
  // The table takes the bubble over; it comes back here if no table is made.
  const RoomListHooks& hooks = roomListHooks();
  engine::Node* bubble = hooks.bubble ? hooks.bubble() : nullptr;
  if (bubble && bubble->getParent() == this) {
    // Detaching gives up the parent's hold on the bubble. The extra reference keeps it alive until
    // the new table, or this layer again, has taken it.
    bubble->retain();
    bubble->removeFromParentAndCleanup(false);
  } else {
    // A bubble that hangs elsewhere is not this layer's to move, and null skips the steps that
    // would restore and release it.
    bubble = nullptr;
  }
  TableSceneArgs args = entry.args;
  args.cardRemainingCount = entry.cardRemainingCount;
  // The factory gets a copy of the arguments, but the reply pointer inside still refers to the
  // caller's reply.
  engine::Scene* table = found->second(args);
  if (bubble) {
    // The parent check matters because a factory may have adopted the bubble before it failed.
    if (!table && !bubble->getParent()) addChild(bubble, kBubbleZOrder);
    // Balances the retain() above on both paths, with or without a table.
    bubble->release();
  }
  if (!table) {
    engine::log("room list: the table of zone %d could not be made", zone);
    showNoTable();
    return;
  }
  owner = entry.args.createRoom;
  // During the fade this scene still exists; if it kept polling it could take replies meant for
  // the table.
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kSceneFadeSeconds, table));
}

void SceneTable::enterRoomResponse(int typeId) {
  auto reply = takeReply<BINEnterRoomResponse>(typeId);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_zoneid()) return;
  Common* common = Common::getInstance();
  // A reply for another zone does not seat the user here: a mini-game's is forwarded and any other
  // is dropped.
  if (reply->zoneid() != common->getZoneId()) {
    if (Common::inMiniGame(reply->zoneid())) handlerMessageMiniGame(reply->zoneid(), reply.get(), typeId);
    return;
  }
  if (!reply->responsecode()) {
    // The room the user asked for, or the one the server names; quick play
    // asks for no particular room.
    std::optional<BINRoomPlay> room = requestedRoom;
    if (reply->has_roomplay()) room = reply->roomplay();
    // The message has already been shown as a toast; the box with the top-up comes on top only
    // when the room is known and the money falls short.
    if (room && roomlist::offersTopUp(common->isEnabledPurchaseCash(), *room, common->getCash(), common->getGold()))
      showRoomMoneyPrompt(reply->message());
    return;
  }
  // Stored before the table is built, so the owner is already known when the factory runs.
  common->setOwnerUserId(reply->owneruserid());
  if (!reply->has_roomplay()) return;
  std::vector<BINPlayer> playing(reply->playingplayers().begin(), reply->playingplayers().end());
  std::vector<BINPlayer> waiting(reply->waitingplayers().begin(), reply->waitingplayers().end());
  // Entering a table the user owns is treated like having created it.
  const bool createRoom = common->getUserId() == reply->owneruserid();
  openTable(roomlist::entryFromEnterRoom(reply->zoneid(), *reply, createRoom, getEnableDisplayRoomList(),
                                         std::move(playing), std::move(waiting)));
}

void SceneTable::createRoomResponse() {
  auto reply = takeReply<BINCreateRoomResponse>(message_type::kCreateRoom);
  if (!reply) return;
  if (!reply->responsecode()) {
    showRoomMoneyPrompt(reply->message());
    return;
  }
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_roomplay()) return;
  // Whoever creates a table owns it, so the owner is read from the player record in the reply.
  Common::getInstance()->setOwnerUserId(reply->myplayer().userid());
  openTable(roomlist::entryFromCreateRoom(Common::getInstance()->getZoneId(), *reply, getEnableDisplayRoomList()));
}

void SceneTable::jarResponse() {
  auto reply = takeReply<BINJarResponse>(message_type::kJar);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->responsecode()) return;
  // Each overlay hears of the reply once, however many entries it has.
  std::set<int> routed;
  for (const auto& info : reply->jarinfo()) {
    const int zone = static_cast<int>(info.gameid());
    // The id is wider than an int. Converting back and comparing catches values that do not fit:
    // 4294967297 would typically narrow to 1 and be taken for zone 1.
    if (static_cast<std::int64_t>(zone) != info.gameid() || !Common::inMiniGame(zone)) continue;
    // insert() reports true only for a zone not yet in the set, so a second entry for the same
    // game is skipped.
    if (routed.insert(zone).second) handlerMessageMiniGame(zone, reply.get(), message_type::kJar);
  }
}

void SceneTable::inviteToRoomResponseHandler() {
  auto reply = takeReply<BINInviteToRoomResponse>(message_type::kInviteToRoom);
  if (!reply) return;
  Common* common = Common::getInstance();
  if (!reply->responsecode()) {
    if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
    return;
  }
  // No room, nothing to answer for.
  if (!reply->has_roomplay()) return;
  // A dropped invitation leaves any open confirmation alone.
  if (common->getDenyAll() || getChildByTag(kRulesPopupTag) || common->isOpenMinigame()) return;
  const BINRoomPlay& room = reply->roomplay();
  const std::string currency = room.viproom() ? common->getCashMoneyName() : common->getGoldMoneyName();
  const std::string message = formatText(text("TXT_INVITE"), reply->inviterusername(), common->getTitleGame(),
                                         static_cast<long long>(room.roomindex()) + 1, room.minbet(), currency);
  // Any earlier confirmation goes first, so that a new invitation takes its place instead of lying
  // on top of it.
  BaseScene::dissmissPopupConfirm();
  auto* dialog = NodeConfirm<BINRoomPlay>::create(this, text("TXT_TABLE_MOICHOI"), message);
  if (!dialog) return;
  // The room is copied into the dialog because the reply is gone once this method returns. It
  // comes back as the argument of onEvent().
  dialog->value = room;
  dialog->setType(3);
  dialog->showDlg(true);
}

void SceneTable::onEvent(int code, BINRoomPlay room) {
  if (code == OnEvenListener<BINRoomPlay>::eventCodes[0]) {
    // An accepted invitation counts as a request for that room, so a refusal for lack of money can
    // lead to the top-up offer here too.
    requestedRoom = room;
    roomListSenders().getRelyInviteFromServer(Common::getInstance()->getZoneId(), room.roomindex(), true);
  } else if (code == OnEvenListener<BINRoomPlay>::eventCodes[12]) {
    // From now on inviteToRoomResponseHandler() drops invitations without asking. Codes other than
    // these two have no effect.
    Common::getInstance()->setDenyAll(true);
  }
}

void SceneTable::replyToInviteResponse() {
  ReplyPtr reply = Common::getInstance()->takeEvent(message_type::kRelyInvitation);
  if (!reply) return;
  const std::string message = messageOf(*reply);
  if (!message.empty()) showToast(message.c_str(), kMessageToastSeconds);
}

void SceneTable::exitZoneResponse() {
  auto reply = takeReply<BINExitZoneResponse>(message_type::kExitZone);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_zoneid()) return;
  // Leaving a mini-game concerns its overlay alone; this screen and its zone stay as they are.
  if (Common::inMiniGame(reply->zoneid())) {
    handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kExitZone);
    return;
  }
  if (!reply->responsecode()) return;
  Common* common = Common::getInstance();
  common->setZoneId(-1);
  // Stops the polling before the scene is replaced, so that replies arriving from here on are left
  // for the lobby.
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  const RoomListHooks& hooks = roomListHooks();
  if (hooks.bubble) {
    // Here the bubble is removed with cleanup, which stops its actions, in contrast to the move
    // between scenes, where it has to go on running.
    if (engine::Node* bubble = hooks.bubble()) bubble->removeFromParentAndCleanup(true);
  }
  common->clearMiniGame();
  if (hooks.lobbyScene) {
    if (engine::Scene* lobby = hooks.lobbyScene()) engine::Director::getInstance()->replaceScene(lobby);
  }
}

void SceneTable::updateMoneyResponse() {
  auto reply = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  routeMoneyUpdate(
      *reply, Common::getInstance()->getUserId(), this,
      [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kUpdateMoney); },
      [this](bool isCash, std::int64_t balance) {
        // The bar has a label for cash only, so a new gold balance changes nothing on this screen.
        if (isCash && cashLabel) cashLabel->setString(Common::numberFormatWithCommas(balance));
      });
}

void SceneTable::onEventMoneyMiniGame(bool isCash, long long money) {
  if (isCash && cashLabel) cashLabel->setString(Common::numberFormatWithCommas(money));
}

void SceneTable::onEventIconMiniGame(int zone) {
  const std::vector<int> enabled = Common::getInstance()->getEnableGameIds();
  // A tap on a game that is not among the enabled ones gets a notice and sends nothing; otherwise
  // the answer to the request arrives in enterZoneResponse().
  if (std::find(enabled.begin(), enabled.end(), zone) != enabled.end()) {
    roomListSenders().getEnterZoneMessageFromServer(zone);
  } else {
    showToast(text("MSG_COMING").c_str(), 3.f);
  }
}
