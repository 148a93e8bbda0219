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
// The same where `nth[i]` (1 when missing) picks the nth node with tag i,
// breadth first: the rows of a list repeat their buttons' tags.
engine::Node* findPath(engine::Node* root, const std::vector<int>& tags, const std::vector<int>& nth);
// The nth node below `root` with `tag`, breadth first (1: the shallowest).
engine::Node* findNthTag(engine::Node* root, int tag, int nth);
// A tag path that findPath resolves from `root` to `node`, through every
// tagged ancestor it can step on; empty when there is none (the node has no
// tag, or a shallower node with the same tag comes first).
std::vector<int> tagPathOf(engine::Node* root, engine::Node* node);
std::string pathText(const std::vector<int>& tags);
std::string pathText(const std::vector<int>& tags, const std::vector<int>& nth);
// For a node tagPathOf finds no path to (a button in a list's row): the
// path to its closest tagged ancestor with a path, then "TAG@N", the nth
// node with its tag below it; empty when the node has no tag.
std::string rowPathOf(engine::Node* root, engine::Node* node);

// The visible labels' texts joined with " | "; never what an edit box holds.
std::string textsOf(engine::Node* root);

// The shown part of the tree below `root`, one line per node, indented by
// depth: "[tag path]" when it has one, the kind, its name, its picture, its
// text (an edit box only says whether it holds one) and "taps" when a tap
// at its centre reaches it; a node that listens for touches but sits under
// another one says what a tap there reaches instead.
std::vector<std::string> treeLines(engine::Node* root);

}  // namespace runner
