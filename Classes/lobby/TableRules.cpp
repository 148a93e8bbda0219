/*
 * Works out what a card table's screen needs from plain values: seat numbers and positions, thrown
 * items, chat lines, sprite frames and reply filters. seatOfTableIndex, given the capacity of the
 * zone, turns a server table index into the screen seat that seatPosition expects. Apart from the
 * lines in a ChatHistory nothing is kept between calls. Unknown indices, codes and seats get a
 * fallback such as -1, null or the middle of the table's lower edge, so callers must be ready for
 * it.
 */
#include "TableRules.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "ArgumentList.h"
#include "Card.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "update_money.pb.h"

namespace table {

int capacityOfZone(int zone) {
  switch (zone) {
    case 2:
    case 3:
      return 5;
    case 1:
    case 11:
      return 6;
    case 6:
      return 2;
    case 15:
    case 21:
      return 9;
    default:
      return 4;
  }
}

// Turns the table so that the user's own index lands on seat 0. With 4 seats and the user at index
// 3, index 1 gives 1 - 3 = -2, and adding 4 makes it seat 2.
int seatOfTableIndex(int tableIndex, int myTableIndex, int capacity) {
  if (capacity <= 0 || tableIndex < 0 || tableIndex >= capacity) {
    engine::log("table index %d outside a table of %d seats; no seat", tableIndex, capacity);
    return -1;
  }
  // For a user who is not seated, -1 shifts each index up by one: at 4 seats, indices 0 to 2 take
  // seats 1 to 3, and index 3 gives 4, which the last check wraps to seat 0.
  if (myTableIndex < 0 || myTableIndex >= capacity) myTableIndex = -1;
  int seat = tableIndex - myTableIndex;
  if (seat < 0) seat += capacity;
  if (seat >= capacity) seat = 0;
  return seat;
}

namespace {

struct Offset {
  float x, y;
};

}  // namespace

engine::Vec2 seatPosition(int zone, int seat, const SeatFrame& f) {
  const float w = f.table.size.width;
  const float h = f.table.size.height;
  const float cw = f.cardWidth;
  const float W = f.visibleSize.width;
  const float H = f.visibleSize.height;
  const float ox = f.visibleOrigin.x;
  const float oy = f.visibleOrigin.y;
  const engine::Vec2 base(f.table.origin.x + w / 2, f.table.origin.y);
  auto rel = [&](float dx, float dy) { return engine::Vec2(base.x + dx, base.y + dy); };

  if (zone == 12) {
    const float p = f.seatPicture.width;
    const float k = W * 0.075f * 0.65f;
    switch (seat) {
      case 0: return engine::Vec2(ox + k + 2 * p, f.table.origin.y + 0.15f * h);
      case 1: return engine::Vec2(ox + W - k - 20, oy + 0.6f * H);
      case 2: return engine::Vec2(ox + W / 2 - 2 * k + 20, oy + f.table.origin.y + 0.95f * h);
      case 3: return engine::Vec2(ox + k + 20, oy + 0.6f * H);
      default: return base;
    }
  }

  if (zone == 15 || zone == 21) {
    static const Offset kDice[] = {{0, 0},         {0.5f, 0.29f},   {0.5f, 0.6f},   {0.5f, 0.9f},  {0.286f, 1.075f},
                                   {-0.286f, 1.075f}, {-0.5f, 0.29f}, {-0.5f, 0.6f}, {-0.5f, 0.9f}};
    if (seat == 0) return engine::Vec2(ox + W / 4.9f, oy + 1.1f * f.seatPicture.height);
    if (seat < 0 || seat > 8) return base;
    // Offsets are fractions of the table picture: seat 2 at a 1000 by 500 table lies 500 right of
    // base and 300 above it.
    return rel(kDice[seat].x * w, kDice[seat].y * h);
  }

  switch (zone) {
    case 5:
      switch (seat) {
        case 0: return rel(-6 * cw * 0.8f, 0.05f * h);
        case 1: return rel(0.51f * w, 0.62f * h);
        case 2: return rel(0, 1.02f * h);
        case 3: return rel(-0.51f * w, 0.62f * h);
        default: return base;
      }
    case 6:
      switch (seat) {
        case 0: return rel(-6 * cw * 0.8f, 0.05f * h);
        case 1: return rel(5 * cw * 0.8f, h);
        case 2: return rel(0, 1.02f * h);
        case 3: return rel(-0.51f * w, 0.62f * h);
        default: return base;
      }
    case 4:
      switch (seat) {
        case 0: return rel(-4 * cw * 0.85f, 0.05f * h);
        case 1: return rel(0.45f * w, 0.38f * h);
        case 2: return rel(4 * cw * 0.8f, 0.95f * h);
        case 3: return rel(-0.45f * w, 0.65f * h);
        default: return base;
      }
    case 2:
    case 3: {
      static const Offset kFive[] = {{-0.18f, 0.19f}, {0.5f, 0.46f}, {0.5f, 0.9f}, {-0.5f, 0.9f}, {-0.5f, 0.46f}};
      if (seat < 0 || seat > 4) return base;
      return rel(kFive[seat].x * w, kFive[seat].y * h);
    }
    default: {
      static const Offset kSix[] = {{-0.18f, 0.19f}, {0.5f, 0.46f},  {0.5f, 0.9f},
                                    {-0.08f, 1.065f}, {-0.5f, 0.9f}, {-0.5f, 0.46f}};
      if (seat < 0 || seat > 5) return base;
      return rel(kSix[seat].x * w, kSix[seat].y * h);
    }
  }
}

namespace {

const ThrownItem kItems[] = {
    {293, "nem_1_dan.png", "bomb", 0.f, 0.1f, 1.f, 1.5f},
    {294, "nem_2_dep.png", "dep", 0.1f, 0.55f, 0.9f, 1.5f},
    {295, nullptr, "bear", 0.14f, 0.1f, 0.8f, 1.8f},
    {296, "nem_4_cachua.png", "tomato", 0.05f, 0.1f, 1.f, 1.5f},
    {297, "nem_5_egg.png", "egg", 0.14f, 0.1f, 0.5f, 0.75f},
    {298, nullptr, "flower", 0.05f, 0.1f, 0.9f, 2.f},
};

constexpr const char* kEffectFolder = "58fb0c054e722145939ecffc414c18ca/fb5a3ce3306bc84421d7f2cc0d46b766/";

}  // namespace

const ThrownItem* thrownItem(int code) {
  for (const ThrownItem& item : kItems) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

std::string thrownItemJson(const ThrownItem& item) {
  return std::string(kEffectFolder) + item.effect + "_json.txt";
}

std::string thrownItemAtlas(const ThrownItem& item) {
  return std::string(kEffectFolder) + item.effect + "_atlas.txt";
}

float flightAngle(const engine::Vec2& from, const engine::Vec2& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  if (dx == 0 && dy == 0) return 0;
  // The arguments are swapped from the usual atan2(y, x), which measures clockwise from straight
  // up: a flight to the right gives 90, to the left -90, straight down 180.
  return static_cast<float>(std::atan2(dx, dy) * 180.0 / M_PI);
}

void ChatHistory::append(ChatLine line) {
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

void ChatHistory::appendHistory(const std::vector<ChatLine>& lines) {
  // Of 25 lines the first 5 are skipped, as append would push them out again anyway. Lines already
  // held count towards the limit and leave first.
  std::size_t first = lines.size() > kMaxLines ? lines.size() - kMaxLines : 0;
  for (std::size_t i = first; i < lines.size(); ++i) append(lines[i]);
}

std::vector<engine::SpriteFrame*> cachedFrames(const char* format, int count) {
  std::vector<engine::SpriteFrame*> frames;
  if (!format) return frames;
  // Numbering starts at 1. A missing frame is skipped, so the result can be shorter than count and
  // its positions need not match the frame numbers.
  for (int i = 1; i <= count; ++i) {
    char name[128];
    std::snprintf(name, sizeof name, format, i);
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
  }
  return frames;
}

int replyZone(const google::protobuf::Message& reply, int tableZone) {
  const google::protobuf::FieldDescriptor* field = reply.GetDescriptor()->FindFieldByName("zoneId");
  // Reflection aborts when GetInt32 meets a field of another type or HasField a repeated one, so
  // the field's shape is checked before either is called.
  if (!field || field->is_repeated() || field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32)
    return tableZone;
  const google::protobuf::Reflection* reflection = reply.GetReflection();
  return reflection->HasField(reply, field) ? reflection->GetInt32(reply, field) : tableZone;
}

bool replyForTable(const google::protobuf::Message& reply, int tableZone) {
  return replyZone(reply, tableZone) == tableZone;
}

void applyOwnMoneyBoxes(const BINUpdateMoneyResponse& update, std::int64_t userId,
                        const std::function<void(bool isCash, std::int64_t money)>& applied) {
  for (const BINMoneyBox& box : update.moneyboxes()) {
    // A box without a current amount is skipped, since reading it would yield the field's default
    // and pass for a real balance.
    if (!box.has_userid() || box.userid() != userId || !box.has_currentmoney()) continue;
    applied(box.iscash(), box.currentmoney());
  }
}

}  // namespace table
