/*
 * Draws one seat of a card or dice table and answers taps on it. init() builds the fixed parts,
 * and loadAvatar() then ties the seat to a user, setting the id and room that later requests send.
 * Result badges are laid over the picture by coverBadge() and mostly taken away by removeAfter().
 * The card pile exists only after loadCardCover(). The tap panel hangs on the main layer, so the
 * seats share one. PlayCardAvatar adds a bet plate placed by seat index.
 */
#include "Avatar.h"

#include <cstdio>

#include "Common.h"
#include "MButton.h"
#include "MCircleBar.h"
#include "MLabel.h"
#include "MSprite.h"
#include "TableRules.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Touch.h"
#include "NetworkManager.h"
#include "Card.h"

namespace {

const std::string kSeat = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";
const std::string kTable = "bc433c427fd79602a63b05e5d55c79d5/50c999c80dda9d1475c8e52348d86e06/";
const std::string kBadge = "bb67766e4be5b9df88cdb2b5ada2b0b4/";
const std::string kPanel = "58fb0c054e722145939ecffc414c18ca/";
const std::string kBet = "8f87ede9789123d5785abbba0107c90a/";
const char* kWinSparkle =
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/"
    "win_sparkle.txt";

// The tag must lie between the first item tag and five above it, since it indexes the six names
// directly.
std::string itemPicture(int tag) {
  static const char* kNames[] = {"sprite_daibac", "sprite_dep", "sprite_beer",
                                 "sprite_cachua", "sprite_trung", "sprite_hoahong"};
  return kPanel + kNames[tag - Avatar::kFirstItemTag] + ".txt";
}

// The card pile and some badges may not exist, so this helper and the next accept null and do
// nothing.
void setOpacityOf(engine::Node* n, std::uint8_t o) {
  if (n) n->setOpacity(o);
}

void setVisibleOf(engine::Node* n, bool v) {
  if (n) n->setVisible(v);
}

}  // namespace

Avatar* Avatar::create() { return engine::createAutoreleased<Avatar>(); }

Avatar::~Avatar() = default;

// Ids from kFirstUnknownPicture upwards have no picture of their own and share the fallback, so a
// newer id still shows something.
std::string Avatar::picturePath(int avatarId) {
  if (avatarId >= kFirstUnknownPicture) avatarId = kFallbackPicture;
  char buf[32];
  std::snprintf(buf, sizeof buf, "avatar%d.txt", avatarId);
  return kSeat + buf;
}

// Unlike picturePath it sets no upper limit: ids below kFallbackPicture become picture 0, and the
// others are used as they are.
std::string Avatar::listPicturePath(std::int64_t avatarId) {
  const long long id = avatarId >= kFallbackPicture ? static_cast<long long>(avatarId) : 0;
  return kSeat + "avatar" + std::to_string(id) + ".txt";
}

bool Avatar::init() {
  if (!engine::Node::init()) return false;
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  picture = MSprite::create(picturePath(0));
  underPicture = MSprite::create(kSeat + "under_avatar.txt");
  pictureFrame = MSprite::create(kSeat + "vien_avatar.txt");
  nameBackground = MSprite::create(kSeat + "money_name_bkg.txt");
  // These four pictures and the two labels below are required, and init() fails without them. The
  // ring and the two badges are optional, which is why later code tests them.
  if (!picture || !underPicture || !pictureFrame || !nameBackground) return false;

  const engine::Size ps = picture->getContentSize();
  picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  picture->setPosition(ps.width / 2, ps.height / 2);
  // The seat is as large as its picture, not counting the name plate. The touch test works from
  // this size.
  setContentSize(ps);
  const engine::Vec2 c = picture->getPosition();

  underPicture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  underPicture->setPosition(c);
  addChild(underPicture);
  pictureFrame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  pictureFrame->setPosition(c);
  addChild(pictureFrame);
  timerRing = MCircleBar::createWithPer(0, 0);
  if (timerRing) {
    timerRing->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    timerRing->setPosition(c);
  }

  const engine::Size plate = nameBackground->getContentSize();
  nameBackground->setName("money_name_bkg");
  nameBackground->setPosition(c.x - plate.width * 0.5f, -plate.height * 0.8f);
  addChild(nameBackground);
  // Added after the frame and the name plate, so that it is drawn over them where they overlap.
  addChild(picture);

  nameLabel = MLabel::create("z", ps.width / 4.5f, false);
  moneyLabel = MLabel::create("0", ps.width / 4.2f, false);
  if (!nameLabel || !moneyLabel) return false;
  nameLabel->setTextColor(engine::Color4B(0, 255, 161, 255));
  nameLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  nameLabel->setPosition(plate.width / 2, plate.height * 0.6f);
  nameBackground->addChild(nameLabel);
  moneyLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  moneyLabel->setPosition(plate.width / 2, plate.height * 0.175f);
  nameBackground->addChild(moneyLabel);

  exitBadge = MSprite::create(kSeat + "ic_exit_room.txt");
  if (exitBadge) {
    exitBadge->setAnchorPoint(engine::Vec2(1, 0.5f));
    exitBadge->setPosition(c.x + ps.width * 0.5f, c.y);
    exitBadge->setVisible(false);
    addChild(exitBadge, 1);
  }
  ownerBadge = MSprite::create(kSeat + "owner_room.txt");
  if (ownerBadge) {
    ownerBadge->setRotation(30);
    ownerBadge->setAnchorPoint(engine::Vec2(0.5f, 0));
    ownerBadge->setPosition(ps.width * 0.78f, c.y + ps.height * 0.38f);
    ownerBadge->setVisible(false);
    // The negative order puts this badge behind the seat's other parts, while the exit badge above
    // is drawn in front.
    addChild(ownerBadge, -2);
  }
  // Created early but added here, so that the ring is drawn over the picture of the same order.
  if (timerRing) addChild(timerRing);
  addEvents();
  return true;
}

