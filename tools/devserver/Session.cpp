#include "Session.h"

#include "LuckyWheel.h"
#include "SlotMachine.h"
#include "TaiXiuBoards.h"
#include "desk/Desk.h"
#include "TaiXiu.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "bet.pb.h"
#include "buy_turn.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "initialize.pb.h"
#include "instant_message.pb.h"
#include "jar.pb.h"
#include "login.pb.h"
#include "lookup_game_history.pb.h"
#include "logout.pb.h"
#include "notification.pb.h"
#include "open_id_login.pb.h"
#include "ping.pb.h"
#include "player.pb.h"
#include "quest_info.pb.h"
#include "register.pb.h"
#include "reset_password.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kRegister = 1000;
constexpr std::uint16_t kLogin = 1001;
constexpr std::uint16_t kOpenIdLogin = 1003;
constexpr std::uint16_t kLogout = 1004;
constexpr std::uint16_t kEnterZone = 1005;
constexpr std::uint16_t kFilterRoom = 1006;
constexpr std::uint16_t kEnterRoom = 1008;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kExitRoom = 1012;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr std::uint16_t kCancelExit = 1020;
constexpr std::uint16_t kBet = 1031;
constexpr std::uint16_t kBuyTurn = 1238;
constexpr std::uint16_t kEnterRoomGroup = 1026;
constexpr std::uint16_t kExitZone = 1032;
constexpr std::uint16_t kLookUpGameHistory = 1036;
constexpr std::uint16_t kInitialize = 1111;
constexpr std::uint16_t kInstantMessage = 1215;
constexpr std::uint16_t kJar = 1239;
constexpr std::uint16_t kInstantMessageHistory = 1255;
constexpr std::uint16_t kHeadLine = 2222;
constexpr std::uint16_t kResetPassword = 7777;
constexpr std::uint16_t kPing = 8888;

constexpr std::int64_t kStartCash = 2500000;
constexpr std::int64_t kStartGold = 15000000;
constexpr std::size_t kMaxChatBytes = 200;

const char* const kBadRequest = "Yêu cầu không hợp lệ.";
const char* const kNoSession = "Phiên đăng nhập không hợp lệ, vui lòng đăng nhập lại.";
const char* const kNotInTable = "Bạn không ở trong bàn này.";

template <class M>
std::shared_ptr<M> make() {
  return std::make_shared<M>();
}

template <class Response>
void refuse(Outcome& out, std::uint16_t typeId, const std::string& message) {
  auto r = make<Response>();
  r->set_responsecode(false);
  r->set_message(message);
  out.replies.push_back({typeId, r});
}

// Compares without stopping at the first difference, so that the time taken
// says nothing about how much of a secret matched.
bool sameSecret(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= x ^ y;
  }
  return diff == 0;
}

bool isDecimal(const std::string& s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

void fillRoomConfig(BINRoomConfig* c, const Table& t) {
  c->set_roomgroupid(t.roomGroup);
  c->set_roomname("Bàn " + std::to_string(t.minBet));
  c->set_viproom(t.currency == Currency::Cash);
  c->set_mincash(t.currency == Currency::Cash ? std::int32_t(t.minEnterMoney) : 0);
  c->set_mingold(t.currency == Currency::Gold ? std::int32_t(t.minEnterMoney) : 0);
  c->set_minlevel(0);
  c->set_roomcapacity(t.seats);
  c->set_playersize(t.seats);
  c->set_minbet(t.minBet);
  c->set_tax(5);
  c->set_active(true);
}

void fillRoomPlay(BINRoomPlay* r, const Table& t) {
  r->set_roomindex(t.roomIndex);
  r->set_roomname("Bàn " + std::to_string(t.roomIndex + 1));
  r->set_roomid(std::int64_t(t.zoneId) * 1000 + t.roomIndex);
  r->set_roomgroupid(t.roomGroup);
  r->set_minbet(t.minBet);
  r->set_minentermoney(t.minEnterMoney);
  r->set_roomcapacity(t.seats);
  r->set_enteringplayer(t.seated);
  r->set_playersize(t.seats);
  r->set_playingplayer(0);
  r->set_level(0);
  r->set_tax(5);
  r->set_ownerusername(regular(0).userName);
  r->set_viproom(t.currency == Currency::Cash);
  r->set_passwordrequired(false);
  const std::string config = roomConfigOf(t);
  if (!config.empty()) r->set_roomconfig(config);
}

void fillRegular(BINPlayer* p, int index, int tableIndex) {
  const Regular& r = regular(index);
  p->set_userid(r.userId);
  p->set_username(r.userName);
  p->set_displayname(r.displayName);
  p->set_avatarid(r.avatarId);
  p->set_level(r.level);
  p->set_cash(r.cash);
  p->set_gold(r.gold);
  p->set_ready(true);
  p->set_exitaftermatchend(false);
  p->set_tableindex(tableIndex);
}

}  // namespace

