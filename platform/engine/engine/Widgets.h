/*
 * Touchable interface elements built on one base. Widget holds the enabled, bright and touch
 * state, the touch listener and the rule that sizes the element, and subclasses supply their
 * picture's size through pictureSize and override the touch handlers where they need more. Picture
 * names go through loadWidgetPicture, and the frames it gives are kept next to the names they came
 * from. Button, CheckBox, Slider and LoadingBar are drawn from such pictures, while Text wraps a
 * Label. Setting a value from code and a user's touch are separate paths: the check box and the
 * slider report events for touches alone.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProtectedChildren.h"
#include "engine/SpriteFrame.h"
#include "engine/Touch.h"

namespace engine {
namespace ui {

// Base of the touchable widgets. A widget takes a touch only when it is
// touch-enabled, enabled, visible through every ancestor, the touch falls
// in its box and inside every clipping ancestor.
class Widget : public Node, public ProtectedChildren {
 public:
  // A separate type from TouchPhase, with its own spelling of CANCELED. Both are scoped enums, so
  // neither converts to the other implicitly.
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  enum class TextureResType { LOCAL = 0, PLIST = 1 };
  using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ccWidgetClickCallback = std::function<void(Ref*)>;

  static Widget* create();
  bool init() override;
  ~Widget() override;

  // Independent of setTouchEnabled: a touch needs both flags, so switching this off and on again
  // need not disturb the touch setting.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  virtual void setBright(bool bright);
  bool isBright() const { return bright_; }
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }

  // There is one slot, so a second call replaces the first callback, and an empty function clears
  // it. Whatever the callback captures lives as long as it stays stored here.
  void addTouchEventListener(const ccWidgetTouchCallback& callback) { touchCallback_ = callback; }
  // A slot of its own: setting it leaves the touch callback in place, so a widget can have both.
  void addClickEventListener(const ccWidgetClickCallback& callback) { clickCallback_ = callback; }

  // World point inside the widget's box.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // What onTouchBegan checks before it claims a touch.
  bool wouldClaimTouch(const Vec2& worldPoint) const;
  // Inside every clipping ancestor (scroll views, clipping nodes).
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  bool isAncestorsVisible() const;

  // While on (the default) the content size follows the widget's picture;
  // off, it keeps what setContentSize gave.
  virtual void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  // Overrides the Node method, so the size rule also applies when the size is set through a Node
  // pointer.
  void setContentSize(const Size& size) override;
  // WebView returns this from pictureSize, so a page area, which has no picture to measure, keeps
  // its given size even while adapting is on.
  const Size& getCustomSize() const { return customSize_; }

  // All three positions read (0, 0) until a touch has set them. They are returned by reference, so
  // copy one that must outlast the next touch.
  const Vec2& getTouchBeganPosition() const { return touchBegan_; }
  const Vec2& getTouchMovePosition() const { return touchMoved_; }
  const Vec2& getTouchEndPosition() const { return touchEnded_; }

  // Returning true claims the touch, and only a claimed touch brings the moved, ended and
  // cancelled calls. An override that starts some state here must therefore end it in both
  // onTouchEnded and onTouchCancelled.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  const char* kind() const override { return "Widget"; }
  void dumpExtra(std::string& out, int depth) const override;

 protected:
  // Protected, so outside code gets its widgets from create().
  Widget();
  // The size the widget's picture asks for, used while adapting.
  virtual Size pictureSize() const { return Size::ZERO; }
  // Re-applies the size rule after the picture changed.
  void updateSizeFromPicture();
  // Called after the content size changed.
  virtual void sizeChanged() {}
  void fireTouchEvent(TouchEventType type);

 private:
  // listener_ starts null, so code that uses it must allow for the time before it is made.
  void ensureListener();

  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  // Starts false while enabled_ starts true: with these initial values a widget takes no touch
  // until setTouchEnabled(true).
  bool touchEnabled_ = false;
  // Starts true, whereas a new EventListenerTouchOneByOne starts with swallowing off, so the
  // listener does not match the widget until this value is passed to it.
  bool swallowTouches_ = true;
  bool ignoreSize_ = true;
  Size customSize_;
  Vec2 touchBegan_, touchMoved_, touchEnded_;
  ccWidgetTouchCallback touchCallback_;
  ccWidgetClickCallback clickCallback_;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

// A picture of a widget: a file (LOCAL) or a sprite-frame name (PLIST).
// Null when it does not load (logged); missing pictures are placeholders
// while placeholders are enabled.
SpriteFrame* loadWidgetPicture(const std::string& name, Widget::TextureResType type);

// Up to three pictures, each held as a name and a frame, plus an optional title label. The
// widget's state picks the picture that shows, and that choice also feeds describeImage.
class Button : public Widget {
 public:
  static Button* create();
  // A picture left out is an empty name. The single texType covers all three names, so a mix of
  // files and sprite-frame names needs the separate loadTexture functions.
  static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                        const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
  // Kept beside the longer overload because declaring only that one would hide Widget::init(). A
  // call without arguments comes here; one with at least a normal picture goes to the other.
  bool init() override;
  // For subclasses: what create(...) does.
  virtual bool init(const std::string& normalImage, const std::string& selectedImage = "",
                    const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
  ~Button() override;

  void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                    TextureResType texType = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
  const std::string& getNormalImage() const { return normalName_; }
  const std::string& getPressedImage() const { return pressedName_; }
  const std::string& getDisabledImage() const { return disabledName_; }
  Size getNormalTextureSize() const;
  // The picture showing now: disabled, pressed or normal.
  std::string getCurrentImage() const;
  // The three frame pointers start null, so a button with no pictures loaded has no frame to give
  // and callers must check.
  SpriteFrame* getCurrentFrame() const;

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  // Stores the rectangle and does nothing else, so it can be called before or after
  // setScale9Enabled.
  void setCapInsets(const Rect& insets) { capInsets_ = insets; }
  const Rect& getCapInsets() const { return capInsets_; }

  void setTitleText(const std::string& text);
  // The title getters are const and cannot call getTitleRenderer, which may create the label. They
  // have to answer while title_ is still null.
  std::string getTitleText() const;
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleFontName(const std::string& fontName);
  std::string getTitleFontName() const;
  void setTitleAlignment(TextHAlignment h);
  void setTitleAlignment(TextHAlignment h, TextVAlignment v);
  // The title label, created on first use; placed at the centre unless the
  // caller moves it.
  Label* getTitleRenderer();
  // Creates the label just as getTitleRenderer does, so it cannot be used to test whether a button
  // has a title; getTitleText can be asked without making one.
  Label* getTitleLabel() { return getTitleRenderer(); }

  // Scale change while pressed (0.1 = 10% larger).
  void setZoomScale(float scale) { zoomScale_ = scale; }
  float getZoomScale() const { return zoomScale_; }
  // The flag and the amount are stored apart: this starts false while zoomScale_ starts at 0.1,
  // and neither setter changes the other.
  void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
  bool isPressedActionEnabled() const { return pressedAction_; }

  const char* kind() const override { return "Button"; }
  std::string describeImage() const override { return getCurrentImage(); }
  std::string describeText() const override { return getTitleText(); }

 protected:
  Button();
  // The size that Widget uses while the content size follows the picture.
  Size pictureSize() const override;
  void sizeChanged() override;

 private:
  SpriteFrame* normal_ = nullptr;  // retained
  SpriteFrame* pressed_ = nullptr;
  SpriteFrame* disabled_ = nullptr;
  std::string normalName_, pressedName_, disabledName_;
  Label* title_ = nullptr;  // a protected child
  bool scale9_ = false;
  Rect capInsets_;
  float zoomScale_ = 0.1f;
  bool pressedAction_ = false;
};

// A two-state widget that keeps five picture names but a single frame, the background's.
class CheckBox : public Widget {
 public:
  enum class EventType { SELECTED, UNSELECTED };
  using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

  static CheckBox* create();
  static CheckBox* create(const std::string& background, const std::string& cross,
                          TextureResType texType = TextureResType::LOCAL);
  // Five strings in a row, so two swapped names still compile. The order is background, selected
  // background, cross, disabled background, disabled cross, the same as in init and in the name
  // fields.
  static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                          const std::string& cross, const std::string& backgroundDisabled,
                          const std::string& crossDisabled, TextureResType texType = TextureResType::LOCAL);
  bool init() override;
  // For subclasses: what create(...) does.
  virtual bool init(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                    const std::string& backgroundDisabled, const std::string& crossDisabled,
                    TextureResType texType = TextureResType::LOCAL);
  ~CheckBox() override;

  void loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  void loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  const std::string& getBackgroundImage() const { return backgroundName_; }
  const std::string& getCrossImage() const { return crossName_; }

  // No event: only a touch fires one.
  void setSelected(bool selected) { selected_ = selected; }
  bool isSelected() const { return selected_; }
  // Separate from Widget's touch and click callbacks, and again one slot that the next call
  // overwrites.
  void addEventListener(const ccCheckBoxCallback& callback) { callback_ = callback; }

  // The one touch handler replaced here. Began, moved and cancelled stay with Widget, so a
  // cancelled touch goes to Widget::onTouchCancelled instead.
  void onTouchEnded(Touch* touch, Event* event) override;
  const char* kind() const override { return "CheckBox"; }
  // Selected with cross "c.png" gives "c.png"; selected with no cross name, or not selected, gives
  // the background. The selected and disabled variants play no part.
  std::string describeImage() const override { return selected_ && !crossName_.empty() ? crossName_ : backgroundName_; }

 protected:
  CheckBox();
  Size pictureSize() const override;

 private:
  SpriteFrame* background_ = nullptr;  // retained
  std::string backgroundName_, backgroundSelectedName_, crossName_, backgroundDisabledName_, crossDisabledName_;
  bool selected_ = false;
  ccCheckBoxCallback callback_;
};

// A horizontal bar with a thumb; percent follows the touch along the bar in
// the slider's own space, so a rotated slider works along its axis.
class Slider : public Widget {
 public:
  enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
  using ccSliderCallback = std::function<void(Ref*, EventType)>;

  static Slider* create();
  // Takes no progress picture; that one is set through loadProgressBarTexture.
  static Slider* create(const std::string& barTexture, const std::string& normalBallTexture,
                        TextureResType texType = TextureResType::LOCAL);
  bool init() override;
  ~Slider() override;

  void loadBarTexture(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  void loadProgressBarTexture(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
  void loadSlidBallTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
  const std::string& getBarImage() const { return barName_; }
  const std::string& getProgressBarImage() const { return progressName_; }
  const std::string& getBallImage() const { return ballName_; }

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& insets) { capInsets_ = insets; }

  // Clamped to [0, max]; no event.
  void setPercent(int percent);
  // Counted in steps of the maximum, not in hundredths: with a maximum of 200, a value of 50 is a
  // quarter of the range.
  int getPercent() const { return percent_; }
  void setMaxPercent(int maxPercent);
  int getMaxPercent() const { return maxPercent_; }
  // Since setPercent fires nothing, a callback may call it to snap the value without calling
  // itself again.
  void addEventListener(const ccSliderCallback& callback) { callback_ = callback; }

  // All four handlers are replaced because the thumb reports each stage: down, change, up and
  // cancel.
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  const char* kind() const override { return "Slider"; }
  std::string describeImage() const override { return barName_; }
  std::string describeText() const override { return std::to_string(percent_) + "%"; }

 protected:
  Slider();
  Size pictureSize() const override;

 private:
  // Takes the point in world coordinates, as Touch::getLocation gives it, so the step into the
  // slider's own space belongs in here and callers must not convert first.
  void percentFromTouch(const Vec2& world);
  void fire(EventType type);

  SpriteFrame* bar_ = nullptr;  // retained
  std::string barName_, progressName_, ballName_;
  bool scale9_ = false;
  Rect capInsets_;
  int percent_ = 0;
  int maxPercent_ = 100;
  ccSliderCallback callback_;
};

// A display of progress from a picture and a percentage. Unlike Slider it holds a float in a fixed
// range and has no event of its own.
class LoadingBar : public Widget {
 public:
  enum class Direction { LEFT, RIGHT };

  static LoadingBar* create();
  static LoadingBar* create(const std::string& textureName, float percentage = 0);
  // A scoped enum does not convert to a number, so create(name, 50) picks the overload above and
  // create(name, TextureResType::PLIST) picks this one.
  static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);
  bool init() override;
  ~LoadingBar() override;

  void loadTexture(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  const std::string& getTextureName() const { return textureName_; }
  // The loaded picture, null when none loaded.
  SpriteFrame* getFrame() const { return texture_; }
  // Clamped to [0, 100].
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  // Only stores the side; the percentage and the picture stay as they are.
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& insets) { capInsets_ = insets; }
  const Rect& getCapInsets() const { return capInsets_; }

  const char* kind() const override { return "LoadingBar"; }
  std::string describeImage() const override { return textureName_; }

 protected:
  LoadingBar();
  Size pictureSize() const override;

 private:
  SpriteFrame* texture_ = nullptr;  // retained
  std::string textureName_;
  float percent_ = 0.f;
  Direction direction_ = Direction::LEFT;
  bool scale9_ = false;
  Rect capInsets_;
};

// A text widget: a label with the widget's touch handling.
class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  bool init() override;
  // No argument has a default, so init() and this overload cannot be confused.
  virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

  void setString(const std::string& text);
  // Reads through label_ without a null check, as do the other inline label calls except
  // pictureSize. The label must therefore exist before any of them runs.
  const std::string& getString() const { return label_->getString(); }
  void setFontSize(float size);
  float getFontSize() const { return label_->getFontSize(); }
  // A font file (TrueType) or a system font name.
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return label_->getFontName(); }
  // Goes straight to the label without re-applying the size rule, since a colour does not change
  // how much room the text takes.
  void setTextColor(const Color4B& color) { label_->setTextColor(color); }
  const Color4B& getTextColor() const { return label_->getTextColor(); }
  // Zero: the size follows the text.
  void setTextAreaSize(const Size& size);
  void setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
  void setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }
  // Changes made directly on this label bypass Text, so nothing in this class adapts the widget's
  // size to them.
  Label* getVirtualRenderer() const { return label_; }

  const char* kind() const override { return "Text"; }
  std::string describeText() const override { return label_->getString(); }

 protected:
  Text();
  // Answers zero while there is no label yet, so the size may be asked before the text is set up.
  Size pictureSize() const override { return label_ ? label_->getContentSize() : Size::ZERO; }

 private:
  // Held through the protected children, and Text keeps no retained frame, so it declares no
  // destructor as the picture widgets do.
  Label* label_ = nullptr;  // a protected child
};

}  // namespace ui
}  // namespace engine