// A name without spaces is cut by kit::cutName. One with spaces is cut here by characters, not
// bytes, so that an accented letter is not split: "Player Number Seven" becomes "Player
// Number...". The sizes compared are both in bytes, so the dots appear only when something was cut
// off.
std::string Avatar::getDisplayNameSubTextX(const std::string& name) {
  if (name.find(' ') == std::string::npos) return kit::cutName(name, 13);
  std::string cut;
  Common::utf8substr(name, 13, cut);
  return cut.size() < name.size() ? cut + "..." : name;
}

// Id and balance arrive as text and are converted here. The picture is replaced in the existing
// sprite, so positions and scales set earlier stay.
void Avatar::loadAvatar(int avatarId, int position, std::string id, std::string displayName, std::string money,
                        int room, bool isPlayer) {
  positionIndex = position;
  player = isPlayer;
  roomIndex = room;
  userId = Common::convertStringToLongLong(id);
  if (picture) MSprite::loadEnryptTexture(picture, picturePath(avatarId));
  if (nameLabel) nameLabel->setString(getDisplayNameSubTextX(displayName));
  setMoney(Common::convertStringToLongLong(money));
  showPlayer(isPlayer);
}

void Avatar::setMoney(std::int64_t money) {
  if (moneyLabel) moneyLabel->setString(Common::numberFormatWithCommas(money));
}

// Someone not playing is shown with a faded picture; name and balance stay at full strength.
void Avatar::showPlayer(bool playing) {
  if (picture) picture->setOpacity(playing ? 255 : 100);
}

void Avatar::showChuong(bool show) { setVisibleOf(ownerBadge, show); }

void Avatar::showRegisterExitRoom(bool show) { setVisibleOf(exitBadge, show); }

// The ring takes seconds, so 15000 milliseconds become 15.
void Avatar::updateProgressCircleBar(float percent, float milliseconds) {
  if (timerRing) timerRing->upDatePer(percent, milliseconds / 1000.f);
}

// Shrinks the round parts to 0.8 and lowers them by 0.08 of the picture's height, 8 for a picture
// 100 high. The scale is absolute but the lowering is relative, so a second call would move them
// down again.
void Avatar::zoom() {
  const float scale = 0.8f;
  const engine::Size ps = picture->getContentSize();
  for (engine::Node* n : {static_cast<engine::Node*>(picture), static_cast<engine::Node*>(underPicture),
                          static_cast<engine::Node*>(timerRing), static_cast<engine::Node*>(pictureFrame)}) {
    if (!n) continue;
    n->setScale(scale);
    n->setPositionY(n->getPositionY() - 0.1f * ps.height * scale);
  }
  // The badges are placed from the picture's new position, so this must follow the loop.
  if (exitBadge) exitBadge->setPosition(picture->getPositionX() + ps.width * scale * 0.5f, picture->getPositionY());
  if (ownerBadge)
    ownerBadge->setPosition(ps.width * scale * 0.82f, picture->getPositionY() + ps.height * scale * 0.39f);
}

