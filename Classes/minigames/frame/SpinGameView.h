// The frame every spin game stands on (the 3x3 and 5x3 slots, mini poker,
// mini three cards, the lucky wheel): what they share on top of
// MiniGameView.
//
// How a game plugs in
//   - Derive from SpinGameView, pass the zone to the constructor and build
//     the screen in init() after SpinGameView::init(): call setFrame() with
//     the background frame (every widget is its child; dragging moves it),
//     setCloseButton() with the close button, setChip() for each of the
//     three chips and setJackpotLabel() with the jackpot label.
//   - Make it with `createFor<MyGame>(delegate)` and register that in
//     appRegistry().miniGameOverlays[zone]: the host's router creates it on
//     the enter-room reply and hands it every reply of the zone.
//   - Override spinArguments() (and requiresLines()/selectedLines()) for
//     what a spin sends, matchEndResponseHandler() for the result, and the
//     on...() hooks for the game's own pictures.
//
// What the frame does
//   - Routing (onHandlerMessage): 1008 enter, 1017 result, 1018 money (held
//     as a copy, the stake applied at once), 1032 exit, 1239 jackpot; the
//     rest is ignored.
//   - "initValue" of the enter reply: stakes, chip captions, the jackpot and
//     the payout rows; the whole text is checked before anything changes.
//   - Spins: the refusal ladder (no stakes yet, balance, auto-spin, spinning,
//     no line), auto-spin and the chip choice.
//   - The jackpot: a poll every period of the zone, a reply that never comes
//     stops blocking the poll after one period, and a 1 s count-up whose
//     last step shows the exact value.
//   - Dragging, clamped so the close button stays on the screen; toasts
//     (tag 640, depth 55); closing (ExitRoom at once, gone on the 1032).
//
// Main thread only. Amounts are int64 throughout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MiniGameView.h"
#include "engine/Label.h"
#include "map_field_entry.pb.h"

class BINEnterRoomResponse;
class BINExitRoomResponse;
class BINExitZoneResponse;
class BINJarResponse;
class BINMatchEndResponse;
class BINUpdateMoneyResponse;

// The engine types the spin games name.
namespace engine {
class ClippingNode;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace engine

// One row of the overlay zone table.
struct SpinGameZone {
  int zone;
  int tag;                  // the overlay's tag among the scene's children
  const char* spinReason;   // the money reason applied as soon as it arrives
  float jackpotPollSeconds;
};

// The row of a spin-game zone (18, 19, 20, 22, 23, 25), or null.
const SpinGameZone* findSpinGameZone(int zone);

class SpinGameView : public MiniGameView, public EventHandlerMessageMiniGame {
 public:
  static constexpr int kChipCount = 3;
  static constexpr int kFirstChipTag = 806;
  static constexpr int kCloseTag = 802;
  static constexpr int kJackpotCountTag = 0x5a7;  // the count-up action on the label
  static constexpr float kCountUpSeconds = 1.f;
  static constexpr float kNotEnoughMoneySeconds = 2.f;
  static constexpr float kWaitSeconds = 2.f;
  static constexpr float kNoLineSeconds = 3.f;

  // Allocates, initialises and autoreleases an overlay, keeping `delegate`
  // as its money delegate; null when init() fails.
  // (T's constructor takes no argument and is public or befriends
  // SpinGameView.)
  template <class T>
  static T* createFor(MiniGameMoneyDelegate* delegate) {
    T* overlay = new T();
    overlay->setMoneyDelegate(delegate);
    return engine::autoreleaseIfInitialised(overlay, overlay->init());
  }

  ~SpinGameView() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  // --- the router's entry ---
  void onHandlerMessage(google::protobuf::Message* reply, int typeId) override;
  engine::Node* getMiniGameFrame() override { return frameNode; }

  virtual void enterRoomResponseHandler(const BINEnterRoomResponse* reply);
  // A failed result ends the spin and auto-spin; a game overrides it to
  // animate a successful one (and should end the spin when it cannot).
  virtual void matchEndResponseHandler(const BINMatchEndResponse* reply);
  virtual void exitRoomResponsehandler(const BINExitRoomResponse*) {}
  virtual void exitZoneResponseHandler(const BINExitZoneResponse* reply);
  virtual void jarResponseHandler(const BINJarResponse* reply);

  // Reads an "initValue" text; false (and nothing changed) when it is not an
  // object of the expected member types.
  bool parseInitValue(const std::string& text);

  // (cash ? 0 : 3) + bet index + 1: "turnSlotType" and the jackpot type.
  int calculateTurnType() const;

  // --- money ---
  // Shows the update's stake boxes (the spin's own reason) at once: the
  // user's own boxes only (and, for the slots, only boxes of the overlay's
  // currency), each in its own currency.
  void removeTurnUpdateMoney(const BINUpdateMoneyResponse& update);

  // --- spins ---
  // The spin button: the refusal ladder, then the Turn. True when sent.
  bool requestSpin();
  // The auto button.
  void toggleAutoSpin();
  void setAutoSpin(bool on);
  // Spins when auto-spin is on and the last spin is over (every frame).
  void handleAutoSpin();
  // A tap on chip `index` (0..2).
  void chooseChip(int index);
  // Ends a spin that shows nothing: spinning off, ready, auto-spin off.
  void endSpin();

  // --- jackpot ---
  // Sends Jar(zone, turn type) unless one is pending.
  void requestJar(float dt = 0);
  void showJarValue(std::int64_t value);

