// The table base: seats and their places, the chat, and the replies that
// are the same at every table.
#include "PlayScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "AppRegistry.h"
#include "ChatBubblePlace.h"
#include "MChat.h"
#include "TextBox.h"
#include "Card.h"
#include "Common.h"
#include "MNotify.h"
#include "PlaySceneHooks.h"
#include "PlaySceneShared.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PictureSizes.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "friend.pb.h"
#include "instant_message.pb.h"
#include "invite_to_play.pb.h"
#include "lock_room.pb.h"
#include "send_text_emoticon.pb.h"

using namespace playscene;

namespace {

// Live messages and history entries both pass through here, so they are stored in the same form.
table::ChatLine chatLine(int emoticon, std::string text, std::int64_t sender, std::string name, std::string colour) {
  table::ChatLine l;
  l.textEmoticonId = emoticon;
  l.text = std::move(text);
  l.senderUserId = sender;
  l.senderName = std::move(name);
  l.colorCode = std::move(colour);
  return l;
}

ItemChat chatItem(const table::ChatLine& line) {
  ItemChat item;
  item.setEmoticonId(line.textEmoticonId);
  item.setMessageChat(line.text);
  item.setSenderUserId(line.senderUserId);
  item.setSenderUserName(line.senderName);
  item.setColorCode(line.colorCode);
  return item;
}

std::vector<ItemChat> chatItems(const std::vector<table::ChatLine>& lines) {
  std::vector<ItemChat> items;
  items.reserve(lines.size());
  for (const table::ChatLine& l : lines) items.push_back(chatItem(l));
  return items;
}

}  // namespace

// The hooks are built at the first call and shared by all tables. resetPlaySceneHooks assigns over
// the same object, so a reference taken earlier stays valid but then shows the default hooks.
PlaySceneHooks& playSceneHooks() {
  static PlaySceneHooks hooks;
  return hooks;
}

void resetPlaySceneHooks() { playSceneHooks() = PlaySceneHooks(); }

std::int64_t PlayScene::me() { return Common::getInstance()->getUserId(); }

int PlayScene::roomIndex = 0;
std::string PlayScene::screenshotPathFormat = "/sdcard/screenshot_%lld.png";
// Empty until it is set; enterZoneResponse then logs and stays at the table instead of calling it.
std::function<engine::Scene*(bool, int, bool, const std::string&)> PlayScene::roomListScene;

PlayScene::~PlayScene() = default;

// The state lives outside the table object, which lets this be static. exitRoomResponse sets it
// when the exit has to wait for the end of the match and clears it when the user leaves at once.
bool PlayScene::isExitRegistered() { return tableExitState().checkExitRoom; }

bool PlayScene::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(PLAY_SCENE);
  // The capacity follows from the zone id already stored in Common, so the zone must be set before
  // a table is initialised. seatOfTableIndex depends on it.
  initCapacitySize();
  scheduleUpdate();
  return true;
}

void PlayScene::initCapacitySize() { capacity = table::capacityOfZone(Common::getInstance()->getZoneId()); }

// A null reply drops the one kept so far.
void PlayScene::setEnterRoomResponse(const BINEnterRoomResponse* reply) {
  if (!reply) {
    enterRoomResponse.reset();
    return;
  }
  enterRoomResponse = keepCopy(kEnterRoom, *reply);
}

int PlayScene::seatOfTableIndex(int tableIndex) const {
  return table::seatOfTableIndex(tableIndex, myTableIndex, capacity);
}

// Returns null for a user without a seat, such as the sender of a chat line who is not at the
// table, so callers must check. Empty entries in the list are skipped.
Avatar* PlayScene::findAvatarOfPlayer(std::int64_t userId) {
  for (Avatar* a : avatars) {
    if (a && a->getUserId() == userId) return a;
  }
  return nullptr;
}

float PlayScene::cardWidth() { return visibleSize.width / 12; }

