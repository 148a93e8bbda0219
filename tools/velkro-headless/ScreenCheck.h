// The screen check: what a player would call wrong on the running scene,
// read off the shown node tree as the wireframe renderer draws it.
//   caption  a stand-in picture writes a file name or an English word
//   overlap  two texts, or a text and a picture that is not its background
//            (a piece of another part, such as a card or an avatar, never
//            is), drawn over each other; a text's own frame (a chip, a
//            badge, a bubble, a pill) over a piece of another part; a text
//            wholly hidden under a picture of its own part (under a window
//            opened over it, it is hidden as a popup hides a table)
//   cut      a text past its frame, its clipping parent or the visible
//            area, or shrunk below a readable size
//   amount   an amount not grouped as 1.234.567
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace runner {

enum class HitKind { Caption, Overlap, Cut, Amount };
constexpr int kHitKinds = 4;
const char* kindName(HitKind kind);
bool kindFromName(const std::string& name, HitKind& kind);

struct ScreenHit {
  HitKind kind = HitKind::Caption;
  std::string screen;  // the running main layer's kind
  std::string where;   // the node: its tag path and the kinds down to it
  std::string texts;   // what it shows, quoted
  std::string why;
  bool allowed = false;  // listed in the allow file
  std::string line() const;
};

// What the picture pack draws on each picture, from its manifest.
struct PictureBook {
  struct Entry {
    std::string kind;
    std::string caption;
  };
  std::map<std::string, Entry> pictures;
  // False when the manifest does not read.
  bool load(const std::string& manifestPath);
};

// Text design pixels below which no one reads a label on a phone (the
// fitting rule of the screens aims higher).
constexpr float kReadableFontSize = 11.f;

// Every hit on the running scene.
std::vector<ScreenHit> checkScreen(const PictureBook& pictures);

// The amounts of `text` that are not grouped (empty when all are).
std::vector<std::string> ungroupedAmounts(const std::string& text);
// Whether a picture caption is a file name or an English word rather than
// what the screen itself would write there.
bool foreignCaption(const std::string& caption, const std::string& pictureName);

// One line of the allow file: a place where two things are drawn on top of
// each other (or cut) by design.
struct Allowance {
  HitKind kind = HitKind::Overlap;
  std::string screen;  // "*": any
  std::string text;    // parts of the hit's node path, texts or why, in order, between "*"s
  std::string reason;
};
bool parseAllowances(const std::string& text, std::vector<Allowance>& out, std::string& error);
// Marks the hits an allowance covers.
void applyAllowances(const std::vector<Allowance>& allowances, std::vector<ScreenHit>& hits);

// How the hits count (environment VELKRO_SCREENCHECK): unset or "fail",
// every kind fails a walk; "off", no check; "report", every kind is only
// reported; "report:overlap,cut", those kinds only reported.
struct CheckPolicy {
  bool off = false;
  std::set<HitKind> reportOnly;
  std::string error;
  bool fails(const ScreenHit& hit) const { return !hit.allowed && !reportOnly.count(hit.kind); }
};
CheckPolicy parsePolicy(const char* setting);

}  // namespace runner