// Works by opacity and leaves visibility alone, so a badge that was switched off stays off when
// the seat returns. The picture and the disc behind it remain faintly visible at 50.
void Avatar::hidden(bool hide) {
  const std::uint8_t faded = hide ? 0 : 255;
  for (engine::Node* n : {static_cast<engine::Node*>(nameBackground), static_cast<engine::Node*>(nameLabel),
                          static_cast<engine::Node*>(moneyLabel), static_cast<engine::Node*>(ownerBadge),
                          static_cast<engine::Node*>(cardBack), static_cast<engine::Node*>(pictureFrame)}) {
    setOpacityOf(n, faded);
  }
  setOpacityOf(picture, hide ? 50 : 255);
  setOpacityOf(underPicture, hide ? 50 : 255);
}

// --- card pile ---

engine::Vec2 Avatar::getCardCoverPostion(int position, engine::Size avatar, engine::Size cover) {
  const float y = avatar.height * 0.5f - cover.height * 0.6f;
  switch (position) {
    case 0:
    case 3:
      return engine::Vec2(avatar.width + 20, y);
    case 1:
    case 2:
      return engine::Vec2(-20 - cover.width, y);
    default:
      return engine::Vec2(0, 0);
  }
}

std::vector<engine::SpriteFrame*> Avatar::getAnimation(const char* format, int count) {
  return table::cachedFrames(format, count);
}

// Scales the marker to the wanted width, keeping its proportions, and puts it where the card pile
// would lie. It starts hidden. A marker of zero width keeps scale 1, which avoids a division by
// zero.
void Avatar::loadExitRoom(float width, int position, int) {
  if (!exitMarker || !picture) return;
  const engine::Size marker = exitMarker->getContentSize();
  const float scale = marker.width > 0 ? width / marker.width : 1.f;
  exitMarker->setScale(scale);
  exitMarker->setAnchorPoint(engine::Vec2(0, 0));
  exitMarker->setPosition(getCardCoverPostion(position, picture->getContentSize(),
                                              engine::Size(marker.width * scale, marker.height * scale)));
  exitMarker->setVisible(false);
}

void Avatar::hideExitRoom() { setVisibleOf(exitMarker, false); }

// Builds the pile anew, so it can be called again for another size or seat; the old nodes are
// removed before the pointers are overwritten. The back and the count are both required, the badge
// is not.
void Avatar::loadCardCover(float width, int position, int count, bool hideOwnCount) {
  if (cardBack) cardBack->removeFromParent();
  if (cardRemainingBadge) cardRemainingBadge->removeFromParent();
  if (cardCountLabel) cardCountLabel->removeFromParent();
  cardBack = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
  cardRemainingBadge = MSprite::create(kTable + "ic_card_remaining.txt");
  cardCountLabel = MLabel::create("0", picture->getContentSize().width * 0.24f, false);
  // Ends the effect of an earlier hideCardCover(), so that counts become visible again.
  currentAvatar = false;
  if (!cardBack || !cardCountLabel) {
    engine::log("seat card pile could not be built");
    // All three pointers are cleared together, so that the setters see no pile and not half of
    // one. Nothing has been added to the seat at this point.
    cardBack = nullptr;
    cardRemainingBadge = nullptr;
    cardCountLabel = nullptr;
    return;
  }
  cardCountLabel->enableOutline(engine::Color4B(255, 255, 255, 255), 1);
  cardCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0));
  addChild(cardBack);
  if (cardRemainingBadge) addChild(cardRemainingBadge, 2);
  addChild(cardCountLabel, 2);

  const engine::Size back = cardBack->getContentSize();
  // The height follows the same scale. centerCardCount reads this scale and the position of the
  // back, so both must be set before it is called.
  cardCoverScale = back.width > 0 ? width / back.width : 1.f;
  cardBack->setScale(cardCoverScale);
  cardBack->setAnchorPoint(engine::Vec2(0, 0));
  cardBack->setPosition(getCardCoverPostion(position, picture->getContentSize(),
                                            engine::Size(back.width * cardCoverScale, back.height * cardCoverScale)));
  if (cardRemainingBadge) {
    cardRemainingBadge->setScale(cardCoverScale);
    cardRemainingBadge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    cardRemainingBadge->setPosition(cardBack->getPositionX() + back.width * cardCoverScale / 2,
                                    cardBack->getPositionY() + back.height * cardCoverScale / 2);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", count);
  cardCountLabel->setString(buf);
  centerCardCount();
  // Seat 0 can go without a number on its pile; the text is still kept up to date.
  if (position == 0 && hideOwnCount) cardCountLabel->setVisible(false);
}