float PlayScene::posYCard() { return visibleOrigin.y + cardWidth() * Card::kHeightRatio * 0.58f; }

engine::Vec2 PlayScene::getPositionAvatar(int seat) {
  table::SeatFrame f;
  if (tablePicture) {
    f.table = tablePicture->getBoundingBox();
  }
  f.visibleOrigin = visibleOrigin;
  f.visibleSize = visibleSize;
  // Calls the virtual method, so a table with wider cards gets its seat positions worked out from
  // its own card width. Without a table picture the frame keeps its default table box.
  f.cardWidth = cardWidth();
  f.seatPicture = engine::PictureSizes::getInstance().sizeOf(Avatar::picturePath(0));
  return table::seatPosition(Common::getInstance()->getZoneId(), seat, f);
}

void PlayScene::showMessage(const std::string& message, float seconds) {
  // The reply handlers pass their message on unchecked, so the test for an empty text is made here
  // once for them.
  if (!message.empty()) showToast(message.c_str(), seconds);
}

void PlayScene::setPositionPlayer(Player& player) {
  const int seat = seatOfTableIndex(player.getTableIndex());
  // A table index outside the table has no seat, so no avatar is made for it.
  if (seat < 0) return;
  Avatar* avatar = Avatar::create();
  if (!avatar) return;
  avatar->setIsCash(true);
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  char money[32];
  std::snprintf(money, sizeof money, "%lld $", static_cast<long long>(player.getMoney(vipRoom)));
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex, false);
  avatar->setPosition(getPositionAvatar(seat));
  avatar->loadCardCover(cardWidth() * 0.8f, seat, 0, false);
  // Seat 0 gets a cover like the others, but it is hidden straight away.
  if (seat == 0) avatar->hideCardCover();
  avatar->setNumberCard(0);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
}

void PlayScene::openChat(bool withEmoticons) {
  // The history is requested only while none was loaded and no line has come in. The answer
  // arrives in a later poll, and chatHistoryResponse then fills the popup that is already open.
  if (!chatHistoryLoaded && chatHistory.empty()) table::senders().getInstantMessageHistoryRequest(kChatScope);
  if (getChildByTag(kChatPopupTag)) return;
  const PlaySceneHooks& hooks = playSceneHooks();
  // The hook may be unset or return nothing; both cases end in the log line below and leave the
  // table unchanged.
  ChatPanel* popup = hooks.chatPopup ? hooks.chatPopup(kChatScope, chatItems(chatHistory.lines())) : nullptr;
  engine::Node* node = popup ? popup->chatNode() : nullptr;
  if (!node) {
    engine::log("chat popup not available at this table");
    return;
  }
  addChild(node, kPopupZOrder, kChatPopupTag);
  popup->appear();
  if (withEmoticons) popup->showDefaultEmoticonChat();
}

// Null when there is no child with the tag, and also when that child is not a ChatPanel.
ChatPanel* PlayScene::openChatPopup() const { return dynamic_cast<ChatPanel*>(getChildByTag(kChatPopupTag)); }

// --- polls ---

void PlayScene::update(float dt) {
  BaseScene::update(dt);
  // This poll may replace the scene, yet the polls after it still run in the same update, so they
  // must cope with a table that is being left.
  enterZoneResponse();
  getHeadLineResponse();
  chatResponse();
  chatHistoryResponse();
  lockRoomResponse();
  enterRoomResponseOfMiniGame();
  viewUserInfoResponse();
  textEmoticonResponse();
  invitationAnswerResponse();
  // Runs after enterZoneResponse, so the answer to the zone request sent on leaving is taken in a
  // later update at the earliest.
  exitRoomResponse();
  jarResponse();
  exitZoneResponse();
}

