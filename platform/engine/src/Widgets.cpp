/*
 * Implements the touchable widgets and the picture loading they share. Widget owns the touch
 * listener and turns its calls into highlight changes and callbacks; the subclasses add their own
 * reaction around that base handling. A widget's size follows either its picture or a custom size:
 * loaders call updateSizeFromPicture, which asks pictureSize and then sizeChanged. Frames kept in
 * slots are reference counted through hold and drop, and callbacks run on copies while the widget
 * is retained, since they may replace themselves or remove it.
 */
#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "MakeAutoreleased.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/PictureLoads.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {
namespace ui {

namespace {

// Retains the new frame before releasing the old one, so putting the same frame in again cannot
// free it in between. A null frame empties the slot.
void hold(SpriteFrame*& slot, SpriteFrame* frame) {
  if (frame) frame->retain();
  if (slot) slot->release();
  slot = frame;
}

void drop(SpriteFrame*& slot) {
  if (slot) slot->release();
  slot = nullptr;
}

Size frameSize(const SpriteFrame* frame) { return frame ? frame->getOriginalSize() : Size::ZERO; }

// Loads `name` into `slot`; an empty name or a failed load leaves it.
bool loadInto(SpriteFrame*& slot, std::string& slotName, const std::string& name, Widget::TextureResType type) {
  if (name.empty()) return false;
  SpriteFrame* frame = loadWidgetPicture(name, type);
  if (!frame) return false;
  hold(slot, frame);
  // The name changes only together with the frame, so the two describe the same picture after a
  // failed load as well.
  slotName = name;
  return true;
}

// Decides between a font file and a system font name: "fonts/a.ttf" is a file and "Arial" is not.
// The endings are case-sensitive, and ".txt" counts anywhere in the name.
bool isFontFile(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot != std::string::npos && name.find_last_of('/') != name.size() - 1 &&
         (name.compare(dot, std::string::npos, ".ttf") == 0 || name.compare(dot, std::string::npos, ".otf") == 0 ||
          name.find(".txt") != std::string::npos);
}

}  // namespace

// PLIST names are looked up in the sprite frame cache, others are loaded as a texture and wrapped
// in a frame covering it whole. No reference is taken for the caller, so whoever stores the frame
// must retain it, as hold does. Null means that nothing could be shown.
SpriteFrame* loadWidgetPicture(const std::string& name, Widget::TextureResType type) {
  if (name.empty()) return nullptr;
  if (type == Widget::TextureResType::PLIST) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // Noted before the placeholder steps in, so the record holds the real outcome of the lookup.
    notePictureLoad(name, frame != nullptr);
    if (!frame) frame = placeholderFrame(name);
    if (!frame) log("widget: no sprite frame %s", name.c_str());
    return frame;
  }
  Texture2D* texture = TextureCache::getInstance()->addImage(name);
  if (!texture) {
    log("widget: cannot load %s", name.c_str());
    return nullptr;
  }
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
  if (frame) frame->setName(name);
  return frame;
}

// --- Widget ---------------------------------------------------------------

Widget::Widget() = default;

Widget::~Widget() {
  if (listener_) {
    // The listener's handlers capture this widget as a raw pointer, so it must leave the
    // dispatcher before the widget is gone.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
  }
}

Widget* Widget::create() { return detail::makeAutoreleased<Widget>(); }

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  return true;
}

void Widget::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Clearing the highlight also means that a touch in progress ends as CANCELED, unless a later
  // move inside the widget sets it again.
  if (!enabled) highlighted_ = false;
}

void Widget::setBright(bool bright) { bright_ = bright; }

void Widget::setHighlighted(bool highlighted) { highlighted_ = highlighted; }

