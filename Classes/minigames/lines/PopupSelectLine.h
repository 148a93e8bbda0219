// The pay-line picker of the slot machines: four presets (even, odd, all,
// none) over a 5 x 4 grid of the 20 lines. Every tap is reported at once to
// the game's listener (its code 13 with the line, code 14 with the preset);
// the popup keeps no result of its own, so the game's selection is always
// the one last reported.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "OwnerHandle.h"
#include "UIPopup.h"

namespace engine {
namespace ui {
class ScrollView;
}
}  // namespace engine

// The art of the line buttons: the 3x3 slot's own, or the 5x3 slots'.
enum SELECT_LINE { SELECT_LINE_3X3 = 0, SELECT_LINE_5X3 = 1 };

class PopupSelectLine : public UIPopup {
 public:
  static constexpr int kLineCount = 20;
  static constexpr int kColumns = 5;
  static constexpr int kRows = 4;
  static constexpr int kLineCode = 13;    // index into the listener's codes
  static constexpr int kPresetCode = 14;
  struct Preset {
    int tag;
    const char* picture;
    int value;  // the event value
  };
  static const std::array<Preset, 4> kPresets;  // 908 even, 909 odd, 917 all, 918 none

  // Constructed, initialised and built (initPopup), not yet shown; null when
  // it cannot be made.
  static PopupSelectLine* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupSelectLine() override;

  void setContentView() override;
  void setDataLine(std::vector<int> lines, SELECT_LINE type);
  void setDataLine(std::vector<int> lines);
  void showLine(std::vector<int> lines);
  // The game that hears the taps. A game that is a node is watched: the
  // popup closes when it leaves and never calls it after.
  void setEvent(OnEvenListener<int>* l);
  void setType(SELECT_LINE t) { type = t; }
  SELECT_LINE getType() const { return type; }

  void lineCallBack(engine::Ref* sender, TouchEventType event);
  void presetCallBack(engine::Ref* sender, TouchEventType event);

  // The lines of a preset value (1 even, 2 odd, 3 all, 4 none).
  static std::vector<int> presetLines(int value);
  // What a slot's selection becomes on the popup's event: a line toggled
  // (appended when picked, so the order stays the order chosen) or a preset.
  // False for any other code.
  static bool applyEvent(std::vector<int>& lines, int eventIndex, int value);
  // The picture template ("%d" for the line) of an art set and state.
  static std::string lineTemplate(SELECT_LINE type, bool selected);

  engine::ui::ScrollView* getScrollView() const { return scrollView; }
  engine::Node* getPresetButton(int tag) const;
  // The button of line n (1..20), or null.
  engine::Node* getLineButton(int line) const;
  bool isLineSelected(int line) const;

  const char* kind() const override { return "PopupSelectLine"; }

 protected:
  PopupSelectLine() = default;

 private:
  std::array<engine::Node*, 4> presetButtons{};
  engine::ui::ScrollView* scrollView = nullptr;
  kit::OwnerHandle<OnEvenListener<int>> listener;
  SELECT_LINE type = SELECT_LINE_3X3;
};
