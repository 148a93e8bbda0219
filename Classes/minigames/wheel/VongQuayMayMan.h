// The lucky wheel (zone 18): two concentric wheels that come to rest on the
// sectors the server chose, sweeps of up to ten turns shown as a list, turn
// purchases and the jackpot.
//
// It stands on SpinGameView for the frame (drag, toasts, the celebration)
// but keeps its own spinning flag, held money update and jackpot values:
// the frame's stakes, chips and spin ladder are not used.
//
// Main thread only. Amounts are int64 throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Widgets.h"
#include "frame/SpinGameView.h"

class BINBuyTurnResponse;
class BINUpdateMoneyResponse;

namespace engine {
class LayerColor;
namespace ui {
class ScrollView;
}
}  // namespace engine

// One prize of the wheel's configuration.
class WheelItem {
 public:
  WheelItem() = default;
  WheelItem(std::string itemName, std::string description, int emotionId, int round, std::int64_t value)
      : itemName(std::move(itemName)), description(std::move(description)), emotionId(emotionId), round(round),
        value(value) {}
  WheelItem(const WheelItem&) = default;
  WheelItem& operator=(const WheelItem&) = default;

  void setItemName(const std::string& v) { itemName = v; }
  void setDescription(const std::string& v) { description = v; }
  void setEmotionId(int v) { emotionId = v; }
  void setRound(int v) { round = v; }
  void setValue(std::int64_t v) { value = v; }
  const std::string& getItemName() const { return itemName; }
  const std::string& getDescription() const { return description; }
  int getEmotionId() const { return emotionId; }
  int getRound() const { return round; }
  std::int64_t getValue() const { return value; }

 private:
  std::string itemName;
  std::string description;
  int emotionId = 0;
  int round = 0;
  std::int64_t value = 0;
};

namespace wheel {

constexpr int kJackpotId = 54;
constexpr int kExtraTurnId = 52;
constexpr int kMissId = 53;
constexpr int kInnerSectors = 8;
constexpr int kOuterSectors = 12;
constexpr int kCashOnlyFrames = 321;

// The turning of one wheel, stepped once a frame in 32-bit float: the frame
// counts of a spin must not depend on the frame rate.
struct WheelTurn {
  int target = 0;  // the sector index
  bool active = false;
  float speed = 0;
  float angle = 0;
  float deceleration = 0;  // the cash-only outer wheel
  float correction = 0;    // the last stop's remaining degrees (two-currency)

  // Cash-only mode: the outer wheel, slowing to rest on sector k.
  void startCashOnly(int k);
  // Two-currency mode: either wheel starts at 6 degrees a frame.
  void startTwoCurrency(int index);
  // One frame; true in the frame it comes to rest.
  bool stepCashOnly();
  bool stepInner();
  bool stepOuter();
  static float cashOnlyTarget(int k);
  static float innerTarget(int i);
  static float outerTarget(int k);
};

// The result's "item": (wheel, id) pairs, wheel 2 for "roundTwo", else 1.
// Members whose value is not an object, and inner values that are not
// integers of int range, are skipped; a text that is not an object yields
// nothing.
std::vector<std::pair<int, int>> parseValueItem(const std::string& text);

// The prize tile's picture number (kind 1 gold, 2 cash) by amount.
int tileNumber(int kind, std::int64_t amount);

}  // namespace wheel

class VongQuayMayMan : public SpinGameView {
 public:
  static constexpr int kZone = 18;
  static constexpr int kTag = 600;
  static constexpr int kCloseTag = 601;
  static constexpr int kSpinTag = 602;
  static constexpr int kSweepTag = 603;
  static constexpr int kBuyOneTag = 604;
  static constexpr int kBuyFiveTag = 605;
  static constexpr int kBuyTenTag = 606;
  static constexpr int kHistoryTag = 841;
  static constexpr int kSpinLayerTag = 1;
  static constexpr int kListCloseTag = 22;
  static constexpr int kRewardZOrder = 53;
  static constexpr int kMaxSweep = 10;
  static constexpr float kPollSeconds = 3.f;
  static constexpr float kToastSeconds = 2.f;
  static constexpr float kLayerSeconds = 1.f;
  static constexpr float kRewardSeconds = 1.8f;
  static constexpr float kRewardFadeSeconds = 0.2f;
  static constexpr float kCountUpSeconds = 2.f;
  static constexpr const char* kListName = "sweepList";
  static constexpr const char* kRewardName = "reward";

  static VongQuayMayMan* create(MiniGameMoneyDelegate* delegate) { return createFor<VongQuayMayMan>(delegate); }
  VongQuayMayMan();
  ~VongQuayMayMan() override;
  bool init() override;
  void update(float dt) override;

  void onHandlerMessage(google::protobuf::Message* reply, int typeId) override;
  void enterRoomResponseHandler(const BINEnterRoomResponse* reply) override;
  void matchEndResponseHandler(const BINMatchEndResponse* reply) override;
  void exitZoneResponseHandler(const BINExitZoneResponse* reply) override;
  void jarResponseHandler(const BINJarResponse* reply) override;
  void updateMoneyResponse(const BINUpdateMoneyResponse& reply);

