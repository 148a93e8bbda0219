// What the slot machines with pay lines share (the 3x3 slot and the 5x3
// twins): the player's lines and the pay-line popup's events, the markers
// and line images of the board, the symbol strips in their window, the
// jackpot emoticon and the end of a roll.
//
// A slot builds its own board: each marker is a child of the board tagged
// with its line, each line image a child named by its picture path.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "engine/Types.h"
#include "frame/SpinGameView.h"
#include "text_emoticon.pb.h"

// The pictures and colours of one slot's board.
struct LineBoardArt {
  std::string markerOff;         // an unselected line's marker
  std::string markerOn;          // a selected line's marker
  std::string lineImagePrefix;   // + n + ".txt": line n's image
  engine::Color3B captionOn;     // a selected marker's caption
  int columns;                   // reels
  int firstSymbol, lastSymbol;   // the symbols' ids
};

// The arguments of a successful result.
struct SlotResult {
  bool hasItems = false;
  bool hasLines = false;
  bool linesReadable = true;
  std::vector<int> items;  // "listItem", every symbol checked
  std::vector<int> won;    // "lineWin", lines outside 1..20 left out
};

class LineSlotView : public SpinGameView, public OnEvenListener<int> {
 public:
  static constexpr int kLineCount = 20;
  static constexpr int kJackpotEmoticon = 54;

  // The pay-line popup: 1013 toggles a line, 1014 applies a preset.
  using OnEvenListener<int>::onEvent;
  void onEvent(int code, int value) override;

  // Markers of `selected` lines highlighted, the others not.
  void setLineSelected(const std::vector<int>& selected);
  // Every marker back to unselected and the selection emptied.
  void resetLineSelected();
  // The images of the won lines shown, the others hidden.
  void setLineResult(const std::vector<int>& won);
  void resetLineResult();
  // Only the jackpot (54) reacts: the celebration, the spin over.
  void handleRanking(int emoticonId, const std::string& message);
  // Whether `value` is in `list`.
  static bool checkCard(const std::vector<int>& list, int value) { return SpinGameView::checkCard(list, value); }

  // --- state, for the screen's readers ---
  const std::vector<int>& getSelectedLines() const { return lines; }
  const std::vector<int>& getResult() const { return result; }
  engine::Node* getLineImage(int line) const;
  engine::Node* getMarker(int line) const;
  engine::Label* getCountLabel() const { return countLabel; }
  engine::Node* getReelWindow() const;
  // The symbol standing in window row `row` (0 bottom), column `column` now.
  int shownSymbol(int row, int column) const;

 protected:
  LineSlotView(int zone, LineBoardArt art, std::vector<int> initialLines);

  std::vector<int> selectedLines() const override { return lines; }
  bool autoSpinRequiresLines() const override { return false; }

  std::string lineImage(int line) const { return art.lineImagePrefix + std::to_string(line) + ".txt"; }
  // The id a symbol sprite shows, or 0.
  int symbolIdOf(const engine::Node* sprite) const;
  void updateCount();
  // The slot history popup of the zone on `tab`; the own spins are refused
  // while a spin runs, the top players are not.
  void openHistory(int tab);
  // The tags of the buttons every line slot has.
  struct SlotButtonTags {
    int history;
    int topPlayers;
    int spin;
  };
  // Own spins, top players, spin and the chips; false for any other tag.
  bool slotButton(int tag, const SlotButtonTags& tags);
  void openHelp(int helpTab);
  // The pay-line popup over a copy of the lines, reporting to this slot.
  void openLines(const char* titleKey, int artSet);
  // Reads "listItem" (from `minItems` to `maxItems` symbols of the slot's
  // range) and "lineWin"; null when the symbols can be used, else why not.
  const char* readResult(const BINMatchEndResponse& reply, std::size_t minItems, std::size_t maxItems,
                         SlotResult& out) const;
  // A result reply read as readResult does; false when it ends the spin
  // (a failed reply) or is refused.
  bool takeResult(const BINMatchEndResponse* reply, std::size_t minItems, std::size_t maxItems, SlotResult& out);
  // One strip sprite's roll in column `column` of cells `h` high: a wait of
  // 0.3 s a column, up h/4, down 12.5 cells in the roll time, up h/4; the
  // last sprite then runs rollFinished, waits 0.5 s and ends the spin.
  std::vector<engine::FiniteTimeAction*> rollSteps(int column, float h, bool last);
  // When the last reel has stopped.
  virtual void rollFinished() = 0;
  // A result that cannot be shown: the spin ends as refused.
  void refuseResult(const char* why);
  // The end of a roll: ready again unless the celebration runs.
  void endStep();

  LineBoardArt art;
  std::vector<int> lines;
  std::vector<int> result;
  std::vector<int> lineWin;
  google::protobuf::RepeatedPtrField<BINTextEmoticon> emoticons;
  std::vector<engine::Sprite*> symbols;  // index = row * columns + column, row 0 lowest
  engine::Sprite* reelWindow = nullptr;
  engine::Sprite* lineBoard = nullptr;
  engine::Label* countLabel = nullptr;
  float rollDuration = 1.f;
};