Session::Session(Settings settings, std::function<std::string()> newSessionId)
    : settings_(std::move(settings)),
      newSessionId_(std::move(newSessionId)),
      cash_(kStartCash),
      gold_(kStartGold),
      slots_{SlotMachine(SlotMachine::kMario), SlotMachine(SlotMachine::kTreasure),
             SlotMachine(SlotMachine::kSlot777), SlotMachine(SlotMachine::kMiniPoker),
             SlotMachine(SlotMachine::kMiniThreeCards)} {
  if (!settings_.fixtures) settings_.fixtures = Fixtures::standard();
  desk_ = std::make_unique<Desk>(settings_.fixtures, kUserId, settings_.userName, settings_.password);
  wheel_ = std::make_unique<LuckyWheel>(settings_.fixtures);
}

Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

bool Session::sessionMatches(const std::string& sessionId) const {
  return loggedIn_ && sameSecret(sessionId, sessionId_);
}

Outcome Session::handle(std::uint16_t typeId, const std::string& sessionId, const std::string& body, Millis now) {
  Outcome out;
  out.known = true;
  // Requests of a logged-in user: a wrong session id is refused under the
  // request's own type, so the client sees an answer and not silence.
  auto needSession = [&](auto* tag) {
    using Response = std::remove_pointer_t<decltype(tag)>;
    if (sessionMatches(sessionId)) return true;
    refuse<Response>(out, typeId, kNoSession);
    out.note = std::to_string(typeId) + " refused: no valid session";
    return false;
  };
  switch (typeId) {
    case kInitialize: initialize(body, out); break;
    case kPing: ping(body, out); break;
    case kLogin: login(body, out, now); break;
    case kJar: jar(body, out); break;
    case kRegister:
      refuse<BINRegisterResponse>(out, typeId, "Máy chủ thử chỉ có tài khoản demo.");
      out.note = "1000 register refused";
      break;
    case kOpenIdLogin:
      // The client reads the answer to an open-id login as a login reply.
      refuse<BINLoginResponse>(out, kLogin, "Máy chủ thử không hỗ trợ đăng nhập Facebook hay Google.");
      out.note = "1003 open-id login refused";
      break;
    case kResetPassword:
      refuse<BINResetPasswordResponse>(out, typeId, "Máy chủ thử không đổi được mật khẩu.");
      out.note = "7777 reset password refused";
      break;
    case kLogout:
      if (needSession(static_cast<BINLogoutResponse*>(nullptr))) logout(body, out);
      break;
    case kEnterZone:
      if (needSession(static_cast<BINEnterZoneResponse*>(nullptr))) enterZone(body, out, now);
      break;
    case kExitZone:
      if (needSession(static_cast<BINExitZoneResponse*>(nullptr))) exitZone(body, out);
      break;
    case kFilterRoom:
      if (needSession(static_cast<BINFilterRoomResponse*>(nullptr))) filterRoom(body, out);
      break;
    case kEnterRoom:
      if (needSession(static_cast<BINEnterRoomResponse*>(nullptr))) enterRoom(body, out, now);
      break;
    case kEnterRoomGroup:
      if (needSession(static_cast<BINEnterRoomResponse*>(nullptr))) enterRoomGroup(body, out, now);
      break;
    case kExitRoom:
      if (needSession(static_cast<BINExitRoomResponse*>(nullptr))) exitRoom(body, out);
      break;
    case kCancelExit:
      if (needSession(static_cast<BINCancelExitAfterMatchEndResponse*>(nullptr))) cancelExit(body, out);
      break;
    case kInstantMessage:
      if (needSession(static_cast<BINInstantMessageResponse*>(nullptr))) chat(body, out);
      break;
    case kInstantMessageHistory:
      if (needSession(static_cast<BINInstantMessageHistoryResponse*>(nullptr))) chatHistoryOf(body, out);
      break;
    case kBuyTurn:
      if (needSession(static_cast<BINBuyTurnResponse*>(nullptr))) wheel_->buyTurns(body, cash_, kUserId, out);
      break;
    case kTurn:
    case kLookUpGameHistory:
      if (sessionMatches(sessionId) && miniGameRequest(typeId, body, out)) break;
      [[fallthrough]];
    case kBet:
      if (taiXiu_ && sessionMatches(sessionId)) {
        BINBetRequest req;
        if (req.ParseFromString(body) && req.zoneid() == TaiXiu::kZone) {
          taiXiu_->bet(body, cash_, gold_, kUserId, out, now);
          break;
        }
      }
      [[fallthrough]];
    default:
      if (Desk::answers(typeId)) {
        if (!sessionMatches(sessionId)) {
          out.replies.push_back({typeId, Desk::refusal(typeId, kNoSession)});
          out.note = std::to_string(typeId) + " refused: no valid session";
        } else {
          desk_->handle(typeId, body, Purse{cash_, gold_}, out);
        }
        break;
      }
      // The seated user's play requests go to the game's round.
      if (seat_ && round_ && sessionMatches(sessionId)) {
        std::vector<RoundReply> replies;
        std::string note;
        if (round_->handle(typeId, body, roundTable(), replies, note)) {
          scheduleRound(std::move(replies), &out, now);
          out.note = note;
          break;
        }
      }
      out.known = false;
      break;
  }
  return out;
}

