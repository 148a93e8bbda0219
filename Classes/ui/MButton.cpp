/*
 * Builds push buttons in many preset layouts. The factories start from the bare create() or from
 * create(path), which loads the picture and sets zoom, anchor and title place, and then add size,
 * title, tag or child sprites on top. Sizes and positions are derived from the button's current
 * height and width, so the picture or content size has to be in place before any title or caption
 * is laid out. Factories return null when no button could be made, while an icon or caption that
 * cannot be made is simply left out.
 */
#include "MButton.h"

#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using TextureResType = engine::ui::Widget::TextureResType;

namespace {
const char* const kSettingRowPicture = "50c999c80dda9d1475c8e52348d86e06/retangle.txt";
}

MButton::MButton() = default;
MButton::~MButton() = default;

bool MButton::init() { return Button::init(); }

void MButton::onExit() { Button::onExit(); }

// Sends encrypted paths through the frame cache and plain ones straight to the engine. Factories
// that call loadTextureNormal themselves accept plain local files only.
void MButton::loadNormal(const std::string& path) {
  if (kit::isEncryptedPath(path)) {
    loadDecryptTextTure(path);
  } else {
    loadTextureNormal(path, TextureResType::LOCAL);
  }
}

// Accepts plain paths too, so callers need not test the path first. For an encrypted one the
// decrypted texture is wrapped in a sprite frame registered under the path, and the button then
// loads that frame by name.
void MButton::loadDecryptTextTure(std::string path) {
  if (!kit::isEncryptedPath(path)) {
    loadTextureNormal(path, TextureResType::LOCAL);
    return;
  }
  engine::Texture2D* texture = kit::decryptedTexture(path);
  if (!texture) return;
  // The frame cache keeps the frame alive for as long as any button shows it.
  auto* frames = engine::SpriteFrameCache::getInstance();
  engine::SpriteFrame* frame = frames->getSpriteFrameByName(path);
  // A frame cached under this path may still point at an earlier texture object. Comparing the
  // pointers catches that, and a new frame covering the whole texture is registered under the same
  // name.
  if (!frame || frame->getTexture() != texture) {
    frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(Vec2(0, 0), texture->getContentSize()));
    if (!frame) return;
    frames->addSpriteFrame(frame, path);
  }
  // PLIST makes the button look the name up in the frame cache instead of on disk, so the frame
  // must already be registered here.
  loadTextureNormal(path, TextureResType::PLIST);
}

// Works from the height at the time of the call: a button 100 high gets its title at y = 40. Call
// it again after changing the content size, as createWithSize does.
void MButton::setTitlePosition() { setTitlePosition(static_cast<float>(0.4 * getContentSize().height)); }

void MButton::setTitlePosition(float y) { getTitleRenderer()->setPositionY(y); }

void MButton::setTitle(const std::string& title, float size, bool bold) {
  setTitleFontName(kit::font(bold));
  setTitleFontSize(size);
  setTitleText(title);
}

// The picture is loaded before setTitlePosition because the title's place depends on the picture's
// height. A picture that fails to load is not reported: the button is still returned.
MButton* MButton::create(std::string path) {
  MButton* button = create();
  if (!button) return nullptr;
  button->setTitleFontName(kit::kFontRegular);
  button->loadNormal(path);
  button->setZoomScale(kPressedZoom);
  button->setPressedActionEnabled(true);
  button->setAnchorPoint(Vec2(0, 0));
  button->setTitlePosition();
  return button;
}

MButton* MButton::create(std::string path, int tag, bool unused) {
  (void)unused;
  MButton* button = create(path);
  if (button) button->setTag(tag);
  return button;
}

MButton* MButton::create(std::string path, std::string title, int tag) {
  MButton* button = create(path, tag, false);
  if (!button) return nullptr;
  // The font follows the picture's height, so an 80-high button gets a 44-point title.
  button->setTitle(title, 0.55f * button->getHeight(), true);
  button->setTitleColor(Color3B::BLACK);
  button->setTitlePosition();
  return button;
}

MButton* MButton::create(std::string path, std::string title, int tag, bool bold) {
  MButton* button = create(path, tag, false);
  if (!button) return nullptr;
  button->setTitle(title, 0.55f * button->getHeight(), bold);
  button->setTitlePosition();
  return button;
}

MButton* MButton::create(std::string path, std::string title, Color3B color, int tag, bool bold) {
  MButton* button = create(path, title, tag, bold);
  if (button) button->setTitleColor(color);
  return button;
}

// Only the normal picture follows the encrypted-path rule; disabledPath is loaded as a local file.
MButton* MButton::create(std::string path, std::string disabledPath, std::string title, int tag) {
  MButton* button = create(path, tag, false);
  if (!button) return nullptr;
  button->loadTextureDisabled(disabledPath, TextureResType::LOCAL);
  button->setTitle(title, 0.5f * button->getHeight(), false);
  button->setTitlePosition();
  return button;
}

