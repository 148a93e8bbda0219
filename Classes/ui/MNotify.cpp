/*
 * Scrolls text through a bar at the top of the screen. init() builds the bar with a content node
 * inside it, fills that from the texts stored in Common and starts update(), which moves the
 * content left on every frame. Once the content has passed the left edge, update() empties it,
 * slides the whole layer up and then clears the stored texts. show() and showHeadLine() refill the
 * same content node and bring the layer back down, so one ticker can serve several texts.
 */
#include "MNotify.h"

#include "Common.h"
#include "MLabel.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"

using engine::Color3B;
using engine::Vec2;

namespace {
const Color3B kNoticeColor(255, 255, 0);
const Color3B kTagColor(255, 255, 0);
const Color3B kNameColor(242, 95, 185);
const Color3B kActionColor(218, 235, 129);
const Color3B kSubjectColor(68, 235, 219);
constexpr float kGap = 5.f;
}  // namespace

float addHeadlineLabels(engine::Node* content, const std::vector<BINNews>& news, float fontSize, float centreY,
                        float headlineGap) {
  if (!content) return 0.f;
  // Paired by index with the texts below, so both arrays must keep the same order and the length
  // the inner loop counts to.
  const Color3B colours[] = {kTagColor, kNameColor, kActionColor, kSubjectColor};
  float x = 0;
  for (const BINNews& item : news) {
    const std::string tag = item.tag().empty() ? std::string() : "(" + item.tag() + ")";
    const std::string texts[] = {tag, item.displayname(), item.action(), item.subject()};
    // Two running values: labelX places the labels and includes the gaps, widths leaves them out.
    // Labels 40, 100, 60 and 80 wide start at 0, 45, 150 and 215; with a headlineGap of 90 the
    // next headline starts at 370.
    float labelX = x;
    float widths = 0;
    for (int i = 0; i < 4; ++i) {
      engine::Label* label = MLabel::create(texts[i], fontSize, colours[i], false);
      // A label that could not be made takes up neither width nor gap.
      if (!label) continue;
      const float width = label->getContentSize().width;
      // The label is anchored at its lower-left corner, so half its height comes off the centre
      // line.
      label->setPosition(labelX, centreY - 0.5f * label->getContentSize().height);
      content->addChild(label);
      labelX += width + kGap;
      widths += width;
    }
    // The gaps inside a headline are not counted: the next one starts
    // headlineGap - 15 after this one's last label.
    x += widths + headlineGap;
  }
  // Includes the gap after the last headline.
  return x;
}

MNotify::MNotify() = default;
MNotify::~MNotify() = default;

bool MNotify::init() {
  if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
  initUI();
  return true;
}

void MNotify::onEnter() { LayerColor::onEnter(); }

void MNotify::onExit() { LayerColor::onExit(); }

void MNotify::initUI() {
  // A second call must not build another bar over the first.
  if (bar) return;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  const float h = visible.height / 20.f;
  Common* common = Common::getInstance();

  setContentSize(engine::Size(visible.width, h));
  bar = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), visible.width, h);
  bar->setAnchorPoint(Vec2(0, 0));
  content = engine::Node::create();

  const std::string notice = common->getNotifycationEmergency();
  const std::vector<BINNews> headlines = common->getHeadLineEmergency();
  // A stored notice goes before the headlines, which are then not laid out.
  if (!notice.empty()) {
    if (engine::Label* label = MLabel::create(notice, 0.8f * h, kNoticeColor, false)) {
      content->setContentSize(engine::Size(label->getContentSize().width, h));
      label->setPosition(0, 0.35f * h - 0.5f * label->getContentSize().height);
      content->addChild(label);
    }
  } else if (!headlines.empty()) {
    // Needs bar and content, both made above.
    getNodeHeadLineNotify(headlines);
  }

  // 0 stands for no kept position, and the text then starts at the right edge.
  const float saved = common->getPosNotiEmergency();
  content->setPositionX(saved != 0.f ? saved : bar->getContentSize().width);
  bar->addChild(content);
  addChild(bar);

  const bool something = !notice.empty() || !headlines.empty();
  // With nothing to show, the layer sits one bar height higher, just above the visible area, until
  // placeShown() brings it down.
  setPosition(origin.x, origin.y + visible.height - (something ? h : 0.f));
  setTag(kit::kNotifyTag);
  // Runs from the moment the ticker is in a running scene.
  scheduleUpdate();
}

void MNotify::placeShown() {
  engine::Director* director = engine::Director::getInstance();
  const Vec2 origin = director->getVisibleOrigin();
  setPosition(origin.x, origin.y + director->getVisibleSize().height - getContentSize().height);
}

void MNotify::show(const char* text) {
  if (!bar) return;
  // Ends a slide-out still under way; it would carry the new text off the screen and then clear
  // the stored ones.
  stopAllActions();
  content->removeAllChildren();
  placeShown();
  const float h = bar->getContentSize().height;
  engine::Label* label = MLabel::create(text ? text : "", 0.8f * h, kNoticeColor, false);
  if (label) {
    content->setContentSize(engine::Size(label->getContentSize().width, h));
    label->setPosition(0, 0.35f * content->getContentSize().height - 0.5f * label->getContentSize().height);
    content->addChild(label);
  }
  // From the right edge of a 1280 wide bar, a text 300 wide travels 1590 units, about 16 seconds.
  content->setPositionX(bar->getContentSize().width);
}

void MNotify::showHeadLine() {
  if (!bar) return;
  stopAllActions();
  const std::vector<BINNews> headlines = Common::getInstance()->getHeadLineEmergency();
  if (headlines.empty()) return;
  content->removeAllChildren();
  placeShown();
  getNodeHeadLineNotify(headlines);
  content->setPositionX(bar->getContentSize().width);
}

void MNotify::getNodeHeadLineNotify(std::vector<BINNews> news) {
  if (!bar) return;
  const float barWidth = bar->getContentSize().width;
  const float barHeight = bar->getContentSize().height;
  const float width = addHeadlineLabels(content, news, 0.8f * barHeight, 0.35f * barHeight, barWidth / 14.f);
  content->setContentSize(engine::Size(width, barHeight));
}

void MNotify::update(float dt) {
  // Empty content means there is nothing to scroll: either no text was stored or the last one has
  // left.
  if (!content || content->getChildrenCount() == 0) return;
  const float x = content->getPositionX() - kScrollSpeed * dt;
  // Content 300 wide leaves once x is below -310, 10 units past the edge.
  if (x < -content->getContentSize().width - 10.f) {
    // The texts go now, so the next frame does not start leaving again.
    content->removeAllChildren();
    const float h = bar->getContentSize().height;
    runAction(engine::Sequence::create(engine::MoveBy::create(kLeaveSeconds, Vec2(0, h)),
                                       engine::CallFunc::create([this] {
                                         // Runs when the slide is over. A show() during those 1.5
                                         // seconds stops the sequence, and the stored texts are
                                         // kept.
                                         Common* common = Common::getInstance();
                                         common->setNotifycationEmergency(std::string());
                                         common->clearHeadLineEmergency();
                                         onHideNotify();
                                       })));
  }
  content->setPositionX(x);
}

void MNotify::onHideNotify() {
  if (content) Common::getInstance()->setPosNotiEmergency(content->getPositionX());
}