SlotMachine* Session::slotOf(int zone) {
  for (SlotMachine& slot : slots_) {
    if (slot.zone() == zone) return &slot;
  }
  return nullptr;
}

bool Session::miniGameRequest(std::uint16_t typeId, const std::string& body, Outcome& out) {
  // Only requests of a mini-game's zone; the zone is field 1 of both.
  if (typeId == kTurn) {
    BINTurnRequest req;
    if (!req.ParseFromString(body)) return false;
    if (req.zoneid() == LuckyWheel::kZone) {
      wheel_->turn(body, cash_, gold_, kUserId, out);
      return true;
    }
    SlotMachine* slot = slotOf(req.zoneid());
    if (!slot) return false;
    slot->turn(body, cash_, kUserId, out);
    return true;
  }
  BINLookUpGameHistoryRequest req;
  if (!req.ParseFromString(body)) return false;
  if (req.zoneid() == LuckyWheel::kZone) {
    wheel_->history(body, out);
    return true;
  }
  if (req.zoneid() == TaiXiu::kZone) {
    taiXiuBoard(settings_.fixtures.get(), body, out);
    return true;
  }
  SlotMachine* slot = slotOf(req.zoneid());
  if (!slot) return false;
  slot->history(body, out);
  return true;
}

RoundTable& Session::roundTable() {
  roundTable_.userMoney = &balance(roundTable_.table.currency);
  return roundTable_;
}

void Session::scheduleRound(std::vector<RoundReply> replies, Outcome* out, Millis now) {
  for (RoundReply& r : replies) {
    if (!r.message) continue;
    if (r.afterMs <= 0 && out) {
      if (r.onDue) r.onDue(balance(seat_->table.currency));
      out->replies.push_back({r.typeId, std::move(r.message)});
    } else {
      timeline_.push_back({now + Millis(std::max(r.afterMs, 0)), order_++, Timed::What::RoundPush, 0, seat_->visit,
                           Reply{r.typeId, std::move(r.message)}, std::move(r.onDue)});
    }
  }
}

void Session::initialize(const std::string& body, Outcome& out) {
  BINInitializeRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInitializeResponse>(out, kInitialize, kBadRequest);
    out.note = "1111 initialize: malformed request";
    return;
  }
  auto r = make<BINInitializeResponse>();
  r->set_responsecode(true);
  // The client's own version is the current one, so it never sees an update
  // notice from the devserver.
  r->set_currentappversion(isDecimal(req.appversion()) ? req.appversion() : "1");
  r->set_downloadurl("https://velkro.example/download");
  r->set_cashcurrency("Zup");
  r->set_goldcurrency("Xu");
  r->set_forceupdate(false);
  r->set_enablequickplay(true);
  r->set_enablecashsystem(true);
  // Every wallet screen is served from the fixtures.
  r->set_enablepurchasecash(true);
  r->set_enablepurchasecard(true);
  r->set_enablepurchasesms(true);
  r->set_enablepurchaseiap(true);
  r->set_enabletopup(true);
  r->set_enablecashtogold(true);
  r->set_enablecashtransfer(true);
  r->set_enablegiftcode(true);
  r->set_cashtogoldratio(100);
  r->add_hotlines("1900 0000");
  r->set_fanpageurl("https://velkro.example/fanpage");
  r->set_websiteurl("https://velkro.example/");
  std::vector<int> zones;
  for (const auto& g : games()) zones.push_back(g.zoneId);
  for (const SlotMachine& slot : slots_) zones.push_back(slot.zone());
  zones.push_back(TaiXiu::kZone);
  zones.push_back(LuckyWheel::kZone);
  for (int zone : zones) {
    if (!settings_.disabledZones.count(zone)) r->add_enablegameids(zone);
  }
  r->set_resetpwsmssyntax("VK MK");
  r->set_resetpwsmsnumber("8000");
  out.replies.push_back({kInitialize, r});
  out.note = "1111 initialize: version " + r->currentappversion();
}