MButton* MButton::createLogin(std::string path, std::string title, int tag, bool bold) {
  MButton* button = create(path, tag, false);
  if (!button) return nullptr;
  button->setTitle(title, 0.55f * button->getHeight(), bold);
  button->setTitleColor(Color3B::BLACK);
  // Sits at half the height rather than the usual 0.4, so at y = 50 instead of 40 on a button 100
  // high.
  button->setTitlePosition(0.5f * button->getHeight());
  return button;
}

// Pass fontSize as a float: with an int there and an int tag, the call is ambiguous between this
// overload and the one taking a path, a tag and a flag.
MButton* MButton::create(std::string title, float fontSize, int tag) {
  MButton* button = create();
  if (!button) return nullptr;
  button->setTitle(title, fontSize, false);
  button->setZoomScale(kPressedZoom);
  button->setPressedActionEnabled(true);
  button->setAnchorPoint(Vec2(0, 0));
  button->setTag(tag);
  button->setTitlePosition();
  return button;
}

// Skips the shared anchor and title setup, so the anchor stays at the engine's default, and path
// is loaded as a local file.
MButton* MButton::createItem(std::string path, int tag) {
  MButton* button = create();
  if (!button) return nullptr;
  button->loadTextureNormal(path, TextureResType::LOCAL);
  button->setZoomScale(kPressedZoom);
  button->setPressedActionEnabled(true);
  button->setTag(tag);
  return button;
}

MButton* MButton::createWithIcon(std::string path, std::string iconPath, std::string title, int tag) {
  MButton* button = create(path, tag, false);
  if (!button) return nullptr;
  const float w = button->getWidth();
  const float h = button->getHeight();
  float iconWidth = 0;
  if (engine::Sprite* icon = MSprite::create(iconPath)) {
    iconWidth = icon->getContentSize().width;
    // Subtracting half the icon's height centres a sprite anchored at its lower-left corner.
    icon->setPosition(0.1f * w, h / 2 - icon->getContentSize().height / 2);
    button->addChild(icon);
  }
  if (engine::Label* label = MLabel::create(title, h / 2.3f, false)) {
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Centres the title between the icon's right edge and 0.95 of the width. With w = 200 and a
    // 40-wide icon that span runs from 60 to 190, so the label's centre is at 125; without an icon
    // it is at 105.
    label->setPosition(0.1f * w + iconWidth + (0.85f * w - iconWidth) / 2, h / 2);
    button->addChild(label);
  }
  return button;
}

MButton* MButton::createGameIcon(std::string path, Size size, int tag) {
  MButton* button = create(path);
  if (!button) return nullptr;
  // Stops the button from adapting to the picture's own size, so that the size set next takes
  // effect.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  button->setTag(tag);
  return button;
}

// Behaves like a game icon, with a centre anchor and no nine-patch, unlike the overload without a
// tag.
MButton* MButton::createWithSize(std::string path, Size size, int tag) { return createGameIcon(path, size, tag); }

MButton* MButton::createWithSize(std::string path, Size size) {
  MButton* button = create(path);
  if (!button) return nullptr;
  button->setScale9Enabled(true);
  button->setContentSize(size);
  // Repeated because create(path) placed the title for the picture's original height.
  button->setTitlePosition();
  return button;
}

MButton* MButton::createWithSize(std::string path, Size size, std::string title, int tag) {
  MButton* button = create(path);
  if (!button) return nullptr;
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  button->setTitle(title, 0.5f * size.height, true);
  // Lower than the usual 0.4: for a height of 80 the font is 40 and the title sits at y = 26.
  button->setTitlePosition(0.325f * button->getHeight());
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  button->setTag(tag);
  return button;
}

// Starts from the bare create(), so zoom, anchor and tag are set here by hand. The title's
// position is left to the engine, and pressedPath is loaded as a local file.
MButton* MButton::createWithSize(std::string path, Size size, std::string pressedPath, std::string title, int tag) {
  MButton* button = create();
  if (!button) return nullptr;
  button->loadNormal(path);
  button->loadTexturePressed(pressedPath, TextureResType::LOCAL);
  button->setScale9Enabled(true);
  button->setContentSize(size);
  button->setTitle(title, 0.55f * size.height, false);
  button->setZoomScale(kPressedZoom);
  button->setPressedActionEnabled(true);
  button->setAnchorPoint(Vec2(0, 0));
  button->setTag(tag);
  return button;
}