void Avatar::centerCardCount() {
  if (!cardBack || !cardCountLabel) return;
  const engine::Size back = cardBack->getContentSize();
  const float s = cardCoverScale;
  // Centred across the back and low on it. With a back of 100 by 140 at scale 0.5, placed at 120,
  // 14, and a label 20 high, x is 120 + 25 = 145 and y is 14 + 25.2 - 6.5 = 32.7.
  cardCountLabel->setPosition(
      cardBack->getPositionX() + back.width * s / 2,
      cardBack->getPositionY() + back.height * s * 0.36f - cardCountLabel->getContentSize().height * s * 0.65f);
}

// Before a pile exists the number is merely remembered. Afterwards a number other than zero shows
// the pile and zero hides it whole.
void Avatar::setNumberCard(int n) {
  if (!cardCountLabel) {
    numberCard = n;
    return;
  }
  char buf[16];
  if (n != 0) {
    numberCard = n;
    std::snprintf(buf, sizeof buf, "%d", n);
    cardCountLabel->setString(buf);
    centerCardCount();
    cardCountLabel->setVisible(true);
    // After hideCardCover() the text is still updated, but label and badge stay hidden, so a new
    // count does not bring the pile back.
    if (currentAvatar) {
      cardCountLabel->setVisible(false);
      setVisibleOf(cardRemainingBadge, false);
    } else {
      setVisibleOf(cardBack, true);
      setVisibleOf(cardRemainingBadge, true);
    }
    return;
  }
  cardCountLabel->setVisible(false);
  numberCard = 0;
  cardCountLabel->setString("0");
  centerCardCount();
  setVisibleOf(cardBack, false);
  setVisibleOf(cardRemainingBadge, false);
}

// Hides the pile lastingly: the flag makes setNumberCard keep it hidden until loadCardCover builds
// a new one.
void Avatar::hideCardCover() {
  currentAvatar = true;
  setVisibleOf(cardBack, false);
  setVisibleOf(cardCountLabel, false);
  setVisibleOf(cardRemainingBadge, false);
}

// Unlike the version without an argument this sets no flag and leaves the count label as it is, so
// a later setNumberCard can show the cover again.
void Avatar::hideCardCover(bool hide) {
  setVisibleOf(cardBack, !hide);
  setVisibleOf(cardRemainingBadge, !hide);
}

// Hides or shows the count and its badge while the card back stays as it is.
void Avatar::hideNumberCard(bool hide) {
  setVisibleOf(cardCountLabel, !hide);
  setVisibleOf(cardRemainingBadge, !hide);
}

// Switches the whole pile without setting the flag, so the next count other than zero makes it
// visible again.
void Avatar::hiddenNumberCardAndCover(bool hide) {
  setVisibleOf(cardCountLabel, !hide);
  setVisibleOf(cardBack, !hide);
  setVisibleOf(cardRemainingBadge, !hide);
}

// --- badges ---

engine::Node* Avatar::coverBadge(engine::Node* content, float contentDy) {
  auto* node = engine::Node::create();
  engine::Sprite* dark = MSprite::create(kSeat + "bg_avatar.txt");
  engine::Size size = picture->getContentSize();
  if (dark) {
    dark->setColor(engine::Color3B(0, 0, 0));
    dark->setOpacity(180);
    // The plate covers the picture as drawn, never the name and balance
    // under it (the disc behind the picture may be wider than it).
    const float dw = dark->getContentSize().width;
    // Fits the plate to the width of the picture as scaled by zoom(): a picture 100 wide at 0.8
    // and a plate 160 wide give 0.5.
    if (dw > 0) dark->setScale(size.width * picture->getScaleX() / dw);
    size = engine::Size(dark->getContentSize().width * dark->getScaleX(),
                        dark->getContentSize().height * dark->getScaleY());
    dark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dark->setPosition(size.width / 2, size.height / 2);
    node->addChild(dark);
  }
  node->setContentSize(size);
  node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  node->setPosition(picture->getPosition());
  if (content) {
    // A badge wider than the plate shrinks to it, offset and all, so that
    // it too stays on the picture.
    const float cw = content->getContentSize().width;
    // Content 150 wide on a plate of 100 is scaled by two thirds, and an offset of -30 becomes
    // -20. Smaller content is not enlarged.
    const float fit = cw > size.width && cw > 0 ? size.width / cw : 1.f;
    content->setScale(content->getScale() * fit);
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    content->setPosition(size.width / 2, size.height / 2 + contentDy * fit);
    node->addChild(content);
  }
  addChild(node);
  return node;
}