void PlayScene::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(kEnterZone);
  if (!reply || !reply->has_zoneid()) return;
  Common* common = Common::getInstance();
  const int zone = reply->zoneid();
  // A mini-game's reply does not touch the table's zone or scene. A refusal resets the mini-game
  // zone to -1, and a success needs nothing here.
  if (Common::inMiniGame(zone)) {
    if (!reply->responsecode()) common->setMiniGameZoneId(-1);
    return;
  }
  if (!reply->responsecode()) return;
  // Room type and zone are stored even when the user then stays at the table.
  common->setRequestRoomType(reply->defaultroomtypeload());
  common->setZoneId(zone);
  // After a confirmed exit the user has left the table; a reply without the
  // display flag must not keep him on it.
  if (!(reply->has_enabledisplayroomlist() && reply->enabledisplayroomlist()) && !leftTable) return;
  common->setGoldRoomList({reply->goldroomconfigs().begin(), reply->goldroomconfigs().end()});
  common->setCashRoomList({reply->cashroomconfigs().begin(), reply->cashroomconfigs().end()});
  engine::Scene* list =
      roomListScene ? roomListScene(displayRoomList, common->getRequestRoomType(), notEnoughMoney, exitMessage) : nullptr;
  if (!list) {
    engine::log("no room list to return to");
    return;
  }
  // The room list may have taken the bubble already; otherwise it leaves
  // with the table.
  leaveBubble();
  // Done once the new scene exists, so a table that could not leave goes on polling, while one
  // that leaves takes no more replies in later frames.
  unscheduleUpdate();
  engine::Director::getInstance()->replaceScene(list);
}

void PlayScene::chatResponse() {
  auto reply = takeReply<BINInstantMessageResponse>(kChat);
  if (!reply) return;
  showMessage(reply->message());
  // The message has been shown by now, so a reply of another zone still gets its toast before the
  // mini-game router takes it.
  if (routedElsewhere(reply.get(), kChat)) return;
  if (!reply->responsecode() || !reply->has_scope() || reply->scope() != kChatScope || !reply->has_roomindex()) return;
  if (reply->roomindex() != roomIndex) return;
  const std::string text = reply->instantmessage();
  const std::int64_t sender = reply->senderuserid();
  if (Avatar* seat = findAvatarOfPlayer(sender)) {
    showMessageChat(reply->textemoticonid(), text.c_str(), seat, kChatBubbleSeconds);
    // Emoticon id 0 marks a plain text line; its bubble alone is moved and watched.
    if (reply->textemoticonid() == 0) placeChatBubble(seat);
  }
  // The line is kept even when its sender has no seat and no bubble was shown.
  chatHistory.append(chatLine(reply->textemoticonid(), text, sender, reply->senderusername(), reply->colorcode()));
  if (ChatPanel* popup = openChatPopup()) {
    popup->showHistoryChat(chatItem(chatHistory.lines().back()), static_cast<int>(chatHistory.size()));
  }
}

std::vector<engine::Rect> PlayScene::bubbleObstacles(const MChat* bubble, const Avatar* seat) const {
  std::vector<engine::Rect> obstacles = table::sliderPanels(this);
  for (const engine::Rect& r : table::cardsAndButtons(this)) obstacles.push_back(r);
  for (const engine::Rect& r : table::shownPieces(this, bubble)) obstacles.push_back(r);
  // The speaker's own seat is left out because the bubble belongs beside it; bubbleSpot gets that
  // box separately.
  for (Avatar* other : avatars) {
    if (other && other != seat && other->isVisible()) obstacles.push_back(table::drawnBox(other));
  }
  return obstacles;
}

void PlayScene::placeChatBubble(Avatar* seat) {
  MChat* bubble = nullptr;
  // Expects the bubble to have been added to the table just before, as chatResponse does with
  // showMessageChat. With several on show the last child wins.
  for (engine::Node* child : getChildren()) {
    if (auto* b = dynamic_cast<MChat*>(child)) bubble = b;  // the newest
  }
  if (!bubble || !bubble->getBackground() || !bubble->getParent()) return;
  placeChatBubble(bubble, seat);
  chatBubbles.emplace_back(bubble, seat);
  // After every scene's own replies of the frame, which may open a panel
  // or raise a figure where the bubble is.
  if (!isScheduled(kBubbleWatchKey)) schedule([this](float) { keepChatBubblesClear(); }, 0.f, kBubbleWatchKey);
}