void Session::ping(const std::string& body, Outcome& out) {
  BINPingRequest req;
  auto r = make<BINPingResponse>();
  r->set_responsecode(req.ParseFromString(body));
  r->set_disconnect(false);
  out.replies.push_back({kPing, r});
}

void Session::login(const std::string& body, Outcome& out, Millis now) {
  BINLoginRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINLoginResponse>(out, kLogin, kBadRequest);
    out.note = "1001 login: malformed request";
    return;
  }
  if (req.username() != settings_.userName || !sameSecret(req.password(), desk_->password())) {
    // One text for both, so the answer does not tell which one was wrong.
    refuse<BINLoginResponse>(out, kLogin, "Sai tên đăng nhập hoặc mật khẩu.");
    out.note = "1001 login refused";
    return;
  }
  leaveTable();
  taiXiu_.reset();
  zoneId_ = -1;
  loggedIn_ = true;
  sessionId_ = newSessionId_();

  auto r = make<BINLoginResponse>();
  r->set_responsecode(true);
  BINUserInfo* u = r->mutable_userinfo();
  u->set_userid(kUserId);
  u->set_username(settings_.userName);
  u->set_displayname(desk_->displayName());
  u->set_avatarid(desk_->avatarId());
  BINLevel* level = u->mutable_level();
  level->set_level(5);
  level->set_name("Cao thủ");
  level->set_maxexp(2000);
  u->set_exp(750);
  u->set_cash(cash_);
  u->set_gold(gold_);
  u->set_usertype(1);
  u->set_accountverified(true);
  u->set_disablecashtransaction(false);
  u->set_securitykeyset(false);
  BINUserSetting* s = r->mutable_usersetting();
  s->set_userid(kUserId);
  s->set_autoready(desk_->autoReady());
  s->set_autodenyinvitation(desk_->autoDenyInvitation());
  r->set_sessionid(sessionId_);
  r->set_hasplayingmatch(false);
  // Events and Tai Xiu open overlays after login that the devserver does not run.
  r->set_enableevent(false);
  r->set_enablenotification(false);
  r->set_enabletx(false);
  r->set_noticetext("Chào mừng bạn đến với máy chủ thử Velkro!");
  out.replies.push_back({kLogin, r});
  out.note = "1001 login of " + settings_.userName + " accepted";

  timeline_.clear();
  schedule(now + Millis(kHeadlineAfterLoginMs), Timed::What::Headline, 0, 0);
}

void Session::logout(const std::string& body, Outcome& out) {
  BINLogoutRequest req;
  if (!req.ParseFromString(body) || !req.dologout()) {
    refuse<BINLogoutResponse>(out, kLogout, kBadRequest);
    out.note = "1004 logout: malformed request";
    return;
  }
  leaveTable();
  taiXiu_.reset();
  timeline_.clear();
  loggedIn_ = false;
  sessionId_.clear();
  zoneId_ = -1;
  auto r = make<BINLogoutResponse>();
  r->set_responsecode(true);
  out.replies.push_back({kLogout, r});
  out.note = "1004 logout";
}