// A negative time counts as zero. This matters for setLose, which takes off half a second and so
// passes -0.5 when given 0.
void Avatar::removeAfter(engine::Node* node, float seconds) {
  if (seconds < 0) seconds = 0;
  node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

// The type picks a second picture laid over the common one: 8, 11, 10 and 9 give u1 to u4 in that
// order. Another type shows the common picture alone.
void Avatar::setU(int type, int seconds) {
  engine::Node* node = coverBadge(MSprite::create(kBadge + "sprite_u.txt"), 0);
  int second = 0;
  switch (type) {
    case 8: second = 1; break;
    case 11: second = 2; break;
    case 10: second = 3; break;
    case 9: second = 4; break;
    default: break;
  }
  if (second) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "u%d.txt", second);
    if (engine::Sprite* kind = MSprite::create(kBadge + buf)) {
      kind->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      kind->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
      node->addChild(kind);
    }
  }
  removeAfter(node, seconds);
}

void Avatar::setDraw(int seconds) {
  engine::Node* node = coverBadge(MSprite::create(kBadge + "sprite_draw.txt"), 0);
  // The tag lets clearResult take the badge away before its time is up.
  node->setTag(kResultTag);
  removeAfter(node, seconds);
}

void Avatar::setStatus(std::string path, int seconds) {
  engine::Sprite* s = MSprite::create(path);
  // Lowers the picture by a fifth of its height. A missing picture still leaves the dark plate for
  // the given time.
  float dy = s ? -0.2f * s->getContentSize().height : 0;
  removeAfter(coverBadge(s, dy), seconds);
}

// Has no result tag, so clearResult leaves it and it goes only when its time is up.
void Avatar::setCong(int seconds) { removeAfter(coverBadge(MSprite::create(kBadge + "cong.txt"), 0), seconds); }

void Avatar::setLose(int seconds) {
  engine::Sprite* s = MSprite::create(kTable + "bkg_thua.txt");
  float dy = s ? -0.8f * s->getContentSize().height : 0;
  engine::Node* node = coverBadge(s, dy);
  node->setTag(kResultTag);
  // Leaves half a second earlier than asked: 3 gives 2.5.
  removeAfter(node, seconds - 0.5f);
}

// The badge is built on the first call, even when it is to be hidden, and later calls only switch
// it. It has no timer, so it stays until it is switched off.
void Avatar::showXong(bool show) {
  if (engine::Node* existing = getChildByTag(kXongTag)) {
    existing->setVisible(show);
    return;
  }
  engine::Node* node = coverBadge(MSprite::create(kBadge + "xong.txt"), 0);
  node->setTag(kXongTag);
  node->setVisible(show);
}

// Remembers the state in passUp and switches one lasting badge, as showXong does. The text is
// added to the node itself, not passed as content, because it sits at 0.4 of the height instead of
// the centre.
void Avatar::showPassUp(bool show) {
  passUp = show;
  if (engine::Node* existing = getChildByTag(kPassUpTag)) {
    existing->setVisible(show);
    return;
  }
  engine::Label* text =
      MLabel::create(kit::text("TXT_SKIP_UPPER"), picture->getContentSize().height * 0.25f, engine::Color3B(255, 0, 0), true);
  engine::Node* node = coverBadge(nullptr, 0);
  if (text) {
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(node->getContentSize().width / 2, node->getContentSize().height * 0.4f);
    node->addChild(text);
  }
  node->setTag(kPassUpTag);
  node->setVisible(show);
}

