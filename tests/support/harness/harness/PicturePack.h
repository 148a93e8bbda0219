#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"

namespace harness {

// One picture of the build's stand-in pack, as its manifest lists it.
struct PackPicture {
  int width = 0;
  int height = 0;
  std::string kind;   // a picture's kind, or "sheet" / "texture" for a sprite sheet and its texture
  std::string sheet;  // a frame's or texture's sheet; empty for a file of its own
  std::string caption;  // the text drawn on it; empty for none
};

// The build's picture pack by name: files by path, sheets, their textures
// and their frames.
const std::map<std::string, PackPicture>& picturePack();
const std::set<std::string>& picturePackSheets();

// Puts the pack where the application's package would be: its folder on the
// search paths, the core's resource decryption installed and its sprite
// sheets loaded as the intro loads them. From here until the harness resets,
// every picture name the screens ask for is recorded; at the reset the test
// fails on a name the pack lacks. Call after the Harness is constructed.
void installPicturePack();
// Names asked for since installPicturePack().
const std::set<std::string>& picturesLoaded();
std::vector<std::string> picturesMissingFromPack();

// A button a person can see that a tap at its centre does not reach.
struct Unreachable {
  engine::Node* button;
  engine::Node* reached;  // what takes the touch instead; null: nothing
  std::string describe() const;
};

// Every visible, enabled, touchable button of the subtree whose centre a
// tap would not deliver to it. `overlaid` names buttons the screen lays
// under another one on purpose.
std::vector<Unreachable> unreachableButtons(engine::Node* root, const std::set<const engine::Node*>& overlaid = {});
// The same as a test expectation, with each case described.
void expectButtonsReachable(engine::Node* root, const std::set<const engine::Node*>& overlaid = {});

}  // namespace harness
