/*
 * Finds nodes of the engine's tree for script steps and writes the tree out with paths those same
 * searches resolve again. The searches go level by level, so a path holds only while the tree
 * stays as it was. treeLines walks depth first and asks tagPathOf for the path of each shown node,
 * then rowPathOf when there is none. Nothing is kept between calls, and the nodes stay the
 * engine's.
 */
#include "Screen.h"

#include <algorithm>
#include <functional>

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Touch.h"

namespace runner {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Newlines and quotes are escaped so a label of several lines still takes one line of output;
    // a backslash passes through as it is.
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool listensForTouches(engine::Node* node) {
  for (engine::EventListener* l : engine::Director::getInstance()->getEventDispatcher()->getListenersForTarget(node)) {
    if (dynamic_cast<engine::EventListenerTouchOneByOne*>(l) && l->isEnabled() && !l->isPaused()) return true;
  }
  return false;
}

std::string describeBriefly(const engine::Node* n) {
  std::string s = n->kind();
  if (n->getTag() != engine::Node::INVALID_TAG) s += " tag " + std::to_string(n->getTag());
  if (!n->getName().empty()) s += " name " + quoted(n->getName());
  return s;
}

// Whether a tap at the node's centre reaches it; when not, what it reaches.
std::string tapsOf(engine::Node* node) {
  if (!listensForTouches(node)) return std::string();
  const engine::Size s = node->getContentSize();
  // The centre is taken in the node's own coordinates and then converted: a 100 by 40 node is
  // probed at its (50, 20), wherever its parents place it.
  const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
  const std::vector<engine::Node*> reached = engine::Director::getInstance()->getEventDispatcher()->probeTouch(at);
  if (std::find(reached.begin(), reached.end(), node) != reached.end()) return " taps";
  return " (a tap at its centre reaches " + (reached.empty() ? std::string("nothing") : describeBriefly(reached.front())) +
         ")";
}

void treeInto(engine::Node* root, engine::Node* node, int depth, std::vector<std::string>& out) {
  // Leaving here drops the whole subtree, so a visible child of a hidden node gets no line.
  if (!node->isVisible()) return;
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  const std::vector<int> path = tagPathOf(root, node);
  if (!path.empty()) {
    line += "[" + pathText(path) + "] ";
  } else if (const std::string row = rowPathOf(root, node); !row.empty()) {
    line += "[" + row + "] ";
  } else if (node->getTag() != engine::Node::INVALID_TAG) {
    line += "[tag " + std::to_string(node->getTag()) + ", no path] ";
  }
  line += node->kind();
  if (!node->getName().empty()) line += " name " + quoted(node->getName());
  const std::string picture = node->describeImage();
  if (!picture.empty()) line += " picture " + quoted(picture);
  if (auto* box = dynamic_cast<engine::ui::EditBox*>(node)) {
    // What is typed may be a password: only whether there is something.
    line += box->getText().empty() ? " empty, placeholder " + quoted(box->getPlaceHolder()) : std::string(" filled");
  } else {
    const std::string text = node->describeText();
    if (!text.empty()) line += " text " + quoted(text);
  }
  line += tapsOf(node);
  out.push_back(line);
  for (engine::Node* child : node->getChildren()) treeInto(root, child, depth + 1, out);
}

}  // namespace

engine::Node* findTag(engine::Node* root, int tag) {
  if (!root) return nullptr;
  std::vector<engine::Node*> level{root};
  while (!level.empty()) {
    std::vector<engine::Node*> next;
    for (engine::Node* n : level) {
      for (engine::Node* child : n->getChildren()) {
        if (child->getTag() == tag) return child;
        next.push_back(child);
      }
    }
    level.swap(next);
  }
  return nullptr;
}

engine::Node* findNthTag(engine::Node* root, int tag, int nth) {
  if (!root || nth < 1) return nullptr;
  std::vector<engine::Node*> level{root};
  while (!level.empty()) {
    std::vector<engine::Node*> next;
    for (engine::Node* n : level) {
      for (engine::Node* child : n->getChildren()) {
        // nth counts down only on a tag match, and runs on across levels: with one match on the
        // first level and two on the next, nth 3 is the last of them. Hidden nodes count too, so a
        // number can be higher than the shown tree suggests.
        if (child->getTag() == tag && --nth == 0) return child;
        next.push_back(child);
      }
    }
    level.swap(next);
  }
  return nullptr;
}