void PlayScene::placeChatBubble(MChat* bubble, Avatar* seat) {
  const std::vector<engine::Rect> obstacles = bubbleObstacles(bubble, seat);
  engine::Director* director = engine::Director::getInstance();
  const engine::Rect view(director->getVisibleOrigin(), director->getVisibleSize());
  const engine::Rect seatBox = table::drawnBox(seat);
  // Where the whole line covers something, a narrower box (more lines)
  // may find a free place.
  bubble->wrapAt(bubble->firstWrapWidth());
  // Measured after wrapping at the first width again, so a bubble narrowed by an earlier placing
  // starts over from its full width.
  const float full = bubble->getLabelMessage() ? bubble->getLabelMessage()->getContentSize().width : 0.f;
  float bestWidth = full;
  table::BubbleSpot best{engine::Vec2(0, 0), -1};
  // Tries the full width, then three quarters, then half: a text 400 wide is tried at 400, 300 and
  // 200. A width replaces the best one only if it covers less, so on a tie the wider box stays:
  // covers of 50, 20 and 20 choose 300. A spot that covers nothing ends the search.
  for (float share : {1.f, 0.75f, 0.5f}) {
    bubble->wrapAt(share * full);
    const table::BubbleSpot spot =
        table::bubbleSpot(table::drawnBox(bubble->getBackground()), seatBox, obstacles, view, MChat::kShakeReach);
    if (best.cover < 0 || spot.cover < best.cover) {
      best = spot;
      bestWidth = share * full;
    }
    if (spot.cover == 0) break;
  }
  // The loop leaves the bubble at the width tried last, which need not be the best. It is wrapped
  // again, and the move is worked out anew from the box as it is now drawn.
  bubble->wrapAt(bestWidth);
  const engine::Vec2 move =
      table::bubbleSpot(table::drawnBox(bubble->getBackground()), seatBox, obstacles, view, MChat::kShakeReach).move;
  // The move is added in world coordinates and the sum converted back, so that it holds when the
  // table itself is shifted or scaled.
  const engine::Vec2 world = getParent() ? convertToWorldSpace(bubble->getPosition()) : bubble->getPosition();
  bubble->setPosition(convertToNodeSpace(world + move));
}

void PlayScene::keepChatBubblesClear() {
  // With nothing left to watch, the task ends itself; the next text bubble schedules it again.
  if (chatBubbles.empty()) {
    unschedule(kBubbleWatchKey);
    return;
  }
  // Only bubbles still on the table are looked at through their pointers.
  const auto& children = getChildren();
  std::vector<std::pair<MChat*, Avatar*>> live;
  for (const auto& [bubble, seat] : chatBubbles) {
    const bool shown = std::find(children.begin(), children.end(), bubble) != children.end();
    // A bubble whose speaker has left is no longer watched, since its seat pointer may not be used
    // any more. The bubble itself is not removed here.
    const bool seated = std::find(avatars.begin(), avatars.end(), seat) != avatars.end();
    if (shown && seated) live.emplace_back(bubble, seat);
  }
  chatBubbles.swap(live);
  for (const auto& [bubble, seat] : chatBubbles) {
    engine::Node* box = bubble->getBackground();
    // Moving it while it shakes would leave it off its place.
    if (!box || box->getActionByTag(kit::detail::kShakeActionTag)) continue;
    // Something came onto or over it since: it moves away.
    if (table::coverOf(table::drawnBox(box), table::drawnBox(seat), bubbleObstacles(bubble, seat)) > 0) {
      // This form leaves chatBubbles alone. The one taking just a seat appends to that list, which
      // would break the loop running over it.
      placeChatBubble(bubble, seat);
    }
  }
}

