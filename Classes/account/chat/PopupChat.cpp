/*
 * Builds the table's chat popup and the two panels that cover its history area, one with emoticons
 * and one with ready phrases. The popup hands itself to a panel as listener; a choice comes back
 * as an id and a text, goes to the server through send and closes the popup. A typed line takes
 * the same way out from the edit box. Which panel is open is not stored anywhere: the children of
 * background are looked up by tag. init has to succeed before the popup is used, because later
 * methods use its children unchecked.
 */
#include "PopupChat.h"

#include <optional>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MSprite.h"
#include "PopupSupport.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

namespace chat {
std::string popupPicture(const char* name) { return std::string(kPopupFolder) + name; }
}  // namespace chat

namespace {

using chat::popupPicture;
using TouchEventType = engine::ui::Widget::TouchEventType;

// This path carries its own folder, unlike the four names below, which must go through
// popupPicture.
const char* const kChatButton = "533929e24532729ec403143a6cdd1998/btn_chat.txt";
const char* const kSmileActive = "popup_smile_active.txt";
const char* const kSmileInactive = "popup_smile_deactive.txt";
const char* const kPhraseActive = "popup_chat_active.txt";
const char* const kPhraseInactive = "popup_chat_deactive.txt";
constexpr std::uint8_t kPanelOpacity = 150;
// The array has kCount slots and init walks all of them. With fewer keys the last slots would be
// null and reach kit::text; with more the code would not compile.
const char* const kPhraseKeys[NodeTempChat::kCount] = {"TXT_CHAT1", "TXT_CHAT2", "TXT_CHAT3",  "TXT_CHAT4",
                                                       "TXT_CHAT5", "TXT_CHAT6", "TXT_CHAT7",  "TXT_CHAT8",
                                                       "TXT_CHAT9", "TXT_CHAT10", "TXT_CHAT11", "TXT_CHAT12"};

// The panel's picture and a scroll view of its size, both at its origin.
engine::ui::ScrollView* panelBase(engine::Node* panel) {
  // Either part may fail to load, so the view is made only once the picture has given its size,
  // and nothing is attached to the panel until both exist.
  engine::Sprite* bg = MSprite::create(popupPicture("popup_bg_content.txt"));
  engine::ui::ScrollView* view = bg ? chat::makeHistoryView(bg->getContentSize()) : nullptr;
  if (!bg || !view) return nullptr;
  bg->setOpacity(kPanelOpacity);
  bg->setAnchorPoint(engine::Vec2::ZERO);
  // Both panels lay out their buttons from getContentSize afterwards, so the size must be set here
  // before the caller goes on.
  panel->setContentSize(bg->getContentSize());
  panel->addChild(bg);
  panel->addChild(view);
  return view;
}

// The last thing a panel's callback does: the button keeps itself alive
// through its own callback.
void removeAfterChoice(engine::Node* node) { node->removeFromParentAndCleanup(true); }

}  // namespace

// --- emoticon panel ---

NodeEmoticonChat::NodeEmoticonChat(OnEvenListener<int>* listener) : listener_(listener) {}

// Gives null when init fails, so a caller tests the result before adding the panel.
NodeEmoticonChat* NodeEmoticonChat::create(OnEvenListener<int>* listener) {
  auto* node = new NodeEmoticonChat(listener);
  return engine::autoreleaseIfInitialised(node, node->init()) ? node : nullptr;
}

// The base init comes first, then the background, and the grid last, since the grid needs both the
// view and the panel size that panelBase sets.
bool NodeEmoticonChat::init() {
  if (!engine::Node::init()) return false;
  setTag(kTag);
  engine::ui::ScrollView* view = panelBase(this);
  if (!view) return false;
  chat::addEmoticonGrid(view, getContentSize(), 1.1f,
                        [this](engine::Ref* sender, TouchEventType type, int id) { buttonCallBack(sender, type, id); });
  return true;
}

// Reports the id with an empty text and sendIt true, then removes the panel. Only a finished tap
// counts; the other touch phases are ignored. The removal stays last because the panel, and
// listener_ with it, may be gone afterwards.
void NodeEmoticonChat::buttonCallBack(engine::Ref*, TouchEventType type, int id) {
  if (type != TouchEventType::ENDED) return;
  if (listener_) listener_->onEventClickTextEmoticonChat(id, std::string(), true);
  removeAfterChoice(this);
}

