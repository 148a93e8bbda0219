#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text node. Text is measured with a fixed metric so layouts are the
// same everywhere: every code point advances half the font size and every
// line is one font size high. With a width (dimensions or maximum line
// width) and wrapping on, lines break at spaces, or at any code point with
// setLineBreakWithoutSpace(true); a word longer than the width is broken.
class Label : public Node {
 public:
  enum class FontKind { SYSTEM, TTF, BMFONT };

  static Label* create();
  // Null (and a log line) when the font file is there but cannot be
  // decrypted or is not a font. A font missing on this machine is fine:
  // the metric does not need it.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                 TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                 const Vec2& imageOffset = Vec2::ZERO);
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);

  // Size of a bitmap-font label's text until setBMFontSize.
  static constexpr float kDefaultBMFontSize = 24.f;

  bool init() override;
  // For subclasses: what the factories do (after init()).
  virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                           const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                           TextVAlignment vAlignment = TextVAlignment::TOP);
  virtual bool initWithBMFont(const std::string& fontFile, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
  virtual bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                  const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                  TextVAlignment vAlignment = TextVAlignment::TOP);

  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Code points of the text.
  std::size_t getStringLength() const;

  // Fonts. The font file is checked when set; see createWithTTF.
  bool setTTFFontFile(const std::string& fontFile);
  bool setBMFontFilePath(const std::string& fontFile);
  void setSystemFontName(const std::string& font);
  const std::string& getFontName() const { return fontName_; }
  FontKind getFontKind() const { return fontKind_; }

  // One size whatever the font kind.
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setSystemFontSize(float size) { setFontSize(size); }
  float getSystemFontSize() const { return fontSize_; }
  void setBMFontSize(float size) { setFontSize(size); }
  float getBMFontSize() const { return fontSize_; }
  void setTTFFontSize(float size) { setFontSize(size); }

  // Zero width or height: that side follows the text.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  float getWidth() const { return dimensions_.width; }
  void setHeight(float height) { setDimensions(dimensions_.width, height); }
  float getHeight() const { return dimensions_.height; }
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  void enableWrap(bool enable);
  bool isWrapEnabled() const { return wrap_; }
  void setLineBreakWithoutSpace(bool breakWithoutSpace);
  bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }

  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }

  int getStringNumLines() const { return static_cast<int>(lines_.size()); }
  // The laid-out lines, top first.
  const std::vector<std::string>& getLines() const { return lines_; }
  // Left edge of line `i` inside the content box, by the alignment.
  float lineOffsetX(std::size_t i) const;
  // Top of the text block below the content box's top edge.
  float textOffsetY() const;

  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }

  void enableOutline(const Color4B& color, int size = -1);
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
  void enableBold();
  void enableGlow(const Color4B& color);
  void disableEffect();
  bool isOutlineEnabled() const { return outlineSize_ > 0; }
  int getOutlineSize() const { return outlineSize_; }
  const Color4B& getOutlineColor() const { return outlineColor_; }
  bool isShadowEnabled() const { return shadow_; }
  const Color4B& getShadowColor() const { return shadowColor_; }
  const Size& getShadowOffset() const { return shadowOffset_; }
  int getShadowBlurRadius() const { return shadowBlur_; }
  bool isBold() const { return bold_; }

  void setLineHeight(float height);
  float getLineHeight() const;

  const char* kind() const override { return "Label"; }
  std::string describeText() const override { return text_; }

 protected:
  Label();

 private:
  void relayout();

  std::string text_;
  std::string fontName_;
  FontKind fontKind_ = FontKind::SYSTEM;
  float fontSize_ = 12.f;
  float lineHeight_ = 0.f;  // 0: the font size
  Size dimensions_;
  float maxLineWidth_ = 0.f;
  bool wrap_ = true;
  bool breakWithoutSpace_ = false;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;
  Color4B textColor_ = Color4B::WHITE;
  int outlineSize_ = 0;
  Color4B outlineColor_;
  bool shadow_ = false;
  Color4B shadowColor_;
  Size shadowOffset_;
  int shadowBlur_ = 0;
  bool bold_ = false;
  std::vector<std::string> lines_;
  float textWidth_ = 0.f;
  float textHeight_ = 0.f;
};

// Checks a font file once per path: missing is acceptable, present but
// undecryptable or not a font is not (logged). Shared by labels and
// widgets that take font names.
bool checkFontFile(const std::string& path, bool bitmapFont);
// Forgets the checks (the files may have changed).
void resetFontChecks();

}  // namespace engine
