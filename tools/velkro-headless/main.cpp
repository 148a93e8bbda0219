// velkro-headless: runs the client on the headless engine in real time, so a
// person can use it without a phone. It prints what a player would see (one
// line per scene change, toast, message box, dialog and popup), saves
// wireframe screenshots on request and replays an input script; its exit
// status says whether the script finished.
#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "AppDelegate.h"
#include "AppRegistry.h"
#include "BaseScene.h"
#include "CardSprite.h"
#include "Common.h"
#include "Composition.h"
#include "MButton.h"
#include "MPopup.h"
#include "MToast.h"
#include "NetworkManager.h"
#include "Options.h"
#include "engine/ProtectedChildren.h"
#include "PlayScene.h"
#include "Popup.h"
#include "PopupMessageBox.h"
#include "Screen.h"
#include "ScreenCheck.h"
#include "SceneTable.h"
#include "ShowGame.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "wheel/VongQuayMayMan.h"
#include "phom/PhomScene.h"
#include "bridge/JavaBridge.h"
#include "bridge/NativeEntryPoints.h"
#include "engine/Capture.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/PictureLoads.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sight.h"
#include "engine/Touch.h"

namespace {

std::atomic<bool> g_stop{false};
std::mutex g_outMutex;

void onSignal(int) { g_stop = true; }

double elapsed() { return engine::Clock::elapsedSeconds(); }

void say(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_outMutex);
  std::printf("%8.3f %s\n", elapsed(), line.c_str());
  std::fflush(stdout);
}

void walk(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
  if (!node) return;
  visit(node);
  for (engine::Node* child : node->getChildren()) walk(child, visit);
}

using runner::pathText;
using runner::textsOf;

// Whether `node` is `target` or has it below, its widget parts included
// (a button's own title has no parent).
bool holdsNode(const engine::Node* node, const engine::Node* target, int depth = 0) {
  if (node == target) return true;
  if (!node || depth > 64) return false;
  for (const engine::Node* child : node->getChildren()) {
    if (holdsNode(child, target, depth + 1)) return true;
  }
  if (const auto* owner = dynamic_cast<const engine::ProtectedChildren*>(node)) {
    for (const engine::Node* part : owner->getProtectedChildren()) {
      if (holdsNode(part, target, depth + 1)) return true;
    }
  }
  return false;
}

// The first shown edit box below `node` whose placeholder is `hint`.
engine::ui::EditBox* editBoxWithHint(engine::Node* node, const std::string& hint, int depth = 0) {
  if (!node || !node->isVisible() || depth > 64) return nullptr;
  if (auto* box = dynamic_cast<engine::ui::EditBox*>(node)) {
    if (box->getPlaceHolder() == hint) return box;
  }
  for (engine::Node* child : node->getChildren()) {
    if (engine::ui::EditBox* box = editBoxWithHint(child, hint, depth + 1)) return box;
  }
  return nullptr;
}

