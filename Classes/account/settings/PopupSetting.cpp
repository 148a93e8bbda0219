/*
 * Shows a column of on/off switches whose values live in UserDefault. setContentView() builds the
 * rows, and a tap reaches menuPopupCallBack(), which either flips the stored value at once through
 * changeOnOffSetting() or asks the server through requestServerSwitch(). In the second case the
 * reply handler stores the accepted value, and update() later redraws the row. Indicators are
 * redrawn by key after the store has changed, so storing has to come before drawing.
 */
#include "PopupSetting.h"

#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "Settings.h"
#include "TableSenders.h"
#include "engine/UserDefault.h"
#include "update_user_setting.pb.h"

namespace {

const char* const kFolder = "4b976abac6deb06684dfa79ef0554015/";

// key picks the indicator a row starts with, while a tap finds its key by tag in keyOfTag(). Both
// must name the same key, or a row would flip a switch other than the one it shows.
struct Row {
  int tag;
  const char* title;
  const char* icon;
  const char* key;
};

// Titles are the system's own fixed texts.
const Row kRowTable[] = {
    {PopupSetting::kMusicTag, "Nh\xE1\xBA\xA1" "c n\xE1\xBB\x81n", "music.txt", KEY_MUSIC},
    {PopupSetting::kSoundTag, "\xC3\x82m thanh", "sound.txt", KEY_SOUND},
    {PopupSetting::kVibrateTag, "Rung", "ring.txt", KEY_VIBRATE},
    {PopupSetting::kDenyInvitesTag, "T\xE1\xBB\xAB ch\xE1\xBB\x91i l\xE1\xBB\x9Di m\xE1\xBB\x9Di", "deny_request.txt",
     KEY_DENY_INVITES},
};

// Knows more tags than kRowTable has rows for. Null for an unknown tag makes menuPopupCallBack()
// ignore the tap.
const char* keyOfTag(int tag) {
  switch (tag) {
    case PopupSetting::kMusicTag: return KEY_MUSIC;
    case PopupSetting::kSoundTag: return KEY_SOUND;
    case PopupSetting::kVibrateTag: return KEY_VIBRATE;
    case PopupSetting::kAutoReadyTag: return KEY_AUTO_READY;
    case PopupSetting::kDenyInvitesTag: return KEY_DENY_INVITES;
    case PopupSetting::kAutoSitTag: return KEY_AUTO_SIT;
    case PopupSetting::kNotifyTableTag: return KEY_NOTIFY_TABLE;
    default: return nullptr;
  }
}

void storeSwitch(const char* key, bool value) { engine::UserDefault::getInstance()->setBoolForKey(key, value); }

}  // namespace

PopupSetting::~PopupSetting() = default;

PopupSetting* PopupSetting::createPopup(const std::string& title, int type, int tab) {
  return makePopup(new PopupSetting(), title, static_cast<POPUP_TYPE>(type), tab);
}

void PopupSetting::setContentView() {
  if (!contentSprite) return;
  const float W = contentSprite->getContentSize().width;
  const float H = contentSprite->getContentSize().height;
  const engine::Size size(0.8f * W, 0.8f * H / 4);
  int i = 0;
  for (const Row& r : kRowTable) {
    MButton* row = MButton::createExtendsIconSetting(size, std::string(kFolder) + r.icon, getImagePrefs(r.key), r.title,
                                                     r.tag, true);
    // i does not advance for a row that could not be made, so the next one moves up and leaves no
    // gap.
    if (!row) continue;
    // Centres each row in a quarter of the height. With H 400 a row is 80 high; the first gets y =
    // 400 - 50 - 40 = 310 and spans 310 to 390, the second starts at 210.
    row->setPosition(engine::Vec2(W / 2 - size.width / 2, H - (H / 4) * (static_cast<float>(i) + 0.5f) - size.height / 2));
    row->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    // The tag given here is how showSwitch() finds the row again when the server has answered.
    contentSprite->addChild(row, 0, r.tag);
    ++i;
  }
}

