// The 3x3 slot machine of zone 22: three reels of three symbols, 20 pay
// lines the player picks, three stakes, a jackpot and auto-spin. The server
// chooses the nine symbols ("listItem", top row first) and the winning lines
// ("lineWin"); the reels roll to them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lines/LineSlotView.h"

class MarioSlot : public LineSlotView {
 public:
  static constexpr int kZone = 22;
  static constexpr int kColumns = 3;
  static constexpr int kExtraRows = 12;
  static constexpr int kStripRows = kExtraRows + 3;
  static constexpr int kFirstSymbol = 92;
  static constexpr int kLastSymbol = 97;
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

  // Rows 0 to 2 of the strips take the result (the next roll starts there).
  void setListItem(const std::vector<int>& items);
  void showAnimation(const std::vector<int>& lineWin,
                     const google::protobuf::RepeatedPtrField<BINTextEmoticon>& emoticons);
  static void sortLine(std::vector<int>& lines);

  // --- code nothing calls ---
  // The lever's frames on a lever made for them (this screen has none).
  void cangatAnimation();
  // Copies the first text emoticon and drops it.
  void implementSpinMarioSlot(const BINMatchEndResponse& reply);
  // LookUpGameHistory of zone 22 (the history popup sends its own).
  void getLookupMarioSlotHistoryRequest(int first, int max, int historyType, bool isCash);

  // --- state, for the screen's readers ---
  // The symbol sprite of strip row `row` (0 lowest), column `column`.
  engine::Sprite* getSymbol(int row, int column) const;
  // The symbol id a sprite shows (92..97), or 0.
  static int symbolOf(const engine::Node* sprite);
  engine::Node* getAutoButton() const;
  engine::Sprite* getLever() const { return lever; }
  static std::string symbolPicture(int symbol);

  const char* kind() const override { return "MarioSlot"; }

 protected:
  std::vector<BINMapFieldEntry> spinArguments() const override;
  void onSpinSent() override;
  void onAutoSpinChanged(bool on) override;
  void rollFinished() override;

 private:
  void buildScreen();
  // The screen's later steps, on the frame.
  void addReelWindow(engine::Node* frame);  // the line board over it, the clipped strips over both
  void addSideButtons(engine::Node* frame);  // top players, history, help
  void addJackpotAndTitle(engine::Node* frame);
  void buildLineBoard();
  void buildStrips();
  void buildChips(engine::Node* panel);
  engine::Node* addButton(engine::Node* parent, const std::string& picture, int tag);
  void menuCallBack(int tag);
  void placeOnGrid();
  void setRow(int row, const std::vector<int>& items, std::size_t first);
  void applyHeldMoney();

  std::array<std::vector<engine::Sprite*>, kColumns> columnLists;
  engine::ui::Button* autoButton = nullptr;
  engine::Node* spinButton = nullptr;
  engine::Sprite* lever = nullptr;
  engine::Sprite* reelBase = nullptr;
  engine::ClippingNode* clipper = nullptr;
};