// The first shown node named `name` below `node`, breadth first.
engine::Node* shownNamed(engine::Node* node, const std::string& name) {
  std::vector<engine::Node*> level{node};
  for (int depth = 0; depth < 64 && !level.empty(); ++depth) {
    std::vector<engine::Node*> next;
    for (engine::Node* n : level) {
      if (!n || !n->isVisible()) continue;
      if (n != node && n->getName() == name) return n;
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    level.swap(next);
  }
  return nullptr;
}

std::string pathOf(const runner::Command& c) { return runner::pathText(c.tags, c.nth); }

std::string aim(const runner::Command& c) {
  return c.kind == runner::Command::Kind::TapName ? "the node named " + c.text : pathOf(c);
}

engine::Node* findPath(const runner::Command& c) {
  return runner::findPath(engine::Director::getInstance()->getRunningScene(), c.tags, c.nth);
}

// The screen check on every screenshot: its hits go to the transcript and
// beside the picture (NAME.png.check, which the gallery counts).
class ScreenCheck {
 public:
  bool setUp(const std::string& manifest, const std::string& allowFile, std::string& error) {
    policy_ = runner::parsePolicy(std::getenv("VELKRO_SCREENCHECK"));
    if (!policy_.error.empty()) {
      error = policy_.error;
      return false;
    }
    if (policy_.off) return true;
    if (!manifest.empty()) book_.load(manifest);
    if (!allowFile.empty()) {
      std::ifstream in(allowFile);
      if (!in) {
        error = "cannot read the allow file " + allowFile;
        return false;
      }
      std::ostringstream text;
      text << in.rdbuf();
      std::string why;
      if (!runner::parseAllowances(text.str(), allowances_, why)) {
        error = allowFile + ": " + why;
        return false;
      }
    }
    return true;
  }

  void look(const std::string& shot) {
    if (policy_.off) return;
    std::vector<runner::ScreenHit> hits = runner::checkScreen(book_);
    runner::applyAllowances(allowances_, hits);
    std::ofstream side(shot + ".check", std::ios::trunc);
    int failing = 0;
    for (const runner::ScreenHit& h : hits) {
      const bool fails = policy_.fails(h);
      failing += fails;
      side << runner::kindName(h.kind) << '\t' << (h.allowed ? "allowed" : fails ? "hit" : "reported") << '\t'
           << h.line() << '\n';
    }
    say("screen check " + shot + ": " + std::to_string(hits.size()) + " hits, " + std::to_string(failing) +
        " failing");
    for (const runner::ScreenHit& h : hits) say("screen check: " + h.line());
    failing_ += failing;
  }

  int failing() const { return failing_; }

 private:
  runner::CheckPolicy policy_;
  runner::PictureBook book_;
  std::vector<runner::Allowance> allowances_;
  int failing_ = 0;
};

ScreenCheck g_screenCheck;

void printTree() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  engine::Node* layer = BaseScene::runningMainLayer();
  say(std::string("tree of ") + (layer ? layer->kind() : scene ? scene->kind() : "no scene"));
  for (const std::string& line : runner::treeLines(scene)) say("  " + line);
}

// A popup's title: its shallowest label in the title font.
std::string popupTitle(engine::Node* popup) {
  std::vector<engine::Node*> level{popup};
  while (!level.empty()) {
    std::vector<engine::Node*> next;
    for (engine::Node* n : level) {
      for (engine::Node* child : n->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && !label->getString().empty() && label->getFontName().find(kit::kFontTitle) != std::string::npos) {
          return label->getString();
        }
        next.push_back(child);
      }
    }
    level.swap(next);
  }
  return std::string();
}

// The class a node is, as its source names it (kind() is left to each
// class, and not every popup sets it).
std::string className(engine::Node* n) {
  const char* mangled = typeid(*n).name();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out;
}

bool isPopup(engine::Node* n) {
  return dynamic_cast<UIPopup*>(n) || dynamic_cast<Popup*>(n) || dynamic_cast<MPopup*>(n);
}

