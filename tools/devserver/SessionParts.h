// What the Session's files share: the type ids it answers, its texts and
// the builders of its replies. Internal to the devserver's Session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameData.h"
#include "Session.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "player.pb.h"

namespace devserver {
namespace session {

// Gives the Session's source files one set of message type ids, reply texts and reply builders. A
// handler creates a protobuf reply with make, fills it and pushes it to the Outcome under its type
// id, or calls refuse to do all of this for a plain failure. The fill functions, defined in
// SessionTables.cpp, write table and player data into messages the caller owns.
inline constexpr std::uint16_t kRegister = 1000;
inline constexpr std::uint16_t kLogin = 1001;
inline constexpr std::uint16_t kOpenIdLogin = 1003;
inline constexpr std::uint16_t kLogout = 1004;
inline constexpr std::uint16_t kEnterZone = 1005;
inline constexpr std::uint16_t kFilterRoom = 1006;
inline constexpr std::uint16_t kCreateRoom = 1007;
inline constexpr std::uint16_t kEnterRoom = 1008;
inline constexpr std::uint16_t kStartMatch = 1010;
inline constexpr std::uint16_t kTurn = 1011;
inline constexpr std::uint16_t kExitRoom = 1012;
inline constexpr std::uint16_t kMatchEnd = 1017;
inline constexpr std::uint16_t kUpdateMoney = 1018;
inline constexpr std::uint16_t kCancelExit = 1020;
inline constexpr std::uint16_t kLockRoom = 1022;
inline constexpr std::uint16_t kKickPlayerOut = 1023;
inline constexpr std::uint16_t kChangeRule = 1024;
inline constexpr std::uint16_t kSendTextEmoticon = 1025;
inline constexpr std::uint16_t kLookUpUserToInvite = 1027;
inline constexpr std::uint16_t kInviteToRoom = 1028;
inline constexpr std::uint16_t kRelyInvitation = 1029;
inline constexpr std::uint16_t kCancelInvitation = 1030;
inline constexpr std::uint16_t kKillRoom = 1300;
inline constexpr std::uint16_t kBet = 1031;
inline constexpr std::uint16_t kBuyTurn = 1238;
inline constexpr std::uint16_t kEnterRoomGroup = 1026;
inline constexpr std::uint16_t kExitZone = 1032;
inline constexpr std::uint16_t kLookUpGameHistory = 1036;
inline constexpr std::uint16_t kInitialize = 1111;
inline constexpr std::uint16_t kInstantMessage = 1215;
inline constexpr std::uint16_t kJar = 1239;
inline constexpr std::uint16_t kInstantMessageHistory = 1255;
inline constexpr std::uint16_t kHeadLine = 2222;
inline constexpr std::uint16_t kResetPassword = 7777;
inline constexpr std::uint16_t kPing = 8888;

inline constexpr std::int64_t kStartCash = 2500000;
inline constexpr std::int64_t kStartGold = 15000000;
// Compared with std::string::size(), so it limits UTF-8 bytes, not letters: a Vietnamese letter
// can take three bytes. A line of exactly 200 bytes passes, 201 is too long.
inline constexpr std::size_t kMaxChatBytes = 200;

inline const char* const kBadRequest = "Yêu cầu không hợp lệ.";
inline const char* const kNoSession = "Phiên đăng nhập không hợp lệ, vui lòng đăng nhập lại.";
inline const char* const kNotInTable = "Bạn không ở trong bàn này.";

// Handlers keep their own pointer after pushing the reply, which is why they can still read
// r->message() for the note.
template <class M>
std::shared_ptr<M> make() {
  return std::make_shared<M>();
}

// Sets only the code and the text; a refusal that must carry more, such as the zone id, is built
// by its handler. The caller still sets out.note and has to return, or a second reply would
// follow.
template <class Response>
void refuse(Outcome& out, std::uint16_t typeId, const std::string& message) {
  auto r = make<Response>();
  r->set_responsecode(false);
  r->set_message(message);
  out.replies.push_back({typeId, r});
}

void fillRoomConfig(BINRoomConfig* c, const Table& t);
void fillRoomPlay(BINRoomPlay* r, const Table& t);
void fillRegular(BINPlayer* p, int index, int tableIndex);

}  // namespace session
}  // namespace devserver
