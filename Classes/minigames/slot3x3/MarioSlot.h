// The 3x3 slot machine of zone 22: three reels of three symbols, 20 pay
// lines the player picks, three stakes, a jackpot and auto-spin. The server
// chooses the nine symbols ("listItem", top row first) and the winning lines
// ("lineWin"); the reels roll to them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "frame/SpinGameView.h"
#include "text_emoticon.pb.h"

namespace engine {
class ClippingNode;
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace engine

class MarioSlot : public SpinGameView, public OnEvenListener<int> {
 public:
  static constexpr int kZone = 22;
  static constexpr int kColumns = 3;
  static constexpr int kExtraRows = 12;
  static constexpr int kStripRows = kExtraRows + 3;
  static constexpr int kLineCount = 20;
  static constexpr int kFirstSymbol = 92;
  static constexpr int kLastSymbol = 97;
  static constexpr int kJackpotEmoticon = 54;
  static constexpr int kHelpTag = 803;
  static constexpr int kHistoryTag = 804;
  static constexpr int kCurrencyTag = 805;
  static constexpr int kTopTag = 820;
  static constexpr int kSpinTag = 906;
  static constexpr int kLinesTag = 907;
  static constexpr int kHelpTab = 11;
  static constexpr float kRollSeconds = 1.f;
  static constexpr const char* kAutoName = "auto";
  static constexpr const char* kFolder = "971bd474e5a7356bab62ac018ec06c47/305ae8caa399c83d7a62b9bceb37359c/";
  static const std::array<int, kLineCount> kMarkerOrder;

  static MarioSlot* create(MiniGameMoneyDelegate* delegate) { return createFor<MarioSlot>(delegate); }
  MarioSlot();
  ~MarioSlot() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void matchEndResponseHandler(const BINMatchEndResponse* reply) override;

  // The pay-line popup: 1013 toggles a line, 1014 applies a preset.
  using OnEvenListener<int>::onEvent;
  void onEvent(int code, int value) override;

  void setLineSelected(const std::vector<int>& lines);
  void setLineResult(const std::vector<int>& lineWin);
  void resetLineResult();
  // Rows 0 to 2 of the strips take the result (the next roll starts there).
  void setListItem(const std::vector<int>& items);
  void showAnimation(const std::vector<int>& lineWin,
                     const google::protobuf::RepeatedPtrField<BINTextEmoticon>& emoticons);
  void handleRanking(int emoticonId, const std::string& message);
  static void sortLine(std::vector<int>& lines);

  // --- state, for the screen's readers ---
  const std::vector<int>& getSelectedLines() const { return lines; }
  const std::vector<int>& getResult() const { return result; }
  // The symbol sprite of strip row `row` (0 lowest), column `column`.
  engine::Sprite* getSymbol(int row, int column) const;
  // The symbol id a sprite shows (92..97), or 0.
  static int symbolOf(const engine::Node* sprite);
  // The symbol shown in window row `row` (0 bottom) and column `column`:
  // the sprite standing there now.
  int shownSymbol(int row, int column) const;
  engine::Node* getLineImage(int line) const;
  engine::Node* getMarker(int line) const;
  engine::Label* getCountLabel() const { return countLabel; }
  engine::Node* getAutoButton() const;
  engine::Node* getReelWindow() const;
  static std::string symbolPicture(int symbol);

  const char* kind() const override { return "MarioSlot"; }

 protected:
  std::vector<BINMapFieldEntry> spinArguments() const override;
  std::vector<int> selectedLines() const override { return lines; }
  bool autoSpinRequiresLines() const override { return false; }
  void onSpinSent() override;
  void onAutoSpinChanged(bool on) override;

 private:
  void buildScreen();
  void buildLineBoard();
  void buildStrips();
  void buildChips(engine::Node* panel);
  engine::Node* addButton(engine::Node* parent, const std::string& picture, int tag);
  void menuCallBack(int tag);
  void placeOnGrid();
  void setRow(int row, const std::vector<int>& items, std::size_t first);
  void resultStep();
  void endStep();
  void applyHeldMoney();
  void openHistory(int tab);
  void updateCount();
  // A result that cannot be shown: the spin ends as refused.
  void refuseResult(const char* why);

  std::vector<int> lines;
  std::vector<int> result;
  std::vector<int> lineWin;
  google::protobuf::RepeatedPtrField<BINTextEmoticon> emoticons;
  std::vector<engine::Sprite*> symbols;  // index = row * 3 + column
  std::array<std::vector<engine::Sprite*>, kColumns> columnLists;
  engine::Label* countLabel = nullptr;
  engine::ui::Button* autoButton = nullptr;
  engine::Sprite* reelWindow = nullptr;
  engine::Sprite* reelBase = nullptr;
  engine::Sprite* lineBoard = nullptr;
  engine::ClippingNode* clipper = nullptr;
  float rollDuration = kRollSeconds;
};
