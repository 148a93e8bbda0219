// The reply class of every type id the server sends.
#include <google/protobuf/message.h>

#include <array>
#include <cstdlib>

#include "NetworkManager.h"
#include "ReplyPool.h"

#include "administrator.pb.h"
#include "bet.pb.h"
#include "bonus.pb.h"
#include "buy_turn.pb.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "change_host.pb.h"
#include "change_rule.pb.h"
#include "create_room.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "event_ranking.pb.h"
#include "exchange.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "filter_top_user.pb.h"
#include "friend.pb.h"
#include "game_config.pb.h"
#include "gift.pb.h"
#include "iap.pb.h"
#include "initialize.pb.h"
#include "instant_message.pb.h"
#include "invite_to_play.pb.h"
#include "jar.pb.h"
#include "kick_player_out.pb.h"
#include "level.pb.h"
#include "lock_room.pb.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "lookup_game_history.pb.h"
#include "lookup_money_history.pb.h"
#include "mail.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "notification.pb.h"
#include "open_id_login.pb.h"
#include "payment.pb.h"
#include "ping.pb.h"
#include "prepare_new_match.pb.h"
#include "purchase_money.pb.h"
#include "quest_info.pb.h"
#include "ready_to_play.pb.h"
#include "register.pb.h"
#include "reset_password.pb.h"
#include "room_owner_changed.pb.h"
#include "send_text_emoticon.pb.h"
#include "session_expired.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "update_user_info.pb.h"
#include "update_user_setting.pb.h"
#include "usdt.pb.h"
#include "user_status.pb.h"
#include "verify.pb.h"
#include "zone_status.pb.h"