engine::Node* findPath(engine::Node* root, const std::vector<int>& tags) { return findPath(root, tags, {}); }

engine::Node* findPath(engine::Node* root, const std::vector<int>& tags, const std::vector<int>& nth) {
  engine::Node* node = root;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // A step without a match makes the whole path null; an empty tag list gives root itself.
    if (!node) return nullptr;
    node = findNthTag(node, tags[i], i < nth.size() ? nth[i] : 1);
  }
  return node;
}

std::string rowPathOf(engine::Node* root, engine::Node* node) {
  if (!root || !node || node->getTag() == engine::Node::INVALID_TAG || !tagPathOf(root, node).empty()) return {};
  std::vector<int> base;
  engine::Node* at = root;
  for (engine::Node* up = node->getParent(); up && up != root; up = up->getParent()) {
    // base is overwritten at each ancestor, so when none resolves it ends empty and the count
    // below starts at root.
    base = tagPathOf(root, up);
    if (!base.empty()) {
      at = up;
      break;
    }
  }
  // Ends because findNthTag returns null once the matches run out. In a list with tag 20 whose
  // untagged rows each hold a button with tag 5, the second row's button gives "20 5@2".
  for (int nth = 1;; ++nth) {
    engine::Node* found = findNthTag(at, node->getTag(), nth);
    if (!found) return {};
    if (found == node) {
      return (base.empty() ? std::string() : pathText(base) + " ") + std::to_string(node->getTag()) + "@" +
             std::to_string(nth);
    }
  }
}

std::vector<int> tagPathOf(engine::Node* root, engine::Node* node) {
  if (!root || !node || node == root || node->getTag() == engine::Node::INVALID_TAG) return {};
  std::vector<engine::Node*> chain;  // below root, down to the node
  for (engine::Node* n = node; n != root; n = n->getParent()) {
    if (!n) return {};  // not under root
    chain.push_back(n);
  }
  std::reverse(chain.begin(), chain.end());
  // Stepping on every tagged ancestor that resolves narrows each search,
  // which can only help the steps after it.
  std::vector<int> path;
  engine::Node* at = root;
  for (engine::Node* n : chain) {
    // A tagged ancestor that loses to an earlier match is left out without failing the path: for
    // tags 3, 8, 9 going down, another 8 found first below 3 still leaves "3 9" if that 9 is the
    // first below 3.
    if (n->getTag() == engine::Node::INVALID_TAG || findTag(at, n->getTag()) != n) continue;
    path.push_back(n->getTag());
    at = n;
  }
  // The node is last in the chain, so this differs only when its own step failed; the path so far
  // would lead to an ancestor.
  if (at != node) return {};
  return path;
}

std::string pathText(const std::vector<int>& tags) {
  std::string s;
  for (int t : tags) s += (s.empty() ? "" : " ") + std::to_string(t);
  return s;
}

std::string pathText(const std::vector<int>& tags, const std::vector<int>& nth) {
  std::string s;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    s += (s.empty() ? "" : " ") + std::to_string(tags[i]);
    // Tags 5 and 7 with nth holding just 2 give "5@2 7".
    if (i < nth.size() && nth[i] != 1) s += "@" + std::to_string(nth[i]);
  }
  return s;
}

std::string textsOf(engine::Node* root) {
  std::string out;
  std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
    // Returning at an edit box skips its children too, so a label inside it can't give away what
    // was typed.
    if (!n || !n->isVisible() || dynamic_cast<engine::ui::EditBox*>(n)) return;
    auto* label = dynamic_cast<engine::Label*>(n);
    if (label && !label->getString().empty()) {
      if (!out.empty()) out += " | ";
      out += label->getString();
    }
    for (engine::Node* child : n->getChildren()) visit(child);
  };
  visit(root);
  return out;
}

std::vector<std::string> treeLines(engine::Node* root) {
  std::vector<std::string> out;
  if (!root) return out;
  for (engine::Node* child : root->getChildren()) treeInto(root, child, 0, out);
  return out;
}

}  // namespace runner