void PlayScene::chatHistoryResponse() {
  auto reply = takeReply<BINInstantMessageHistoryResponse>(kChatHistory);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), kChatHistory)) return;
  if (!reply->responsecode() || reply->scope() != kChatScope) return;
  std::vector<table::ChatLine> lines;
  for (const BINInstantMessage& m : reply->instantmessages()) {
    lines.push_back(chatLine(m.textemoticonid(), m.instantmessage(), m.senderuserid(), m.sendername(), m.colorcode()));
  }
  chatHistory.appendHistory(lines);
  // Set even when the history came back empty, so that reopening the chat does not ask for it
  // again.
  chatHistoryLoaded = true;
  ChatPanel* popup = openChatPopup();
  // The popup gets the whole list, including lines that came in live before the history did.
  if (popup && !chatHistory.empty()) popup->showLstHistoryChat(chatItems(chatHistory.lines()));
}

void PlayScene::lockRoomResponse() {
  auto reply = takeReply<BINLockRoomResponse>(kLockRoom);
  if (!reply) return;
  // A refused request leaves the stored lock state as it was; the message is shown in both cases.
  if (reply->responsecode()) passWordRequired = reply->lock();
  showMessage(reply->message());
}

void PlayScene::viewUserInfoResponse() {
  auto reply = takeReply<BINViewUserInfoResponse>(kViewUserInfo);
  if (!reply) return;
  const auto& card = playSceneHooks().playerCard;
  // One player card at a time: while a child with this tag is open, a further reply shows just its
  // message.
  if (reply->responsecode() && reply->has_userinfo() && !getChildByTag(kPlayerCardTag) && card) {
    if (engine::Node* node = card(*reply)) {
      node->setPosition(visibleOrigin);
      addChild(node, kMiniGameZOrder, kPlayerCardTag);
    }
  }
  showMessage(reply->message());
}

void PlayScene::textEmoticonResponse() {
  auto reply = takeReply<BINSendTextEmoticonResponse>(kTextEmoticon);
  if (!reply) return;
  if (reply->responsecode()) {
    Avatar* from = findAvatarOfPlayer(reply->senderuserid());
    Avatar* to = findAvatarOfPlayer(reply->targetuserid());
    // The throw needs both ends, so nothing flies when either player has no seat here.
    if (from && to) addNemAnimation(from, to, reply->textemoticonid());
  }
  showMessage(reply->message());
}

void PlayScene::invitationAnswerResponse() {
  auto reply = takeReply<BINRelyInvitationResponse>(kInvitationAnswer);
  if (reply) showMessage(reply->message());
}

void PlayScene::exitRoomResponse() {
  auto reply = takeReply<BINExitRoomResponse>(kExitRoom);
  if (!reply) return;
  showMessage(reply->message());
  if (!reply->responsecode()) return;
  const int zone = replyZone(*reply);
  // A mini-game's exit goes to its own handler, so that closing it does not take the user from the
  // table.
  if (zone != tableZone()) {
    handlerMessageMiniGame(zone, reply.get(), kExitRoom);
    return;
  }
  if (!reply->has_exitaftermatchend()) return;
  // The user stays seated until the match ends; this branch sets the flag that isExitRegistered
  // reports and tells him so.
  if (reply->exitaftermatchend()) {
    tableExitState().checkExitRoom = true;
    showToast(kit::text("TXT_REGISTER_EXITROOM").c_str(), 2);
    return;
  }
  tableExitState().checkExitRoom = false;
  // enterZoneResponse reads this flag to return to the room list even if the reply lacks the
  // display flag. It also passes on notEnoughMoney and exitMessage, so all three are set before
  // the request goes out.
  leftTable = true;
  enterRoomResponse.reset();
  if (notice) notice->onHideNotify();
  notEnoughMoney = reply->notenoughmoney();
  exitMessage = reply->message();
  Common::getInstance()->clearMiniGame();
  // Leaving ends here with a request; the scene changes when enterZoneResponse takes the answer.
  table::senders().getEnterZoneMessageFromServer(zone);
}
