// The client's push button. The factories fix the shared look: the title
// fonts, the pressed zoom, the anchor at the lower-left corner (centre for
// icons), and title sizes proportional to the button's height. A path with
// ".txt" in it is an encrypted picture. The integer tag identifies the
// button in the screen's one touch callback.
#pragma once

#include <string>

#include "engine/Types.h"
#include "engine/Widgets.h"

class MButton : public engine::ui::Button {
 public:
  static constexpr float kPressedZoom = 0.02f;
  static constexpr float kPressedZoomWide = 0.025f;
  // Tag of the toggle picture of a settings row.
  static constexpr int kSettingToggleTag = 32;

  ENGINE_CREATE_FUNC(MButton)
  static MButton* create(std::string path);
  // The flag is not used.
  static MButton* create(std::string path, int tag, bool unused);
  // Bold black title.
  static MButton* create(std::string path, std::string title, int tag);
  static MButton* create(std::string path, std::string title, int tag, bool bold);
  static MButton* create(std::string path, std::string title, engine::Color3B color, int tag, bool bold);
  static MButton* create(std::string path, std::string disabledPath, std::string title, int tag);
  static MButton* createLogin(std::string path, std::string title, int tag, bool bold);
  // A title without a picture.
  static MButton* create(std::string title, float fontSize, int tag);
  static MButton* createItem(std::string path, int tag);
  static MButton* createWithIcon(std::string path, std::string iconPath, std::string title, int tag);
  // Anchored at the centre, sized `size` whatever the picture.
  static MButton* createGameIcon(std::string path, engine::Size size, int tag);
  static MButton* createWithSize(std::string path, engine::Size size, int tag);
  // The picture stretched to `size` (nine-patch).
  static MButton* createWithSize(std::string path, engine::Size size);
  // Tab buttons: centre anchor, bold title.
  static MButton* createWithSize(std::string path, engine::Size size, std::string title, int tag);
  static MButton* createWithSize(std::string path, engine::Size size, std::string pressedPath, std::string title,
                                 int tag);
  // A caption right of the button.
  static MButton* createExtends(std::string path, std::string text, int tag);
  static MButton* createExtendsWithSize(std::string path, engine::Size size, std::string text, int tag);
  static MButton* createExtendsWithSizeTextLeft(std::string path, engine::Size size, std::string text, int tag);
  static MButton* createExtendsIcon(std::string iconPath, std::string path, std::string text, int tag,
                                    float rightInset);
  // A settings row: icon, caption and, with `withToggle`, the toggle
  // picture (tag 32) near the right edge.
  static MButton* createExtendsIconSetting(engine::Size size, std::string iconPath, std::string togglePath,
                                           std::string text, int tag, bool withToggle);

  ~MButton() override;
  bool init() override;
  void onExit() override;

  // Replaces the normal picture; an encrypted picture that cannot be read
  // leaves the picture as it was.
  void loadDecryptTextTure(std::string path);
  // Title at 0.4 of the height, or at `y`.
  void setTitlePosition();
  void setTitlePosition(float y);

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  float getRightPosition() const { return getPositionX() + getContentSize().width; }

  const char* kind() const override { return "MButton"; }

 protected:
  MButton();

 private:
  // Normal picture by the encrypted-picture rule.
  void loadNormal(const std::string& path);
  void setTitle(const std::string& title, float size, bool bold);
};