void Session::enterZone(const std::string& body, Outcome& out, Millis now) {
  BINEnterZoneRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterZoneResponse>(out, kEnterZone, kBadRequest);
    out.note = "1005 enter zone: malformed request";
    return;
  }
  const int zone = req.zoneid();
  if (settings_.disabledZones.count(zone)) {
    auto r = make<BINEnterZoneResponse>();
    r->set_responsecode(false);
    r->set_message("Trò chơi này đang tạm đóng.");
    r->set_zoneid(zone);  // the client clears its mini-game zone on it
    out.replies.push_back({kEnterZone, r});
    out.note = "1005 enter zone " + std::to_string(zone) + " refused: switched off";
    return;
  }
  if (SlotMachine* slot = slotOf(zone)) {
    slot->enter(out);
    return;
  }
  if (zone == LuckyWheel::kZone) {
    wheel_->enter(out);
    return;
  }
  if (zone == TaiXiu::kZone) {
    taiXiu_ = std::make_unique<TaiXiu>();
    taiXiu_->enter(out, now);
    return;
  }
  const Game* game = findGame(zone);
  if (!game) {
    auto r = make<BINEnterZoneResponse>();
    r->set_responsecode(false);
    r->set_message(isMiniGameZone(zone) ? "Trò chơi này chưa mở trên máy chủ thử." : "Không có trò chơi này.");
    r->set_zoneid(zone);
    out.replies.push_back({kEnterZone, r});
    out.note = "1005 enter zone " + std::to_string(zone) + " refused";
    return;
  }
  zoneId_ = zone;
  auto r = make<BINEnterZoneResponse>();
  r->set_responsecode(true);
  r->set_enabledisplayroomlist(true);
  r->set_defaultroomtypeload(1);
  for (const Table& t : tablesOf(zone)) {
    if (t.full()) continue;
    fillRoomConfig(t.currency == Currency::Cash ? r->add_cashroomconfigs() : r->add_goldroomconfigs(), t);
  }
  r->set_zoneid(zone);
  r->set_jarstatus(false);
  out.replies.push_back({kEnterZone, r});
  out.note = "1005 enter zone " + std::to_string(zone) + " (" + game->name + ")";
}

void Session::exitZone(const std::string& body, Outcome& out) {
  BINExitZoneRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINExitZoneResponse>(out, kExitZone, kBadRequest);
    out.note = "1032 exit zone: malformed request";
    return;
  }
  auto r = make<BINExitZoneResponse>();
  r->set_zoneid(req.zoneid());
  if (req.zoneid() != zoneId_) {
    r->set_responsecode(false);
    r->set_message("Bạn không ở trong trò chơi này.");
    out.replies.push_back({kExitZone, r});
    out.note = "1032 exit zone " + std::to_string(req.zoneid()) + " refused";
    return;
  }
  leaveTable();
  zoneId_ = -1;
  r->set_responsecode(true);
  out.replies.push_back({kExitZone, r});
  out.note = "1032 exit zone " + std::to_string(req.zoneid());
}

void Session::filterRoom(const std::string& body, Outcome& out) {
  BINFilterRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINFilterRoomResponse>(out, kFilterRoom, kBadRequest);
    out.note = "1006 filter room: malformed request";
    return;
  }
  if (!findGame(req.zoneid())) {
    refuse<BINFilterRoomResponse>(out, kFilterRoom, "Không có trò chơi này.");
    out.note = "1006 filter room of zone " + std::to_string(req.zoneid()) + " refused";
    return;
  }
  auto r = make<BINFilterRoomResponse>();
  r->set_responsecode(true);
  int shown = 0;
  for (const Table& t : tablesOf(req.zoneid())) {
    if (t.roomGroup != req.roomgroup()) continue;
    fillRoomPlay(r->add_roomplays(), t);
    ++shown;
  }
  out.replies.push_back({kFilterRoom, r});
  out.note = "1006 filter room: zone " + std::to_string(req.zoneid()) + " group " + std::to_string(req.roomgroup()) +
             ", " + std::to_string(shown) + " tables";
}

void Session::enterRoom(const std::string& body, Outcome& out, Millis now) {
  BINEnterRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterRoomResponse>(out, kEnterRoom, kBadRequest);
    out.note = "1008 enter room: malformed request";
    return;
  }
  const std::vector<Table> tables = tablesOf(req.zoneid());
  seat(req.zoneid(), findTable(tables, req.roomindex()), out, now);
}

