/*
 * Keeps a label's text, font choice and style, and breaks the text into lines whose measured size
 * becomes the node's content size. The factories go through makeLabel, which runs init() and then
 * one of the initWith methods. Font files pass checkFontFile, which remembers its verdict for each
 * path and kind. Setters that affect line breaking or size end in relayout(), while colours,
 * effects and alignment are just stored. lineOffsetX and textOffsetY work out placement on request
 * from the latest layout.
 */
#include "engine/Label.h"

#include <cstring>
#include <unordered_map>

#include "MakeAutoreleased.h"
#include "TextLayout.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ResourceHook.h"

namespace engine {

namespace {

// Looks at the first four bytes only. OpenType files starting with OTTO and collections starting
// with ttcf pass too; the rest of the font is not examined.
bool looksLikeTrueType(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const unsigned char* p = d.data();
  return (p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0) || std::memcmp(p, "OTTO", 4) == 0 ||
         std::memcmp(p, "true", 4) == 0 || std::memcmp(p, "ttcf", 4) == 0;
}

bool looksLikeBitmapFont(const std::vector<unsigned char>& d) {
  if (d.size() >= 4 && std::memcmp(d.data(), "BMF", 3) == 0) return true;  // binary description
  std::size_t i = 0;
  // Skips white space and the three bytes of a UTF-8 byte order mark, so a text or XML description
  // is recognised behind them.
  while (i < d.size() && (d[i] == ' ' || d[i] == '\t' || d[i] == '\r' || d[i] == '\n' || d[i] == 0xEF || d[i] == 0xBB ||
                          d[i] == 0xBF)) {
    ++i;
  }
  auto startsWith = [&](const char* s) {
    const std::size_t n = std::strlen(s);
    // i never passes d.size(), so the subtraction cannot wrap, and an empty file simply matches
    // nothing.
    return d.size() - i >= n && std::memcmp(d.data() + i, s, n) == 0;
  };
  return startsWith("info") || startsWith("common") || startsWith("<?xml") || startsWith("<font");
}

// The passed step runs only if Label::init() succeeded. If either fails, makeAutoreleased deletes
// the label and the factory returns null.
template <class Init>
Label* makeLabel(Init init) {
  return detail::makeAutoreleased<Label>([&](Label* label) { return label->init() && init(label); });
}

}  // namespace

namespace {
// Allocated once and never destroyed, so it stays usable while other statics are torn down.
std::unordered_map<std::string, bool>& fontChecks() {
  static auto* checked = new std::unordered_map<std::string, bool>();
  return *checked;
}
}  // namespace

// Needed when font files change during a run, because checkFontFile otherwise keeps giving its
// first answer.
void resetFontChecks() { fontChecks().clear(); }

// Returns false only for a file that exists and cannot be decrypted or has the wrong signature. An
// empty path or a missing file passes, and that answer is cached as well.
bool checkFontFile(const std::string& path, bool bitmapFont) {
  auto& checked = fontChecks();
  // The prefix keeps the two kinds apart, so one path can pass as a bitmap font and fail as
  // TrueType.
  const std::string key = (bitmapFont ? "b:" : "t:") + path;
  auto it = checked.find(key);
  // Failures are cached too, so a bad font is logged once and not for each label.
  if (it != checked.end()) return it->second;
  bool ok = true;
  FileUtils* files = FileUtils::getInstance();
  if (!path.empty() && files->isFileExist(path)) {
    std::vector<unsigned char> data = files->getDataFromFile(path);
    if (!decryptResource(path, data)) {
      log("font: cannot decrypt %s", path.c_str());
      ok = false;
    } else if (!(bitmapFont ? looksLikeBitmapFont(data) : looksLikeTrueType(data))) {
      log("font: %s is not a %s font", path.c_str(), bitmapFont ? "bitmap" : "TrueType");
      ok = false;
    }
  }
  checked[key] = ok;
  return ok;
}

Label::Label() = default;

Label* Label::create() {
  return makeLabel([](Label*) { return true; });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  return makeLabel(
      [&](Label* l) { return l->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment); });
}

// The image offset is accepted but has no effect.
Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& /*imageOffset*/) {
  return makeLabel([&](Label* l) { return l->initWithBMFont(fontFile, text, hAlignment, maxLineWidth); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  return makeLabel(
      [&](Label* l) { return l->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment); });
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
  // Checked first, so a rejected font leaves the other fields alone and makes the factory return
  // null.
  if (!setTTFFontFile(fontFile)) return false;
  fontSize_ = fontSize > 0.f ? fontSize : 0.f;
  dimensions_ = dimensions;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  // The fields above are assigned directly, which leaves a single relayout, done here once they
  // are all in place.
  setString(text);
  return true;
}

bool Label::initWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment hAlignment,
                           int maxLineWidth) {
  if (!setBMFontFilePath(fontFile)) return false;
  // Bitmap fonts are created without a size argument, so layout uses this fixed one until
  // setFontSize is called.
  fontSize_ = kDefaultBMFontSize;
  hAlignment_ = hAlignment;
  maxLineWidth_ = static_cast<float>(maxLineWidth > 0 ? maxLineWidth : 0);
  setString(text);
  return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment) {
  // The name is not checked, so this kind of label cannot fail over its font.
  setSystemFontName(font);
  fontSize_ = fontSize > 0.f ? fontSize : 0.f;
  dimensions_ = dimensions;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  setString(text);
  return true;
}

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  text_ = text;
  relayout();
}

