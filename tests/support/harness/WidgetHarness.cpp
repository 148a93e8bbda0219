/*
 * Reads and operates widgets in a node tree on behalf of tests, and turns the engine's verdicts on
 * visibility into gtest results. Text and button lookups walk the subtree in order, while table
 * and edit box helpers act on the widget they are handed. The caches, registered sizes and hooks
 * the widgets share are cleared by a function added to the Harness reset when this file is
 * initialised. Touches on table cells go through the Harness, so they take the same route as other
 * taps.
 */
#include "harness/WidgetHarness.h"

#include <gtest/gtest.h>
#include "engine/Sight.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

// Referenced from the link line so this file, and its reset hook, is always
// part of a test that links the harness.
extern "C" {
// C linkage keeps the symbol's name unmangled, so the link line can name it as written.
int velkro_widget_harness_anchor = 0;
}

namespace harness {

namespace {

// Runs inside Harness::resetEngine, before FileUtils is destroyed. It also takes away the resource
// decryption hook, so a test that needs one has to install it after its Harness is built.
void resetWidgets() {
  engine::TextureCache::getInstance()->removeAllTextures();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
  engine::PictureSizes::getInstance().reset();
  engine::clearMessageBoxCalls();
  engine::resetFontChecks();
  engine::setResourceDecryptHook(nullptr);
}

const bool kRegistered = [] {
  Harness::addResetHook(resetWidgets);
  return true;
}();

void collect(engine::Node* node, std::vector<std::string>& out) {
  if (!node) return;
  std::string text;
  // The first type that matches decides which text is read, so a node adds at most one entry of
  // its own.
  if (auto* label = dynamic_cast<engine::Label*>(node))
    text = label->getString();
  else if (auto* button = dynamic_cast<engine::ui::Button*>(node))
    text = button->getTitleText();
  else if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
    text = widget->getString();
  else if (auto* box = dynamic_cast<engine::ui::EditBox*>(node))
    text = box->getDisplayedText();
  else if (auto* web = dynamic_cast<engine::experimental::ui::WebView*>(node))
    text = web->getURL();
  // Nodes without text leave no empty entry. Visibility is not looked at here, so the text of a
  // hidden node is gathered too.
  if (!text.empty()) out.push_back(text);
  for (engine::Node* child : node->getChildren()) collect(child, out);
}

}  // namespace

std::vector<std::string> texts(engine::Node* root) {
  (void)kRegistered;
  std::vector<std::string> out;
  collect(root, out);
  return out;
}

bool showsText(engine::Node* root, const std::string& text) {
  for (const auto& t : texts(root)) {
    // Matches inside one entry at a time: "Hello" on one label and "World" on the next do not
    // match "Hello World". An empty text matches as soon as there is any entry.
    if (t.find(text) != std::string::npos) return true;
  }
  return false;
}

engine::ui::Button* findButtonByTitle(engine::Node* root, const std::string& title) {
  engine::ui::Button* found = nullptr;
  Harness::walk(root, [&](engine::Node* n) {
    auto* button = dynamic_cast<engine::ui::Button*>(n);
    // The walk cannot be stopped early, so the test on found is what keeps the first match.
    if (!found && button && button->getTitleText() == title) found = button;
  });
  return found;
}

void typeInto(engine::ui::EditBox* box, const std::string& text, bool commit) {
  EXPECT_NE(box, nullptr) << "typing into a missing edit box";
  if (box) box->typeText(text, commit);
}

void retype(engine::ui::EditBox* box, const std::string& text, bool commit) {
  EXPECT_NE(box, nullptr) << "typing into a missing edit box";
  if (box) box->replaceText(text, commit);
}

std::vector<ssize_t> cellsInView(engine::extension::TableView* table) {
  std::vector<ssize_t> out;
  // Unlike the scrolling helpers, a null table gives an empty list here without failing the test.
  if (!table) return out;
  for (auto* cell : table->getCellsInView()) out.push_back(cell->getIdx());
  return out;
}

void scrollTableToIndex(engine::extension::TableView* table, ssize_t index) {
  EXPECT_NE(table, nullptr) << "scrolling a missing table";
  if (table) table->scrollToIndex(index);
}

void scrollTableToBottom(engine::extension::TableView* table) {
  EXPECT_NE(table, nullptr) << "scrolling a missing table";
  if (table) table->scrollToEnd();
}

bool touchTableCell(Harness& h, engine::extension::TableView* table, ssize_t index) {
  EXPECT_NE(table, nullptr) << "touching a cell of a missing table";
  // Indices run from 0 to numberOfCells() - 1; one outside that range returns false without a test
  // failure.
  if (!table || index < 0 || index >= table->numberOfCells()) return false;
  // Scrolls just when the cell is not built, so a cell that is partly in view stays where it is.
  // The cell is then looked up again, as the scroll may have built it.
  if (!table->cellAtIndex(index)) table->scrollToIndex(index);
  engine::extension::TableViewCell* cell = table->cellAtIndex(index);
  if (!cell) return false;
  // The middle of the cell's part that is in view.
  const engine::Rect r = table->rectOfCell(index);
  const engine::Vec2 offset = table->getContentOffset();
  const engine::Size view = table->getViewSize();
  const float minX = std::max(r.getMinX() + offset.x, 0.f), maxX = std::min(r.getMaxX() + offset.x, view.width);
  // Adding the offset turns content coordinates into view coordinates, which are then cut to the
  // view. With a view 100 high and an offset of -30, a cell from 80 to 140 lies at 50 to 110, is
  // cut to 50 to 100 and is touched at 75.
  const float minY = std::max(r.getMinY() + offset.y, 0.f), maxY = std::min(r.getMaxY() + offset.y, view.height);
  const engine::Vec2 local((minX + maxX) / 2, (minY + maxY) / 2);
  return h.tapAt(table->convertToWorldSpace(local));
}

void registerPictureSize(const std::string& name, float width, float height) {
  engine::PictureSizes::getInstance().registerSize(name, engine::Size(width, height));
}

void registerPictureSizes(std::initializer_list<PictureSize> sizes) {
  for (const PictureSize& s : sizes) registerPictureSize(s.name, s.width, s.height);
}

bool saveScreenshot(const std::string& path) {
  engine::Image* image = engine::WireframeRenderer::renderRunningScene();
  // False when there is no picture to save or when saving fails.
  return image && image->saveToFile(path, true);
}

namespace {

::testing::AssertionResult sightResult(const engine::Sight& sight) {
  // The reason names the verdict itself.
  return ::testing::AssertionFailure() << (sight.why.empty() ? engine::toString(sight.verdict) : sight.why);
}

}  // namespace

::testing::AssertionResult seen(const engine::Node* node) {
  const engine::Sight sight = engine::sightOf(node);
  if (sight.seen()) return ::testing::AssertionSuccess();
  return sightResult(sight);
}

::testing::AssertionResult seenAtLeastPartly(const engine::Node* node, float coveredShare) {
  const engine::Sight sight = engine::sightOf(node);
  // The allowance applies to the Covered verdict alone. With 0.6 allowed, a node covered by 0.5
  // passes and one covered by 0.7 fails, while a node unseen for another reason fails whatever its
  // share.
  if (sight.seen() || (sight.verdict == engine::Sight::Verdict::Covered && sight.coveredShare <= coveredShare)) {
    return ::testing::AssertionSuccess();
  }
  return sightResult(sight);
}

::testing::AssertionResult seesText(const std::string& text, const engine::Node* root) {
  const std::vector<engine::LabelSight> found = engine::labelSights(text, root);
  for (const engine::LabelSight& s : found) {
    // One seen label is enough, even if others with the same text are not seen.
    if (s.sight.seen()) return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure() << "\"" << text << "\"";
  // Keeps a text that is on no label apart from one whose labels are all unseen; the latter get a
  // line each below.
  if (found.empty()) return failure << " is on no label";
  for (const engine::LabelSight& s : found) {
    failure << "\n  \"" << s.label->getString() << "\": "
            << (s.sight.why.empty() ? engine::toString(s.sight.verdict) : s.sight.why);
  }
  return failure;
}

engine::Sprite* decodedPicture(int w, int h, int x0, int y0, int x1, int y1) {
  // Four bytes per pixel, all 255, make opaque white. Widening w first has the whole product
  // computed in size_t instead of int.
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4, 255);
  for (int y = y0; y < y1; ++y) {
    // Clears the alpha byte: with w = 4, pixel (1, 2) has it at (2 * 4 + 1) * 4 + 3 = 39. The
    // right and bottom edges are excluded, so the default zeros clear nothing. The rectangle must
    // lie within w x h, as nothing is clipped here.
    for (int x = x0; x < x1; ++x) rgba[(std::size_t(y) * w + x) * 4 + 3] = 0;
  }
  auto* image = new engine::Image();
  EXPECT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), w, h));
  auto* texture = new engine::Texture2D();
  EXPECT_TRUE(texture->initWithImage(image));
  image->release();
  engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
  // Drops the reference held by this function, and so has to wait until the sprite has been
  // created with the texture.
  texture->release();
  return sprite;
}

}  // namespace harness