  // --- polled by none of the games: the router hands them their replies ---
  // Takes a waiting 1011 reply and drops it.
  void turnResponseHandler();
  // Takes a waiting 1018 reply and handles it (polledMoneyUpdate).
  void updateMoneyResponseHandler();
  // LookUpGameHistory of the zone: "historyType", "isCash", order field -1,
  // descending (the history popups send their own).
  void sendHistoryRequest(int first, int max, int historyType, bool isCash);
  // Whether `value` is in `list`.
  static bool checkCard(const std::vector<int>& list, int value);
  // The lever's frames "cangat_1.png" to "cangat_10.png", 0.025 s each, once.
  static constexpr int kLeverFrames = 10;
  static constexpr float kLeverFrameSeconds = 0.025f;
  static std::string leverFrame(int i);
  static void playLever(engine::Sprite* lever);

  // --- toasts, closing ---
  void showToast(const char* text, float seconds);
  void showToast(const std::string& text, float seconds) { showToast(text.c_str(), seconds); }
  // The close button: auto-spin off, the held money applied, ExitRoom sent.
  void closeOverlay();

  // --- state ---
  int getZone() const { return zone; }
  int getRoomIndex() const { return roomIndex; }
  bool isAutoSpin() const { return autoSpin; }
  int getBetIndex() const { return betIndex; }
  const std::vector<std::int64_t>& getCashStakes() const { return cashStakes; }
  const std::vector<std::int64_t>& getGoldStakes() const { return goldStakes; }
  // The stake of the chosen chip in the overlay's currency; -1 before three
  // stakes of that currency exist.
  std::int64_t currentStake() const;
  bool hasStakes() const;
  std::int64_t getJarValue() const { return jarValue; }
  std::int64_t getPreviousJarValue() const { return previousJarValue; }
  int getLastJarType() const { return lastJarType; }
  bool isJarPending() const { return jarPending; }
  float getJarTimer() const { return jarTimer; }
  const std::vector<std::pair<std::string, float>>& getPayouts() const { return payouts; }
  std::string getChipCaption(int index) const;
  engine::Label* getJackpotLabel() const { return jackpotLabel; }
  // The text of the not-enough-money toast for the overlay's currency.
  std::string notEnoughMoneyText() const { return MiniGameView::notEnoughMoneyText(isCash); }

  const char* kind() const override { return "SpinGameView"; }

 protected:
  explicit SpinGameView(int zone);

  // The game's pieces; the frame owns none of them beyond the scene graph.
  // A frame that cannot be dragged still claims and swallows every touch.
  void setFrame(engine::Node* frame, bool draggable = true);
  void setCloseButton(engine::Node* button);
  void setChip(int index, engine::Label* caption, engine::Node* light);
  void setJackpotLabel(engine::Label* label) { jackpotLabel = label; }
  // The slots apply only money boxes of the overlay's currency.
  void setBoxesMustMatchCurrency(bool v) { boxesMustMatchCurrency = v; }
  void setCountUpSeconds(float seconds) { countUpSeconds = seconds; }
  // Whether a chip choice lights the chip and recolours the captions.
  void setChipsShowChoice(bool v) { chipsShowChoice = v; }

  // What a spin sends; by default the slots' "turnSlotType" and
  // "lineSelected".
  virtual std::vector<BINMapFieldEntry> spinArguments() const;
  virtual bool requiresLines() const { return true; }
  // Whether auto-spin stops when no line is selected (the 3x3 slot sends
  // its spin without lines).
  virtual bool autoSpinRequiresLines() const { return requiresLines(); }
  virtual std::vector<int> selectedLines() const { return {}; }
  // Hooks for the game's own pictures.
  virtual void onSpinSent() {}
  virtual void onAutoSpinChanged(bool on) { (void)on; }
  virtual void onChipChosen(int index) { (void)index; }
  // A balance changed (any screen's figure): redraw what shows it.
  virtual void onBalanceChanged() {}
  // The jackpot label is about to show (or count up to) `value`.
  virtual void onJackpotValue(std::int64_t value) { (void)value; }

  // A polled money update: its message toasted for 2 s; a successful one
  // with boxes handled as a routed one.
  virtual void polledMoneyUpdate(BINUpdateMoneyResponse& update);

  // Whether the per-frame jackpot poll waits (by default while the
  // celebration runs).
  virtual bool jackpotPollPaused() const { return jackpotShowing; }
  // Polls the jackpot now and restarts the poll timer.
  void pollJackpotNow();
  // Writes the chips' captions from the stakes of the overlay's currency.
  void captionChips();

  // Checks the balance against the stake; shows the toast when short.
  bool checkBalance();
  void sendSpin();

 protected:
  // The label counts from `from` to `to` over the count-up time.
  void countUpJackpot(std::int64_t from, std::int64_t to);

 private:
  void showChipChoice(int index);

  SpinGameZone row;
  int zone;
  int roomIndex = 0;
  bool autoSpin = false;
  int betIndex = 0;
  std::vector<std::int64_t> cashStakes;
  std::vector<std::int64_t> goldStakes;
  std::int64_t jarValue = 0;
  std::int64_t previousJarValue = 0;
  int lastJarType = 0;
  float jarTimer = 0;
  bool jarPending = false;
  float jarPendingAge = 0;
  std::vector<std::pair<std::string, float>> payouts;
  float countUpSeconds = kCountUpSeconds;
  bool boxesMustMatchCurrency = false;
  bool chipsShowChoice = true;
  std::uint64_t shownCashRevision = 0;
  std::uint64_t shownGoldRevision = 0;

  engine::Node* closeButton = nullptr;
  std::array<engine::Label*, kChipCount> chipCaptions{};
  std::array<engine::Node*, kChipCount> chipLights{};
  engine::Label* jackpotLabel = nullptr;
};