std::size_t Label::getStringLength() const { return text::codePointCount(text_); }

// A rejected file keeps the previous font. No relayout follows, since relayout() uses the font
// size and not the font name.
bool Label::setTTFFontFile(const std::string& fontFile) {
  if (!checkFontFile(fontFile, false)) return false;
  fontName_ = fontFile;
  fontKind_ = FontKind::TTF;
  return true;
}

bool Label::setBMFontFilePath(const std::string& fontFile) {
  if (!checkFontFile(fontFile, true)) return false;
  fontName_ = fontFile;
  fontKind_ = FontKind::BMFONT;
  return true;
}

void Label::setSystemFontName(const std::string& font) {
  fontName_ = font;
  fontKind_ = FontKind::SYSTEM;
}

void Label::setFontSize(float size) {
  fontSize_ = size > 0.f ? size : 0.f;
  relayout();
}

void Label::setDimensions(float width, float height) {
  // Zero on an axis leaves that axis to the measured text; negative values are treated as zero.
  dimensions_ = Size(width > 0.f ? width : 0.f, height > 0.f ? height : 0.f);
  relayout();
}

void Label::setMaxLineWidth(float width) {
  maxLineWidth_ = width > 0.f ? width : 0.f;
  relayout();
}

void Label::enableWrap(bool enable) {
  wrap_ = enable;
  relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  breakWithoutSpace_ = breakWithoutSpace;
  relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }

// Needs no relayout, as the offsets are computed from these fields whenever they are asked for.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlignment_ = h;
  vAlignment_ = v;
}

void Label::setTextColor(const Color4B& color) { textColor_ = color; }

void Label::enableOutline(const Color4B& color, int size) {
  outlineColor_ = color;
  // Zero or less becomes 1, so this call always leaves an outline on; disableEffect() sets the
  // size back to 0.
  outlineSize_ = size > 0 ? size : 1;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
  shadowBlur_ = blur;
}

void Label::enableBold() { bold_ = true; }

// Shares outlineColor_ with the outline, so it recolours an outline that is already on and leaves
// its size alone.
void Label::enableGlow(const Color4B& color) { outlineColor_ = color; }

// Clears the switches only; the stored colours, shadow offset and blur remain.
void Label::disableEffect() {
  outlineSize_ = 0;
  shadow_ = false;
  bold_ = false;
}

void Label::setLineHeight(float height) {
  lineHeight_ = height > 0.f ? height : 0.f;
  relayout();
}

// Without an explicit height the lines follow the font size, so setFontSize changes the spacing
// too.
float Label::getLineHeight() const { return lineHeight_ > 0.f ? lineHeight_ : fontSize_; }

// In a box 200 wide, a line of 120 starts at 0, 40 or 80 for left, centre and right. A line wider
// than the box gets a negative offset when centred or right aligned. An index past the last line
// gives 0.
float Label::lineOffsetX(std::size_t i) const {
  if (i >= lines_.size()) return 0.f;
  const float boxWidth = getContentSize().width;
  const float w = text::lineWidth(lines_[i], fontSize_);
  switch (hAlignment_) {
    case TextHAlignment::LEFT:
      return 0.f;
    case TextHAlignment::CENTER:
      return (boxWidth - w) * 0.5f;
    case TextHAlignment::RIGHT:
      return boxWidth - w;
  }
  return 0.f;
}

// The offset counts from the top of the box: 60 of text in a box 100 high gives 0, 20 or 40.
float Label::textOffsetY() const {
  const float boxHeight = getContentSize().height;
  switch (vAlignment_) {
    case TextVAlignment::TOP:
      return 0.f;
    case TextVAlignment::CENTER:
      return (boxHeight - textHeight_) * 0.5f;
    case TextVAlignment::BOTTOM:
      return boxHeight - textHeight_;
  }
  return 0.f;
}

void Label::relayout() {
  text::LayoutParams params;
  params.fontSize = fontSize_;
  // A fixed width takes precedence over maxLineWidth_, which counts only while dimensions_.width
  // is zero or less.
  params.maxWidth = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
  params.wrap = wrap_;
  params.breakWithoutSpace = breakWithoutSpace_;
  const text::Layout layout = text::layout(text_, params);
  lines_ = layout.lines;
  textWidth_ = layout.width;
  textHeight_ = static_cast<float>(lines_.size()) * getLineHeight();
  // Each axis is decided separately: dimensions of 200x0 with three lines of height 20 give a
  // content size of 200x60.
  setContentSize(Size(dimensions_.width > 0.f ? dimensions_.width : textWidth_,
                      dimensions_.height > 0.f ? dimensions_.height : textHeight_));
}

}  // namespace engine