// Builds two nodes of equal size and place, one behind the seat and one in front, both with the
// result tag. They stay 0.8 seconds longer than asked, which is the time light and banner need to
// fade: 3 gives 3.8.
void Avatar::setWin(int seconds) {
  engine::Sprite* light = MSprite::create(kTable + "light.txt");
  engine::Sprite* round = MSprite::create(kTable + "light_round.txt");
  engine::Sprite* banner = MSprite::create(kTable + "bkg_thang.txt");
  // The glow shines from behind the seat, under the picture and the plate
  // with the name and balance; the banner stays in front.
  auto* glow = engine::Node::create();
  auto* node = engine::Node::create();
  engine::Size size = light ? light->getContentSize() : picture->getContentSize();
  for (engine::Node* n : {glow, node}) {
    n->setContentSize(size);
    n->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    n->setPosition(picture->getPosition());
  }
  const engine::Vec2 mid(size.width / 2, size.height / 2);
  if (round) {
    round->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    round->setPosition(mid);
    round->setScale(0.2f);
    glow->addChild(round);
    round->setScale(0.25f);
    // One pulse takes 1.4 seconds: growing for 1.2, then fading for 0.2. The call at the start
    // restores size and opacity, without which the second pulse would begin large and invisible.
    round->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([round] {
          round->setScale(0.25f);
          round->setOpacity(255);
        }),
        engine::ScaleTo::create(1.2f, 1.22f), engine::FadeOut::create(0.2f))));
  }
  if (light) {
    light->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    light->setPosition(mid);
    light->setScale(0.2f);
    glow->addChild(light);
    // Growing and turning start together. The light turns by 100 degrees over the whole time,
    // however long that is, and fades only afterwards.
    light->runAction(engine::Spawn::create(
        engine::ScaleTo::create(1.f, 1.f),
        engine::Sequence::create(engine::RotateBy::create(static_cast<float>(seconds), 100.f),
                                 engine::FadeOut::create(0.8f))));
  }
  if (banner) {
    banner->setAnchorPoint(engine::Vec2(0.5f, 0));
    banner->setPosition(mid.x, mid.y - 0.8f * banner->getContentSize().height);
    node->addChild(banner);
    banner->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(seconds)),
                                               engine::FadeOut::create(0.8f)));
  }
  if (engine::ParticleSystemQuad* sparkle = Common::getParticleSystemQuadFromPath(kWinSparkle)) {
    sparkle->setPosition(mid);
    sparkle->setScale(0.4f);
    glow->addChild(sparkle);
  }
  addChild(glow, kGlowZOrder, kResultTag);
  addChild(node, 0, kResultTag);
  removeAfter(glow, seconds + 0.8f);
  removeAfter(node, seconds + 0.8f);
}

// A win leaves two nodes with this tag and the look-up returns one at a time, so it repeats until
// none is found.
void Avatar::clearResult() {
  while (engine::Node* mark = getChildByTag(kResultTag)) mark->removeFromParent();
}

// Shows the points for three seconds, at a height that follows the picture's scale. The label has
// no result tag, so clearResult does not remove it.
void Avatar::showPoint(int points) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", points);
  engine::Label* label =
      MLabel::create(buf, picture->getContentSize().height / 1.5f, engine::Color3B(0, 255, 0), false);
  if (!label) return;
  label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label->setPosition(picture->getPositionX(), picture->getContentSize().height * picture->getScale() * 0.38f);
  addChild(label, kPointZOrder);
  removeAfter(label, 3);
}

// --- tap panel ---

void Avatar::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  auto inside = [this](const engine::Vec2& world) {
    if (!getParent() || !isVisible()) return false;
    // The bounding box is in the parent's coordinates, so the touch must be converted to the
    // parent's space and not to the seat's own. A seat without a parent or switched invisible
    // takes no touch.
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(world));
  };
  listener->onTouchBegan = [inside](engine::Touch* touch, engine::Event*) { return inside(touch->getLocation()); };
  listener->wouldClaim = inside;
  listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { touchEvent(); };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// An open panel is found by its tag on the main layer and not remembered in the seat, so the panel
// of another seat counts as open too.
void Avatar::touchEvent() {
  engine::Node* main = kit::mainLayer();
  if (!main) return;
  if (!main->getChildByTag(kPanelTag)) {
    showObjectThrow();
  } else {
    hiddenInfoExtend();
  }
}

void Avatar::hiddenInfoExtend() {
  if (engine::Node* main = kit::mainLayer()) main->removeChildByTag(kPanelTag);
}