void NodeEmoticonChat::addEvents(engine::ui::ScrollView* view) {
  if (!view) return;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this, view](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 local = view->convertToNodeSpace(touch->getLocation());
    // The touch is converted to the view's own coordinates to compare it with a rectangle at the
    // origin. One inside returns false and is left to the buttons.
    if (engine::Rect(engine::Vec2::ZERO, view->getContentSize()).containsPoint(local)) return false;
    // Any id but 0 stands for the emoticon side in the listener, so 1 with sendIt false only
    // resets that tab and sends nothing.
    if (listener_) listener_->onEventClickTextEmoticonChat(1, std::string(), false);
    removeAfterChoice(this);
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);
}

// --- phrase panel ---

NodeTempChat::NodeTempChat(OnEvenListener<int>* listener) : listener_(listener) {}

NodeTempChat* NodeTempChat::create(OnEvenListener<int>* listener) {
  auto* node = new NodeTempChat(listener);
  return engine::autoreleaseIfInitialised(node, node->init()) ? node : nullptr;
}

// Lays the phrases out in two columns and six rows, inside a scroll area whose height follows from
// the height of one button picture.
bool NodeTempChat::init() {
  if (!engine::Node::init()) return false;
  setTag(kTag);
  engine::ui::ScrollView* view = panelBase(this);
  if (!view) return false;
  const float W = getContentSize().width;
  // This sprite is only measured and not added to the panel; its size drives the font, the gaps
  // and the rows.
  engine::Sprite* sample = MSprite::create(popupPicture("popup_bg_tmp_chat.txt"));
  if (!sample) return false;
  const engine::Size button = sample->getContentSize();
  const float bh = button.height;
  // Two buttons leave three equal gaps: a panel 500 wide with buttons of 220 gives (500 - 440) / 3
  // = 20, so the columns start at 20 and 260.
  const float gap = (W - 2 * button.width) / 3;
  // Six rows with seven spaces of 0.08 bh make 6.56 bh. The last row sits at top - 6 * 1.08 bh,
  // which leaves 0.08 bh below it when top equals inner.
  const float inner = 6 * bh + 7 * 0.08f * bh;
  view->setInnerContainerSize(engine::Size(W, inner));
  // Read back from the view rather than taken from inner, so the rows hang from the height the
  // view really has.
  const float top = view->getInnerContainerSize().height;
  for (int i = 0; i < kCount; ++i) {
    const std::string phrase = kit::text(kPhraseKeys[i]);
    MButton* b = MButton::create(popupPicture("popup_bg_tmp_chat.txt"), phrase, i + 1);
    // Places are worked out from i, so a button that fails to load leaves a hole and the others
    // keep their positions.
    if (!b) continue;
    b->setTitleFontSize(0.39f * bh);
    b->setZoomScale(0.05f);
    // Phrases fill row by row: i = 5 gives column 1 and row 2, the right button of the third row.
    const int column = i % 2;
    const int row = i / 2;
    b->setPosition(gap + static_cast<float>(column) * (button.width + gap),
                   top - static_cast<float>(row + 1) * 1.08f * bh);
    b->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { buttonTextCallBack(sender, type); });
    view->addChild(b);
  }
  view->jumpToTop();
  return true;
}

// The phrase is read back from the button's title, so the text that goes out is the one shown, in
// the player's language. Id 0 marks it as text and not an emoticon.
void NodeTempChat::buttonTextCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<engine::ui::Button*>(sender);
  const std::string phrase = button ? button->getTitleText() : std::string();
  if (listener_) listener_->onEventClickTextEmoticonChat(0, phrase, true);
  removeAfterChoice(this);
}

// --- the popup ---

PopupChat::PopupChat() = default;
PopupChat::~PopupChat() = default;

PopupChat* PopupChat::create() {
  auto* p = new PopupChat();
  return engine::autoreleaseIfInitialised(p, p->init()) ? p : nullptr;
}

// The scope is set and the history filled in before the popup is handed out. A failed create gives
// null and the history is dropped.
PopupChat* PopupChat::createPopup(int scope, std::vector<ItemChat> history) {
  PopupChat* p = create();
  if (!p) return nullptr;
  p->setScope(scope);
  p->showLstHistoryChat(std::move(history));
  return p;
}

void PopupChat::onExit() { Popup::onExit(); }

