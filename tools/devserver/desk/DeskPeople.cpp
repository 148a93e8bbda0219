// The user's profile and its edits, other players' cards, friendship, the
// rankings of top users and the two play settings.
#include "desk/Desk.h"
#include "desk/Paging.h"

#include "Secrets.h"
#include "Session.h"
#include "filter_top_user.pb.h"
#include "open_id_login.pb.h"
#include "update_user_info.pb.h"
#include "update_user_setting.pb.h"
#include "verify.pb.h"

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

// The edit kinds of an update-user-info request.
constexpr int kDisplayName = 1;
constexpr int kEmail = 2;
constexpr int kPhone = 3;
constexpr int kIdentity = 4;
constexpr int kAvatar = 5;
constexpr int kPassword = 6;

// The limit counts UTF-8 bytes, not letters. A name of 48 plain letters fits, but 17 Vietnamese
// letters of three bytes each come to 51 and are refused. Email and identity share this limit.
constexpr std::size_t kMaxNameBytes = 48;
// The built-in pictures' numbers.
constexpr int kMinAvatarId = 100000;
// Both ends are valid, which gives 22 pictures. Every number in the range has six digits, and the
// avatar check in updateUserInfo relies on that.
constexpr int kMaxAvatarId = 100021;

// Orders of the ranking: the richest (1, 7), the most wins (4, 8), gold (6).
bool rankBefore(int orderBy, const BINUserInfo& a, const BINUserInfo& b) {
  // Larger values come first. The comparison must stay strict: with >= two equal players would
  // each rank before the other, which the sort does not allow. An order not named here, such as 5,
  // falls back to cash.
  switch (orderBy) {
    case 4:
    case 8:
      return a.totalwin() > b.totalwin();
    case 6:
      return a.gold() > b.gold();
    default:
      return a.cash() > b.cash();
  }
}