// Prints what changed on the screen since the last frame.
class Observer {
 public:
  void look() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* layer = scene ? scene->getChildByTag(BaseScene::kTag) : nullptr;
    if (layer && layer != lastLayer_) {
      lastLayer_ = layer;
      say(std::string("scene ") + layer->kind());
    }
    const std::string summary = summaryOf(layer);
    if (summary != lastSummary_) {
      lastSummary_ = summary;
      if (!summary.empty()) say(summary);
    }
    std::map<engine::Node*, std::string> now;
    walk(scene, [&](engine::Node* n) {
      std::string line;
      if (auto* toast = dynamic_cast<MToast*>(n)) {
        line = "toast: " + (toast->getLabelMessage() ? toast->getLabelMessage()->getString() : std::string());
      } else if (auto* box = dynamic_cast<PopupMessageBox*>(n)) {
        line = "message box: " + (box->getMessageLabel() ? box->getMessageLabel()->getString() : std::string());
      } else if (n->getTag() == 5020 || n->getTag() == 5002) {
        line = std::string("dialog ") + n->kind() + ": " + textsOf(n);
      } else if (isPopup(n) && n->isVisibleInTree()) {
        const std::string title = popupTitle(n);
        line = "popup " + className(n) + (title.empty() ? std::string() : ": " + title);
      } else {
        return;
      }
      now[n] = line;
      if (!seen_.count(n)) say(line);
    });
    for (const auto& [node, line] : seen_) {
      if (!now.count(node)) say("closed " + line.substr(0, line.find(':')));
    }
    const std::string wheel = wheelLine(scene);
    if (wheel != lastWheel_) {
      lastWheel_ = wheel;
      if (!wheel.empty()) say(wheel);
    }
    seen_.swap(now);
    const auto& calls = engine::messageBoxCalls();
    for (; nativeBoxes_ < calls.size(); ++nativeBoxes_) {
      say("message box: " + calls[nativeBoxes_].title + ": " + calls[nativeBoxes_].message);
    }
  }

 private:
  // What a screen shows that a transcript is checked for: the lobby's
  // balances, the number of tables in a room list.
  static std::string summaryOf(engine::Node* layer) {
    if (auto* lobby = dynamic_cast<ShowGame*>(layer)) {
      engine::Label* cash = lobby->getCashLabel();
      engine::Label* gold = lobby->getGoldLabel();
      return "lobby balances: cash " + (cash ? cash->getString() : std::string("-")) + ", gold " +
             (gold ? gold->getString() : std::string("-"));
    }
    if (auto* list = dynamic_cast<SceneTable*>(layer)) {
      if (list->getRooms().empty()) return std::string();
      return "room list: " + std::to_string(list->getRooms().size()) + " tables";
    }
    if (auto* phom = dynamic_cast<PhomScene*>(layer)) return phomSummary(*phom);
    if (auto* table = dynamic_cast<PlayScene*>(layer)) {
      // A card table: the own hand and the cards face up on the table.
      int hand = 0, shown = 0;
      for (engine::Node* n : table->getChildren()) {
        if (!n->isVisible()) continue;
        if (auto* card = dynamic_cast<CardSprite*>(n)) hand += card->getState() != CARD_PLAYED;
        if (auto* card = dynamic_cast<OtherCardSprite*>(n)) shown += card->getValue() != 0;
      }
      if (hand == 0 && shown == 0) return std::string();
      return "table: hand " + std::to_string(hand) + " cards, " + std::to_string(shown) + " on the table";
    }
    return std::string();
  }

  // The seats by seat number, the user's hand in its order and the pile.
  static std::string phomSummary(PhomScene& table) {
    std::vector<Avatar*> seats = table.getAvatars();
    std::sort(seats.begin(), seats.end(),
              [](Avatar* a, Avatar* b) { return a->getPositionIndex() < b->getPositionIndex(); });
    std::string s = "phom table: seats";
    for (std::size_t i = 0; i < seats.size(); ++i) {
      s += (i ? " | " : " ") + std::to_string(seats[i]->getPositionIndex()) + " " +
           seats[i]->getNameLabel()->getString() + " " + seats[i]->getMoneyLabel()->getString();
    }
    std::string hand;
    for (CardSprite* c : table.getHandSprites()) hand += (hand.empty() ? "" : ",") + std::to_string(c->getNumberValue());
    s += "; hand " + (hand.empty() ? std::string("-") : hand);
    engine::Node* pile = table.getDeckNode();
    s += "; pile " + (pile && pile->isVisible() ? table.getDeckLabel()->getString() : std::string("-"));
    // The thrown cards and the laid-down melds by seat, the buttons the user
    // has, and whether the match end is on show.
    std::string piles, melds, buttons;
    for (int seat = 0; seat < PhomScene::kPiles; ++seat) {
      std::string ids;
      for (OtherCardSprite* c : table.getTrashPile(seat)) ids += (ids.empty() ? "" : ",") + std::to_string(c->getValue());
      if (!ids.empty()) piles += (piles.empty() ? "" : " ") + std::to_string(seat) + ":" + ids;
      for (const auto& meld : table.getMelds(seat)) {
        std::string group;
        for (OtherCardSprite* c : meld) group += (group.empty() ? "" : "-") + std::to_string(c->getValue());
        melds += (melds.empty() ? "" : " ") + std::to_string(seat) + ":" + group;
      }
    }
    for (int tag : {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag, PhomScene::kLayDownTag,
                    PhomScene::kSendTag, PhomScene::kUTag}) {
      MButton* b = table.getActionButton(tag);
      if (b && b->isVisible()) buttons += (buttons.empty() ? "" : ",") + std::to_string(tag);
    }
    s += "; thrown " + (piles.empty() ? std::string("-") : piles);
    s += "; melds " + (melds.empty() ? std::string("-") : melds);
    s += "; buttons " + (buttons.empty() ? std::string("-") : buttons);
    if (table.getChildByTag(PhomScene::kMatchEndLayerTag)) s += "; match end";
    return s;
  }

  // The lucky wheel while it is open: its turns, whether it spins, and the
  // prize box with what it says once it comes up.
  static std::string wheelLine(engine::Node* scene) {
    VongQuayMayMan* wheel = nullptr;
    walk(scene, [&](engine::Node* n) {
      if (!wheel && n->isVisibleInTree()) wheel = dynamic_cast<VongQuayMayMan*>(n);
    });
    if (!wheel) return std::string();
    std::string s = "wheel: " + std::to_string(wheel->getTurns()) + " turns";
    if (wheel->isWheelSpinning()) s += ", spinning";
    engine::Node* layer = wheel->getSpinLayer();
    engine::Node* prize = layer ? layer->getChildByName(VongQuayMayMan::kRewardName) : nullptr;
    if (prize && prize->isVisibleInTree()) s += "; prize box: " + textsOf(prize);
    return s;
  }

  engine::Node* lastLayer_ = nullptr;
  std::string lastSummary_;
  std::string lastWheel_;
  std::map<engine::Node*, std::string> seen_;  // what is on the screen, as said
  std::size_t nativeBoxes_ = 0;
};

