/*
 * Checks the screens against the picture pack described by a manifest, and finds buttons that a
 * tap cannot reach. The manifest is read once per process and kept. Installing the pack starts
 * recording the picture names that are asked for; the reset hook compares them with the manifest,
 * reports the missing ones and stops the recording. The button check is independent of that: it
 * walks a subtree and asks the event dispatcher what a touch at each candidate's centre would
 * reach.
 */
#include "harness/PicturePack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "RequestBook.h"
#include "ResourceCrypto.h"
#include "engine/EngineWidgets.h"
#include "harness/WidgetHarness.h"

namespace harness {

namespace {

// Screen tests start with no request noted: one test's unanswered requests
// would otherwise take the next test's replies (the clock starts again too).
[[maybe_unused]] const bool bookReset = [] {
  Harness::addResetHook([] { replies::book::reset(); });
  return true;
}();

struct Pack {
  std::map<std::string, PackPicture> pictures;
  std::set<std::string> sheets;
};

const Pack& pack() {
  // Read on first use and kept. If the manifest cannot be opened, the failure goes to the test
  // that asked first, and later tests see the same empty pack.
  static const Pack* loaded = [] {
    auto* p = new Pack();
    std::ifstream in(VELKRO_PICTURE_MANIFEST);
    EXPECT_TRUE(in) << "no picture manifest at " << VELKRO_PICTURE_MANIFEST;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream cells(line);
      std::string name, sheet;
      PackPicture pic;
      // The name ends at the first tab and may hold spaces; the next four cells end at any
      // whitespace. "a b.png", 64, 32, "icon", "-", "OK" gives a 64 x 32 picture with no sheet and
      // the caption "OK".
      std::getline(cells, name, '\t');
      cells >> pic.width >> pic.height >> pic.kind >> sheet;
      if (pic.kind == "sheet") p->sheets.insert(name);
      if (sheet != "-") pic.sheet = sheet;
      std::string caption;
      // get() takes the tab after the sheet cell, and the rest of the line is the caption, spaces
      // included. A line that ends at the sheet leaves the caption empty, as "-" does.
      if (cells.get() == '\t' && std::getline(cells, caption) && caption != "-") pic.caption = caption;
      // A name listed twice keeps its later line.
      p->pictures[name] = pic;
    }
    return p;
  }();
  return *loaded;
}

// True from installPicturePack() to the next reset, so tests that never install the pack are not
// checked.
bool g_installed = false;

std::set<std::string>& loadedNames() {
  static std::set<std::string> names;
  return names;
}

// The comparison has to come before the names are cleared. A second reset in a row finds the flag
// down and reports nothing.
void checkAndForget() {
  if (g_installed) {
    for (const std::string& name : picturesMissingFromPack()) {
      ADD_FAILURE() << "the screens loaded \"" << name << "\", which the picture pack lacks";
    }
  }
  g_installed = false;
  loadedNames().clear();
  engine::setPictureLoadHook(nullptr);
}

const bool kRegistered = [] {
  Harness::addResetHook(checkAndForget);
  return true;
}();

bool inPack(const std::string& name) {
  return pack().pictures.count(name) != 0;
}

}  // namespace

const std::map<std::string, PackPicture>& picturePack() { return pack().pictures; }
const std::set<std::string>& picturePackSheets() { return pack().sheets; }

void installPicturePack() {
  (void)kRegistered;
  // A reset destroys FileUtils and ends the recording, so the pack has to be installed again for
  // each Harness.
  engine::FileUtils::getInstance()->addSearchPath(VELKRO_PICTURE_PACK_DIR);
  core::installResourceDecryptHook();
  g_installed = true;
  loadedNames().clear();
  // Set before the sheets are loaded, so picture names reported during that loading are recorded
  // too. Being a set, it keeps a name once however often it is asked for.
  engine::setPictureLoadHook([](const std::string& name, bool) { loadedNames().insert(name); });
  for (const std::string& sheet : pack().sheets) {
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
  }
}

const std::set<std::string>& picturesLoaded() { return loadedNames(); }

std::vector<std::string> picturesMissingFromPack() {
  std::vector<std::string> out;
  for (const std::string& name : loadedNames()) {
    if (!inPack(name)) out.push_back(name);
  }
  return out;
}

std::string Unreachable::describe() const {
  auto name = [](const engine::Node* n) {
    if (!n) return std::string("nothing");
    std::string s = std::string(n->kind()) + " tag " + std::to_string(n->getTag());
    if (const auto* b = dynamic_cast<const engine::ui::Button*>(n)) {
      s += " \"" + b->getNormalImage() + "\"";
      if (!b->getTitleText().empty()) s += " titled \"" + b->getTitleText() + "\"";
    }
    return s;
  };
  return name(button) + " is covered by " + name(reached);
}

std::vector<Unreachable> unreachableButtons(engine::Node* root, const std::set<const engine::Node*>& overlaid) {
  std::vector<Unreachable> out;
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  Harness::walk(root, [&](engine::Node* n) {
    auto* button = dynamic_cast<engine::ui::Button*>(n);
    if (!button || overlaid.count(button) || !button->isEnabled() || !button->isTouchEnabled() ||
        !Harness::visibleInTree(button)) {
      return;
    }
    const engine::Size s = button->getContentSize();
    // Written as "not greater than zero" so that a NaN size is skipped as well.
    if (!(s.width > 0.f) || !(s.height > 0.f)) return;
    const engine::Vec2 centre = button->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    // A button outside every clipping parent (a scrolled-away row) is not
    // one a person can aim at.
    if (!button->isClippingParentContainsPoint(centre)) return;
    const std::vector<engine::Node*> reached = dispatcher->probeTouch(centre);
    // The button may stand anywhere in the list, not just in front. When it is absent, the front
    // node is named as what covers it, or null when the touch reaches nothing.
    if (std::find(reached.begin(), reached.end(), button) == reached.end()) {
      out.push_back({button, reached.empty() ? nullptr : reached.front()});
    }
  });
  return out;
}

void expectButtonsReachable(engine::Node* root, const std::set<const engine::Node*>& overlaid) {
  // ADD_FAILURE does not end the test, so one run lists all the buttons found.
  for (const Unreachable& u : unreachableButtons(root, overlaid)) ADD_FAILURE() << u.describe();
}

}  // namespace harness
