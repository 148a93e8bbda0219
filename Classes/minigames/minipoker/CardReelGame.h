// The card-reel mini-games (mini poker, mini three cards): reels of playing
// cards behind a window, a lever, three stakes, a cash/gold switch,
// auto-spin and a jackpot counter. The server draws the cards
// ("currentCards"), decides the hand and sends its title; the reels roll to
// the cards and the title and the money change are shown when the last reel
// stops. The two games differ only in their CardReelConfig.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frame/SpinGameView.h"

class UIPopup;

// How one reel moves: the strip cards and the final card drop together;
// with a last step, the first move covers all but one step and the last
// step follows (quick for the strip, slow for the final card).
struct ReelMove {
  int cards;           // sprites of the reel
  float stripSeconds;  // the first move of the strip cards
  float finalSeconds;  // the first move of the final card
  float stripLast;     // the last step of the strip cards (0: none)
  float finalLast;     // the last step of the final card (0: none)
};

struct CardReelLayout {
  const char* panel;
  const char* cardFrame;
  const char* cardWindow;
  float spinX, spinY;          // of W, H
  float frameX, frameYShift;   // frame at (x W, 0.5 H - shift x frame height)
  float scaleDivisor;          // s = window width / (divisor x card width)
  float columnStep;            // reel i at (step i + 0.1) x card width x s
  float chipBarX, chipBarY;    // both of W
  float autoX, autoYOfBar;     // (x W, bar y + f x bar height)
  float topX;                  // of W; at bar y + bar height / 2
  float historyX, helpX;       // of W; at the top button's height
  float plateX, plateY;        // of W, H
};

struct CardReelConfig {
  int zone;
  std::vector<ReelMove> reels;
  bool exactCardCount;  // more cards than reels is refused too
  int noTitleId;
  int helpTab;
  std::string (*picture)(int cardId);
  std::function<UIPopup*(const std::string& title, int firstTab)> historyPopup;
  CardReelLayout layout;
  // The payout table nothing builds: its header key, the rows' first and
  // the header's offsets (in frame heights) and the names of the hands.
  const char* payoutHeaderKey;
  float payoutFirstRow, payoutHeaderRow;
  std::map<std::string, std::string> rankingKeys;
};

namespace cards {

// The reel of `count` ids for final card `finalCard`: the final card first,
// then ids drawn from `engine` (rejection over 32 bits, uniform in 1..52),
// all distinct. Written out so that the draws are the same everywhere.
std::vector<int> drawStrip(int finalCard, int count, std::mt19937& engine);

}  // namespace cards

class CardReelGame : public SpinGameView {
 public:
  static constexpr int kHelpTag = 803;
  static constexpr int kHistoryTag = 804;
  static constexpr int kCurrencyTag = 805;
  static constexpr int kSpinTag = 809;
  static constexpr int kTopTag = 820;
  static constexpr int kJackpotId = 54;
  static constexpr float kAutoAgainSeconds = 2.f;
  static constexpr const char* kAutoName = "auto";
  static constexpr const char* kTitleName = "title";

  ~CardReelGame() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void matchEndResponseHandler(const BINMatchEndResponse* reply) override;

  // The menu buttons (803, 804, 805, 809, 820) and the chips (806..808).
  void menuCallBack(int tag);
  void menuMoneyCallBack(int tag) { menuCallBack(tag); }
  void onChangedRadioButton() { toggleAutoSpin(); }
  // The currency switch.
  void switchCurrency();

  void getTurnMiniPokerRequest(int turnType);
  // Rolls reel i to cards[i].
  void implementSpin(const std::vector<int>& cards, const BINMatchEndResponse& reply);
  void handleRanking(int id, const std::string& text);
  void cangatAnimation();
  bool initValue(const std::string& text) { return parseInitValue(text); }

  // --- code nothing calls ---
  void initRanking();
  std::string getRanking(const std::string& name) const;
  void addAvatar();

  // --- state, for the screen's readers ---
  const CardReelConfig& config() const { return cfg; }
  bool isAutoAllowed() const { return ready; }
  bool isJackpotHit() const { return jackpotHit; }
  bool isMoneyShown() const { return moneyShown; }
  std::size_t reelCount() const { return reels.size(); }
  const std::vector<engine::Sprite*>& reel(std::size_t i) const { return reels[i]; }
  // The ids of the last roll of reel i (the final card first).
  const std::vector<int>& strip(std::size_t i) const { return strips[i]; }
  engine::Node* getCardFrame() const;
  engine::Node* getAutoButton() const;
  engine::Node* getCurrencyButton() const;
  engine::Sprite* getLever() const { return lever; }
  engine::Label* getTitle() const;

  const char* kind() const override { return "CardReelGame"; }

 protected:
  explicit CardReelGame(CardReelConfig config);

  std::vector<BINMapFieldEntry> spinArguments() const override;
  bool requiresLines() const override { return false; }
  void onSpinSent() override;
  void onAutoSpinChanged(bool on) override;
  bool jackpotPollPaused() const override { return jackpotShowing || jackpotHit; }

 private:
  void buildScreen();
  // The screen's steps, in the order they are built.
  void addPanel();       // the frame role and the close button
  void addCardWindow();  // the clipped reels under the card frame
  void addLever();       // the spin button and its lever
  engine::Sprite* addChipBar();  // the chips and the currency switch; the bar
  void addAutoButton(engine::Sprite* bar);
  void addTopButtons(engine::Sprite* bar);  // top players, history, help
  void addJackpotPlate();
  void buildReels();
  engine::Node* addButton(engine::Node* parent, const std::string& picture, int tag);
  void refuseResult(const char* why);
  void showResult();
  void showMoneyLabels();
  void openHistory(int tab);

  CardReelConfig cfg;
  bool jackpotHit = false;
  bool moneyShown = false;
  int resultId = 0;
  std::string resultText;
  std::vector<std::vector<engine::Sprite*>> reels;
  std::vector<std::vector<int>> strips;
  float scale = 1.f;
  float cardWidth = 0.f, cardHeight = 0.f;
  float baseY = 0.f;
  engine::Sprite* panelSprite = nullptr;
  engine::Sprite* cardFrame = nullptr;
  engine::ClippingNode* window = nullptr;
  engine::Sprite* lever = nullptr;
  engine::ui::Button* autoButton = nullptr;
  engine::ui::Button* currencyButton = nullptr;
};