// Replays the input script, one command at a time, between frames.
class ScriptPlayer {
 public:
  // Relative screenshot names of the script go to `shotDir` (ends in '/').
  ScriptPlayer(std::vector<runner::Command> commands, AppDelegate& app, std::string shotDir)
      : commands_(std::move(commands)), app_(app), shotDir_(std::move(shotDir)) {}

  // False when a command failed (the run then stops).
  bool tick() {
    while (next_ < commands_.size()) {
      const runner::Command& c = commands_[next_];
      if (!started_) {
        started_ = true;
        startedAt_ = elapsed();
      }
      const double waited = elapsed() - startedAt_;
      bool done = true;
      switch (c.kind) {
        case runner::Command::Kind::Sleep:
          done = waited >= c.seconds;
          break;
        case runner::Command::Kind::WaitScene: {
          engine::Node* layer = BaseScene::runningMainLayer();
          done = layer && c.text == layer->kind();
          if (!done && waited >= c.seconds) return fail(c, "no scene " + c.text + " in time");
          break;
        }
        case runner::Command::Kind::WaitText: {
          // The texts a person reads: a label under a picture drawn over it,
          // off the screen or faded out is not shown.
          const std::string shown = seenTexts();
          done = shown.find(c.text) != std::string::npos;
          if (done) say("saw " + c.text);
          if (!done && waited >= c.seconds) {
            say("screen: " + shown);
            return fail(c, "no text \"" + c.text + "\" in time");
          }
          break;
        }
        case runner::Command::Kind::WaitVisible: {
          const std::vector<engine::LabelSight>& found = sights(c.text);
          done = std::any_of(found.begin(), found.end(), [](const engine::LabelSight& s) { return s.sight.seen(); });
          if (!done && !found.empty()) {
            // A label that comes and goes unseen is the clue, not its absence at the end.
            lastUnseen_.clear();
            std::vector<std::pair<const engine::Label*, engine::Sight::Verdict>> verdicts;
            for (const engine::LabelSight& s : found) {
              lastUnseen_.push_back(sightLine(s));
              verdicts.emplace_back(s.label, s.sight.verdict);
            }
            // Each new reason once, as it comes (a fade is one, not one a frame).
            if (verdicts != lastVerdicts_) {
              for (const std::string& line : lastUnseen_) say("not yet: " + line);
              lastVerdicts_.swap(verdicts);
            }
            lastUnseenAt_ = elapsed();
          }
          if (done) say("seen " + c.text);
          if (!done && waited >= c.seconds) {
            sayWhyUnseen(c.text);
            return fail(c, "\"" + c.text + "\" not where a person sees it in time");
          }
          break;
        }
        case runner::Command::Kind::WaitShown: {
          // What the server's pushes bring up, rather than a guess at when.
          engine::Node* node = findPath(c);
          done = node && node->isVisibleInTree();
          if (done) say("shown " + pathOf(c));
          if (!done && waited >= c.seconds) return fail(c, "nothing shown at " + pathOf(c) + " in time");
          break;
        }
        case runner::Command::Kind::Tap:
        case runner::Command::Kind::TapName: {
          // A person waits until the button is there and nothing lies over
          // it (a passing notice), and aims at it: the walk must hit what
          // they would.
          engine::Node* node = c.kind == runner::Command::Kind::Tap
                                   ? findPath(c)
                                   : shownNamed(engine::Director::getInstance()->getRunningScene(), c.text);
          if (!node) {
            if (waited >= c.seconds) return fail(c, "nothing at " + aim(c) + " in time");
            done = false;
            break;
          }
          const engine::Size s = node->getContentSize();
          const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
          auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
          const std::vector<engine::Node*> reached = dispatcher->probeTouch(at);
          if (std::find(reached.begin(), reached.end(), node) == reached.end()) {
            if (waited < c.seconds) {
              done = false;
              break;
            }
            return fail(c, "a tap at the centre of " + aim(c) + " reaches " +
                               (reached.empty() ? std::string("nothing") : reached.front()->kind()) +
                               (reached.empty() ? std::string() : " tag " + std::to_string(reached.front()->getTag())) +
                               " until the end of its wait");
          }
          dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, at);
          dispatcher->dispatchTouch(engine::TouchPhase::ENDED, at);
          say(c.kind == runner::Command::Kind::Tap ? "tap " + pathOf(c) : "tap-name " + c.text);
          break;
        }
        case runner::Command::Kind::Scroll: {
          // A finger down on the list, moved in a few steps, lifted.
          engine::Node* node = findPath(c);
          if (!node || !node->isVisibleInTree()) {
            if (waited >= c.seconds) return fail(c, "nothing shown at " + pathOf(c) + " in time");
            done = false;
            break;
          }
          const engine::Size s = node->getContentSize();
          const engine::Vec2 from = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
          auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
          dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, from);
          constexpr int kSteps = 8;
          for (int i = 1; i <= kSteps; ++i) {
            dispatcher->dispatchTouch(engine::TouchPhase::MOVED,
                                      from + engine::Vec2(0, static_cast<float>(c.distance * i / kSteps)));
          }
          dispatcher->dispatchTouch(engine::TouchPhase::ENDED, from + engine::Vec2(0, static_cast<float>(c.distance)));
          say(runner::describe(c));
          break;
        }
        case runner::Command::Kind::TapText: {
          // What a person reads is what they tap: the last seen label with
          // the text (drawn on top), at its centre, once a tap reaches a
          // node there.
          const std::vector<engine::LabelSight>& found = sights(c.text);
          const engine::Label* label = nullptr;
          engine::Vec2 at;
          for (const engine::LabelSight& s : found) {
            if (!s.sight.seen()) continue;
            label = s.label;
            at = engine::Vec2(s.sight.box.getMidX(), s.sight.box.getMidY());
          }
          auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
          // The tap must reach the label, what holds it or a node beside
          // it (a popup's dimmer or another screen taking it is a miss).
          const engine::Node* reached = nullptr;
          bool holds = false;
          if (label) {
            const std::vector<engine::Node*> hits = dispatcher->probeTouch(at);
            reached = hits.empty() ? nullptr : hits.front();
            // A label laid over a button beside it (a list's row) counts too.
            const engine::Node* parent = label->getParent();
            for (const engine::Node* n : hits) holds = holds || holdsNode(n, label) || (parent && holdsNode(parent, n));
            // A name under a player's picture: the picture it belongs to
            // takes the tap at its own centre.
            for (const engine::Node* up = parent; !holds && up && up->getParent(); up = up->getParent()) {
              const engine::Size box = up->getContentSize();
              const engine::Vec2 centre = up->convertToWorldSpace(engine::Vec2(box.width / 2, box.height / 2));
              const std::vector<engine::Node*> there = dispatcher->probeTouch(centre);
              if (std::find(there.begin(), there.end(), up) != there.end()) {
                holds = true;
                at = centre;
              }
            }
          }
          if (!holds) {
            if (waited >= c.seconds) {
              if (!label) sayWhyUnseen(c.text);
              return fail(c, !label ? "\"" + c.text + "\" not where a person sees it in time"
                                    : "a tap on \"" + c.text + "\" reaches " +
                                          (reached ? std::string(reached->kind()) + " tag " +
                                                         std::to_string(reached->getTag())
                                                   : std::string("nothing")) +
                                          " until the end of its wait");
            }
            done = false;
            break;
          }
          dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, at);
          dispatcher->dispatchTouch(engine::TouchPhase::ENDED, at);
          say("tap-text " + c.text);
          break;
        }
        case runner::Command::Kind::TypeIn: {
          engine::ui::EditBox* box = editBoxWithHint(engine::Director::getInstance()->getRunningScene(), c.text);
          if (!box) {
            if (waited >= c.seconds) return fail(c, "no edit box showing \"" + c.text + "\" in time");
            done = false;
            break;
          }
          std::string value;
          if (!resolve(c.value, value)) return fail(c, "no value for the text");
          // As a person does: editing begins, the text goes in, return ends it.
          box->replaceText(value);
          say("type-in " + c.text);
          break;
        }
        case runner::Command::Kind::Type: {
          auto* box = dynamic_cast<engine::ui::EditBox*>(findPath(c));
          if (!box) return fail(c, "no edit box at " + pathOf(c));
          std::string value;
          if (!resolve(c.text, value)) return fail(c, "no value for the text");
          // As a person does: editing begins, the text goes in, return ends it.
          box->replaceText(value);
          say("type " + pathOf(c));  // never the text: it may be a password
          break;
        }
        case runner::Command::Kind::Back:
          bridge::java::backPreviousScene();
          say("back key");
          break;
        case runner::Command::Kind::Background:
          app_.enterBackground();
          say("background");
          break;
        case runner::Command::Kind::Foreground:
          app_.enterForeground();
          say("foreground");
          break;
        case runner::Command::Kind::Tree:
          printTree();
          break;
        case runner::Command::Kind::Quit:
          say("quit");
          quit_ = true;
          return true;
        case runner::Command::Kind::Screenshot:
          // The picture is taken after the frame is drawn; the next command
          // waits for it, so that a tap after a screenshot is not in it.
          if (!shotTaken_) {
            shotTaken_ = std::make_shared<bool>(false);
            shoot(c.text[0] == '/' ? c.text : shotDir_ + c.text, shotTaken_);
          }
          done = *shotTaken_;
          if (done) shotTaken_.reset();
          break;
      }
      if (!done) return true;
      ++next_;
      started_ = false;
      lastUnseen_.clear();
      lastVerdicts_.clear();
    }
    return true;
  }

  // The script reached "quit".
  bool quitRequested() const { return quit_; }
  // Commands are left: the run ending now cuts the walk short.
  bool unfinished() const { return !quit_ && next_ < commands_.size(); }

  // Says which command the run stopped at and, for a text not seen, why.
  void sayCutShort(const std::string& by) {
    const runner::Command& c = commands_[next_];
    say("script cut short by " + by + " at line " + std::to_string(c.line) + ": " + runner::describe(c));
    if (c.kind == runner::Command::Kind::WaitVisible) sayWhyUnseen(c.text);
  }

  static void shoot(const std::string& file, std::shared_ptr<bool> taken = nullptr) {
    engine::utils::captureScreen(file, [taken](bool ok, const std::string& path) {
      say(ok ? "screenshot " + path : "screenshot failed: " + path);
      if (ok) g_screenCheck.look(path);
      if (taken) *taken = true;
    });
  }

 private:
  bool fail(const runner::Command& c, const std::string& why) {
    say("script line " + std::to_string(c.line) + ": " + why);
    return false;
  }

  // The seen labels' texts in draw order, joined with " | ".
  static std::string seenTexts() {
    std::string out;
    for (const engine::LabelSight& s : engine::labelSights("")) {
      if (!s.sight.seen()) continue;
      if (!out.empty()) out += " | ";
      out += s.label->getString();
    }
    return out;
  }

  const std::vector<engine::LabelSight>& sights(const std::string& text) {
    lastSights_ = engine::labelSights(text);
    return lastSights_;
  }

  static std::string sightLine(const engine::LabelSight& s) {
    const int tag = s.label->getTag();
    return "\"" + s.label->getString() + "\" (" + s.label->kind() +
           (tag == engine::Node::INVALID_TAG ? std::string() : " tag " + std::to_string(tag)) + ") " +
           (s.sight.seen() ? std::string("seen") : s.sight.why);
  }

  void sayWhyUnseen(const std::string& text) {
    sights(text);
    if (lastSights_.empty()) {
      say("no label holds \"" + text + "\" now; screen: " + textsOf(engine::Director::getInstance()->getRunningScene()));
      if (!lastUnseen_.empty()) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", lastUnseenAt_);
        for (const std::string& line : lastUnseen_) say("last there at " + std::string(at) + ": " + line);
      }
    }
    for (const engine::LabelSight& s : lastSights_) say(sightLine(s));
  }

  // "$NAME": the environment; "-": one line of standard input.
  static bool resolve(const std::string& source, std::string& value) {
    if (source == "-") return bool(std::getline(std::cin, value));
    if (source.size() > 1 && source[0] == '$') {
      const char* v = std::getenv(source.c_str() + 1);
      if (!v) return false;
      value = v;
      return true;
    }
    value = source;
    return true;
  }

  std::vector<runner::Command> commands_;
  AppDelegate& app_;
  std::string shotDir_;
  std::size_t next_ = 0;
  bool quit_ = false;
  bool started_ = false;
  std::shared_ptr<bool> shotTaken_;  // set while a screenshot of the script is on its way
  std::vector<engine::LabelSight> lastSights_;
  std::vector<std::string> lastUnseen_;  // the waited-for labels when last there, unseen
  double lastUnseenAt_ = 0;
  std::vector<std::pair<const engine::Label*, engine::Sight::Verdict>> lastVerdicts_;
  double startedAt_ = 0;
};

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string absolute(const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd))) return dir;
  return std::string(cwd) + "/" + dir;
}