void Avatar::showObjectThrow() {
  // A tap on one's own seat asks for one's own details at once, as there is nothing to throw at
  // oneself.
  if (userId == Common::getInstance()->getUserId()) {
    table::senders().getViewUserInfoFromServer(userId);
    return;
  }
  engine::Node* main = kit::mainLayer();
  if (!main) return;
  engine::Sprite* background = MSprite::create(kPanel + "background_nem.txt");
  engine::Sprite* strip = MSprite::create(kPanel + "content_nem.txt");
  MButton* info = MButton::create(kPanel + "btn_thongtin.txt", kInfoButtonTag, false);
  // Checked before the main layer is touched, so a missing picture leaves no half-built panel
  // behind.
  if (!background || !strip || !info) return;

  auto* panel = engine::Node::create();
  const engine::Size bg = background->getContentSize();
  panel->setContentSize(bg);
  panel->addChild(background);

  const engine::Size st = strip->getContentSize();
  // Strip and info button share the width with three equal gaps. For a background of 600, a strip
  // of 400 and a button of 110 the gap is 30, the strip starts at 30 and the button at 460.
  const float gap = (bg.width - (st.width + info->getContentSize().width)) / 3;
  strip->setAnchorPoint(engine::Vec2(0, 0.5f));
  strip->setPosition(gap, bg.height / 2);
  background->addChild(strip);
  // Returns a handler bound to one tag, so the item, info and kick buttons can share btnCallBack.
  // It acts when the touch ends, not when it begins.
  auto onEnded = [this](int tag) {
    return [this, tag](engine::Ref*, engine::ui::Widget::TouchEventType type) {
      if (type == engine::ui::Widget::TouchEventType::ENDED) btnCallBack(tag);
    };
  };
  for (int tag = kFirstItemTag; tag <= kLastItemTag; ++tag) {
    MButton* item = MButton::create(itemPicture(tag), tag, false);
    if (!item) continue;
    item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Divides the strip into six equal cells and centres an item in each: on a strip 600 wide they
    // lie at 50, 150 and so on up to 550. A missing picture leaves its cell empty and does not
    // shift the others.
    item->setPosition(st.width * (2 * (tag - kFirstItemTag) + 1) / 12.f, st.height / 2);
    item->addTouchEventListener(onEnded(tag));
    strip->addChild(item);
  }

  info->setAnchorPoint(engine::Vec2(0, 0.5f));
  info->addTouchEventListener(onEnded(kInfoButtonTag));
  const float infoX = strip->getPositionX() + st.width + gap;
  MButton* kick = nullptr;
  const std::int64_t me = Common::getInstance()->getUserId();
  // Only the room's owner may remove a player. The test for 0 keeps an unset user id from matching
  // an owner id that is unset as well.
  if (me != 0 && me == Common::getInstance()->getOwnerUserId()) {
    kick = MButton::create(kPanel + "btn_duoi.txt", kKickButtonTag, false);
  }
  // With a kick button the two share the column, info above and kick centred below it. Without
  // one, info is level with the strip.
  if (kick) {
    info->setPosition(infoX, bg.height * 0.75f);
    kick->setAnchorPoint(engine::Vec2(0, 0.5f));
    kick->setPosition(infoX + info->getContentSize().width * 0.5f - kick->getContentSize().width * 0.5f,
                      bg.height * 0.25f);
    kick->addTouchEventListener(onEnded(kKickButtonTag));
    background->addChild(kick);
  } else {
    info->setPosition(infoX, strip->getPositionY());
  }
  background->addChild(info);

  const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
  const engine::Vec2 vo = engine::Director::getInstance()->getVisibleOrigin();
  panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  panel->setPosition(vo.x + vs.width / 2, vo.y + vs.height / 2);

  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // A touch inside is claimed, so it does not reach the table underneath. One outside closes the
  // panel and is not claimed. After the removal the panel must not be used again, hence the
  // immediate return.
  listener->onTouchBegan = [panel](engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = panel->convertToNodeSpace(touch->getLocation());
    engine::Rect r(0, 0, panel->getContentSize().width, panel->getContentSize().height);
    if (r.containsPoint(p)) return true;
    panel->removeFromParent();
    return false;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, panel);
  main->addChild(panel, kPanelZOrder, kPanelTag);
}

// Closes the panel first and then sends one request chosen by the tag. User and room come from the
// seat, not from the panel, so closing it loses nothing.
void Avatar::btnCallBack(int tag) {
  hiddenInfoExtend();
  const int zone = Common::getInstance()->getZoneId();
  if (tag == kInfoButtonTag) {
    table::senders().getViewUserInfoFromServer(userId);
  } else if (tag == kKickButtonTag) {
    table::senders().getKichPlayerOut(zone, roomIndex, userId);
  } else if (tag >= kFirstItemTag && tag <= kLastItemTag) {
    table::senders().getSendTextEmoticonFromServer(zone, tag, userId);
  }
}

// --- PlayCardAvatar ---

PlayCardAvatar* PlayCardAvatar::create() { return engine::createAutoreleased<PlayCardAvatar>(); }