void Session::enterRoomGroup(const std::string& body, Outcome& out, Millis now) {
  BINEnterRoomGroupRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterRoomResponse>(out, kEnterRoom, kBadRequest);
    out.note = "1026 enter room group: malformed request";
    return;
  }
  const Currency wanted = req.viproom() ? Currency::Cash : Currency::Gold;
  const std::vector<Table> tables = tablesOf(req.zoneid());
  const Table* pick = nullptr;
  for (const Table& t : tables) {
    if (t.currency != wanted || t.full() || balance(t.currency) < t.minEnterMoney) continue;
    if (req.roomgroupid() >= 0 && t.roomGroup != req.roomgroupid()) continue;
    pick = &t;
    break;
  }
  if (!pick) {
    // The room list reads seating only under the enter-room type id.
    auto r = make<BINEnterRoomResponse>();
    r->set_responsecode(false);
    r->set_message("Không tìm thấy bàn phù hợp.");
    r->set_zoneid(req.zoneid());
    out.replies.push_back({kEnterRoom, r});
    out.note = "1026 enter room group: no table";
    return;
  }
  seat(req.zoneid(), pick, out, now);
}

void Session::seat(int zoneId, const Table* table, Outcome& out, Millis now) {
  const std::string where = "zone " + std::to_string(zoneId);
  auto r = make<BINEnterRoomResponse>();
  r->set_zoneid(zoneId);
  r->set_responsecode(false);
  if (!findGame(zoneId)) {
    r->set_message("Không có trò chơi này.");
  } else if (!table) {
    r->set_message("Bàn không tồn tại.");
  } else if (table->full()) {
    r->set_message("Bàn đã đủ người.");
  } else if (balance(table->currency) < table->minEnterMoney) {
    r->set_message("Bạn không đủ tiền để vào bàn này.");
  } else {
    r->set_responsecode(true);
  }
  if (!r->responsecode()) {
    out.replies.push_back({kEnterRoom, r});
    out.note = "1008 enter room refused (" + where + "): " + r->message();
    return;
  }

  leaveTable();
  zoneId_ = zoneId;
  Seat s{*table, {}, ++visits_};
  for (int i = 0; i < kRegularCount; ++i) {
    s.regularMoney[i] = table->currency == Currency::Cash ? regular(i).cash : regular(i).gold;
  }
  seat_ = s;

  const int regulars = regularsAt(table->seats);
  fillRoomPlay(r->mutable_roomplay(), *table);
  r->mutable_roomplay()->set_enteringplayer(regulars + 1);
  r->set_roomisplaying(false);
  for (int i = 0; i < regulars; ++i) fillRegular(r->add_playingplayers(), i, i);
  BINPlayer* me = r->add_playingplayers();
  me->set_userid(kUserId);
  me->set_username(settings_.userName);
  me->set_displayname(desk_->displayName());
  me->set_avatarid(desk_->avatarId());
  me->set_level(5);
  me->set_cash(cash_);
  me->set_gold(gold_);
  me->set_ready(false);
  me->set_exitaftermatchend(false);
  me->set_tableindex(regulars);
  r->set_owneruserid(regular(0).userId);
  r->set_enterroomstatus(1);
  out.replies.push_back({kEnterRoom, r});
  out.note = "1008 enter room " + std::to_string(table->roomIndex) + " (" + where + ")";

  const auto& script = tableScript();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i].regular >= regulars) continue;  // not at this table
    schedule(now + Millis(script[i].afterMs), Timed::What::TableEvent, int(i), s.visit);
  }

  round_ = settings_.playRounds ? makeRound(zoneId) : nullptr;
  if (round_) {
    roundTable_ = RoundTable{*table, kUserId, settings_.userName, regulars, nullptr};
    scheduleRound(round_->afterSeating(roundTable()), nullptr, now);
  }
}

void Session::leaveTable() {
  if (!seat_) return;
  const int visit = seat_->visit;
  timeline_.erase(std::remove_if(timeline_.begin(), timeline_.end(), [&](const Timed& t) { return t.visit == visit; }),
                  timeline_.end());
  seat_.reset();
  round_.reset();
}

void Session::exitRoom(const std::string& body, Outcome& out) {
  BINExitRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINExitRoomResponse>(out, kExitRoom, kBadRequest);
    out.note = "1012 exit room: malformed request";
    return;
  }
  if (SlotMachine* slot = slotOf(req.zoneid())) {
    slot->exit(out);
    return;
  }
  if (req.zoneid() == LuckyWheel::kZone) {
    wheel_->exit(out);
    return;
  }
  if (taiXiu_ && req.zoneid() == TaiXiu::kZone) {
    taiXiu_->exit(out);
    taiXiu_.reset();
    return;
  }
  auto r = make<BINExitRoomResponse>();
  r->set_zoneid(req.zoneid());
  if (!seat_ || seat_->table.zoneId != req.zoneid() || seat_->table.roomIndex != req.roomindex()) {
    r->set_responsecode(false);
    r->set_message(kNotInTable);
    out.replies.push_back({kExitRoom, r});
    out.note = "1012 exit room refused";
    return;
  }
  leaveTable();
  r->set_responsecode(true);
  r->set_exitaftermatchend(false);  // no match runs, so the user leaves at once
  r->set_notenoughmoney(false);
  out.replies.push_back({kExitRoom, r});
  out.note = "1012 exit room " + std::to_string(req.roomindex());
}