  // --- the steps, public for the host and tests ---
  void handlerWheelConfig(const std::string& text);
  void resetSweepTurn();
  int getSweepTurn(int count) const { return count; }
  void menuCallBack(int tag);
  void historyCallBack();
  void buyTurnResponseHandler();
  void setupRotateWheel();
  // -1 when the table lacks the id.
  int getIndexReturnWheel(int wheelIndex, int id) const;
  // The emotion id of the first item with that id, or -1 (nothing calls it).
  static int getIndexWheel(const std::vector<WheelItem>& items, int id);
  // The reward text of a money update; applies the user's own boxes.
  std::string updatemoneyBox(const BINUpdateMoneyResponse& reply) { return updatemoneyBox(reply, false); }
  // `held`: the reply waited for the end of a spin; a currency set since
  // then keeps its newer figure.
  std::string updatemoneyBox(const BINUpdateMoneyResponse& reply, bool held);

  // --- code nothing calls ---
  // One transparent layer a sector of table `wheelIndex` (0 inner, 1
  // outer) on `wheelSprite`, turned to its sector and holding its caption.
  void addCircle(engine::Node* wheelSprite, int wheelIndex, const engine::Color3B& colour);
  // Reads the touched widget's tag on touch end; nothing more.
  void menuCallBackXUZUP(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  const std::vector<std::string>& getSectorCaptions() const { return sectorCaptions; }
  static constexpr const char* kSectorName = "sector";

  // --- state ---
  int getTurns() const { return turns; }
  std::int64_t getJackpot() const { return jackpot; }
  std::int64_t getPreviousJackpot() const { return previousJackpot; }
  bool isWheelSpinning() const { return wheelSpinning; }
  bool isTurnAsked() const { return turnAsked; }
  bool isWheelReady() const { return wheelReady; }
  bool isMoneyHeld() const { return moneyHeld; }
  bool isListFinished() const { return listFinished; }
  const wheel::WheelTurn& innerWheel() const { return inner; }
  const wheel::WheelTurn& outerWheel() const { return outer; }
  engine::Node* getInnerSprite() const { return innerSprite; }
  engine::Node* getOuterSprite() const { return outerSprite; }
  engine::Node* getSweepButton() const { return sweepButton; }
  engine::Label* getTurnLabel() const { return turnLabel; }
  std::string getPriceText(int index) const;
  std::int64_t getPrice(int index) const { return prices[static_cast<std::size_t>(index)]; }
  const std::vector<WheelItem>& getRoundOneItems() const { return roundOneItems; }
  const std::vector<WheelItem>& getOtherItems() const { return otherItems; }
  engine::Node* getSpinLayer() const { return getChildByTag(kSpinLayerTag); }
  engine::Node* getResultList() const { return getChildByName(kListName); }
  bool isCashOnly() const;
  const char* kind() const override { return "VongQuayMayMan"; }

 protected:
  // A polled money update follows the routed one's rule.
  void polledMoneyUpdate(BINUpdateMoneyResponse& update) override { updateMoneyResponse(update); }

 private:
  void addWheel();
  void addMuaLuot(engine::Node* panel);
  engine::Node* addButton(engine::Node* parent, const std::string& picture, int tag, const std::string& title);
  void startSpin(const std::vector<std::pair<int, int>>& pairs);
  void updateMoneyAfterWheel();
  void showUpdateMoney(const std::string& text);
  void removeSpinLayer();
  // The list of a sweep: one row a turn (gold prize, cash prize), then the
  // summary with the reward.
  using Prize = std::pair<int, std::int64_t>;  // id, amount
  void handleLuckyWheelGift(const std::vector<std::pair<int, int>>& pairs);
  engine::Node* addListPanel(engine::Node* list);
  engine::ui::ScrollView* addListScroll(engine::Node* view, float innerHeight);
  void addListRow(engine::ui::ScrollView* scroll, int r, int rows, const engine::Size& rowSize, float width,
                  const Prize* gold, const Prize* cash);
  void addListSummary(engine::ui::ScrollView* scroll, int rows, const engine::Size& rowSize, float width);
  void addListClose(engine::Node* view, engine::Node* list);
  void finishList(engine::Label* summary);
  void addItem(engine::Node* row, int kind, int id, std::int64_t amount);
  std::int64_t amountOf(int round, int id) const;
  // Applies the held update (clearing it) and toasts its message; the
  // reward text.
  std::string applyHeldMoney();
  void applyBuyTurnBox(const BINUpdateMoneyResponse& reply);
  void tellBalance(bool cash, std::int64_t money);
  void closeWheel();
  // A prize amount in the currency's format text.
  static std::string amountText(bool cash, std::int64_t n);

  std::unique_ptr<BINUpdateMoneyResponse> heldMoney;
  bool moneyHeld = false;
  // A money prize ended with nothing held: the update that comes later
  // still shows its reward.
  enum class Owed { None, Apply, Show };
  Owed owed = Owed::None;
  bool wheelSpinning = false;
  // A spin or sweep was sent and its result has not come: the turn it
  // spends must not be asked for again.
  bool turnAsked = false;
  bool wheelReady = true;
  bool listFinished = true;
  float pollTimer = 0;
  std::vector<std::vector<int>> wheels;
  wheel::WheelTurn inner;
  wheel::WheelTurn outer;
  int turns = 0;
  std::int64_t jackpot = 0;
  std::int64_t previousJackpot = 0;
  std::int64_t prices[3] = {0, 0, 0};
  std::vector<WheelItem> roundOneItems;
  std::vector<WheelItem> otherItems;
  std::vector<std::string> sectorCaptions;

  engine::Node* panel = nullptr;
  engine::Node* innerSprite = nullptr;
  engine::Node* outerSprite = nullptr;
  engine::Label* turnLabel = nullptr;
  engine::Node* sweepButton = nullptr;
  engine::Node* spinButton = nullptr;
  engine::Label* priceLabels[3] = {nullptr, nullptr, nullptr};
};