bool PlayCardAvatar::init() {
  // Must come first, because the plate below is positioned from the picture that the base class
  // creates.
  if (!Avatar::init()) return false;
  betBackground = MSprite::create(kBet + "sprite_money.txt");
  engine::Sprite* action = MSprite::create(kBet + "cuoc.txt");
  if (!betBackground || !action) return false;
  const engine::Size bs = betBackground->getContentSize();
  betBackground->setPosition(picture->getContentSize().width * 0.5f - bs.width * 0.5f, 0);
  betBackground->setVisible(false);
  addChild(betBackground);
  action->setAnchorPoint(engine::Vec2(0, 0.5f));
  action->setPosition(0, action->getContentSize().height / 2);
  // The tag is how setBetMoney and showStatusBet find this picture again; no member keeps it.
  betBackground->addChild(action, 0, kBetStatusTag);
  betLabel = MLabel::create("0", bs.height * 0.9f, engine::Color3B(128, 128, 128), true);
  if (!betLabel) return false;
  // The amount takes the plate's room right of the action picture.
  betLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // The middle of the free part: with an action picture 40 wide on a plate of 160 the label is
  // centred at 100, halfway between 40 and 160.
  betLabel->setPosition((action->getContentSize().width + bs.width) * 0.5f, bs.height * 0.5f);
  betLabel->setVisible(false);
  betBackground->addChild(betLabel);
  return true;
}

void PlayCardAvatar::setBetMoney(std::int64_t money) {
  // Read before anything changes, so that the plate grows in only when it appears and not on each
  // raise.
  const bool wasHidden = !betBackground->isVisible();
  betMoney = money;
  // Set back to full size, so that the fitting below starts from the same size whatever the last
  // amount was.
  betLabel->setFontSize(betBackground->getContentSize().height * 0.9f);
  betLabel->setString(Common::convertLongToMoneyViewK(money));
  if (const engine::Node* action = betBackground->getChildByTag(kBetStatusTag)) {
    MLabel::fitInto(betLabel, betBackground->getContentSize().width - action->getContentSize().width);
  }
  // An amount of zero means no bet and hides plate and text together.
  const bool show = money != 0;
  betLabel->setVisible(show);
  betBackground->setVisible(show);
  if (wasHidden && show) {
    betBackground->setScale(0.1f);
    betBackground->runAction(engine::ScaleTo::create(0.4f, 1.f));
  }
}

// Changes the action picture and nothing else; whether it can be seen depends on setBetMoney. A
// status without a picture, such as 6, keeps the previous one.
void PlayCardAvatar::showStatusBet(int status) {
  const char* name = nullptr;
  switch (status) {
    case 1: name = "to.txt"; break;
    case 2: name = "theo.txt"; break;
    case 3: name = "totat.txt"; break;
    case 4: name = "bo.txt"; break;
    case 5: name = "nhuong.txt"; break;
    case 7: name = "cuoc.txt"; break;
    default: return;
  }
  if (auto* action = dynamic_cast<engine::Sprite*>(betBackground->getChildByTag(kBetStatusTag))) {
    MSprite::loadEnryptTexture(action, kBet + name);
  }
}

// Puts the plate above seat 0, to the left of seats 1 and 2 and to the right of the seats from 3
// on. With a seat 100 wide and a plate of 80 by 30 the left place is -110, -39 and the right one
// 130, -39. Other indexes leave it where it is.
void PlayCardAvatar::showBetMoney() {
  const float w = getWidth();
  const engine::Size bs = betBackground->getContentSize();
  const int zone = Common::getInstance()->getZoneId();
  // In zones 2 and 3 the right side ends with seat 4, elsewhere with seat 5. initPosCard repeats
  // this split, and the two must agree or cards and bet would lie on different sides.
  const int lastRight = (zone == 2 || zone == 3) ? 4 : 5;
  if (positionIndex == 0) {
    betBackground->setPosition(picture->getContentSize().width * 0.5f - bs.width * 0.5f,
                               picture->getContentSize().height * 1.24f);
  } else if (positionIndex == 1 || positionIndex == 2) {
    betBackground->setPosition(-w * 0.3f - bs.width, -bs.height * 1.3f);
  } else if (positionIndex >= 3 && positionIndex <= lastRight) {
    betBackground->setPosition(w * 1.3f, -bs.height * 1.3f);
  }
}

// Gives the starting point of the cards beside the seat, on the same side as the bet plate. With a
// seat 100 wide and y = 40 it is -30, 46 on the left and 130, 46 on the right. Seat 0 and indexes
// past the last seat get the zero point.
engine::Vec2 PlayCardAvatar::initPosCard(float y) {
  const float w = getWidth();
  const int zone = Common::getInstance()->getZoneId();
  const int lastRight = (zone == 2 || zone == 3) ? 4 : 5;
  if (positionIndex == 1 || positionIndex == 2) return engine::Vec2(-w * 0.3f, y * 1.15f);
  if (positionIndex >= 3 && positionIndex <= lastRight) return engine::Vec2(w * 1.3f, y * 1.15f);
  return engine::Vec2(0, 0);
}
