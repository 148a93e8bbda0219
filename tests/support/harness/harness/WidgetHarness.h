#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "harness/Harness.h"

namespace harness {

// Every text a person would read in the subtree, in draw order: labels,
// button titles, what edit boxes show (masked for passwords), web view URLs.
std::vector<std::string> texts(engine::Node* root);
// Some text of the subtree contains `text`.
bool showsText(engine::Node* root, const std::string& text);
// The first button whose title is `title`, or null.
engine::ui::Button* findButtonByTitle(engine::Node* root, const std::string& title);

// Types into an edit box as a user would (max length enforced), then
// presses return when `commit`.
void typeInto(engine::ui::EditBox* box, const std::string& text, bool commit = true);
// Replaces the whole text the same way.
void retype(engine::ui::EditBox* box, const std::string& text, bool commit = true);

// Table views: indices of the cells built now, in order.
std::vector<ssize_t> cellsInView(engine::extension::TableView* table);
void scrollTableToIndex(engine::extension::TableView* table, ssize_t index);
void scrollTableToBottom(engine::extension::TableView* table);
// Brings the cell into view and taps its centre through the dispatcher.
// False when there is no such cell or nothing took the touch.
bool touchTableCell(Harness& h, engine::extension::TableView* table, ssize_t index);

// Picture sizes for layouts without the package.
void registerPictureSize(const std::string& name, float width, float height);
struct PictureSize {
  const char* name;
  float width, height;
};
void registerPictureSizes(std::initializer_list<PictureSize> sizes);

// A decoded picture of `w` x `h` pixels, opaque but for the transparent
// rectangle (x0, y0)-(x1, y1) counted from the top left (none by default).
engine::Sprite* decodedPicture(int w, int h, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0);

// The running scene as a wireframe picture, PNG or JPEG by the extension.
bool saveScreenshot(const std::string& path);

// A person sees the node on the running scene now; a failure says why not
// (hidden, faded, outside the view, clipped, or under which picture).
::testing::AssertionResult seen(const engine::Node* node);
// The same, but up to `coveredShare` of it may lie under pictures drawn
// later (a card of a fanned hand shows only its corner).
::testing::AssertionResult seenAtLeastPartly(const engine::Node* node, float coveredShare);
// Some label of the running scene (within `root`, when given) holding
// `text` is seen; a failure lists each such label and why it is not.
::testing::AssertionResult seesText(const std::string& text, const engine::Node* root = nullptr);

}  // namespace harness
