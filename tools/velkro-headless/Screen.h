// What the runner reads off the screen: nodes by tag path, the labels'
// texts and the node tree as a person writing a script needs it.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace runner {

// The shallowest node below `root` with `tag`, breadth first.
engine::Node* findTag(engine::Node* root, int tag);
// Each tag searched below the match of the one before it, from `root`.
engine::Node* findPath(engine::Node* root, const std::vector<int>& tags);
// A tag path that findPath resolves from `root` to `node`, through every
// tagged ancestor it can step on; empty when there is none (the node has no
// tag, or a shallower node with the same tag comes first).
std::vector<int> tagPathOf(engine::Node* root, engine::Node* node);
std::string pathText(const std::vector<int>& tags);

// The visible labels' texts joined with " | "; never what an edit box holds.
std::string textsOf(engine::Node* root);

// The shown part of the tree below `root`, one line per node, indented by
// depth: "[tag path]" when it has one, the kind, its name, its picture, its
// text (an edit box only says whether it holds one) and "taps" when a tap
// at its centre reaches it; a node that listens for touches but sits under
// another one says what a tap there reaches instead.
std::vector<std::string> treeLines(engine::Node* root);

}  // namespace runner
