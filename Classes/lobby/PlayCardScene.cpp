/*
 * Places and draws what a betting card table shows at its seats, and reads the bet steps out of
 * the room configuration. Deal positions and the user's own hand plate are worked out from
 * cardWidth and posYCard, so they follow the visible width. The status and hand plates are
 * children of the scene, found again by names built from the user id, so no pointers to them are
 * kept. Once past their argument checks, both showTextEmoticon forms remove the seat's old plate
 * first and leave the placing of a new one to placeHandPlate.
 */
#include "PlayCardScene.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <rapidjson/document.h>

#include "Avatar.h"
#include "Card.h"
#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/PictureSizes.h"
#include "engine/Sprite.h"

namespace {

const std::string kFolder = "8f87ede9789123d5785abbba0107c90a/";
constexpr const char* kCardPointFont = "cea9f1c524195564fe187a5dd3643cbc/card_point.txt";
constexpr const char* kCardTypeFont = "cea9f1c524195564fe187a5dd3643cbc/card_type.txt";

std::string statusPicture(int status) {
  // 32 characters hold the longest result: 11 for the name, up to 11 for an int with its sign, 4
  // for the ending and the closing zero make 27.
  char buf[32];
  std::snprintf(buf, sizeof buf, "play_status%d.txt", status);
  return kFolder + buf;
}

// A whole decimal int; false for anything else.
bool parseInt(const std::string& text, int& out) {
  // Blanks and tabs are trimmed at both ends, since a trailing one would stop strtol before the
  // end of the text and the number would be refused.
  std::size_t b = text.find_first_not_of(" \t");
  std::size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  std::string t = text.substr(b, e - b + 1);
  // strtol sets errno on overflow but does not clear it, so a value left by an earlier call would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  // Refuses text without digits, leftovers ("12x" stops at the x) and values outside int, which a
  // 64-bit long holds without an error. out is written on success alone.
  if (errno != 0 || end == t.c_str() || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Both nodes grow from nothing and reach full size together: 0.096 + 0.124 and 0.066 + 0.154 are
// both 0.22 seconds. Stopping the old actions first keeps a status that changes in mid-animation
// from running two scalings on one node.
void pop(engine::Node* plate, engine::Node* picture) {
  plate->stopAllActions();
  picture->stopAllActions();
  plate->setScale(0);
  picture->setScale(0);
  plate->runAction(engine::Sequence::create(engine::ScaleTo::create(0.096f, 0.4f, 1.2f),
                                            engine::ScaleTo::create(0.124f, 1.f, 1.f)));
  picture->runAction(engine::Sequence::create(engine::ScaleTo::create(0.066f, 1.25f), engine::ScaleTo::create(0.154f, 1.f)));
}

}  // namespace

PlayCardScene::~PlayCardScene() = default;

bool PlayCardScene::init() { return PlayScene::init(); }

void PlayCardScene::onExit() { BaseScene::onExit(); }

// A tenth of the visible width against a twelfth in PlayScene: 120 instead of 100 at a width of
// 1200. As the method is virtual, PlayScene's own seat positions and card covers use this value
// too.
float PlayCardScene::cardWidth() { return visibleSize.width / 10; }

float PlayCardScene::posYCard() { return visibleOrigin.y + cardWidth() * Card::kHeightRatio * 0.92f; }

engine::Vec2 PlayCardScene::getInitPos(PlayCardAvatar* seat, int index) {
  if (!seat) return engine::Vec2(0, 0);
  // The lower left corner of the seat, taking its position as its centre; the seat's own card
  // offset is added to it below.
  engine::Vec2 p(seat->getPositionX() - seat->getWidth() / 2, seat->getPositionY() - seat->getHeight() / 2);
  const engine::Size cover = engine::PictureSizes::getInstance().sizeOf(Card::coverFrame());
  // Without a known cover size the scale falls back to 1, which avoids dividing by zero.
  const float s = cover.width > 0 ? cardWidth() * cardScale / cover.width : 1.f;
  const engine::Vec2 first = seat->initPosCard(cover.height * s * 0.5f);
  p.x += first.x;
  p.y += first.y;
  const int position = seat->getPositionIndex();
  // A quarter of the drawn card width for each card: with cardWidth 100 and cardScale 0.6 a card
  // is 60 wide, so index 0 is shifted by 15 and index 2 by 45.
  const float step = cover.width * s * 0.25f * (index + 1);
  // Places 1 and 2 spread their cards to the left, 3 to 5 to the right. At other places, 0
  // included, the index has no effect.
  if (position == 1 || position == 2) {
    p.x -= step;
    p.y -= cover.height * s * 0.5f;
  } else if (position >= 3 && position <= 5) {
    p.x += step;
    p.y -= cover.height * s * 0.5f;
  }
  return p;
}

void PlayCardScene::setPositionBetMoneyForMe(PlayCardAvatar* seat) {
  if (!seat || !seat->getBgBetMoney()) return;
  const float tableW = tablePicture ? tablePicture->getBoundingBox().size.width : 0;
  const float plateW = seat->getBgBetMoney()->getContentSize().width;
  seat->getBgBetMoney()->setPosition(seat->getWidth() * 0.5f + tableW * 0.18f - plateW * 0.5f, visibleSize.height * 0.21f);
}

engine::Vec2 PlayCardScene::getPositionBetMoney(PlayCardAvatar* seat) {
  if (!seat || !seat->getBgBetMoney()) return engine::Vec2(0, 0);
  // x is the left edge of a plate centred on the seat: a seat 100 wide and a plate 60 wide give
  // 20.
  return engine::Vec2(seat->getWidth() * 0.5f - seat->getBgBetMoney()->getContentSize().width * 0.5f,
                      seat->getHeight() * 1.3f);
}

void PlayCardScene::showPlayStatus(int status, Avatar* seat) {
  if (!seat) return;
  const std::string name = std::to_string(seat->getUserId());
  auto* picture = dynamic_cast<engine::Sprite*>(getChildByName(name));
  engine::Node* plate = getChildByName("bg_play_status" + name);
  // Only a complete pair is reused, with a new texture and its old position. If one half is
  // missing, the other is removed and both are built again, so that no second node gets the same
  // name.
  if (picture && plate) {
    MSprite::loadEnryptTexture(picture, statusPicture(status));
  } else {
    if (picture) picture->removeFromParent();
    if (plate) plate->removeFromParent();
    plate = MSprite::create(kFolder + "bg_play_status.txt");
    picture = MSprite::create(statusPicture(status));
    if (!plate || !picture) return;
    const engine::Vec2 at(seat->getPositionX(), seat->getPositionY() - seat->getContentSize().height * 0.3f);
    for (engine::Node* n : {plate, static_cast<engine::Node*>(picture)}) {
      n->setAnchorPoint(engine::Vec2(0.5f, 0));
      n->setPosition(at);
    }
    addChild(plate, kStatusZOrder, "bg_play_status" + name);
    addChild(picture, kStatusZOrder, name);
  }
  pop(plate, picture);
}

void PlayCardScene::hiddenPlayStatus(std::int64_t userId) {
  const std::string name = std::to_string(userId);
  if (engine::Node* picture = getChildByName(name)) {
    picture->removeFromParent();
    removeChildByName("bg_play_status" + name);
  }
}

// Both showTextEmoticon forms store their plate under this name, so hiddenTextEmotion finds it
// whichever form drew it.
std::string PlayCardScene::handPlateName(std::int64_t userId) { return std::to_string(userId) + "_emoticon_tag"; }

void PlayCardScene::hiddenTextEmotion(std::int64_t userId) { removeChildByName(handPlateName(userId)); }

void PlayCardScene::showTextEmoticon(int type, PlayCardAvatar* seat, int cardCount) {
  if (!seat) return;
  // Done before the type is looked at, so a type without a picture still clears the seat's old
  // plate.
  hiddenTextEmotion(seat->getUserId());
  const char* file = nullptr;
  switch (type) {
    case 1: file = "vay.txt"; break;
    case 2:
    case 74: file = "sap.txt"; break;
    case 75: file = "lieng.txt"; break;
    case 76: file = "anh.txt"; break;
    default: return;
  }
  engine::Sprite* plate = MSprite::create(kFolder + "effect_bgr.txt");
  engine::Sprite* picture = MSprite::create(kFolder + file);
  if (!plate || !picture) return;
  picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  picture->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
  plate->addChild(picture, 0, kHandPictureTag);
  placeHandPlate(plate, seat, cardCount, 0.5f);
}

void PlayCardScene::showTextEmoticon(std::string text, int type, PlayCardAvatar* seat, int cardCount, bool split) {
  // An empty text leaves the old plate standing, while types 88 and 78 below remove it and draw
  // nothing.
  if (!seat || text.empty()) return;
  hiddenTextEmotion(seat->getUserId());
  if (type == 88 || type == 78) return;
  engine::Sprite* plate = MSprite::create(kFolder + "effect_bgr.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  if (split) {
    std::vector<std::string> words;
    for (const std::string& w : Common::split(text, ' ')) {
      if (!w.empty()) words.push_back(w);
    }
    std::string first = words.empty() ? std::string() : words.front();
    std::string rest;
    // The first word gets the point font and the others, joined again by single blanks, the type
    // font: "9 a  b" gives "9" and "a b".
    for (std::size_t i = 1; i < words.size(); ++i) rest += (i > 1 ? " " : "") + words[i];
    auto* pair = engine::Node::create();
    pair->setContentSize(ps);
    engine::Label* a = MLabel::create(first, kCardPointFont);
    engine::Label* b = MLabel::create(rest, kCardTypeFont);
    if (a && b) {
      a->setAnchorPoint(engine::Vec2(0, 0.5f));
      b->setAnchorPoint(engine::Vec2(0, 0.5f));
      const float aw = a->getContentSize().width;
      // The two labels are centred as one block with a gap of 5: on a plate 200 wide, labels of 30
      // and 65 make 100, so they start at 50 and 85.
      const float total = aw + 5 + b->getContentSize().width;
      a->setPosition((ps.width - total) / 2, ps.height / 2);
      b->setPosition((ps.width - total) / 2 + aw + 5, ps.height / 2);
      pair->addChild(a);
      pair->addChild(b);
    }
    plate->addChild(pair, 0, kHandTextTag);
  } else if (engine::Label* whole = MLabel::create(text, kCardTypeFont)) {
    whole->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    whole->setPosition(ps.width / 2, ps.height / 2);
    plate->addChild(whole, 0, kHandTextTag);
  }
  const int zone = Common::getInstance()->getZoneId();
  placeHandPlate(plate, seat, cardCount, (zone == 2 || zone == 3) ? 0.25f : 0.5f);
}

void PlayCardScene::placeHandPlate(engine::Node* plate, PlayCardAvatar* seat, int cardCount, float k) {
  plate->setAnchorPoint(engine::Vec2(0.5f, 0));
  plate->setName(handPlateName(seat->getUserId()));
  const bool own = seat->getPositionIndex() == 0 && seat->isPlayer() &&
                   seat->getUserId() == Common::getInstance()->getUserId();
  if (own) {
    // The plate moves right as the hand grows: at a visible width of 1000 and cardWidth 100, three
    // cards add 100 to 480 with k 0.5, but 50 with k 0.25.
    plate->setPosition(visibleOrigin.x + visibleSize.width * 0.48f + (cardCount - 1) * cardWidth() * k,
                       posYCard() - cardWidth() * Card::kHeightRatio * 0.39f);
    addChild(plate, kStatusZOrder);
  } else {
    plate->setScale(0.7f);
    // The count serves as an index here, which is one step past the last card when cards are
    // numbered from 0.
    plate->setPosition(getInitPos(seat, cardCount));
    addChild(plate, 1);
  }
}

std::vector<std::pair<std::string, std::string>> PlayCardScene::parseRoomConfig(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    engine::log("room configuration is not a JSON object; ignored");
    return out;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (!it->value.IsString()) continue;
    out.emplace_back(it->name.GetString(), std::string(it->value.GetString(), it->value.GetStringLength()));
  }
  return out;
}

void PlayCardScene::handlerRoomConfig(const std::string& text) {
  std::vector<int> steps;
  for (const auto& [name, value] : parseRoomConfig(text)) {
    if (name != "betSteps") continue;
    for (const std::string& item : Common::split(value, ',')) {
      int v = 0;
      if (parseInt(item, v)) {
        steps.push_back(v);
      } else {
        engine::log("bet step \"%s\" is not a number; ignored", item.c_str());
      }
    }
    // The first "betSteps" member decides; a later one of the same name is not read.
    break;
  }
  // Reached with an empty list too, when the text is no object, has no such member or holds no
  // number.
  handlerBetSteps(steps);
}
