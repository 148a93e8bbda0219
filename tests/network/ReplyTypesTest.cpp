// The reply class of every type id the server sends.
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>

#include "NetworkManager.h"

namespace {

// Pins the mapping from reply type ids to protobuf classes in NetworkManager::getTypeMessage, and
// the ids that isQuietType reports as quiet. The table of ids and class names drives the first
// test, which builds an object for each row and compares its protobuf descriptor with the name.
// The second test covers ids outside the table, where the factory must return null. The last one
// checks the quiet flag on fixed lists of ids. No test needs a NetworkManager instance or a
// connection, as both functions are called as statics.
struct ReplyClass {
  // Unique in the table, while a class may serve two ids: 1008 and 1026 both make
  // BINEnterRoomResponse.
  int typeId;
  // Compared with the descriptor's full name, which would include a package prefix; the bare names
  // here hold because the messages have no package.
  const char* name;
};

// The server's table of reply ids and classes.
const ReplyClass kReplyClasses[] = {
    {1000, "BINRegisterResponse"},
    {1001, "BINLoginResponse"},
    {1004, "BINLogoutResponse"},
    {1005, "BINEnterZoneResponse"},
    {1006, "BINFilterRoomResponse"},
    {1007, "BINCreateRoomResponse"},
    {1008, "BINEnterRoomResponse"},
    {1009, "BINPlayerEnterRoomResponse"},
    {1010, "BINStartMatchResponse"},
    {1011, "BINTurnResponse"},
    {1012, "BINExitRoomResponse"},
    {1013, "BINPlayerExitAfterMatchEndResponse"},
    {1014, "BINPlayerExitRoomResponse"},
    {1015, "BINRoomOwnerChangedResponse"},
    {1016, "BINMatchBeginResponse"},
    {1017, "BINMatchEndResponse"},
    {1018, "BINUpdateMoneyResponse"},
    {1019, "BINPrepareNewMatchResponse"},
    {1020, "BINCancelExitAfterMatchEndResponse"},
    {1021, "BINReadyToPlayResponse"},
    {1022, "BINLockRoomResponse"},
    {1023, "BINKickPlayerOutResponse"},
    {1024, "BINChangeRuleResponse"},
    {1025, "BINSendTextEmoticonResponse"},
    {1026, "BINEnterRoomResponse"},
    {1027, "BINLookUpUserToInviteResponse"},
    {1028, "BINInviteToRoomResponse"},
    {1029, "BINRelyInvitationResponse"},
    {1030, "BINCancelInvitationResponse"},
    {1031, "BINBetResponse"},
    {1032, "BINExitZoneResponse"},
    {1033, "BINChangeHostResponse"},
    {1034, "BINExtraBetResponse"},
    {1035, "BINHostRegistrationResponse"},
    {1036, "BINLookUpGameHistoryResponse"},
    {1111, "BINInitializeResponse"},
    {1200, "BINUpdateUserInfoResponse"},
    {1201, "BINFilterTopUserResponse"},
    {1202, "BINFilterMailResponse"},
    {1203, "BINSendMailResponse"},
    {1204, "BINDeleteMailResponse"},
    {1205, "BINReadedMailResponse"},
    {1206, "BINClaimAttachItemResponse"},
    {1207, "BINFilterFriendResponse"},
    {1208, "BINAddFriendResponse"},
    {1209, "BINFilterAddFriendResponse"},
    {1210, "BINApproveAddFriendResponse"},
    {1211, "BINFindUserResponse"},
    {1212, "BINViewUserInfoResponse"},
    {1213, "BINRemoveFriendResponse"},
    {1214, "BINLookUpMoneyHistoryResponse"},
    {1215, "BINInstantMessageResponse"},
    {1216, "BINUpdateUserSettingResponse"},
    {1217, "BINPurchaseMoneyResponse"},
    {1219, "BINLevelUpResponse"},
    {1220, "BINMedalUpResponse"},
    {1221, "BINRedeemGiftCodeResponse"},
    {1222, "BINRedeemGiftCodeHistoryResponse"},
    {1223, "BINAssetConfigResponse"},
    {1224, "BINExchangeAssetResponse"},
    {1225, "BINExchangeCashToGoldResponse"},
    {1226, "BINExchangeAssetHistoryResponse"},
    {1227, "BINPurchaseCashHistoryResponse"},
    {1228, "BINExchangeGoldHistoryResponse"},
    {1229, "BINSmsConfigResponse"},
    {1230, "BINCardConfigResponse"},
    {1231, "BINUserVerifyConfigResponse"},
    {1232, "BINUserVerifyResponse"},
    {1233, "BINFindUserByIdResponse"},
    {1234, "BINCashTransferConfigResponse"},
    {1235, "BINCashTransferResponse"},
    {1236, "BINExchangeC2GConfigResponse"},
    {1237, "BINLuckyWheelConfigResponse"},
    {1238, "BINBuyTurnResponse"},
    {1239, "BINJarResponse"},
    {1241, "BINIAPConfigResponse"},
    {1242, "BINCompleteIAPResponse"},
    {1243, "BINGoldConfigResponse"},
    {1244, "BINPurchaseGoldResponse"},
    {1245, "BINUserStatusResponse"},
    {1247, "BINAdsBonusConfigResponse"},
    {1248, "BINAdsBonusResponse"},
    {1249, "BINZoneStatusResponse"},
    {1252, "BINQuestInfoResponse"},
    {1253, "BINClaimQuestBonusResponse"},
    {1254, "BINOpenIdConnectResponse"},
    {1255, "BINInstantMessageHistoryResponse"},
    {1256, "BINQuestNotificationResponse"},
    {1257, "BINPaymentStatusResponse"},
    {1259, "BINEventRacingRankResponse"},
    {1260, "BINEventRacingRuleResponse"},
    {1261, "BINEventRacingRegistrationResponse"},
    {1262, "BINUSDTConfigResponse"},
    {1263, "BINUSDTExchangeResponse"},
    {1300, "BINKillRoomResponse"},
    {2222, "BINHeadLineResponse"},
    {3333, "BINEmergencyNotificationResponse"},
    {5555, "BINCaptchaResponse"},
    {7777, "BINResetPasswordResponse"},
    {8888, "BINPingResponse"},
    {9999, "BINSessionExpiredResponse"},
};

}  // namespace