// Creates the listener on first need and keeps one reference of its own, which
// setTouchEnabled(false) or the destructor gives back. The swallow flag may have been set earlier,
// so it is copied in here.
void Widget::ensureListener() {
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  listener_->setSwallowTouches(swallowTouches_);
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener_->wouldClaim = [this](const Vec2& p) { return wouldClaimTouch(p); };
  listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

void Widget::setTouchEnabled(bool enabled) {
  // Without this check, enabling twice would register the same listener twice.
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (enabled) {
    ensureListener();
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
  } else if (listener_) {
    dispatcher->removeEventListener(listener_);
    // A fresh listener next time: the dispatcher may still hold this one
    // until its current delivery ends.
    listener_->release();
    listener_ = nullptr;
  }
}

void Widget::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  // In node space the box starts at (0, 0) whatever the anchor, and the widget's position and
  // scale are already accounted for.
  const Vec2 p = convertToNodeSpace(worldPoint);
  return Rect(Vec2::ZERO, getContentSize()).containsPoint(p);
}

// Walks up all ancestors and fails at the first clipping area that misses the point. Each area is
// tested in its own node's space; ancestors that do not clip touches or supply no rectangle are
// passed over.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  for (const Node* n = getParent(); n; n = n->getParent()) {
    const auto* clipper = dynamic_cast<const Clipper*>(n);
    Rect rect;
    if (clipper && clipper->clipsTouches() && clipper->clippingRect(rect) &&
        !rect.containsPoint(n->convertToNodeSpace(worldPoint))) {
      return false;
    }
  }
  return true;
}

bool Widget::isAncestorsVisible() const { return isVisibleInTree(); }

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  // customSize_ is left alone here, so turning the option off again brings back the size stored
  // last.
  Node::setContentSize(ignore ? pictureSize() : customSize_);
  sizeChanged();
}

// While the picture sets the size, the requested size is only remembered. It takes effect once
// ignoreContentAdaptWithSize(false) is called, provided no picture update has replaced it.
void Widget::setContentSize(const Size& size) {
  customSize_ = size;
  Node::setContentSize(ignoreSize_ ? pictureSize() : size);
  sizeChanged();
}

void Widget::updateSizeFromPicture() {
  if (ignoreSize_) {
    // The picture size also becomes the custom size, so switching to custom sizing later starts
    // from what is on screen.
    customSize_ = pictureSize();
    Node::setContentSize(customSize_);
  }
  sizeChanged();
}

// Runs the touch callback first and then, for ENDED only, the click callback. The reference keeps
// the members readable between the two and until the end.
void Widget::fireTouchEvent(TouchEventType type) {
  retain();  // a callback may remove this widget
  if (touchCallback_) {
    ccWidgetTouchCallback callback = touchCallback_;
    callback(this, type);
  }
  if (type == TouchEventType::ENDED && clickCallback_) {
    ccWidgetClickCallback callback = clickCallback_;
    callback(this);
  }
  release();
}