bool PopupChat::init() {
  if (!Popup::init()) return false;
  engine::Sprite* chatButton = MSprite::create(kChatButton);
  // The chat button is only measured, to place the popup above it. It is the one picture whose
  // absence init tolerates: the height then counts as 0 and the popup sits at y = 10.
  const float chatButtonHeight = chatButton ? chatButton->getContentSize().height : 0.f;
  background = MSprite::create(popupPicture("popup_bg.txt"));
  historyArea = MSprite::create(popupPicture("popup_bg_content.txt"));
  engine::Sprite* field = MSprite::create(popupPicture("popup_img_text_chat.txt"));
  scrollView = chat::makeHistoryView(engine::Size());
  if (!background || !historyArea || !field || !scrollView) return false;
  frameSprite = background;
  background->setAnchorPoint(engine::Vec2::ZERO);
  background->setPosition(10, chatButtonHeight + 10);
  contentLayer->addChild(background);
  // Hidden one screen width to the left until it appears.
  contentLayer->setPosition(visibleOrigin.x - visibleSize.width, visibleOrigin.y);

  // The field's position is read further down, so this layout has to run before the edit box and
  // the tabs are placed. The gap it returns is reused for both.
  const float gap = chat::layOutPanel(background, historyArea, scrollView, field);
  rows.setView(scrollView);

  const engine::Size fieldSize = field->getContentSize();
  editBox = chat::makeChatBox(engine::Size(fieldSize.width * 0.8f, fieldSize.height * 0.8f), fieldSize.height / 3,
                              kit::text("CONTENT_MESSAGE_CHAT"), this);
  if (!editBox) return false;
  editBox->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Centres the box on the field's picture. With a gap of 10 and a field 40 high the centre is at
  // y = 30, the same height the two tabs use below.
  editBox->setPosition(engine::Vec2(field->getPositionX() + fieldSize.width / 2, gap + fieldSize.height / 2));
  background->addChild(editBox, 1, kEditTag);

  MButton* phrases = MButton::create(popupPicture(kPhraseInactive), kPhraseTabTag, false);
  MButton* smiles = MButton::create(popupPicture(kSmileInactive), kEmoticonTabTag, false);
  // Refusing to start without both tabs is what lets the methods below use the result of tab()
  // without a null check.
  if (!phrases || !smiles) return false;
  const float bw = smiles->getWidth();
  const float y = gap + fieldSize.height / 2;
  smiles->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  smiles->setPosition(engine::Vec2(gap + bw / 2, y));
  phrases->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Keeps 10 between the two tabs: with gap 10 and both 50 wide, smiles is centred at 35 and ends
  // at 60, phrases starts at 70 and is centred at 95.
  phrases->setPosition(engine::Vec2(gap + bw + 10 + phrases->getWidth() / 2, y));
  for (MButton* b : {smiles, phrases}) {
    b->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    // Adding the tab under its own tag is what makes it findable through tab().
    background->addChild(b, 0, b->getTag());
  }
  return true;
}

void PopupChat::appear() {
  slideIn([this] { dimLayer->runAction(engine::FadeTo::create(kDimSeconds, kDimOpacity)); });
}

void PopupChat::disappear() {
  // A second call while the popup is closing must not restart the slide.
  if (isClosing()) return;
  Popup::disappear();
  // Out to the left rather than down.
  contentLayer->stopAllActions();
  // The target is the hidden place init used, one screen width to the left. Actions already on the
  // layer are stopped first, so they cannot pull it elsewhere.
  contentLayer->runAction(engine::EaseSineOut::create(
      engine::MoveTo::create(kHideSeconds, engine::Vec2(visibleOrigin.x - visibleSize.width, visibleOrigin.y))));
}

MButton* PopupChat::tab(int tag) const { return dynamic_cast<MButton*>(background->getChildByTag(tag)); }

// Null means that panel is closed; the callers use it as the open or closed state.
engine::Node* PopupChat::panel(int tag) const {
  return background->getChildByTag(tag);
}

void PopupChat::openPanel(int tabTag) {
  const bool smiles = tabTag == kEmoticonTabTag;
  engine::Node* node = smiles ? static_cast<engine::Node*>(NodeEmoticonChat::create(this))
                              : static_cast<engine::Node*>(NodeTempChat::create(this));
  if (!node) return;
  // The panel takes the history area's place. Its z-order of 2 puts it above the tabs (0 or 1) and
  // the edit box (1).
  node->setPosition(historyArea->getPosition());
  background->addChild(node, 2, smiles ? kEmoticonPanelTag : kPhrasePanelTag);
  showHistoryUnlessPanel();
}

void PopupChat::showHistoryUnlessPanel() {
  // A panel lies on the history area: the lines would show through it.
  scrollView->setVisible(!panel(kEmoticonPanelTag) && !panel(kPhrasePanelTag));
}

