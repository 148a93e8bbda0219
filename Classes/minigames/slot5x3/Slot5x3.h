// The two 5x3 slot machines: five reels of three symbols, 20 pay lines the
// player picks (sent in the order picked), three cash stakes, a jackpot and
// auto-spin. The server chooses the fifteen symbols ("listItem", bottom row
// first) and the winning lines ("lineWin"); the reels roll to them.
//
// Slot777 (zone 25) and TreasureScene (zone 23) share every rule; they
// differ only in the values of their Slot5x3Config (zone, art, placement).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "lines/LineSlotView.h"

// What tells the twins apart. Positions are factors of the parent's sizes
// (see the screen builder).
struct Slot5x3Config {
  int zone;
  const char* folder;           // the game's image folder
  const char* linesTitleKey;    // title of the pay-line popup
  int helpTab;                  // tab of the how-to-play popup
  const char* historyPicture;   // the history button's image
  const char* kind;             // the screen's kind() name
  // Slot777's forms of the character, reel frame, jackpot frame, close and
  // history placements (the treasure slot's otherwise).
  bool firstLayout;
  bool hasLogo;
  float frameX, frameY;         // reel frame: x factor of vis.w; y factor of vis.h
  float boardY, boardDown;      // pay-line board: y = boardY * frame.h - boardDown * h
  float barX, barDown;          // bottom bar: x factor of frame.w; y = frame.y - barDown * h
  float spinX, spinY;           // spin button: factors of bar.w, bar.h
  float autoX, autoY;           // auto button: factors of bar.w, bar.h
  float tableY;                 // pay-table button y factor of bar.h
  float boxX;                   // win/bet box x factor of bar.w
  bool boxOnAuto;               // box y: the auto button's y, else 0.8 × the spin button's y
  bool betLabelBottom;          // per-line bet label anchored middle-bottom
  float betLabelY;              // factor of the bet box height
  float linesX;                 // "text_total_line" and the lines button
  float jackpotX, jackpotY;     // jackpot frame: of the reel frame (first layout: y of the jar, from the top)
  float jackpotFontFactor, jackpotLabelX, jackpotLabelY;  // font and label place: factors of the jar
  float moneyX, moneyY;         // balance box: factors of bar.w, bar.h
  float moneyFont, moneyLabelY;  // balance text: factors of the box height
  float markerStep;             // s of the marker column
  float captionY;               // marker caption y factor
  float sideStep;               // settings / top buttons from the history button
};

class Slot5x3 : public LineSlotView {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kStripRows = 15;
  static constexpr int kWindowSymbols = kColumns * 3;
  static constexpr int kFirstSymbol = 98;
  static constexpr int kLastSymbol = 105;
  static constexpr int kSettingsTag = 5100;
  static constexpr int kHistoryTag = 5101;
  static constexpr int kTopTag = 5102;
  static constexpr int kSpinTag = 5103;
  static constexpr int kJackpotTag = 5106;
  static constexpr int kPayTableTag = 5108;
  static constexpr int kLinesTag = 5109;
  static constexpr int kBetTag = 5110;
  static constexpr int kParticleTag = 5111;
  static constexpr float kRollSeconds = 1.f;
  static constexpr std::int64_t kJackpotFontLimit = 8388608;
  static constexpr const char* kFont = "cea9f1c524195564fe187a5dd3643cbc/font_treasure.txt";
  static constexpr const char* kParticle =
      "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/"
      "auto_spin_particle.txt";
  static const std::array<int, kLineCount> kMarkerOrder;

  ~Slot5x3() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void onHandlerMessage(google::protobuf::Message* reply, int typeId) override;
  void enterRoomResponseHandler(const BINEnterRoomResponse* reply) override;
  void matchEndResponseHandler(const BINMatchEndResponse* reply) override;

  // The first strip sprites take the result (the next roll starts there).
  void setListItem(const std::vector<int>& items);
  void showAnimation(const std::vector<int>& lineWin,
                     const google::protobuf::RepeatedPtrField<BINTextEmoticon>& emoticons);
  // Whether the screen is at least 1.9 times as wide as high (1.1, else 1).
  static float layoutFactor();

  // --- state, for the screen's readers ---
  const Slot5x3Config& config() const { return cfg; }
  const std::vector<int>& getShownItems() const { return shown; }
  engine::Sprite* getSymbol(int index) const;
  static int symbolOf(const engine::Node* sprite);
  engine::Label* getBetLabel() const { return betLabel; }
  engine::Label* getTotalLabel() const { return totalLabel; }
  engine::Label* getWinLabel() const { return winLabel; }
  engine::Label* getBalanceLabel() const { return balanceLabel; }
  engine::Node* getAutoButton() const;
  engine::Node* getChipPanel() const { return chipPanel; }
  engine::Node* getReelFrame() const { return reelFrame; }
  std::string picture(const std::string& name) const { return std::string(cfg.folder) + name; }

  const char* kind() const override { return cfg.kind; }

 protected:
  explicit Slot5x3(const Slot5x3Config& config);

  void onSpinSent() override;
  void onAutoSpinChanged(bool on) override;
  void onChipChosen(int index) override;
  void onJackpotValue(std::int64_t value) override;
  void rollFinished() override;

 private:
  void buildScreen();
  // The screen's steps, in the order they are built.
  engine::Sprite* addBackground();  // the frame role and the character
  void addReelFrame(float factor);   // with its pay-line board
  void addBottomBar(engine::Sprite* bar);
  void addJackpotAndBalance(engine::Sprite* background, engine::Sprite* bar);
  void addSideButtons(const engine::Size& barSize, float factor);  // close, history, settings, top
  void addReelWindow();              // with the clipper of the strips
  void buildLineBoard();
  void buildStrips();
  void buildChips();
  engine::Node* addButton(engine::Node* parent, const std::string& picture, int tag, bool zoom = false);
  void menuCallBack(int tag);
  void showBalance(const std::string& text);
  void onBalanceChanged() override;

  Slot5x3Config cfg;
  std::vector<int> shown;
  engine::Sprite* reelFrame = nullptr;
  engine::ClippingNode* clipper = nullptr;
  engine::Sprite* chipPanel = nullptr;
  engine::Node* jackpotFrame = nullptr;
  engine::Label* betLabel = nullptr;
  engine::Label* totalLabel = nullptr;
  engine::Label* winLabel = nullptr;
  engine::Label* balanceLabel = nullptr;
  engine::ui::Button* autoButton = nullptr;
};

// The 5x3 slot of zone 25.
class Slot777 final : public Slot5x3 {
 public:
  static constexpr int kZone = 25;
  static constexpr int kTag = 1052;
  static const Slot5x3Config kConfig;
  static Slot777* create(MiniGameMoneyDelegate* delegate) { return createFor<Slot777>(delegate); }
  Slot777() : Slot5x3(kConfig) {}
};

// The treasure slot of zone 23.
class TreasureScene final : public Slot5x3 {
 public:
  static constexpr int kZone = 23;
  static constexpr int kTag = 1051;
  static const Slot5x3Config kConfig;
  static TreasureScene* create(MiniGameMoneyDelegate* delegate) { return createFor<TreasureScene>(delegate); }
  TreasureScene() : Slot5x3(kConfig) {}
};