void Session::cancelExit(const std::string& body, Outcome& out) {
  BINCancelExitAfterMatchEndRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINCancelExitAfterMatchEndResponse>(out, kCancelExit, kBadRequest);
    out.note = "1020 cancel exit: malformed request";
    return;
  }
  refuse<BINCancelExitAfterMatchEndResponse>(out, kCancelExit, "Bạn chưa đăng ký rời bàn.");
  out.note = "1020 cancel exit: nothing to cancel";
}

void Session::chat(const std::string& body, Outcome& out) {
  BINInstantMessageRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInstantMessageResponse>(out, kInstantMessage, kBadRequest);
    out.note = "1215 chat: malformed request";
    return;
  }
  auto r = make<BINInstantMessageResponse>();
  r->set_responsecode(false);
  r->set_scope(req.scope());
  r->set_zoneid(req.zoneid());
  // Scope 1 is the zone's chat, 2 a room's (a table or the Tai Xiu
  // overlay), 3 a line to one player.
  const bool atTable = seat_ && seat_->table.zoneId == req.zoneid();
  const bool atTaiXiu = taiXiu_ && req.zoneid() == TaiXiu::kZone;
  if (req.scope() < 1 || req.scope() > 3) {
    r->set_message("Không gửi được tin nhắn này.");
  } else if (req.scope() == 2 && !atTable && !atTaiXiu) {
    r->set_message(kNotInTable);
  } else if (req.scope() == 3 && req.receiveruserid() == 0) {
    r->set_message("Không tìm thấy người nhận.");
  } else if (req.instantmessage().size() > kMaxChatBytes) {
    r->set_message("Tin nhắn quá dài.");
  } else {
    r->set_responsecode(true);
  }
  if (!r->responsecode()) {
    out.replies.push_back({kInstantMessage, r});
    out.note = "1215 chat refused: " + r->message();
    return;
  }
  // The sender gets the server's copy of the line like everybody else.
  r->set_senderusername(settings_.userName);
  r->set_senderuserid(kUserId);
  r->set_instantmessage(req.instantmessage());
  r->set_roomindex(atTable ? seat_->table.roomIndex : 0);
  r->set_textemoticonid(req.textemoticonid());
  r->set_colorcode("");
  out.replies.push_back({kInstantMessage, r});
  out.note = "1215 chat line of the user, scope " + std::to_string(req.scope());
}

void Session::chatHistoryOf(const std::string& body, Outcome& out) {
  BINInstantMessageHistoryRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInstantMessageHistoryResponse>(out, kInstantMessageHistory, kBadRequest);
    out.note = "1255 chat history: malformed request";
    return;
  }
  auto r = make<BINInstantMessageHistoryResponse>();
  r->set_scope(req.scope());
  // A room's history is the table's when the user sits at one, else the
  // Tai Xiu overlay's; the zone's chat has the same lines.
  const bool room = req.scope() == 2 && (seat_ || taiXiu_);
  if (!room && req.scope() != 1) {
    r->set_responsecode(false);
    r->set_message(kNotInTable);
    out.replies.push_back({kInstantMessageHistory, r});
    out.note = "1255 chat history refused";
    return;
  }
  r->set_responsecode(true);
  r->set_zoneid(seat_ ? seat_->table.zoneId : req.scope() == 2 ? TaiXiu::kZone : zoneId_);
  r->set_roomindex(seat_ ? seat_->table.roomIndex : 0);
  for (const ChatLine& line : chatHistory()) {
    BINInstantMessage* m = r->add_instantmessages();
    m->set_sendername(regular(line.regular).userName);
    m->set_senderuserid(regular(line.regular).userId);
    m->set_instantmessage(line.text);
    m->set_textemoticonid(line.emoticon);
    m->set_colorcode("");
  }
  out.replies.push_back({kInstantMessageHistory, r});
  out.note = "1255 chat history, scope " + std::to_string(req.scope());
}

