// Base node of every mini-game overlay (Tai Xiu, the lucky wheel, mini poker,
// mini three cards, the slot machines): the visible size, the currency it
// plays for, the spin and jackpot flags, the money update to apply when an
// animation ends, and the jackpot celebration.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "MiniGameDelegates.h"
#include "ReplyPool.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "update_money.pb.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class MiniGameView : public engine::Node {
 public:
  static constexpr int kCelebrationZOrder = 53;
  static constexpr float kCelebrationSeconds = 7.f;
  static constexpr const char* kCelebrationName = "nohu_celebration";

  ~MiniGameView() override;
  bool init() override;
  void onExit() override;

  // Keeps the update for the roll's pictures. The user's boxes that pay
  // (displayChangeMoney above 0) are the newest figures of their currency:
  // while a roll is on the screen (spinning) they are held in Common until
  // setOriginMoney, else shown at once.
  void setBinUpdateMoney(Reply<BINUpdateMoneyResponse> update);
  // The kept update (still owned here), or null.
  BINUpdateMoneyResponse* getBINUpdateMoneyResponse() const { return updateMoneyResponse.get(); }
  // The roll is over: the held figures show unless a newer one came, the
  // hosting scene is told, and the spin ends.
  void setOriginMoney();
  // The jackpot celebration; setOriginMoney runs when it ends, 7 s later.
  void showNoHu();

  void setMoneyDelegate(MiniGameMoneyDelegate* d) { moneyDelegate = d; }
  MiniGameMoneyDelegate* getMoneyDelegate() const { return moneyDelegate; }
  bool getIsCash() const { return isCash; }
  void setIsCash(bool v) { isCash = v; }
  bool isSpinning() const { return spinning; }
  void setSpinning(bool v) { spinning = v; }
  bool isJackpotShowing() const { return jackpotShowing; }
  void setJackpotShowing(bool v) { jackpotShowing = v; }
  bool isReady() const { return ready; }
  void setReady(bool v) { ready = v; }
  engine::Size getVisibleSize() const { return visibleSize; }
  engine::Node* getFrame() const { return frameNode; }

  // The text of the not-enough-money notice for a currency.
  static std::string notEnoughMoneyText(bool cash);

  static constexpr int kToastTag = 640;
  static constexpr int kToastZOrder = 55;

  const char* kind() const override { return "MiniGameView"; }

 protected:
  MiniGameView() = default;

  // Makes `frame` (a child of the overlay holding every widget) draggable by
  // a touch that begins inside it; the drag is clamped so that `keep` (the
  // close button; null: the frame's centre) stays on the screen, or the
  // overlay could no longer be closed. A touch on the frame brings the
  // overlay to the front.
  void makeDraggable(engine::Node* frame, engine::Node* keep);
  void clampFrame();
  // Replaces the overlay's toast with `text`, centred at `centre` (overlay
  // coordinates); an empty text shows nothing.
  void showOverlayToast(const char* text, float seconds, const engine::Vec2& centre);
  // The exit-zone reply: the open mini-game is forgotten, the overlay stops
  // and removes itself (last: the parent may hold the only reference).
  void closeZone(int zone);

  // A server figure shown now: Common and the hosting scene.
  void showServerFigure(bool cash, std::int64_t money);
  // Shows what this overlay holds that is still the newest and tells the
  // hosting scene.
  void releaseHeldMoney();

  engine::Size visibleSize;
  engine::Node* frameNode = nullptr;
  float dragOffsetX = 0;
  float dragOffsetY = 0;
  engine::Node* keepVisible = nullptr;
  engine::EventListenerTouchOneByOne* dragListener = nullptr;
  bool isCash = true;
  bool spinning = false;
  bool jackpotShowing = false;
  bool ready = true;
  Reply<BINUpdateMoneyResponse> updateMoneyResponse;
  MiniGameMoneyDelegate* moneyDelegate = nullptr;  // the hosting scene; not owned

};

// Whether `host` (a scene) holds the overlay of mini-game `zone`: such an
// overlay shows its zone's money figures itself.
bool hostsOverlay(const engine::Node* host, int zone);