TEST(ReplyTypes, EachReplyIdMakesAnEmptyObjectOfItsClass) {
  // The loop only sees rows that exist, so a deleted row would pass unnoticed without this count.
  // Adding or removing a row means changing the number too.
  EXPECT_EQ(std::size(kReplyClasses), 101u);
  for (const ReplyClass& c : kReplyClasses) {
    SCOPED_TRACE(c.typeId);
    // The factory hands back a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr and is freed on each pass.
    std::unique_ptr<google::protobuf::Message> m(NetworkManager::getTypeMessage(nullptr, c.typeId));
    // Must be an ASSERT, since the next lines dereference the pointer; a null ends the test at
    // that id and leaves the later rows unchecked.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetDescriptor()->full_name(), c.name);
    // A size of zero means no field is set. Unset required fields add nothing to the size either,
    // so this holds for classes that have them.
    EXPECT_EQ(m->ByteSizeLong(), 0u);
    // A new object each time: the queue owns what it holds.
    std::unique_ptr<google::protobuf::Message> again(NetworkManager::getTypeMessage(nullptr, c.typeId));
    // The first object is still alive here, so equal addresses could only mean a shared object,
    // not memory reused after a free.
    EXPECT_NE(again.get(), m.get());
  }
}

TEST(ReplyTypes, RequestOnlyAndUnknownIdsHaveNoClass) {
  // Includes gaps inside the table's runs (1218 lies between 1217 and 1219), ids just past a run
  // (1037, 1264), and the extremes 0, 65535 and -1.
  for (int id : {0, 1002, 1003, 1037, 1218, 1240, 1246, 1250, 1251, 1258, 1264, 6666, 65535, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(NetworkManager::getTypeMessage(nullptr, id), nullptr);
  }
}

TEST(QuietTypes, OnlyTheQuietListSkipsTheOverlay) {
  const int quiet[] = {1006, 1011, 1031, 1033, 1034, 1111, 1207, 1214, 1215, 1239, 1249, 1255, 8888};
  for (int id : quiet) EXPECT_TRUE(NetworkManager::isQuietType(id)) << id;
  // Several of these sit right beside a quiet id, such as 1005 next to 1006 and 1012 next to 1011,
  // so a check by range instead of by exact id would fail here.
  for (int id : {1000, 1001, 1005, 1008, 1012, 1021, 1212, 1223, 1300, 2222, 7777}) {
    EXPECT_FALSE(NetworkManager::isQuietType(id)) << id;
  }
}