// Changes no state, which lets the dispatcher ask through wouldClaim without starting a touch.
// Visibility, the widget's own box and every clipping ancestor must all agree.
bool Widget::wouldClaimTouch(const Vec2& worldPoint) const {
  return enabled_ && touchEnabled_ && isVisibleInTree() && hitTest(worldPoint) &&
         isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  touchBegan_ = touch->getLocation();
  if (!wouldClaimTouch(touchBegan_)) return false;
  // Set before the callback so that a BEGAN handler already sees the pressed state.
  highlighted_ = true;
  fireTouchEvent(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  touchMoved_ = touch->getLocation();
  // Sliding off the widget, or out of a clipping area, removes the highlight, and sliding back
  // restores it while the touch goes on.
  highlighted_ = hitTest(touchMoved_) && isClippingParentContainsPoint(touchMoved_);
  fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  touchEnded_ = touch->getLocation();
  // Read before it is cleared: the highlight left by the last move decides between a click and a
  // cancel. Pressing, sliding out and releasing there gives CANCELED and no click.
  const bool inside = highlighted_;
  highlighted_ = false;
  fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch*, Event*) {
  highlighted_ = false;
  fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::dumpExtra(std::string& out, int depth) const { dumpProtected(out, depth); }

// --- Button ---------------------------------------------------------------

Button::Button() = default;

Button::~Button() {
  drop(normal_);
  drop(pressed_);
  drop(disabled_);
}

Button* Button::create() { return detail::makeAutoreleased<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
  return detail::makeAutoreleased<Button>(
      [&](Button* button) { return button->init(normalImage, selectedImage, disableImage, texType); });
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

// Only a failed base init makes this fail; a picture that cannot be loaded leaves its slot empty
// and the button usable.
bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
  if (!init()) return false;
  loadTextures(normalImage, selectedImage, disableImage, texType);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
  loadTextureNormal(normal, texType);
  loadTexturePressed(selected, texType);
  loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
  // Only the normal picture drives the size; the pressed and disabled ones do not alter it.
  if (loadInto(normal_, normalName_, normal, texType)) updateSizeFromPicture();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
  loadInto(pressed_, pressedName_, selected, texType);
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
  loadInto(disabled_, disabledName_, disabled, texType);
}

Size Button::getNormalTextureSize() const { return frameSize(normal_); }

// Must choose in the same order as getCurrentFrame, or the name and the frame would disagree. The
// disabled picture comes first, then the pressed one, and a state without its own picture falls
// back to the normal one.
std::string Button::getCurrentImage() const {
  if ((!isEnabled() || !isBright()) && disabled_) return disabledName_;
  if (isHighlighted() && pressed_) return pressedName_;
  return normalName_;
}

SpriteFrame* Button::getCurrentFrame() const {
  if ((!isEnabled() || !isBright()) && disabled_) return disabled_;
  if (isHighlighted() && pressed_) return pressed_;
  return normal_;
}

// Without a normal picture the button takes the size of its title, and with neither it is empty.
Size Button::pictureSize() const {
  if (normal_) return frameSize(normal_);
  return title_ ? title_->getContentSize() : Size::ZERO;
}

void Button::setScale9Enabled(bool enabled) {
  if (enabled == scale9_) return;
  scale9_ = enabled;
  // Stretching needs a free size. If a 40x20 picture sets the size and 200x20 was requested, the
  // button stays 40x20 until this switch applies the stored request.
  ignoreContentAdaptWithSize(!enabled);
}

// The title is created on first use, so any title setter brings it into being, while the getters
// report defaults without creating it. The 14 here must match the fallback in getTitleFontSize.
Label* Button::getTitleRenderer() {
  if (!title_) {
    title_ = Label::createWithSystemFont("", "", 14.f);
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addProtectedChild(title_, 1);
  }
  return title_;
}

void Button::setTitleText(const std::string& text) {
  getTitleRenderer()->setString(text);
  // With a normal picture the text has no influence on the size.
  if (!normal_) updateSizeFromPicture();
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) { getTitleRenderer()->setTextColor(Color4B(color, 255)); }

Color3B Button::getTitleColor() const { return title_ ? Color3B(title_->getTextColor()) : Color3B::WHITE; }

void Button::setTitleFontSize(float size) { getTitleRenderer()->setFontSize(size); }

float Button::getTitleFontSize() const { return title_ ? title_->getFontSize() : 14.f; }

void Button::setTitleFontName(const std::string& fontName) {
  Label* title = getTitleRenderer();
  if (isFontFile(fontName)) {
    if (!title->setTTFFontFile(fontName)) log("button: cannot use font %s", fontName.c_str());
  } else {
    title->setSystemFontName(fontName);
  }
}

std::string Button::getTitleFontName() const { return title_ ? title_->getFontName() : std::string(); }

void Button::setTitleAlignment(TextHAlignment h) { getTitleRenderer()->setAlignment(h); }

void Button::setTitleAlignment(TextHAlignment h, TextVAlignment v) { getTitleRenderer()->setAlignment(h, v); }

// Keeps the title centred, as it was placed when created.
void Button::sizeChanged() {
  if (title_) title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

// --- CheckBox -------------------------------------------------------------

CheckBox::CheckBox() = default;

CheckBox::~CheckBox() { drop(background_); }

CheckBox* CheckBox::create() { return detail::makeAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType texType) {
  return create(background, "", cross, "", "", texType);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType texType) {
  return detail::makeAutoreleased<CheckBox>([&](CheckBox* box) {
    return box->init(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, texType);
  });
}

// Loads only the background and the cross. The names for the other states are stored as given,
// without being loaded or checked.
bool CheckBox::init(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                    const std::string& backgroundDisabled, const std::string& crossDisabled, TextureResType texType) {
  if (!init()) return false;
  loadTextureBackGround(background, texType);
  backgroundSelectedName_ = backgroundSelected;
  loadTextureFrontCross(cross, texType);
  backgroundDisabledName_ = backgroundDisabled;
  crossDisabledName_ = crossDisabled;
  return true;
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType texType) {
  if (loadInto(background_, backgroundName_, name, texType)) updateSizeFromPicture();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType texType) {
  // The picture is loaded only to see whether it exists; no frame is kept, and the old name stays
  // if loading fails.
  if (!name.empty() && loadWidgetPicture(name, texType)) crossName_ = name;
}

Size CheckBox::pictureSize() const { return frameSize(background_); }

// The base handler clears the highlight, so it is read beforehand. Touch and click callbacks run
// inside that handler and still see the old selected_ value; the box flips afterwards and then
// reports through its own callback. The reference covers the use of members after those callbacks.
void CheckBox::onTouchEnded(Touch* touch, Event* event) {
  const bool inside = isHighlighted();
  retain();
  Widget::onTouchEnded(touch, event);
  if (inside) {
    selected_ = !selected_;
    if (callback_) {
      ccCheckBoxCallback callback = callback_;
      callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
  }
  release();
}

// --- Slider ---------------------------------------------------------------

Slider::Slider() = default;

Slider::~Slider() { drop(bar_); }

Slider* Slider::create() { return detail::makeAutoreleased<Slider>(); }

// A bar or ball picture that fails to load does not stop the slider from being returned.
Slider* Slider::create(const std::string& barTexture, const std::string& normalBallTexture, TextureResType texType) {
  Slider* slider = detail::makeAutoreleased<Slider>();
  if (!slider) return nullptr;
  slider->loadBarTexture(barTexture, texType);
  slider->loadSlidBallTextureNormal(normalBallTexture, texType);
  return slider;
}

bool Slider::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType texType) {
  if (loadInto(bar_, barName_, name, texType)) updateSizeFromPicture();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType texType) {
  if (!name.empty() && loadWidgetPicture(name, texType)) progressName_ = name;
}

// Only the normal ball name is used; the other two arguments are ignored.
void Slider::loadSlidBallTextures(const std::string& normal, const std::string&, const std::string&,
                                  TextureResType texType) {
  loadSlidBallTextureNormal(normal, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType) {
  if (!normal.empty() && loadWidgetPicture(normal, texType)) ballName_ = normal;
}

void Slider::setScale9Enabled(bool enabled) {
  if (enabled == scale9_) return;
  scale9_ = enabled;
  ignoreContentAdaptWithSize(!enabled);
}

Size Slider::pictureSize() const { return frameSize(bar_); }

void Slider::setPercent(int percent) { percent_ = std::max(0, std::min(percent, maxPercent_)); }

void Slider::setMaxPercent(int maxPercent) {
  maxPercent_ = std::max(1, maxPercent);
  // Clamps the current value to the new maximum without rescaling it: 80 of 100 becomes 50 when
  // the maximum drops to 50.
  setPercent(percent_);
}

// Turns the horizontal position into a share of the maximum. With width 200 and maximum 100, x =
// 50 gives 25, and x = 250 gives 125, which setPercent cuts to 100. An empty slider has no scale
// to divide by and keeps its value.
void Slider::percentFromTouch(const Vec2& world) {
  const float width = getContentSize().width;
  if (width <= 0.f) return;
  const Vec2 p = convertToNodeSpace(world);
  setPercent(static_cast<int>(std::lround(p.x / width * static_cast<float>(maxPercent_))));
}

void Slider::fire(EventType type) {
  if (!callback_) return;
  ccSliderCallback callback = callback_;
  callback(this, type);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
  if (!Widget::onTouchBegan(touch, event)) return false;
  retain();
  // The value moves to the finger before either event, so the ON_SLIDEBALL_DOWN handler already
  // reads the new percentage. The change event follows even if the number stayed the same.
  percentFromTouch(touch->getLocation());
  fire(EventType::ON_SLIDEBALL_DOWN);
  fire(EventType::ON_PERCENTAGE_CHANGED);
  release();
  return true;
}

// Keeps following the finger outside the widget, where the value is held at one of the ends. Each
// move reports a change, including moves that leave the percentage equal.
void Slider::onTouchMoved(Touch* touch, Event* event) {
  retain();
  Widget::onTouchMoved(touch, event);
  percentFromTouch(touch->getLocation());
  fire(EventType::ON_PERCENTAGE_CHANGED);
  release();
}

// Takes no new position, so the value from the last move or press stands. ON_SLIDEBALL_UP fires
// whether the finger was lifted inside or outside.
void Slider::onTouchEnded(Touch* touch, Event* event) {
  retain();
  Widget::onTouchEnded(touch, event);
  fire(EventType::ON_SLIDEBALL_UP);
  release();
}

// The percentage reached so far is kept; cancelling does not return to the value before the touch.
void Slider::onTouchCancelled(Touch* touch, Event* event) {
  retain();
  Widget::onTouchCancelled(touch, event);
  fire(EventType::ON_SLIDEBALL_CANCEL);
  release();
}

// --- LoadingBar -----------------------------------------------------------

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() { drop(texture_); }

LoadingBar* LoadingBar::create() { return detail::makeAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
  return create(textureName, TextureResType::LOCAL, percentage);
}

// A bar whose texture cannot be loaded is still returned, with its percentage set.
LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage) {
  LoadingBar* bar = detail::makeAutoreleased<LoadingBar>();
  if (!bar) return nullptr;
  bar->loadTexture(textureName, texType);
  bar->setPercent(percentage);
  return bar;
}

bool LoadingBar::init() { return Widget::init(); }

void LoadingBar::loadTexture(const std::string& name, TextureResType texType) {
  if (loadInto(texture_, textureName_, name, texType)) updateSizeFromPicture();
}

void LoadingBar::setPercent(float percent) {
  if (std::isnan(percent)) percent = 0.f;
  // Limits the value to 0..100; unlike the slider there is no adjustable maximum.
  percent_ = std::max(0.f, std::min(percent, 100.f));
}

void LoadingBar::setScale9Enabled(bool enabled) {
  if (enabled == scale9_) return;
  scale9_ = enabled;
  // As with the button, stretching hands the size over from the picture to the custom size.
  ignoreContentAdaptWithSize(!enabled);
}

Size LoadingBar::pictureSize() const { return frameSize(texture_); }

// --- Text -----------------------------------------------------------------

Text::Text() = default;

Text* Text::create() { return detail::makeAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  return detail::makeAutoreleased<Text>([&](Text* widget) { return widget->init(text, fontName, fontSize); });
}

// The other methods use label_ without checking it, so a widget without a label must not pass
// init.
bool Text::init() {
  if (!Widget::init()) return false;
  label_ = Label::createWithSystemFont("", "", 10.f);
  if (!label_) return false;
  // A corner anchor lines the label up with the widget's own origin, since the widget's box starts
  // at (0, 0).
  label_->setAnchorPoint(Vec2::ZERO);
  addProtectedChild(label_, 0);
  updateSizeFromPicture();
  return true;
}

// The text comes last because setString also refreshes the widget's size, which then reflects the
// font and font size set just before. Those two steps do not refresh it themselves.
bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
  if (!init()) return false;
  setFontName(fontName);
  label_->setFontSize(fontSize);
  setString(text);
  return true;
}

void Text::setString(const std::string& text) {
  label_->setString(text);
  updateSizeFromPicture();
}

void Text::setFontSize(float size) {
  label_->setFontSize(size);
  updateSizeFromPicture();
}

void Text::setFontName(const std::string& name) {
  if (isFontFile(name)) {
    if (!label_->setTTFFontFile(name)) log("text: cannot use font %s", name.c_str());
  } else {
    label_->setSystemFontName(name);
  }
}

// The size is taken again afterwards because the new area can change how much room the label
// needs.
void Text::setTextAreaSize(const Size& size) {
  label_->setDimensions(size.width, size.height);
  updateSizeFromPicture();
}

}  // namespace ui
}  // namespace engine