// The Java side of a desktop: permission granted when asked, nothing else.
void installJavaSide() {
  bridge::setStaticMethod(bridge::kAppActivity, "askForPermission", "()V", [](const std::vector<bridge::JavaValue>&) {
    engine::Director::getInstance()->getScheduler()->runOnMainThread([] { bridge::java::grantPermissionResult(1); });
    return bridge::JavaValue();
  });
  bridge::setStaticMethod(bridge::kEngineActivity, "openURLX", "(Ljava/lang/String;)V",
                          [](const std::vector<bridge::JavaValue>& args) {
                            if (!args.empty()) {
                              if (auto* url = std::get_if<std::string>(&args[0])) say("open url " + *url);
                            }
                            return bridge::JavaValue();
                          });
}

}  // namespace

int main(int argc, char** argv) {
  const runner::Options options =
      runner::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("VELKRO_SERVER"));
  if (options.help) {
    std::fputs(runner::usage(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "velkro-headless: %s\n%s", options.error.c_str(), runner::usage());
    return 2;
  }
  std::vector<runner::Command> script;
  if (!options.scriptPath.empty()) {
    std::string text, error;
    if (!readFile(options.scriptPath, text)) {
      std::fprintf(stderr, "velkro-headless: cannot read %s\n", options.scriptPath.c_str());
      return 2;
    }
    if (!runner::parseScript(text, script, error)) {
      std::fprintf(stderr, "velkro-headless: %s\n", error.c_str());
      return 2;
    }
  }

  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkro-headless-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("velkro-headless: temporary folder");
      return 1;
    }
    dataDir = pattern;
  }
  dataDir = absolute(dataDir);
  if (dataDir.back() != '/') dataDir += '/';

  if (!options.verbose) engine::setLogSink([](const std::string&) {});
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setWritablePath(dataDir);
  for (const std::string& dir : options.resourceDirs) files->addSearchPath(absolute(dir));
  // The project's own language file, after any --resources folder so that
  // one holding a "vi2.json" still decides.
  files->addSearchPath(VELKRO_TEXTS_DIR);
  const std::string pack = options.picturePack.empty() ? std::string(VELKRO_PICTURE_PACK_DIR) : options.picturePack;
  if (pack != "none") files->addSearchPath(absolute(pack));
  std::set<std::string> picturesLoaded;
  if (!options.pictureLog.empty()) {
    engine::setPictureLoadHook([&picturesLoaded](const std::string& name, bool) { picturesLoaded.insert(name); });
  }

  {
    std::string error;
    const std::string allow = options.screenAllow.empty() ? std::string(VELKRO_SCREEN_ALLOW) : options.screenAllow;
    // The pack's manifest says what each stand-in picture has written on it.
    const std::string manifest = options.picturePack.empty() ? std::string(VELKRO_PICTURE_MANIFEST) : std::string();
    if (!g_screenCheck.setUp(manifest, allow, error)) {
      std::fprintf(stderr, "velkro-headless: %s\n", error.c_str());
      return 2;
    }
  }

  NetworkManager* network = NetworkManager::getInstance();
  NetworkSettings settings = network->getSettings();
  if (!options.serverHost.empty()) {
    settings.serverNames = {options.serverHost};
    settings.serverPort = options.serverPort;
  }
  network->setSettings(settings);
  if (options.traceNetwork) {
    network->setTraceHook([](bool sent, int typeId, const std::string& className) {
      say(std::string(sent ? "send " : "recv ") + std::to_string(typeId) + " " + className);
    });
  }
  say("server " + settings.serverNames.front() + ":" + settings.serverPort);

  velkro::installSubsystems();
  installJavaSide();

  // The main loop: real time onto the engine's clock, 60 frames a second.
  using Steady = std::chrono::steady_clock;
  engine::Clock::setBaseMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
  AppDelegate app;
  if (!app.launch()) return 1;
  engine::Director* director = engine::Director::getInstance();
  Observer observer;
  std::string shotDir = absolute(options.screenshotDir);
  if (shotDir.back() != '/') shotDir += '/';
  std::error_code madeDir;
  std::filesystem::create_directories(shotDir, madeDir);
  ScriptPlayer player(std::move(script), app, shotDir);
  int shots = 0;
  double nextEvery = options.screenshotEvery;
  std::vector<double> at = options.screenshotAt;
  auto shot = [&] {
    char name[64];
    std::snprintf(name, sizeof(name), "shot-%04d.png", ++shots);
    ScriptPlayer::shoot(shotDir + name);
  };

  int exitCode = 0;
  bool timeUp = false;
  auto last = Steady::now();
  while (!director->isEnded() && !g_stop) {
    const auto frameStart = Steady::now();
    const double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    director->step(static_cast<float>(dt));
    observer.look();
    if (!player.tick()) {
      exitCode = 1;
      break;
    }
    if (player.quitRequested()) break;
    const double t = elapsed();
    if (options.screenshotEvery > 0 && t >= nextEvery) {
      shot();
      nextEvery += options.screenshotEvery;
    }
    for (auto it = at.begin(); it != at.end();) {
      if (t >= *it) {
        shot();
        it = at.erase(it);
      } else {
        ++it;
      }
    }
    if (options.seconds > 0 && t >= options.seconds) {
      timeUp = true;
      break;
    }
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Steady::duration>(
                                                   std::chrono::duration<double>(director->getAnimationInterval())));
  }
  // One more frame delivers a capture asked for in the last one.
  director->step(0);
  if (exitCode == 0 && player.unfinished()) {
    // The walk did not finish: say where it stood, and fail the run.
    std::ostringstream by;
    if (g_stop) {
      by << "a signal";
    } else if (timeUp) {
      by << "--seconds " << options.seconds;
    } else {
      by << "the application's end";
    }
    player.sayCutShort(by.str());
    exitCode = 3;
  }
  if (exitCode == 0 && g_screenCheck.failing() > 0) {
    say("screen check: " + std::to_string(g_screenCheck.failing()) + " hits fail the walk");
    exitCode = 4;
  }
  if (options.printTree) printTree();
  say(g_stop ? "stopped by signal" : "stopped");
  engine::setPictureLoadHook(nullptr);
  if (!options.pictureLog.empty()) {
    std::ofstream log(options.pictureLog, std::ios::trunc);
    for (const std::string& name : picturesLoaded) log << name << '\n';
    if (!log) std::fprintf(stderr, "velkro-headless: cannot write %s\n", options.pictureLog.c_str());
  }
  network->setTraceHook(nullptr);
  network->closeConnection();
  return exitCode;
}