namespace {

// One row of the table: a type id as it stands on the wire and the default instance that new
// replies of that class are made from. The instance belongs to the protobuf library's generated
// code, so nothing here frees it.
struct ReplyClass {
  int typeId;
  const google::protobuf::Message* prototype;
};

// Built on first use: the prototypes are other files' statics.
const ReplyClass* replyClasses() {
  // A row's position is its slot: 1000 gets slot 0, 1001 slot 1 and 1004 slot 2. The pool's arrays
  // are indexed by it, so it has meaning only within the running process, and rows may be
  // reordered between builds. Two ids may share a class: 1008 (slot 6) and 1026 (slot 24) both use
  // BINEnterRoomResponse, yet their replies are pooled and bounded separately.
  static const ReplyClass classes[] = {
      {1000, &BINRegisterResponse::default_instance()},
      {1001, &BINLoginResponse::default_instance()},
      {1004, &BINLogoutResponse::default_instance()},
      {1005, &BINEnterZoneResponse::default_instance()},
      {1006, &BINFilterRoomResponse::default_instance()},
      {1007, &BINCreateRoomResponse::default_instance()},
      {1008, &BINEnterRoomResponse::default_instance()},
      {1009, &BINPlayerEnterRoomResponse::default_instance()},
      {1010, &BINStartMatchResponse::default_instance()},
      {1011, &BINTurnResponse::default_instance()},
      {1012, &BINExitRoomResponse::default_instance()},
      {1013, &BINPlayerExitAfterMatchEndResponse::default_instance()},
      {1014, &BINPlayerExitRoomResponse::default_instance()},
      {1015, &BINRoomOwnerChangedResponse::default_instance()},
      {1016, &BINMatchBeginResponse::default_instance()},
      {1017, &BINMatchEndResponse::default_instance()},
      {1018, &BINUpdateMoneyResponse::default_instance()},
      {1019, &BINPrepareNewMatchResponse::default_instance()},
      {1020, &BINCancelExitAfterMatchEndResponse::default_instance()},
      {1021, &BINReadyToPlayResponse::default_instance()},
      {1022, &BINLockRoomResponse::default_instance()},
      {1023, &BINKickPlayerOutResponse::default_instance()},
      {1024, &BINChangeRuleResponse::default_instance()},
      {1025, &BINSendTextEmoticonResponse::default_instance()},
      {1026, &BINEnterRoomResponse::default_instance()},
      {1027, &BINLookUpUserToInviteResponse::default_instance()},
      {1028, &BINInviteToRoomResponse::default_instance()},
      {1029, &BINRelyInvitationResponse::default_instance()},
      {1030, &BINCancelInvitationResponse::default_instance()},
      {1031, &BINBetResponse::default_instance()},
      {1032, &BINExitZoneResponse::default_instance()},
      {1033, &BINChangeHostResponse::default_instance()},
      {1034, &BINExtraBetResponse::default_instance()},
      {1035, &BINHostRegistrationResponse::default_instance()},
      {1036, &BINLookUpGameHistoryResponse::default_instance()},
      {1111, &BINInitializeResponse::default_instance()},
      {1200, &BINUpdateUserInfoResponse::default_instance()},
      {1201, &BINFilterTopUserResponse::default_instance()},
      {1202, &BINFilterMailResponse::default_instance()},
      {1203, &BINSendMailResponse::default_instance()},
      {1204, &BINDeleteMailResponse::default_instance()},
      {1205, &BINReadedMailResponse::default_instance()},
      {1206, &BINClaimAttachItemResponse::default_instance()},
      {1207, &BINFilterFriendResponse::default_instance()},
      {1208, &BINAddFriendResponse::default_instance()},
      {1209, &BINFilterAddFriendResponse::default_instance()},
      {1210, &BINApproveAddFriendResponse::default_instance()},
      {1211, &BINFindUserResponse::default_instance()},
      {1212, &BINViewUserInfoResponse::default_instance()},
      {1213, &BINRemoveFriendResponse::default_instance()},
      {1214, &BINLookUpMoneyHistoryResponse::default_instance()},
      {1215, &BINInstantMessageResponse::default_instance()},
      {1216, &BINUpdateUserSettingResponse::default_instance()},
      {1217, &BINPurchaseMoneyResponse::default_instance()},
      {1219, &BINLevelUpResponse::default_instance()},
      {1220, &BINMedalUpResponse::default_instance()},
      {1221, &BINRedeemGiftCodeResponse::default_instance()},
      {1222, &BINRedeemGiftCodeHistoryResponse::default_instance()},
      {1223, &BINAssetConfigResponse::default_instance()},
      {1224, &BINExchangeAssetResponse::default_instance()},
      {1225, &BINExchangeCashToGoldResponse::default_instance()},
      {1226, &BINExchangeAssetHistoryResponse::default_instance()},
      {1227, &BINPurchaseCashHistoryResponse::default_instance()},
      {1228, &BINExchangeGoldHistoryResponse::default_instance()},
      {1229, &BINSmsConfigResponse::default_instance()},
      {1230, &BINCardConfigResponse::default_instance()},
      {1231, &BINUserVerifyConfigResponse::default_instance()},
      {1232, &BINUserVerifyResponse::default_instance()},
      {1233, &BINFindUserByIdResponse::default_instance()},
      {1234, &BINCashTransferConfigResponse::default_instance()},
      {1235, &BINCashTransferResponse::default_instance()},
      {1236, &BINExchangeC2GConfigResponse::default_instance()},
      {1237, &BINLuckyWheelConfigResponse::default_instance()},
      {1238, &BINBuyTurnResponse::default_instance()},
      {1239, &BINJarResponse::default_instance()},
      {1241, &BINIAPConfigResponse::default_instance()},
      {1242, &BINCompleteIAPResponse::default_instance()},
      {1243, &BINGoldConfigResponse::default_instance()},
      {1244, &BINPurchaseGoldResponse::default_instance()},
      {1245, &BINUserStatusResponse::default_instance()},
      {1247, &BINAdsBonusConfigResponse::default_instance()},
      {1248, &BINAdsBonusResponse::default_instance()},
      {1249, &BINZoneStatusResponse::default_instance()},
      {1252, &BINQuestInfoResponse::default_instance()},
      {1253, &BINClaimQuestBonusResponse::default_instance()},
      {1254, &BINOpenIdConnectResponse::default_instance()},
      {1255, &BINInstantMessageHistoryResponse::default_instance()},
      {1256, &BINQuestNotificationResponse::default_instance()},
      {1257, &BINPaymentStatusResponse::default_instance()},
      {1259, &BINEventRacingRankResponse::default_instance()},
      {1260, &BINEventRacingRuleResponse::default_instance()},
      {1261, &BINEventRacingRegistrationResponse::default_instance()},
      {1262, &BINUSDTConfigResponse::default_instance()},
      {1263, &BINUSDTExchangeResponse::default_instance()},
      {1300, &BINKillRoomResponse::default_instance()},
      {2222, &BINHeadLineResponse::default_instance()},
      {3333, &BINEmergencyNotificationResponse::default_instance()},
      {5555, &BINCaptchaResponse::default_instance()},
      {7777, &BINResetPasswordResponse::default_instance()},
      {8888, &BINPingResponse::default_instance()},
      {9999, &BINSessionExpiredResponse::default_instance()},
  };
  // A row added or removed without changing kSlotCount stops the build here. Were the count too
  // small, the last rows would never get a slot; were it too large, the loop in SlotTable would
  // read past the array. Repeated ids are not detected: the later row would take the id.
  static_assert(std::size(classes) == reply_types::kSlotCount, "one slot per reply class");
  return classes;
}

// Slot by type id: the wire's type ids are 16 bits, so a flat table.
struct SlotTable {
  // Takes 65536 entries of two bytes, 128 KiB, in exchange for a lookup that is a single load.
  // Each entry holds a row's position in replyClasses(), or kNoSlot.
  std::array<std::uint16_t, 0x10000> slots;
  SlotTable() {
    // Must come before the rows are entered. Zero could not stand for an absent id, because 0 is
    // the real slot of type id 1000; without the fill, an unlisted id such as 1002 would not read
    // as kNoSlot.
    slots.fill(reply_types::kNoSlot);
    const ReplyClass* classes = replyClasses();
    // Row 2 holds type id 1004, so slots[1004] becomes 2. The id is used as an index without a
    // check, so each id in the table has to lie between 0 and 65535.
    for (std::size_t i = 0; i < reply_types::kSlotCount; ++i) slots[std::size_t(classes[i].typeId)] = std::uint16_t(i);
  }
};

// Built once, by whichever thread asks first, while others wait on the static's initialisation. It
// is never deleted, so the pointer that slotsByTypeId() gives out, which ReplyCache keeps for its
// lifetime, stays valid through the exit of the process.
const SlotTable& slotTable() {
  static const SlotTable* table = new SlotTable();
  return *table;
}

}  // namespace