void Session::jar(const std::string& body, Outcome& out) {
  BINJarRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINJarResponse>(out, kJar, kBadRequest);
    out.note = "1239 jar: malformed request";
    return;
  }
  ++jarRequests_;
  auto r = make<BINJarResponse>();
  r->set_responsecode(true);
  const bool all = req.zoneid() == -1;
  if (all || req.zoneid() == kJackpotZone) {
    for (int type = 1; type <= 3; ++type) {
      if (!all && req.has_jartype() && req.jartype() != -1 && req.jartype() != type) continue;
      BINJarInfo* info = r->add_jarinfo();
      info->set_gameid(kJackpotZone);
      info->set_value(jackpotValue(type, jarRequests_));
      info->set_jartype(type);
    }
  }
  out.replies.push_back({kJar, r});
}

void Session::schedule(Millis due, Timed::What what, int step, int visit) {
  timeline_.push_back({due, order_++, what, step, visit, Reply{}});
}

std::optional<Millis> Session::nextDue() const {
  std::optional<Millis> next = taiXiu_ ? taiXiu_->nextDue() : std::nullopt;
  for (const Timed& t : timeline_) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

std::vector<Reply> Session::takeDue(Millis now) {
  std::vector<Timed> due;
  for (auto it = timeline_.begin(); it != timeline_.end();) {
    if (it->due <= now) {
      due.push_back(*it);
      it = timeline_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  std::vector<Reply> pushes;
  for (const Timed& t : due) {
    if (t.what == Timed::What::Headline) {
      auto r = make<BINHeadLineResponse>();
      r->set_responsecode(true);
      for (const Headline& h : headlines()) {
        BINNews* n = r->add_headlines();
        n->set_tag(h.tag);
        n->set_displayname(h.displayName);
        n->set_action(h.action);
        n->set_subject(h.subject);
      }
      pushes.push_back({kHeadLine, r});
    } else if (t.what == Timed::What::RoundPush) {
      if (seat_ && seat_->visit == t.visit) {
        if (t.onDue) t.onDue(balance(seat_->table.currency));
        pushes.push_back(t.push);
      }
    } else if (seat_ && seat_->visit == t.visit) {
      const TableEvent& e = tableScript()[std::size_t(t.step)];
      pushes.push_back({e.kind == TableEvent::Kind::Chat ? kInstantMessage : kUpdateMoney, tableEvent(t.step)});
    }
  }
  if (taiXiu_) {
    for (Reply& r : taiXiu_->takeDue(now, cash_, gold_, kUserId)) pushes.push_back(std::move(r));
  }
  return pushes;
}

std::shared_ptr<google::protobuf::Message> Session::tableEvent(int step) {
  const TableEvent& e = tableScript()[std::size_t(step)];
  const Table& table = seat_->table;
  const Regular& who = regular(e.regular);
  if (e.kind == TableEvent::Kind::Chat) {
    auto r = make<BINInstantMessageResponse>();
    r->set_responsecode(true);
    r->set_scope(2);
    r->set_senderusername(who.userName);
    r->set_senderuserid(who.userId);
    r->set_instantmessage(e.text);
    r->set_zoneid(table.zoneId);
    r->set_roomindex(table.roomIndex);
    r->set_textemoticonid(e.emoticon);
    r->set_colorcode("");
    return r;
  }
  // The user wins from (or loses to) one of the regulars; neither balance
  // goes below zero.
  std::int64_t& mine = balance(table.currency);
  std::int64_t& theirs = seat_->regularMoney[std::clamp(e.regular, 0, kRegularCount - 1)];
  std::int64_t change = std::int64_t(e.userBets) * table.minBet;
  if (change > 0) change = std::min(change, theirs);
  if (change < 0) change = -std::min(-change, mine);
  mine += change;
  theirs -= change;

  auto r = make<BINUpdateMoneyResponse>();
  r->set_responsecode(true);
  r->set_zoneid(table.zoneId);
  auto box = [&](std::int64_t userId, std::int64_t delta, std::int64_t current) {
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(userId);
    b->set_iscash(table.currency == Currency::Cash);
    b->set_changemoney(delta);
    b->set_currentmoney(current);
    b->set_displaychangemoney(delta);
    b->set_reason("");
  };
  box(kUserId, change, mine);
  box(who.userId, -change, theirs);
  return r;
}

}  // namespace devserver