void PopupSetting::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* row = dynamic_cast<MButton*>(sender);
  if (!row) return;
  const int tag = row->getTag();
  const char* key = keyOfTag(tag);
  if (!key) return;
  // Recorded for any tag that has a key, even if the request below is then held back.
  lastTappedTag = tag;
  // These two settings belong to the server, so nothing is stored or redrawn until it has
  // answered.
  if (tag == kAutoReadyTag || tag == kDenyInvitesTag) {
    requestServerSwitch(tag);
  } else {
    changeOnOffSetting(row, key);
  }
}

void PopupSetting::requestServerSwitch(int tag) {
  // One request at a time: its answer (or its end without one) decides.
  if (requests_.waiting() || replies::book::heldBack(message_type::kUpdateUserSetting)) return;
  const bool deny = tag == kDenyInvitesTag;
  const bool value = !getPrefs(deny ? KEY_DENY_INVITES : KEY_AUTO_READY);
  // The message carries both settings, auto-ready first and refusing invitations second. With
  // auto-ready stored as true and refusal as false, a tap on refusal sends (true, true).
  if (deny) {
    table::senders().getUpdateUserSettingFromServer(getPrefs(KEY_AUTO_READY), value);
  } else {
    table::senders().getUpdateUserSettingFromServer(value, getPrefs(KEY_DENY_INVITES));
  }
  // The server's setting changes when it accepts, whether this popup is
  // still open or not: the stored value follows it then.
  requests_.sent({message_type::kUpdateUserSetting, tag, 0},
                 [deny, value](replies::Outcome outcome, const google::protobuf::Message* reply) {
                   // The cast gives null for a missing reply or one of another type, and then
                   // nothing is stored. The handler captures two plain values and not the popup,
                   // so it does not depend on the popup still existing.
                   const auto* r = dynamic_cast<const BINUpdateUserSettingResponse*>(reply);
                   if (outcome != replies::Outcome::Answered || !r || !r->responsecode()) return;
                   // Common keeps the value this process works with, which its providers put into
                   // later requests; it has to change together with the stored one.
                   Common* common = Common::getInstance();
                   if (deny) {
                     storeSwitch(KEY_DENY_INVITES, value);
                     common->setAutoDenyInvitation(value);
                   } else {
                     storeSwitch(KEY_AUTO_READY, value);
                     common->setAutoReady(value);
                   }
                 });
}

void PopupSetting::changeOnOffSetting(MButton* row, const char* key) {
  if (!key) return;
  // Stored first, because the picture below is chosen from the stored value. A null row still
  // flips the switch.
  storeSwitch(key, !getPrefs(key));
  if (!row) return;
  if (auto* indicator = dynamic_cast<engine::Sprite*>(row->getChildByTag(MButton::kSettingToggleTag))) {
    MSprite::loadEnryptTexture(indicator, getImagePrefs(key));
  }
}

// Redraws a row from the store and changes no setting. A tag without a row, such as kAutoReadyTag
// with the present kRowTable, is passed over.
void PopupSetting::showSwitch(int tag, const char* key) {
  auto* row = contentSprite ? dynamic_cast<MButton*>(contentSprite->getChildByTag(tag)) : nullptr;
  if (!row) return;
  if (auto* indicator = dynamic_cast<engine::Sprite*>(row->getChildByTag(MButton::kSettingToggleTag))) {
    MSprite::loadEnryptTexture(indicator, getImagePrefs(key));
  }
}

void PopupSetting::update(float) { updateUserSettingResponse(); }

void PopupSetting::updateUserSettingResponse() {
  auto answer = requests_.take<BINUpdateUserSettingResponse>(message_type::kUpdateUserSetting);
  if (!answer) return;
  // The value asked for is stored already when accepted; the row shows
  // what is stored, whatever was tapped since.
  const int tag = answer->request.kind;
  // A refusal comes through here as well; the row is then drawn with the old value, which is still
  // the stored one.
  showSwitch(tag, tag == kDenyInvitesTag ? KEY_DENY_INVITES : KEY_AUTO_READY);
}
