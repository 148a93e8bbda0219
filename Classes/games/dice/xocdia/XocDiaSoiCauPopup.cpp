/*
 * Shows past results in two tables, each a header with even and odd counts above a grid of result
 * pictures. init lays the parts out from top to bottom, each placed from the one above.
 * analyticListHistory then stores two lists, the road and the plain sequence, and each update
 * method refreshes its counts and redraws its grid from the stored list. Labels may be null when
 * they could not be made, so the updates test them.
 */
#include "XocDiaSoiCauPopup.h"

#include <cstdio>
#include <string>

#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "XocDiaGates.h"

using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {

const char* kPanel = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
const char* kHeader = "9f26dfc48cab9e3455d63c12b7a089be/taixiu.txt";
const char* kGrid = "9f26dfc48cab9e3455d63c12b7a089be/o.txt";
const char* kClose = "533929e24532729ec403143a6cdd1998/btn_close.txt";

// A header with its even (black) and odd count labels, both "10" at first,
// each after the caption that says what it counts.
engine::Sprite* addHeader(engine::Node* parent, engine::Label*& even, engine::Label*& odd) {
  engine::Sprite* header = MSprite::create(kHeader);
  if (!header) return nullptr;
  header->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->addChild(header);
  const engine::Size s = header->getContentSize();
  even = MLabel::create("10", s.height / 2, engine::Color3B::BLACK, false);
  odd = MLabel::create("10", s.height / 2, false);
  const float xs[2] = {0.3f, 0.7f};
  engine::Label* labels[2] = {even, odd};
  const char* captions[2] = {"EVEN", "UNEVEN"};
  for (int i = 0; i < 2; ++i) {
    // A missing count label also drops its caption, which takes its colour and place from that
    // label.
    if (!labels[i]) continue;
    labels[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
    labels[i]->setPosition(s.width * xs[i], s.height * 0.5f);
    header->addChild(labels[i]);
    // Right-aligned, with room for a three-digit count beside it.
    engine::Label* caption =
        MLabel::create(getLanguageStringWithKey(captions[i]), s.height / 2, labels[i]->getColor(), false);
    if (!caption) continue;
    caption->setAnchorPoint(Vec2(1, 0.5f));
    // The right edge lies 0.9 header heights left of the count's centre: 36 for a header 40 high.
    caption->setPosition(s.width * xs[i] - 0.9f * s.height, s.height * 0.5f);
    header->addChild(caption);
  }
  return header;
}

// Holds only for an unscaled node anchored at its centre, as the headers and grids are. The result
// is in the parent's coordinates.
float bottomOf(const engine::Node* n) { return n->getPositionY() - n->getContentSize().height / 2; }

}  // namespace

XocDiaSoiCauPopup::XocDiaSoiCauPopup() = default;
XocDiaSoiCauPopup::~XocDiaSoiCauPopup() = default;

XocDiaSoiCauPopup* XocDiaSoiCauPopup::create() {
  auto* popup = new XocDiaSoiCauPopup();
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

void XocDiaSoiCauPopup::onExit() { Popup::onExit(); }

bool XocDiaSoiCauPopup::init() {
  if (!Popup::init()) return false;
  contentPanel = MSprite::create(kPanel);
  if (!contentPanel) return false;
  contentPanel->setAnchorPoint(Vec2(0.5f, 0.5f));
  contentPanel->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
  contentLayer->addChild(contentPanel);
  frameSprite = contentPanel;
  const float W = contentPanel->getContentSize().width;
  const float H = contentPanel->getContentSize().height;

  engine::Sprite* roadHeader = addHeader(contentPanel, roadEvenLabel, roadOddLabel);
  if (!roadHeader) return false;
  const float hh = roadHeader->getContentSize().height;
  roadHeader->setPosition(W / 2, H - 1.13f * hh);
  roadGrid = MSprite::create(kGrid);
  if (!roadGrid) return false;
  const float gh = roadGrid->getContentSize().height;
  roadGrid->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Leaves a quarter of a header height between header and grid.
  roadGrid->setPosition(W / 2, bottomOf(roadHeader) - gh / 2 - hh / 4);
  contentPanel->addChild(roadGrid);

  engine::Sprite* sequenceHeader = addHeader(contentPanel, sequenceEvenLabel, sequenceOddLabel);
  if (!sequenceHeader) return false;
  // hh is reused because both headers use one picture. The centre lies 0.875 hh under the grid,
  // which leaves a gap of 0.375 hh: 15 for a header 40 high.
  sequenceHeader->setPosition(W / 2, bottomOf(roadGrid) - 0.875f * hh);
  sequenceGrid = MSprite::create(kGrid);
  if (!sequenceGrid) return false;
  sequenceGrid->setAnchorPoint(Vec2(0.5f, 0.5f));
  sequenceGrid->setPosition(W / 2, bottomOf(sequenceHeader) - gh / 2 - hh / 4);
  contentPanel->addChild(sequenceGrid);

  // The close button is optional: without it init still succeeds, while a missing panel, header or
  // grid makes it fail. The listener keeps a bare pointer to the popup, so the button must not
  // outlive it.
  if (MButton* close = MButton::create(kClose, kCloseTag, false)) {
    close->setAnchorPoint(Vec2(0.5f, 0.5f));
    close->setPosition(0.88f * W, 0.86f * H);
    close->addTouchEventListener([this](engine::Ref* r, TouchType t) { buttonCallBack(r, t); });
    contentPanel->addChild(close);
  }
  return true;
}

engine::Vec2 XocDiaSoiCauPopup::cellCentre(engine::Size g, int column, int row) {
  // The grid is 20 columns by 6 rows, with row 0 at the top. On 400 x 120, cell (0, 0) is centred
  // at (10, 110) and cell (19, 5) at (390, 10). Indexes are not checked, so larger ones land
  // outside the picture.
  return Vec2(g.width / 40 * static_cast<float>(2 * column + 1), g.height / 12 * static_cast<float>(11 - 2 * row));
}

void XocDiaSoiCauPopup::analyticListHistory(std::vector<int> results) {
  // An empty history leaves the tables as they were, including the starting "10" labels.
  if (results.empty()) return;
  // The qualifier is needed because the member of the same name hides the function. The function
  // receives the unfiltered results.
  roadList = xocdia::roadList(results);
  updateTopTable();
  sequenceList.clear();
  for (int v : results) {
    // Values outside 0..4 are dropped, as the lower grid uses each value as a picture number.
    if (v >= 0 && v <= 4) sequenceList.push_back(v);
  }
  updateBottomTable();
}

void XocDiaSoiCauPopup::updateTopTable() {
  // Counts and cells are both taken from the stored road, not from the raw history, so this must
  // run after roadList is assigned.
  if (roadEvenLabel) roadEvenLabel->setString(std::to_string(xocdia::countEven(roadList)));
  if (roadOddLabel) roadOddLabel->setString(std::to_string(xocdia::countOdd(roadList)));
  drawCells(roadGrid, xocdia::roadCells(roadList), true);
}

void XocDiaSoiCauPopup::updateBottomTable() {
  if (sequenceEvenLabel) sequenceEvenLabel->setString(std::to_string(xocdia::countEven(sequenceList)));
  if (sequenceOddLabel) sequenceOddLabel->setString(std::to_string(xocdia::countOdd(sequenceList)));
  drawCells(sequenceGrid, xocdia::sequenceCells(sequenceList), false);
}

void XocDiaSoiCauPopup::drawCells(engine::Sprite* grid, const std::vector<xocdia::TrendCell>& cells,
                                  bool parityOnly) {
  if (!grid) return;
  // Old cells go first, or every update would stack new ones on top. This clears every child, so
  // nothing else placed on the grid would survive.
  grid->removeAllChildren();
  // The longest path here is the 33-character folder, one digit and ".txt", well within the
  // buffer.
  char path[64];
  for (const xocdia::TrendCell& c : cells) {
    // The road shows parities only: the picture of 0 for even, of 4 for odd.
    const int picture = parityOnly ? (c.result % 2 ? 4 : 0) : c.result;
    std::snprintf(path, sizeof(path), "%s%d.txt", xocdia::kFolder, picture);
    engine::Sprite* cell = MSprite::create(path);
    // A picture that cannot be made leaves its cell blank; the other cells keep their places,
    // since each position comes from the cell's own column and row.
    if (!cell) continue;
    cell->setTag(kCellTag);
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    cell->setScale(kCellScale);
    cell->setPosition(cellCentre(grid->getContentSize(), c.column, c.row));
    grid->addChild(cell);
  }
}

void XocDiaSoiCauPopup::buttonCallBack(engine::Ref*, TouchType type) {
  // Only a finished tap counts, and the isClosing test keeps a second tap from starting the
  // disappearance again.
  if (type != TouchType::ENDED || isClosing()) return;
  disappear();
}