namespace reply_types {

// Accepts any int. The range test comes before the lookup because the table covers 16 bits only:
// 1004 gives 2, while 70000 and a negated id such as -1004 give kNoSlot, the same answer as for an
// id in range that has no row.
std::uint16_t slotOf(int typeId) {
  if (typeId < 0 || typeId > 0xFFFF) return kNoSlot;
  return slotTable().slots[std::size_t(typeId)];
}

// The caller must keep its index between 0 and 65535, as ReplyCache::take() does before it reads;
// nothing checks it here. Looking the pointer up once also saves the static's guard on each
// record.
const std::uint16_t* slotsByTypeId() { return slotTable().slots.data(); }

const google::protobuf::Message& prototypeOf(std::uint16_t slot) {
  // kNoSlot is out of range too, so a caller that starts from a type id has to test for it first,
  // as ReplyPool::take() and getTypeMessage() do. Stopping here prevents a read past the table,
  // whose result would be used as a message pointer.
  if (slot >= kSlotCount) std::abort();
  // This is the shared default instance, to be read or used for New(), never parsed into: the pool
  // also measures it to learn the size of an empty reply.
  return *replyClasses()[slot].prototype;
}

}  // namespace reply_types

// Makes a fresh, empty message on the heap, which the caller owns and must delete; the first
// argument is ignored. It bypasses the pool, so it neither takes a recycled reply nor counts as
// created in the statistics. An id without a reply class gives null, which the caller has to check
// before parsing.
google::protobuf::Message* NetworkManager::getTypeMessage(google::protobuf::Message*, int typeId) {
  const std::uint16_t slot = reply_types::slotOf(typeId);
  return slot == reply_types::kNoSlot ? nullptr : reply_types::prototypeOf(slot).New();
}