namespace {

// A caption child of `button` with its lower-left corner at `position`.
engine::Label* addCaption(MButton* button, const std::string& text, float size, const Vec2& position) {
  engine::Label* label = MLabel::create(text, size, false);
  if (!label) return nullptr;
  // The position is in the button's own coordinates, since the label becomes its child and moves
  // with it.
  label->setPosition(position);
  button->addChild(label);
  return label;
}

}  // namespace

MButton* MButton::createExtends(std::string path, std::string text, int tag) {
  MButton* button = create();
  if (!button) return nullptr;
  button->loadNormal(path);
  button->setZoomScale(kPressedZoom);
  button->setPressedActionEnabled(true);
  button->setAnchorPoint(Vec2(0, 0));
  button->setTag(tag);
  if (!text.empty()) {
    // The caption starts 5 units beyond the right edge, so getWidth does not include it. A 60-high
    // button gets a 40-point caption.
    addCaption(button, text, button->getHeight() / 1.5f, Vec2(button->getWidth() + 5, 0));
  }
  return button;
}

MButton* MButton::createExtendsWithSize(std::string path, Size size, std::string text, int tag) {
  MButton* button = createWithSize(path, size);
  if (!button) return nullptr;
  button->setTag(tag);
  addCaption(button, text, 0.5f * button->getHeight(), Vec2(button->getWidth() + 5, 0));
  return button;
}

MButton* MButton::createExtendsWithSizeTextLeft(std::string path, Size size, std::string text, int tag) {
  MButton* button = createWithSize(path, size);
  if (!button) return nullptr;
  button->setTag(tag);
  if (engine::Label* label = addCaption(button, text, 0.5f * button->getHeight(), Vec2(15, button->getHeight() / 3))) {
    // Draws the caption above siblings with a lower order, as it lies on the button itself.
    label->setLocalZOrder(102);
  }
  return button;
}

MButton* MButton::createExtendsIcon(std::string iconPath, std::string path, std::string text, int tag,
                                    float rightInset) {
  MButton* button = create(path);
  if (!button) return nullptr;
  button->setZoomScale(kPressedZoomWide);
  button->setTag(tag);
  const float w = button->getWidth();
  // Text and icon are both measured back from the right edge. With w = 300 and rightInset = 100
  // the caption starts at 200 and the icon at 20; an inset above 0.4 of the width puts the icon
  // left of the button's edge.
  const float labelX = w - rightInset;
  addCaption(button, text, button->getHeight() / 1.5f, Vec2(labelX, 0));
  if (engine::Sprite* icon = MSprite::create(iconPath)) {
    icon->setPosition(labelX - 0.6f * w, 0);
    button->addChild(icon);
  }
  return button;
}

MButton* MButton::createExtendsIconSetting(Size size, std::string iconPath, std::string togglePath, std::string text,
                                           int tag, bool withToggle) {
  MButton* button = createWithSize(kSettingRowPicture, size);
  if (!button) return nullptr;
  button->setZoomScale(kPressedZoomWide);
  button->setTag(tag);
  const float w = button->getWidth();
  const float h = button->getHeight();
  // Right limit for the title when no toggle is shown or its picture cannot be made.
  float textEnd = 0.95f * w;
  if (withToggle) {
    if (engine::Sprite* toggle = MSprite::create(togglePath)) {
      toggle->setTag(kSettingToggleTag);
      toggle->setPosition(0.9f * w - toggle->getContentSize().width, h / 2 - toggle->getContentSize().height / 2);
      button->addChild(toggle);
      // Read after the toggle is positioned. With w = 400 and a 60-wide toggle, the toggle starts
      // at 300 and the title must end by 280.
      textEnd = toggle->getPositionX() - 0.05f * w;
    }
  }
  if (engine::Label* label = MLabel::create(text, 0.5f * h, false)) {
    // A long title shrinks to end before the switch rather than run under it.
    const float room = textEnd - 0.225f * w;
    const float width = label->getContentSize().width;
    // In that example the title starts at 90 and has 190 units, so a 250-wide one is scaled to
    // 0.76. The test on room avoids a zero or negative scale when the toggle takes up the whole
    // row.
    if (room > 0.f && width > room) label->setScale(room / width);
    // Uses the scaled height, so a shrunken title stays vertically centred.
    label->setPosition(0.225f * w, h / 2 - label->getScaleY() * label->getContentSize().height / 2);
    button->addChild(label);
  }
  if (engine::Sprite* icon = MSprite::create(iconPath)) {
    // Ends the icon a fifth of its own width before the title: a 40-wide icon in a 400-wide row
    // starts at 42 and leaves a gap of 8.
    icon->setPosition(0.225f * w - 1.2f * icon->getContentSize().width, h / 2 - icon->getContentSize().height / 2);
    button->addChild(icon);
  }
  return button;
}