// Toggles the tapped tab's panel and closes the other one, so at most one is left open. With
// phrases open (196), a tap on the emoticon tab (194) removes 196 and adds 197; a second tap
// removes 197 and brings the history back.
void PopupChat::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  const int tag = button->getTag();
  if (tag != kEmoticonTabTag && tag != kPhraseTabTag) return;
  const bool smiles = tag == kEmoticonTabTag;
  const int own = smiles ? kEmoticonPanelTag : kPhrasePanelTag;
  const int other = smiles ? kPhrasePanelTag : kEmoticonPanelTag;
  MButton* self = tab(tag);
  MButton* otherTab = tab(smiles ? kPhraseTabTag : kEmoticonTabTag);
  // The other panel goes first, whichever way the toggle turns, because both would lie on the same
  // area.
  background->removeChildByTag(other, true);
  if (!panel(own)) {
    self->loadDecryptTextTure(popupPicture(smiles ? kSmileActive : kPhraseActive));
    self->setLocalZOrder(1);
    otherTab->loadDecryptTextTure(popupPicture(smiles ? kPhraseInactive : kSmileInactive));
    otherTab->setLocalZOrder(0);
    openPanel(tag);
  } else {
    self->loadDecryptTextTure(popupPicture(smiles ? kSmileInactive : kPhraseInactive));
    background->removeChildByTag(own, true);
  }
  // Needed for the closing branch, which does not pass through openPanel.
  showHistoryUnlessPanel();
}

// Opens the emoticons whatever the tab's state, where a tap would toggle. An emoticon panel
// already there is removed first, so two children do not share one tag.
void PopupChat::showDefaultEmoticonChat() {
  tab(kEmoticonTabTag)->loadDecryptTextTure(popupPicture(kSmileActive));
  tab(kEmoticonTabTag)->setLocalZOrder(1);
  tab(kPhraseTabTag)->loadDecryptTextTure(popupPicture(kPhraseInactive));
  tab(kPhraseTabTag)->setLocalZOrder(0);
  background->removeChildByTag(kEmoticonPanelTag, true);
  openPanel(kEmoticonTabTag);
}

// The phrase counterpart: an existing phrase panel is replaced rather than closed.
void PopupChat::showDefaultTempChat() {
  tab(kPhraseTabTag)->loadDecryptTextTure(popupPicture(kPhraseActive));
  tab(kPhraseTabTag)->setLocalZOrder(1);
  background->removeChildByTag(kPhrasePanelTag, true);
  openPanel(kPhraseTabTag);
}

// One message form serves all cases: a typed line or a phrase goes with id 0, an emoticon with its
// id and an empty text.
void PopupChat::send(int emoticonId, const std::string& text) {
  table::senders().sendMessageToServer(Common::getInstance()->getZoneId(), scope, emoticonId, text);
}

// Ending the edit sends the line, closes an open panel and then the popup. Without a line to send
// it returns before touching anything, so panels stay as they are.
void PopupChat::editBoxEditingDidEnd(engine::ui::EditBox* box) {
  // A blank line, or one of control characters alone, is not sent.
  const std::optional<std::string> line = typed::outgoing(box, typed::Kind::Line);
  if (!line) return;
  if (background->getChildByTag(kPhrasePanelTag)) {
    background->removeChildByTag(kPhrasePanelTag, true);
    tab(kPhraseTabTag)->loadDecryptTextTure(popupPicture(kPhraseInactive));
  }
  if (background->getChildByTag(kEmoticonPanelTag)) {
    background->removeChildByTag(kEmoticonPanelTag, true);
    tab(kEmoticonTabTag)->loadDecryptTextTure(popupPicture(kSmileInactive));
  }
  showHistoryUnlessPanel();
  send(0, *line);
  // The line is held in its own string by now, so the box can be emptied for the next use.
  box->setText("");
  disappear();
}

// The id tells which panel chose: 0 the phrases, anything else the emoticons, and only that tab
// goes back to its inactive picture. The history is shown directly because the choosing panel is
// still a child here, so showHistoryUnlessPanel would keep the lines hidden.
void PopupChat::onEventClickTextEmoticonChat(int id, std::string text, bool sendIt) {
  if (id != 0) {
    tab(kEmoticonTabTag)->loadDecryptTextTure(popupPicture(kSmileInactive));
  } else {
    tab(kPhraseTabTag)->loadDecryptTextTure(popupPicture(kPhraseInactive));
  }
  // The panel that chose removes itself right after this.
  scrollView->setVisible(true);
  if (!sendIt) return;
  send(id, text);
  disappear();
}

// Needs a finished init, which gives rows its view.
void PopupChat::showLstHistoryChat(std::vector<ItemChat> lines) { rows.addAll(lines); }

void PopupChat::showHistoryChat(ItemChat line, int index) { rows.add(line, index); }

float PopupChat::getContentWidth() const { return background->getContentSize().width; }
float PopupChat::getContentHeight() const { return background->getContentSize().height; }
// Moves the background inside contentLayer, so the slide in and out, which moves the layer itself,
// is not disturbed.
void PopupChat::setPositionPopup(const engine::Vec2& position) { background->setPosition(position); }