bool digitsOnly(const std::string& s) {
  // An empty string does not count as digits. The cast is needed because std::isdigit is undefined
  // for negative values, and the bytes of accented letters are negative where char is signed.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The user's own id is tested first and answered from me(purse). Any other id is looked up with
// player(), and only that branch fills in a friend status.
void Desk::viewUserInfo(const std::string& body, Purse purse, Outcome& out) {
  BINViewUserInfoRequest req;
  // A body that does not parse ends the call with no reply and no note. Every handler here follows
  // this rule.
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINViewUserInfoResponse>();
  if (req.targetuserid() == userId_) {
    r->set_responsecode(true);
    *r->mutable_userinfo() = me(purse);
  } else if (const BINUserInfo* u = player(req.targetuserid())) {
    r->set_responsecode(true);
    *r->mutable_userinfo() = *u;
    r->set_friendstatus(friendStatus(u->userid()));
  } else {
    r->set_responsecode(false);
    r->set_message("Không tìm thấy người chơi.");
  }
  out.replies.push_back({1212, r});
  out.note = "1212 user info of " + std::to_string(req.targetuserid());
}

// Unlike viewUserInfo, this looks among the players first and tries the user's own id second, and
// its reply carries no friend status.
void Desk::findUserById(const std::string& body, Purse purse, Outcome& out) {
  BINFindUserByIdRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINFindUserByIdResponse>();
  const BINUserInfo* u = player(req.targetuserid());
  if (u) {
    r->set_responsecode(true);
    *r->mutable_userinfo() = *u;
  } else if (req.targetuserid() == userId_) {
    r->set_responsecode(true);
    *r->mutable_userinfo() = me(purse);
  } else {
    r->set_responsecode(false);
    r->set_message("Không tìm thấy người chơi.");
  }
  out.replies.push_back({1233, r});
  out.note = "1233 find user " + std::to_string(req.targetuserid()) + (u ? "" : ": nobody");
}

void Desk::findUser(const std::string& body, Purse, Outcome& out) {
  BINFindUserRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINFindUserResponse>();
  r->set_responsecode(true);
  std::vector<BINUserInfo> found;
  for (const BINUserInfo& u : players_) {
    // This is a case-sensitive match anywhere in the name, so "an" finds "lan01" but not "Anna".
    // An empty query matches every player.
    if (u.username().find(req.usernamequery()) != std::string::npos) found.push_back(u);
  }
  addPage(found, req.firstresult(), req.maxresult(), [&](const BINUserInfo& u) { *r->add_userinfos() = u; });
  out.replies.push_back({1211, r});
  // The count is of the entries put in this reply, not of all the matches. No match is still a
  // success, with an empty list.
  out.note = "1211 find user: " + std::to_string(r->userinfos_size());
}

void Desk::filterFriend(const std::string& body, Purse, Outcome& out) {
  BINFilterFriendRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINFilterFriendResponse>();
  r->set_responsecode(true);
  std::vector<BINUserInfo> friends;
  for (const BINUserInfo& u : players_) {
    // The statuses used in this file are 0 for no tie, 1 for friends, 2 for a request the user
    // sent and 3 for a request waiting for the user's answer.
    if (friendStatus(u.userid()) == 1) friends.push_back(u);
  }
  addPage(friends, req.firstresult(), req.maxresult(), [&](const BINUserInfo& u) { *r->add_currentfriends() = u; });
  out.replies.push_back({1207, r});
  out.note = "1207 friends: " + std::to_string(r->currentfriends_size());
}

void Desk::filterAddFriend(const std::string& body, Purse, Outcome& out) {
  BINFilterAddFriendRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINFilterAddFriendResponse>();
  r->set_responsecode(true);
  std::vector<BINUserInfo> asking;
  for (const BINUserInfo& u : players_) {
    if (friendStatus(u.userid()) == 3) asking.push_back(u);
  }
  addPage(asking, req.firstresult(), req.maxresult(), [&](const BINUserInfo& u) {
    BINAddFriend* a = r->add_requestfriends();
    // The request id is the last five digits of the sender's id, so 1234567 gives 34567.
    // approveFriend does not read it back: it finds the request by the sender's user id.
    a->set_requestid(int(u.userid() % 100000));
    *a->mutable_senderuser() = u;
  });
  out.replies.push_back({1209, r});
  out.note = "1209 friend requests: " + std::to_string(r->requestfriends_size());
}

void Desk::addFriend(const std::string& body, Purse, Outcome& out) {
  BINAddFriendRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINAddFriendResponse>();
  const int status = friendStatus(req.targetuserid());
  // Existence is tested before the status, so an unknown id gets its own message and no friend
  // status in the reply.
  if (!player(req.targetuserid())) {
    r->set_responsecode(false);
    r->set_message("Không tìm thấy người chơi.");
  } else if (status != 0) {
    r->set_responsecode(false);
    // Statuses 2 and 3 share the second text: a request is pending, whichever side sent it.
    r->set_message(status == 1 ? "Hai bạn đã là bạn bè." : "Lời mời kết bạn đang chờ.");
    r->set_friendstatus(status);
  } else {
    // Only a status of 0 can become 2. approveFriend acts only on 3 and removeFriend only on 1, so
    // neither of them touches a request the user sent.
    friendStatus_[req.targetuserid()] = 2;
    r->set_responsecode(true);
    r->set_message("Đã gửi lời mời kết bạn.");
    r->set_friendstatus(2);
  }
  out.replies.push_back({1208, r});
  out.note = "1208 add friend " + std::to_string(req.targetuserid());
}

void Desk::approveFriend(const std::string& body, Purse, Outcome& out) {
  BINApproveAddFriendRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINApproveAddFriendResponse>();
  // Only a request waiting for the user's answer can be approved or refused. A second answer to
  // the same request fails here, because the first one has already moved the status off 3.
  if (friendStatus(req.senderuserid()) != 3) {
    r->set_responsecode(false);
    r->set_message("Không có lời mời kết bạn này.");
    r->set_friendstatus(friendStatus(req.senderuserid()));
  } else {
    // Refusing puts the status back to 0, so addFriend can be used on this player later.
    const int status = req.accepted() ? 1 : 0;
    friendStatus_[req.senderuserid()] = status;
    r->set_responsecode(true);
    r->set_friendstatus(status);
  }
  out.replies.push_back({1210, r});
  out.note = "1210 friend request of " + std::to_string(req.senderuserid()) + (req.accepted() ? " accepted" : " refused");
}

void Desk::removeFriend(const std::string& body, Purse, Outcome& out) {
  BINRemoveFriendRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINRemoveFriendResponse>();
  // Ending a friendship needs status 1. A pending request, in either direction, is refused and its
  // current status is sent back.
  if (friendStatus(req.targetuserid()) != 1) {
    r->set_responsecode(false);
    r->set_message("Người này không phải bạn của bạn.");
    r->set_friendstatus(friendStatus(req.targetuserid()));
  } else {
    // At 0 the player drops out of filterFriend's list and can be asked again through addFriend.
    friendStatus_[req.targetuserid()] = 0;
    r->set_responsecode(true);
    r->set_friendstatus(0);
  }
  out.replies.push_back({1213, r});
  out.note = "1213 remove friend " + std::to_string(req.targetuserid());
}

void Desk::topUsers(const std::string& body, Purse purse, Outcome& out) {
  BINFilterTopUserRequest req;
  if (!req.ParseFromString(body)) return;
  BINFilterTopUserResponse fixed;
  // The fixture supplies the other ranked players. Without it the handler stops before building a
  // ranking of its own.
  if (!fixture("topUsers", fixed, 1201, out)) return;
  std::vector<BINUserInfo> ranked(fixed.topusers().begin(), fixed.topusers().end());
  // The user is added last and the sort is stable, so on a tie the user stands below the fixture's
  // players.
  ranked.push_back(me(purse));
  const int order = req.orderbyfield();
  std::stable_sort(ranked.begin(), ranked.end(),
                   [order](const BINUserInfo& a, const BINUserInfo& b) { return rankBefore(order, a, b); });
  auto r = std::make_shared<BINFilterTopUserResponse>();
  r->set_responsecode(true);
  // Paging has to follow the sort, or each page would be ordered only within itself.
  addPage(ranked, req.firstresult(), req.maxresult(), [&](const BINUserInfo& u) { *r->add_topusers() = u; });
  out.replies.push_back({1201, r});
  out.note = "1201 top users by " + std::to_string(order) + ": " + std::to_string(r->topusers_size());
}

void Desk::updateUserInfo(const std::string& body, Purse, Outcome& out) {
  BINUpdateUserInfoRequest req;
  // A request with no edits gets no reply. This also guarantees that userinfos(0) exists for the
  // note at the end.
  if (!req.ParseFromString(body) || req.userinfos_size() == 0) return;
  auto r = std::make_shared<BINUpdateUserInfoResponse>();
  // Every edit is checked before any is kept, so a refused request changes nothing.
  std::string refusal;
  for (const BINEditingInfo& e : req.userinfos()) {
    const std::string& v = e.newvalue();
    switch (e.infofield()) {
      case kDisplayName:
        if (v.empty() || v.size() > kMaxNameBytes) refusal = "Tên hiển thị không hợp lệ.";
        break;
      case kAvatar:
        // The order of these tests matters: std::stoi throws on text that is not a number or does
        // not fit an int, so it runs only on six digits. "100021" passes, "100022" is above the
        // range and "000005" is below it.
        if (!digitsOnly(v) || v.size() != 6 || std::stoi(v) < kMinAvatarId || std::stoi(v) > kMaxAvatarId) refusal = "Ảnh đại diện không hợp lệ.";
        break;
      case kPhone:
        // Only the length is tested, from 9 to 13 bytes inclusive, and a leading plus sign counts
        // towards it.
        if (v.size() < 9 || v.size() > 13) refusal = "Số điện thoại không hợp lệ.";
        break;
      case kPassword:
        // password_ does not change until the second pass, so two password edits in one request
        // are both compared with the password held before it. The confirmation is compared only
        // when the client sent one.
        if (!sameSecret(e.oldvalue(), password_)) {
          refusal = "Mật khẩu cũ không đúng.";
        } else if (v.size() < 6 || (e.has_confirmvalue() && e.confirmvalue() != v)) {
          refusal = "Mật khẩu mới không hợp lệ.";
        }
        break;
      case kEmail:
      case kIdentity:
        if (v.empty() || v.size() > kMaxNameBytes) refusal = "Thông tin không hợp lệ.";
        break;
      default:
        // One unknown field refuses the whole request, including valid edits listed before it.
        refusal = "Không sửa được mục này.";
    }
    // The first refusal ends the check, so the client is told about the earliest bad edit only.
    if (!refusal.empty()) break;
  }
  if (!refusal.empty()) {
    r->set_responsecode(false);
    r->set_message(refusal);
    out.replies.push_back({1200, r});
    out.note = "1200 edit refused";
    return;
  }
  // The second pass applies the edits in request order, so when a field appears twice the later
  // value stays.
  for (const BINEditingInfo& e : req.userinfos()) {
    const std::string& v = e.newvalue();
    switch (e.infofield()) {
      case kDisplayName: me_.set_displayname(v); break;
      // The conversion cannot throw here, since the first pass accepted only six digits within the
      // range.
      case kAvatar: me_.set_avatarid(std::stoi(v)); break;
      case kPhone: me_.set_mobile(v); break;
      case kEmail: me_.set_email(v); break;
      case kIdentity: me_.set_identity(v); break;
      case kPassword: password_ = v; break;
      default: break;
    }
  }
  r->set_responsecode(true);
  r->set_message("Cập nhật thông tin thành công.");
  out.replies.push_back({1200, r});
  // The note gives the field number of the first edit and no value, which keeps a new password out
  // of the log.
  out.note = "1200 edit of field " + std::to_string(req.userinfos(0).infofield()) + " kept";
}

void Desk::updateSetting(const std::string& body, Purse, Outcome& out) {
  BINUpdateUserSettingRequest req;
  if (!req.ParseFromString(body)) return;
  // A setting missing from the request keeps its value: sending only autoready leaves the refusal
  // of invitations as it was.
  if (req.has_autoready()) autoReady_ = req.autoready();
  if (req.has_autodenyinvitation()) autoDeny_ = req.autodenyinvitation();
  auto r = std::make_shared<BINUpdateUserSettingResponse>();
  r->set_responsecode(true);
  out.replies.push_back({1216, r});
  // The text starts as a std::string because two plain literals cannot be joined with +.
  out.note = std::string("1216 settings: auto ready ") + (autoReady_ ? "on" : "off") + ", refuse invitations " +
             (autoDeny_ ? "on" : "off");
}

void Desk::verifyConfig(const std::string& body, Purse, Outcome& out) {
  BINUserVerifyConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINUserVerifyConfigResponse>();
  if (!fixture("verifyConfig", *r, 1231, out)) return;
  r->set_responsecode(true);
  // The live state is written after the fixture is loaded, so it replaces whatever the fixture
  // says. verify sets verified_.
  r->set_userverified(verified_);
  out.replies.push_back({1231, r});
  out.note = "1231 verify config";
}

void Desk::verify(const std::string& body, Purse, Outcome& out) {
  BINUserVerifyRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINUserVerifyResponse>();
  // The loopback server sends no SMS: any six digits are the code.
  if (req.otp().size() != 6 || !digitsOnly(req.otp())) {
    r->set_responsecode(false);
    r->set_message("Mã OTP không đúng.");
  } else {
    // Later verifyConfig replies read this flag. Nothing in this file sets it back to false.
    verified_ = true;
    r->set_responsecode(true);
    r->set_message("Xác thực tài khoản thành công.");
    r->set_userverified(true);
    // The number comes from the profile, so it reflects the last phone edit kept by
    // updateUserInfo.
    r->set_verifiedphone(me_.mobile());
  }
  out.replies.push_back({1232, r});
  out.note = std::string("1232 verify ") + (r->responsecode() ? "accepted" : "refused");
}

void Desk::openIdConnect(const std::string& body, Purse, Outcome& out) {
  BINOpenIdConnectRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINOpenIdConnectResponse>();
  // Every request that parses is refused, but the reply is still sent so that the client gets a
  // definite answer.
  r->set_responsecode(false);
  r->set_message("Máy chủ thử không liên kết được tài khoản Facebook hay Google.");
  out.replies.push_back({1254, r});
  out.note = "1254 account link refused";
}

}  // namespace devserver
