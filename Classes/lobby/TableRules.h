// The table rules that need no node: seats per zone, where a server table
// index sits on screen, seat positions, thrown items, the chat history, the
// leave/cancel state and how a money update reaches the user's balances.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"

class BINUpdateMoneyResponse;
namespace google::protobuf {
class Message;
}
namespace engine {
class SpriteFrame;
}

namespace table {

// Seats of a zone's table.
int capacityOfZone(int zone);

// Screen seat of a server table index: the user sits at seat 0 (the
// bottom). -1 (and a log line) for an index outside the table; a
// `myTableIndex` outside the table means the user is not seated.
int seatOfTableIndex(int tableIndex, int myTableIndex, int capacity);

// What a seat position is measured from.
struct SeatFrame {
  engine::Rect table;          // the table picture, anchored lower left
  engine::Vec2 visibleOrigin;
  engine::Size visibleSize;
  float cardWidth = 0;         // the scene's cardWidth()
  engine::Size seatPicture;    // the seat picture "avatar0" (zones 12, 15, 21)
};

// The screen position of `seat` at a table of `zone`.
engine::Vec2 seatPosition(int zone, int seat, const SeatFrame& frame);

// The frames format % 1 .. format % count of the sprite-frame cache, the
// missing ones left out. The cache keeps them; an animation made of them
// holds its own references.
std::vector<engine::SpriteFrame*> cachedFrames(const char* format, int count);

// --- thrown items ---
struct ThrownItem {
  int code;
  const char* flyingFrame;  // null: the effect starts at once at the target
  const char* effect;       // "bomb", "dep", ...
  float offsetX, offsetY;   // fractions of the target seat's width and height
  float scale;
  float seconds;
};
// The item of a code 293..298; null for any other code.
const ThrownItem* thrownItem(int code);
std::string thrownItemJson(const ThrownItem& item);
std::string thrownItemAtlas(const ThrownItem& item);
// The rotation (degrees, clockwise from straight up) of a picture flying
// from `from` to `to`; 0 when the two are the same point.
float flightAngle(const engine::Vec2& from, const engine::Vec2& to);
constexpr float kFlightSeconds = 0.8f;

// --- chat ---
struct ChatLine {
  int textEmoticonId = 0;
  std::string text;
  std::int64_t senderUserId = 0;
  std::string senderName;
  std::string colorCode;
};

// The table's chat lines, oldest first, never more than kMaxLines.
class ChatHistory {
 public:
  static constexpr std::size_t kMaxLines = 20;
  void append(ChatLine line);
  // The history reply: its last kMaxLines lines, in order.
  void appendHistory(const std::vector<ChatLine>& lines);
  std::vector<ChatLine> lines() const { return {lines_.begin(), lines_.end()}; }
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  void clear() { lines_.clear(); }

 private:
  std::deque<ChatLine> lines_;
};

// --- which table a reply is for ---
// The zone field is optional in every reply: a reply that names no zone is
// for the table it reaches. The zone a reply is for, `tableZone` when it
// names none.
int replyZone(const google::protobuf::Message& reply, int tableZone);
bool replyForTable(const google::protobuf::Message& reply, int tableZone);

// --- money updates of an overlay ---
// Applies every box of `userId` by the box's own currency (current money is
// absolute, so losses count too) and reports each applied box.
void applyOwnMoneyBoxes(const BINUpdateMoneyResponse& update, std::int64_t userId,
                        const std::function<void(bool isCash, std::int64_t money)>& applied);

}  // namespace table
